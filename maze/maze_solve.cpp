// maze_solve.cpp - the depth-first walk of Maze.
//
// The walk is the recursive search "enter a cell, then try up, down, left,
// right, never straight back", unrolled onto a heap stack: each path entry
// holds what a recursion level would, plus the index of the next direction
// to try. That keeps long corridors from exhausting the call stack while the
// order of steps, pictures, pauses and traces stays that of the recursion.

#include "maze.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// One cell of the current path.
struct PathStep {
    int row;
    int col;
    signed char arrival;  // MoveDirection of the step that entered the cell
    signed char nextTry;  // index into kTryOrder of the next direction
};

const MoveDirection kTryOrder[4] = {MOVE_UP, MOVE_DOWN, MOVE_LEFT, MOVE_RIGHT};

// The step that would lead straight back along `direction`.
MoveDirection reverseOf(MoveDirection direction)
{
    MoveDirection reverse = MOVE_DOWN;
    switch (direction) {
    case MOVE_UP: reverse = MOVE_DOWN; break;
    case MOVE_DOWN: reverse = MOVE_UP; break;
    case MOVE_RIGHT: reverse = MOVE_LEFT; break;
    case MOVE_LEFT: reverse = MOVE_RIGHT; break;
    }
    return reverse;
}

}  // namespace

// Shows the navigator on (row, col), pauses, traces the position and ends
// the process if the cell is a finish.
void Maze::enterCell(int row, int col)
{
    currentRow = row;
    currentCol = col;
    draw(screen);
    SDL_Delay(stepDelay);
    std::fprintf(stderr, "pos x:%d, pos y:%d", row, col);
    if (cell(row, col) == CELL_FINISH) {
        std::exit(0);
    }
}

void Maze::solve(int row, int col, MoveDirection arrival)
{
    int rows = numRows();
    int cols = numCols();

    enterCell(row, col);
    // enterCell read the entry cell through the checked grid, so it lies
    // inside the grid from here on.
    std::vector<unsigned char> entered((size_t)rows * (size_t)cols, 0);
    entered[(size_t)row * cols + col] = 1;

    std::vector<PathStep> path;
    path.push_back(PathStep{row, col, (signed char)arrival, 0});

    while (!path.empty()) {
        PathStep& here = path.back();
        if (here.nextTry == 4) {
            path.pop_back();
            continue;
        }
        MoveDirection direction = kTryOrder[(int)here.nextTry];
        here.nextTry++;

        int nextRow = here.row;
        int nextCol = here.col;
        bool inside = false;
        switch (direction) {
        case MOVE_UP:
            nextRow--;
            inside = nextRow >= 0;
            break;
        case MOVE_DOWN:
            nextRow++;
            inside = nextRow < rows;
            break;
        case MOVE_LEFT:
            nextCol--;
            inside = nextCol >= 0;
            break;
        case MOVE_RIGHT:
            nextCol++;
            inside = nextCol < cols;
            break;
        }
        if (!inside || (MoveDirection)here.arrival == reverseOf(direction)) {
            continue;
        }
        int code = cell(nextRow, nextCol);
        if (code != CELL_EMPTY && code != CELL_FINISH) {
            continue;
        }
        size_t index = (size_t)nextRow * cols + nextCol;
        if (entered[index] != 0) {
            continue;
        }

        enterCell(nextRow, nextCol);
        entered[index] = 1;
        path.push_back(PathStep{nextRow, nextCol, (signed char)direction, 0});
    }
}
