// walk_cases.h - hand-traced walks: small maze files and every cell the
// program's walk enters on each, from row 0, column 3, arrived by a step
// down. The walk's own tests check the walk against them; the maze tools'
// tests check their predictions and the real program against them.
//
//     for (const WalkCase& tc : HAND_TRACED_WALKS) {
//         SCOPED_TRACE(tc.name);
//         ... mazeText(tc.rows) ... tc.steps ... tc.reachesFinish ...
//     }
//
// Every maze is at least four columns wide, so the entry cell always lies
// inside the grid.

#ifndef WALK_CASES_H
#define WALK_CASES_H

#include <string>
#include <utility>
#include <vector>

struct WalkCase {
    const char* name;
    std::vector<std::string> rows;           // the row lines; '?' is a character the loader leaves unset
    std::vector<std::pair<int, int>> steps;  // every cell entered, in order
    bool reachesFinish;                      // the last step stands on a finish, else the walk returns
};

extern const std::vector<WalkCase> HAND_TRACED_WALKS;

#endif  // WALK_CASES_H
