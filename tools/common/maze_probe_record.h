// maze_probe_record.h - the record the probe keeps of the program's walk,
// by the walk's own step function: what the probe's child sends back, and
// what the probe run in this process (maze_probe_in_process.h) keeps.
//
// Usage (as the child does):
//     WalkRecorder record;
//     record.rows = maze.numRows();
//     record.cols = maze.numCols();
//     record.cells = recordCodes(maze);                  // null: no memory for it
//     MazeWalkResult result = walkMaze(maze, MAZE_ENTRY_ROW, MAZE_ENTRY_COL, MOVE_DOWN, recordStep, &record);
//     record.markPath();
//
// Limits: a byte a cell and a byte a path cell, allocated without throwing;
// without memory the record is dropped (cells null) and the walk goes on.

#ifndef MAZE_PROBE_RECORD_H
#define MAZE_PROBE_RECORD_H

#include <cstddef>

#include "maze.h"
#include "maze_probe.h"
#include "maze_walk.h"

// What the step function keeps: the last cell, the last cell before the loop
// rule, and, when there is memory for them, a byte a cell and the current
// path as the arrival of each of its cells.
struct WalkRecorder {
    int rows = 0;
    int cols = 0;
    int lastRow = 0;
    int lastCol = 0;
    int beforeRuleRow = -1;
    int beforeRuleCol = -1;
    unsigned char* cells = nullptr;  // rows * cols; null: no record
    unsigned char* path = nullptr;   // arrivals, the entry's first
    size_t pathSize = 0;
    size_t pathCapacity = 0;
    int topRow = 0;  // the path's last cell
    int topCol = 0;

    WalkRecorder() = default;
    WalkRecorder(const WalkRecorder&) = delete;
    WalkRecorder& operator=(const WalkRecorder&) = delete;
    ~WalkRecorder()
    {
        delete[] cells;
        delete[] path;
    }

    void drop()
    {
        delete[] cells;
        cells = nullptr;
    }

    // Adds a cell to the path; false without memory for it.
    bool push(MoveDirection arrival);

    // The walk enters a cell only from a cell of its current path, the
    // deepest one with a direction left to try: so the step's own cell less
    // its arrival is the path cell it came from, and any cells above that
    // one were backed out of. Where a cell stands on the path more than once
    // (a loop before the rule switched on), the one it came from is the
    // deepest whose next try can be this direction.
    void follow(const MazeStep& step);

    // Marks the cells of the path as it stood at the last step.
    void markPath();
};

// The checker's step (a MazeStepFunction whose context is a WalkRecorder):
// notes where the walk is and reads the cell through the checked grid, as
// the program's step does, so that an entry cell outside the grid ends the
// process with the grid's own error line, as it ends the program.
bool recordStep(Maze& maze, const MazeStep& step, void* context);

// The record's first state, rows * cols bytes (plus one): each cell's code;
// null without memory. The caller owns it (delete[]).
unsigned char* recordCodes(Maze& maze);

// Counts the cells of each code, and notes the last row holding each one.
MazeCellCounts countCells(Maze& maze, int lastRowOf[4]);

#endif  // MAZE_PROBE_RECORD_H
