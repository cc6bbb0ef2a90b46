// full_pass_draw.h - the maze's draw as a literal pass over every cell, the
// reference the drawing tests compare Maze::draw with.
//
//     drawEveryCell(maze, target, (int)((SDL_GetTicks() / 30u) % 3u));
//
// Every cell in order, rows outside: the navigator's sprite, given
// `navigatorFrame`, on its cell, else the tile of the cell's code moved to
// the cell and drawn; nothing on an unset cell; no trace and no screen
// update. A missing sprite draws nothing.
//
// Limits: a pass over every cell of the grid, however large.

#ifndef FULL_PASS_DRAW_H
#define FULL_PASS_DRAW_H

#include "SDL.h"
#include "maze.h"

void drawEveryCell(Maze& maze, SDL_Surface* target, int navigatorFrame);

#endif  // FULL_PASS_DRAW_H
