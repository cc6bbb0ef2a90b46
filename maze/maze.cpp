// maze.cpp - the grid, the maze file loader and the accessors of Maze.

#include "maze.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "maze_file_reader.h"
#include "sprite.h"

static_assert(sizeof(apvector<int>) + 32 <= MAZE_ROW_COST * sizeof(int),
              "a grid row's own vector and the heap's smallest block must fit in its charge");

// ---------------------------------------------------------------------------
// Construction and destruction
// ---------------------------------------------------------------------------

Maze::Maze()
    : screen(nullptr), currentRow(0), currentCol(0), startTile(nullptr), finishTile(nullptr), wallTile(nullptr),
      emptyTile(nullptr), navigator(nullptr), stepDelay(MAZE_STEP_DELAY), stepPause(nullptr), stepPauseContext(nullptr),
      lastOpenError(0)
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

// Every row is an allocation of its own, so "16777216 1" would cost thirteen
// times what its cells do, and "100000000 0" would allocate a hundred million
// empty rows: each row is charged MAZE_ROW_COST cells, at least its real cost
// (checked at the top of this file), and the same charge on every platform.
bool isMazeSizeAccepted(int rows, int cols)
{
    return rows >= 0 && cols >= 0 && (long long)rows * ((long long)cols + MAZE_ROW_COST) <= MAZE_MAX_COST;
}

void Maze::loadFile(const char* fileName)
{
    lastOpenError = 0;
    std::ifstream file;
    if (fileName == nullptr) {
        lastOpenError = EFAULT;
    } else {
        errno = 0;
        file.open(fileName, std::ios::in);
        // The stream does not keep the system's reason; errno still holds it.
        lastOpenError = errno != 0 ? errno : EIO;
    }
    struct stat info = {};
    if (!file.is_open() || !file) {
        grid.resize(0, 0);
        std::cout << "CANNOT OPEN MAZE" << std::endl;
    } else if (stat(fileName, &info) == 0 && S_ISDIR(info.st_mode)) {
        // A folder opens as a stream that ends at once.
        lastOpenError = EISDIR;
        grid.resize(0, 0);
        std::fprintf(stderr, "Maze file \"%s\": cannot be read because it is a directory\n", fileName);
    } else {
        lastOpenError = 0;
        load(file, fileName);
    }
}

const char* Maze::openFailure() const
{
    const char* reason = "";
    if (lastOpenError == EFAULT) {
        reason = "no file name was given";
    } else if (lastOpenError != 0) {
        reason = std::strerror(lastOpenError);
    }
    return reason;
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
    if (readMazeCounts(in, shownName, rows, cols)) {
        // The grid fills new cells with 0, which is CELL_START: a cell the
        // file does not set must read as unset instead.
        grid.resize(rows, cols);
        for (int r = 0; r < rows; r++) {
            apvector<int>& row = grid[r];
            for (int c = 0; c < cols; c++) {
                row[c] = CELL_UNSET;
            }
        }
        dropRestOfLine(in);
        // Each line is read a character at a time and never held: whatever
        // its length, the grid is all the memory a load takes.
        for (int r = 0; r < rows; r++) {
            int startCol = readRowCells(in, grid[r]);
            if (startCol >= 0) {
                currentRow = r;
                currentCol = startCol;
            }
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
