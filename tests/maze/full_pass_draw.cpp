// full_pass_draw.cpp - the maze's draw as a pass over every cell.

#include "full_pass_draw.h"

#include "sprite.h"

// Draws a maze by visiting the cells row by row, choosing one sprite for each and moving that
// sprite there before drawing it.
void drawEveryCell(Maze& maze, SDL_Surface* target, int navigatorFrame)
{
    for (int r = 0; r < maze.numRows(); r++) {
        for (int c = 0; c < maze.numCols(); c++) {
            Sprite* sprite = nullptr;
            if (r == maze.currentRow && c == maze.currentCol) {
                // A missing navigator leaves its cell undrawn; the tile underneath is not used
                // instead.
                sprite = maze.navigator;
                if (sprite != nullptr) {
                    sprite->frame = navigatorFrame;
                }
            } else {
                switch (maze.cell(r, c)) {
                case CELL_START: sprite = maze.startTile; break;
                case CELL_WALL: sprite = maze.wallTile; break;
                case CELL_EMPTY: sprite = maze.emptyTile; break;
                case CELL_FINISH: sprite = maze.finishTile; break;
                default: break;
                }
            }
            if (sprite != nullptr) {
                // Cells share the sprite, so it keeps the place of the last cell drawn with it:
                // row 2, column 3 leaves x at 3 * TILE_SIZE.
                sprite->x = c * TILE_SIZE;
                sprite->y = r * TILE_SIZE;
                sprite->draw(target, 0, 0);
            }
        }
    }
}
