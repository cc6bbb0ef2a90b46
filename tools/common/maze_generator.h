// maze_generator.h - random mazes in the maze program's file format.
//
// A generated maze is a grid of walls ("*") with open floor (" ") carved on
// the cells of odd row and odd column (the lattice) and on the walls between
// joined lattice cells. The walk's entry, row 0 column 3, is marked "s" above
// the lattice cell (1, 3). The finish "f" is the exit: of the lattice cells
// next to the grid's edge, the one farthest from the entry along the
// passages, with the finish set into the outer wall beside it, or on the cell
// itself where the lattice reaches the grid's edge (an even row or column
// count leaves no wall on the bottom or right side).
//
// Usage:
//     MazeGenOptions options;          // 30 by 30, seed 0, depth-first
//     options.seed = 7;
//     options.braidPercent = 50;       // half the dead ends opened: loops
//     std::string text;
//     if (generateMaze(options, &text)) fputs(text.c_str(), file);
//
// The first line holds the dimensions and, after them, a comment the loader
// ignores: the maze-gen command that makes the same maze again. The same
// options give the same bytes on every platform (see maze_random.h).
//
// Algorithms:
//   - depth-first: randomised depth-first search from the entry; long,
//     winding corridors with few branches.
//   - kruskal: randomised Kruskal (passages opened in random order wherever
//     they join two parts not yet joined); many short dead ends.
// Both make a perfect maze: every open cell reachable from the entry by
// exactly one path. A braid percentage then opens that share of the dead ends
// into a neighbour (a neighbouring dead end where there is one), which makes
// loops.
//
// Limits: at least 2 rows and 4 columns (the entry cell and the cell below it
// must exist), at most MAZE_GEN_MAX_CELLS cells (the program's loader may
// refuse fewer: ask isMazeSizeAccepted in maze.h). Memory is at most about 6
// bytes a cell (90 MB and 5 s for 4096 by 4096 by Kruskal's, under 1 s
// depth-first); running out of it is reported as a failure, never thrown.

#ifndef MAZE_GENERATOR_H
#define MAZE_GENERATOR_H

#include <cstdint>
#include <string>

enum MazeAlgorithm { MAZE_ALGORITHM_DEPTH_FIRST = 0, MAZE_ALGORITHM_KRUSKAL = 1 };

const int MAZE_GEN_MIN_ROWS = 2;
const int MAZE_GEN_MIN_COLS = 4;
// The largest grid the program's loader can hold (4096 by 4096 cells).
const long long MAZE_GEN_MAX_CELLS = 4096LL * 4096LL;

struct MazeGenOptions {
    int rows = 30;
    int cols = 30;
    uint64_t seed = 0;
    MazeAlgorithm algorithm = MAZE_ALGORITHM_DEPTH_FIRST;
    int braidPercent = 0;  // 0..100: the share of dead ends opened
};

// Null when `options` can be generated, otherwise a short sentence saying
// what is wrong (a static string, not to be freed).
const char* describeMazeGenProblem(const MazeGenOptions& options);

// Makes the maze file text for `options` into *text (replacing it). False,
// with *text unchanged, when describeMazeGenProblem() finds a problem or
// memory runs out.
bool generateMaze(const MazeGenOptions& options, std::string* text);

// The option names of the algorithms: "depth-first", "kruskal".
const char* nameOfMazeAlgorithm(MazeAlgorithm algorithm);

// Sets *algorithm from its option name ("dfs" is accepted for depth-first).
// False, leaving *algorithm as it was, for any other name.
bool findMazeAlgorithm(const char* name, MazeAlgorithm* algorithm);

#endif  // MAZE_GENERATOR_H
