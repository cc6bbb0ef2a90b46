// maze_draw.cpp - the tile sprites of Maze and the drawing of the whole maze.

#include "maze.h"

#include <cstdio>

#include "sprite.h"

// ---------------------------------------------------------------------------
// Tiles
// ---------------------------------------------------------------------------

void Maze::loadImages()
{
    // A second call would otherwise leak the first set of sheets.
    delete startTile;
    delete finishTile;
    delete wallTile;
    delete emptyTile;
    delete navigator;
    startTile = new Sprite("Start.bmp", TILE_SIZE, TILE_SIZE, 1);
    finishTile = new Sprite("Finish.bmp", TILE_SIZE, TILE_SIZE, 1);
    wallTile = new Sprite("Wall.bmp", TILE_SIZE, TILE_SIZE, 1);
    emptyTile = new Sprite("Empty.bmp", TILE_SIZE, TILE_SIZE, 1);
    navigator = new Sprite("Navigator.bmp", TILE_SIZE, TILE_SIZE, 8);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

namespace {

// Places `sprite` on the cell (row, col) and draws it; a missing sprite
// draws nothing.
void drawOnCell(Sprite* sprite, SDL_Surface* target, int row, int col)
{
    if (sprite != nullptr) {
        sprite->x = (double)(col * TILE_SIZE);
        sprite->y = (double)(row * TILE_SIZE);
        sprite->draw(target, 0, 0);
    }
}

} // namespace

void Maze::draw(SDL_Surface* target)
{
    std::fprintf(stderr, "Drawing Maze\n");
    if (target == nullptr) {
        return;
    }

    int rows = numRows();
    int cols = numCols();
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < cols; c++) {
            if (r == currentRow && c == currentCol) {
                if (navigator != nullptr) {
                    // Unsigned 32-bit, so the frame stays 0..2 when the
                    // tick count wraps.
                    Uint32 frame = (SDL_GetTicks() / 30u) % 3u;
                    navigator->frame = (int)frame;
                }
                drawOnCell(navigator, target, r, c);
                continue;
            }
            Sprite* tile = nullptr;
            switch (cell(r, c)) {
            case CELL_START: tile = startTile; break;
            case CELL_WALL: tile = wallTile; break;
            case CELL_EMPTY: tile = emptyTile; break;
            case CELL_FINISH: tile = finishTile; break;
            default: break;   // unset: whatever was drawn there stays
            }
            drawOnCell(tile, target, r, c);
        }
    }
    SDL_UpdateRect(target, 0, 0, 0, 0);
}
