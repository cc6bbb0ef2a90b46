// reference_whole_line_loader.cpp - the whole-line maze file loader, kept as
// the differential checks' reference (see the header).

#include "reference_whole_line_loader.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "apstring.h"

namespace {

// Fills a maze from a text stream: two counts, then one line per row, each character turned into a
// cell code. referenceLoadFile opens the file and hands it to referenceLoad, which empties the
// maze, checks the counts, presets the grid and passes each line to referenceReadRow. Refused
// counts leave an empty grid and position (0, 0), with a message on stderr.
int referenceCodeForCharacter(char ch)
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

bool referenceReadGridSize(std::istream& file, const char* fileName, int& rows, int& cols)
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

void referenceReadRow(Maze& maze, int row, const apstring& line)
{
    for (int j = 0; j < line.length(); j++) {
        int code = referenceCodeForCharacter(line[j]);
        // An unknown character writes nothing, so its cell keeps the CELL_UNSET that referenceLoad
        // put there; so do cells beyond the end of a short line.
        if (code != CELL_UNSET) {
            maze.grid[row][j] = code;
        }
        // Each start cell overwrites the position, so with several the last one in reading order
        // wins.
        if (code == CELL_START) {
            maze.currentRow = row;
            maze.currentCol = j;
        }
    }
}

}  // namespace

void referenceLoad(Maze& maze, std::istream& in, const char* name)
{
    const char* shownName = name != nullptr ? name : "";
    maze.grid.resize(0, 0);
    maze.currentRow = 0;
    maze.currentCol = 0;
    int rows = 0;
    int cols = 0;
    if (referenceReadGridSize(in, shownName, rows, cols)) {
        maze.grid.resize(rows, cols);
        for (int r = 0; r < rows; r++) {
            for (int c = 0; c < cols; c++) {
                maze.grid[r][c] = CELL_UNSET;
            }
        }
        apstring line;
        // Reading the counts stops before the newline. Without this call, row 0 would get the
        // empty rest of "3 4" and every row would land one too low.
        getline(in, line);  // the rest of the dimension line
        for (int i = 0; i < rows; i++) {
            getline(in, line);
            referenceReadRow(maze, i, line);
        }
    }
}

void referenceLoadFile(Maze& maze, const char* fileName)
{
    std::ifstream file;
    if (fileName != nullptr) {
        file.open(fileName, std::ios::in);
    }
    // A null fileName never opens the stream, so it ends here too.
    if (!file.is_open() || !file) {
        std::cout << "CANNOT OPEN MAZE" << std::endl;
    } else {
        referenceLoad(maze, file, fileName);
    }
}
