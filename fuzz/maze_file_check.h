// maze_file_check.h - the checks the maze file fuzz target runs after a load.
//
//     checkGridAgainstPlain(maze, plain, expectLoaded);
//     checkDrawnCells(maze, screen, marker);    // after maze.draw(screen)
//
// Limits: each check ends the process through fuzzCheck() on a mismatch.
// The drawing check needs the screen's size to be whole cells and the tiles
// in the screen's pixel format, as loadImages() makes them. Compiled
// without coverage instrumentation.
#ifndef MAZE_FILE_CHECK_H
#define MAZE_FILE_CHECK_H

#include "SDL.h"
#include "maze.h"
#include "maze_plain.h"

// The grid and the position against the plain reading: its counts and
// every cell when expectLoaded, else an empty grid at (0, 0).
void checkGridAgainstPlain(Maze& maze, const PlainMaze& plain, bool expectLoaded);

// Every cell on `screen` after a draw over a screen filled with `marker`:
// the tile of its code, one of the navigator's first three frames on the
// navigator's cell, and the marker where the cell is unset or off the grid.
void checkDrawnCells(Maze& maze, SDL_Surface* screen, Uint32 marker);

#endif  // MAZE_FILE_CHECK_H
