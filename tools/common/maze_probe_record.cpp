// maze_probe_record.cpp - the walk's record, kept by its step function.

#include "maze_probe_record.h"

#include <cstring>
#include <new>

namespace {

// The position of a direction in the walk's order up, down, left, right.
int tryIndexOf(MoveDirection direction)
{
    static const int index[4] = {0, 1, 3, 2};  // MOVE_UP, MOVE_DOWN, MOVE_RIGHT, MOVE_LEFT
    return index[direction];
}

void stepBack(MoveDirection arrival, int& row, int& col)
{
    switch (arrival) {
    case MOVE_UP: row++; break;
    case MOVE_DOWN: row--; break;
    case MOVE_RIGHT: col--; break;
    case MOVE_LEFT: col++; break;
    }
}

}  // namespace

bool WalkRecorder::push(MoveDirection arrival)
{
    if (pathSize == pathCapacity) {
        const size_t larger = pathCapacity == 0 ? 4096 : pathCapacity * 2;
        unsigned char* fresh = new (std::nothrow) unsigned char[larger];
        if (fresh == nullptr) return false;
        if (pathSize > 0) std::memcpy(fresh, path, pathSize);
        delete[] path;
        path = fresh;
        pathCapacity = larger;
    }
    path[pathSize++] = (unsigned char)arrival;
    return true;
}

void WalkRecorder::follow(const MazeStep& step)
{
    if (step.number > 0) {
        int fromRow = step.row;
        int fromCol = step.col;
        stepBack(step.arrival, fromRow, fromCol);
        int popped = -1;
        while (pathSize > 0 &&
               !(topRow == fromRow && topCol == fromCol && (popped < 0 || tryIndexOf(step.arrival) > popped))) {
            const MoveDirection came = (MoveDirection)path[--pathSize];
            popped = tryIndexOf(came);
            stepBack(came, topRow, topCol);
        }
        if (pathSize == 0) {
            drop();  // not a walk this record can follow
            return;
        }
    }
    if (!push(step.arrival)) {
        drop();
        return;
    }
    topRow = step.row;
    topCol = step.col;
    cells[(size_t)step.row * (size_t)cols + (size_t)step.col] |= MAZE_CELL_ENTERED;
}

void WalkRecorder::markPath()
{
    int row = topRow;
    int col = topCol;
    for (size_t k = pathSize; k > 0 && cells != nullptr; k--) {
        cells[(size_t)row * (size_t)cols + (size_t)col] |= MAZE_CELL_ON_PATH;
        stepBack((MoveDirection)path[k - 1], row, col);
    }
}

// The checker's step: note where it is, and read the cell through the
// checked grid as the program's step does, so that an entry cell outside the
// grid ends this process with the grid's own error line, as it ends the
// program. The walk itself counts the steps.
bool recordStep(Maze& maze, const MazeStep& step, void* context)
{
    WalkRecorder* record = static_cast<WalkRecorder*>(context);
    record->lastRow = step.row;
    record->lastCol = step.col;
    (void)maze.cell(step.row, step.col);
    if (!step.loopRuleOn) {
        record->beforeRuleRow = step.row;
        record->beforeRuleCol = step.col;
    }
    if (record->cells != nullptr) record->follow(step);
    return true;
}

// The record's first state: each cell's code.
unsigned char* recordCodes(Maze& maze)
{
    const int rows = maze.numRows();
    const int cols = maze.numCols();
    unsigned char* cells = new (std::nothrow) unsigned char[(size_t)rows * (size_t)cols + 1];
    if (cells != nullptr) {
        for (int r = 0; r < rows; r++) {
            for (int c = 0; c < cols; c++) {
                const int code = maze.cell(r, c);
                const bool known = code >= CELL_START && code <= CELL_FINISH;
                cells[(size_t)r * (size_t)cols + (size_t)c] = known ? (unsigned char)code : MAZE_CELL_UNSET_CODE;
            }
        }
    }
    return cells;
}

// Counts the cells of each code, and notes the last row holding each one.
MazeCellCounts countCells(Maze& maze, int lastRowOf[4])
{
    MazeCellCounts counts;
    const int rows = maze.numRows();
    const int cols = maze.numCols();
    for (int code = 0; code < 4; code++) lastRowOf[code] = -1;
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < cols; c++) {
            const int code = maze.cell(r, c);
            if (code >= CELL_START && code <= CELL_FINISH) lastRowOf[code] = r;
            switch (code) {
            case CELL_START: counts.start++; break;
            case CELL_WALL: counts.wall++; break;
            case CELL_EMPTY: counts.empty++; break;
            case CELL_FINISH: counts.finish++; break;
            default: counts.unset++; break;
            }
        }
    }
    return counts;
}
