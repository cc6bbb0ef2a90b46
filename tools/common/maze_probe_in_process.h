// maze_probe_in_process.h - the probe's child's work (maze_probe.h) done in
// this process: no fork, no pipes, so that a caller can probe thousands of
// maze files a second (the report's fuzz target does).
//
// Usage:
//     MazeProbe probe;
//     Maze maze;
//     std::istringstream in(bytes);
//     loadProbedMaze(in, "maze2.txt", &maze, &probe);
//     if (canWalkProbedMaze(probe)) walkProbedMaze(maze, &probe);
//     scanMazeFile(path, &probe.unknown, &probe.indexErrorSource);  // as the probe's parent does
//
// What comes back is what probeMazeFile brings back for the same bytes (the
// child's ending as a normal exit, status 0), except the lines the loader
// and the walk write: they go to this process's own streams, and a caller
// that wants them in loaderOut, loaderErr and walkErr catches them around
// each call.
//
// Limits: only for files whose load and walk end normally. A mapped
// character past the last column (the file scan's index error source) ends
// this process in loadProbedMaze, and an entry cell outside the grid in the
// walk's first step (canWalkProbedMaze is false then); the caller runs those
// through probeMazeFile. Memory and time are the loader's and the walk's.

#ifndef MAZE_PROBE_IN_PROCESS_H
#define MAZE_PROBE_IN_PROCESS_H

#include <iosfwd>

#include "maze.h"
#include "maze_probe.h"

// Loads the maze file read from `in` (`name` stands for it in the loader's
// lines) into *maze, and fills the probe's loader facts: loaded, rows, cols,
// counts, entryCode, lastRowOf, and the ending (exited, status 0).
void loadProbedMaze(std::istream& in, const char* name, Maze* maze, MazeProbe* probe);

// True when the walk of a loaded maze ends normally: its entry cell lies
// inside the grid.
bool canWalkProbedMaze(const MazeProbe& probe);

// Walks the loaded maze from the entry as the program does and fills the
// walk's facts, the cell record and the shortest route. Only where
// canWalkProbedMaze(*probe).
void walkProbedMaze(Maze& maze, MazeProbe* probe);

#endif  // MAZE_PROBE_IN_PROCESS_H
