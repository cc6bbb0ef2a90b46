// walk_model.h - the maze walk written as its plain recursion, for comparison.
//
// modelWalk() is the walk as first defined, with nothing added: enter a
// cell, stop on a finish, else try up, down, left, right, each to its end,
// never straight back, entering only ' ' and 'f' cells of the rows. It has no
// memory of entered cells, so on some mazes it never ends; a step budget
// stops it there. It also notes the first step that enters a (cell, arrival)
// pair already on its recursion path, without changing the walk.
//
//     ModelWalk walk = modelWalk(rows, 0, 3, MOVE_DOWN, 5000);
//     if (!walk.outOfBudget) { ... walk.steps, walk.finished ... }
//
// randomMaze() makes small mazes with loops, finishes, start cells and
// unset ('?') cells for these comparisons.

#ifndef WALK_MODEL_H
#define WALK_MODEL_H

#include <random>
#include <string>
#include <vector>

#include "maze.h"

struct ModelStep {
    int row;
    int col;
    MoveDirection arrival;
};

struct ModelWalk {
    std::vector<ModelStep> steps;  // every cell entered, in order (up to the budget)
    bool finished = false;         // the last step entered a finish
    bool outOfBudget = false;      // stopped by the budget: the walk goes on
    long long firstRepeat = -1;    // the first step entering a pair on the path, or -1
};

// The plain walk of `rows` (one string per row, all of one length) from
// (row, col) inside the grid, arrived by `arrival`, for at most `budget` steps.
ModelWalk modelWalk(const std::vector<std::string>& rows, int row, int col, MoveDirection arrival, long long budget);

// A maze of 2..6 rows and 4..8 columns over ' ', '*', 'f', 's' and '?',
// open enough that most have loops; the cell (0, 3) is always ' '.
std::vector<std::string> randomMaze(std::mt19937& random);

#endif  // WALK_MODEL_H
