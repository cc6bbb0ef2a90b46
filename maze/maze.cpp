// maze.cpp - the grid, the maze file loader and the accessors of Maze.

#include "maze.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "apstring.h"
#include "sprite.h"

// ---------------------------------------------------------------------------
// Construction and destruction
// ---------------------------------------------------------------------------

Maze::Maze()
    : screen(nullptr), currentRow(0), currentCol(0), startTile(nullptr), finishTile(nullptr), wallTile(nullptr),
      emptyTile(nullptr), navigator(nullptr), stepDelay(MAZE_STEP_DELAY), stepPause(nullptr), stepPauseContext(nullptr)
{}

Maze::Maze(const char* fileName) : Maze()
{
    loadFile(fileName);
}

Maze::~Maze()
{
    releaseImages();
}

// ---------------------------------------------------------------------------
// Maze file
// ---------------------------------------------------------------------------

namespace {

// The cell code for a maze file character, or CELL_UNSET if it maps to none.
int codeForCharacter(char ch)
{
    int code = CELL_UNSET;
    switch (ch) {
    case ' ': code = CELL_EMPTY; break;
    case '*': code = CELL_WALL; break;
    case 'f': code = CELL_FINISH; break;
    case 's': code = CELL_START; break;
    default: break;
    }
    return code;
}

// Reads "<rows> <cols>" and checks them; on failure writes one line naming
// the file and what was wrong, and returns false.
bool readGridSize(std::istream& file, const char* fileName, int& rows, int& cols)
{
    bool usable = false;
    if (!(file >> rows >> cols)) {
        std::fprintf(stderr,
                     "Maze file \"%s\": the row and column counts "
                     "are not two integers\n",
                     fileName);
    } else if (rows < 0 || cols < 0) {
        std::fprintf(stderr, "Maze file \"%s\": negative size %d by %d\n", fileName, rows, cols);
    } else if (!isMazeSizeAccepted(rows, cols)) {
        std::fprintf(stderr, "Maze file \"%s\": %d by %d needs more memory than a grid of 4096 by 4096\n", fileName,
                     rows, cols);
    } else {
        usable = true;
    }
    return usable;
}

}  // namespace

// Every row is an allocation of its own, so "16777216 1" would cost twelve
// times what its cells do, and "100000000 0" would allocate a hundred million
// empty rows: each row is charged its real cost.
bool isMazeSizeAccepted(int rows, int cols)
{
    return rows >= 0 && cols >= 0 && (long long)rows * ((long long)cols + MAZE_ROW_COST) <= MAZE_MAX_COST;
}

void Maze::loadFile(const char* fileName)
{
    std::ifstream file;
    if (fileName != nullptr) {
        file.open(fileName, std::ios::in);
    }
    if (!file.is_open() || !file) {
        std::cout << "CANNOT OPEN MAZE" << std::endl;
    } else {
        load(file, fileName);
    }
}

void Maze::load(std::istream& in, const char* name)
{
    const char* shownName = name != nullptr ? name : "";
    // A refused size must leave an empty grid, whatever an earlier load left.
    grid.resize(0, 0);
    currentRow = 0;
    currentCol = 0;
    int rows = 0;
    int cols = 0;
    if (readGridSize(in, shownName, rows, cols)) {
        // The grid fills new cells with 0, which is CELL_START: a cell the
        // file does not set must read as unset instead.
        grid.resize(rows, cols);
        for (int r = 0; r < rows; r++) {
            for (int c = 0; c < cols; c++) {
                grid[r][c] = CELL_UNSET;
            }
        }
        apstring line;
        getline(in, line);  // the rest of the dimension line
        for (int i = 0; i < rows; i++) {
            getline(in, line);
            readRow(i, line);
        }
    }
}

void Maze::readRow(int row, const apstring& line)
{
    for (int j = 0; j < line.length(); j++) {
        int code = codeForCharacter(line[j]);
        if (code != CELL_UNSET) {
            // Checked: a mapped character past the last column ends the run.
            grid[row][j] = code;
        }
        if (code == CELL_START) {
            currentRow = row;
            currentCol = j;
        }
    }
}

// ---------------------------------------------------------------------------
// Accessors
// ---------------------------------------------------------------------------

int Maze::cell(int row, int col)
{
    return grid[row][col];
}

int Maze::numRows()
{
    return grid.rows();
}

int Maze::numCols()
{
    return grid.cols();
}

void Maze::setStepDelay(Uint32 milliseconds)
{
    stepDelay = milliseconds;
}

void Maze::setStepPause(MazePauseFunction pause, void* context)
{
    stepPause = pause;
    stepPauseContext = context;
}
