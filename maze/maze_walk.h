// maze_walk.h - the depth-first walk of a Maze, one reported step at a time.
//
// walkMaze() is the walk behind Maze::solve. From an entry cell it tries the
// neighbours up, down, left, right, each to its end before the next, never
// the step straight back, and enters only empty and finish cells. Every cell
// it enters is handed to a step function, which says what a step means:
// Maze::solve's draws the maze, pauses, traces the position and ends the
// process at a finish; a checker's may count, record and stop the walk.
//
// Usage:
//     bool countStep(Maze& maze, const MazeStep& step, void* context)
//     {
//         long long* count = static_cast<long long*>(context);
//         *count = step.number + 1;
//         return *count < 1000000;  // false stops the walk after this step
//     }
//     long long count = 0;
//     MazeWalkResult result = walkMaze(maze, 0, 3, MOVE_DOWN, countStep, &count);
//     if (result.end == WALK_FINISH) { ... }  // result.steps, result.loopRuleStep
//
// The loop rule. The walk from a cell depends only on that cell and the step
// that entered it (its arrival). So the walk runs without end exactly when it
// is about to enter a (cell, arrival) pair that is already on its current
// path: from there it would repeat the same steps forever. Until that
// happens the walk is the plain one, step for step, however often it enters
// a cell. When it happens, that step is refused and the loop rule switches
// on: from then on every cell entered before in this walk is refused as
// well. The walk then ends within one more step per cell, and a finish that
// is still reachable is still found.
//
// Limits:
//   - Memory: one byte per grid cell, taken before the first step, and two
//     bits per cell of the current path, grown as the path grows. Storage
//     that cannot be had ends the walk with WALK_NO_MEMORY; nothing throws.
//   - The step function must not resize maze.grid or change its codes.
//   - Single-threaded; the walk keeps no state between calls.

#ifndef MAZE_WALK_H
#define MAZE_WALK_H

#include <cstddef>

#include "maze.h"

// One entered cell, as the walk hands it to the step function.
struct MazeStep {
    int row;
    int col;
    MoveDirection arrival;  // the step that entered it (the entry's as given)
    int code;               // its cell code; CELL_UNSET for an entry outside the grid
    long long number;       // 0 for the entry cell, then one more per step
    bool loopRuleOn;        // true when this step was taken under the loop rule
};

// What a step function does with a step: anything with the maze but resize
// or rewrite its grid. Returns true to go on, false to end the walk here
// (walkMaze then gives WALK_STOPPED). `context` is walkMaze's, untouched.
typedef bool (*MazeStepFunction)(Maze& maze, const MazeStep& step, void* context);

enum MazeWalkEnd {
    WALK_FINISH,     // the last step entered a finish cell (the step function went on)
    WALK_EXHAUSTED,  // every path was tried without a finish
    WALK_STOPPED,    // the step function returned false
    WALK_OUTSIDE,    // the entry cell lies outside the grid; only it was reported
    WALK_NO_MEMORY   // the walk's own storage could not be had; see missingBytes
};

struct MazeWalkResult {
    MazeWalkEnd end;
    long long steps;          // cells entered, the entry included
    long long loopRuleStep;   // -1, or the number of the step that was refused
                              // when the loop rule switched on: steps numbered
                              // from there on were taken under the rule
    size_t missingBytes;      // WALK_NO_MEMORY: the size of the storage refused
    const char* missingWhat;  // WALK_NO_MEMORY: what it was for, e.g. "the path"
};

// Walks `maze` from (row, col), entered as if by the step `arrival`, and
// calls onStep(maze, step, context) for every cell entered, the entry cell
// first whatever it holds. The walk ends after a step on a finish cell, when
// every path has been tried, or when onStep returns false. An entry cell
// outside the grid is reported (with CELL_UNSET as its code; the grid is not
// read there) and ends the walk. WALK_NO_MEMORY before the first step leaves
// onStep uncalled. onStep must not be null.
MazeWalkResult walkMaze(Maze& maze, int row, int col, MoveDirection arrival, MazeStepFunction onStep, void* context);

// The web page's view of the walk: when set, called with every step as it
// is entered, before the step function, with the number of cells on the
// path from the entry to it (1 for the entry). Only the web build defines
// and calls the three watchers; the desktop program has none.
typedef void (*MazeWalkWatcher)(const MazeStep& step, size_t depth);
extern MazeWalkWatcher gMazeWalkWatcher;
// When set, called once a walk when the loop rule switches on, with the
// cell the refused step would have entered and that step's number.
typedef void (*MazeLoopRuleWatcher)(int row, int col, long long stepNumber);
extern MazeLoopRuleWatcher gMazeLoopRuleWatcher;

// What one try of a neighbour met, by the first of the walk's tests it
// failed: not inside the grid, the way straight back (not tried further),
// a start, wall or unset cell, the loop rule's refusal of a step onto its
// own way (the pair is on the current path), a cell the loop rule has
// closed (entered before, once the rule is on); or an open cell, entered.
enum MazeTryResult { TRY_OUTSIDE, TRY_BACK, TRY_WALL, TRY_START, TRY_UNSET, TRY_REFUSED, TRY_CLOSED, TRY_OPEN };
// When set, called for every neighbour the walk tries, in the order tried,
// with the cell tried from and the direction of the step: after the step
// into that cell has been reported, or after a return to it. An open try is
// followed by the report of the step it makes.
typedef void (*MazeTryWatcher)(int row, int col, MoveDirection direction, MazeTryResult result);
extern MazeTryWatcher gMazeTryWatcher;

#endif  // MAZE_WALK_H
