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
    releaseImages();
    startTile = new Sprite("Start.bmp", TILE_SIZE, TILE_SIZE, 1);
    finishTile = new Sprite("Finish.bmp", TILE_SIZE, TILE_SIZE, 1);
    wallTile = new Sprite("Wall.bmp", TILE_SIZE, TILE_SIZE, 1);
    emptyTile = new Sprite("Empty.bmp", TILE_SIZE, TILE_SIZE, 1);
    navigator = new Sprite("Navigator.bmp", TILE_SIZE, TILE_SIZE, 8);
}

void Maze::releaseImages()
{
    Sprite** tiles[] = {&startTile, &finishTile, &wallTile, &emptyTile, &navigator};
    for (Sprite** tile : tiles) {
        delete *tile;
        *tile = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void Maze::draw(SDL_Surface* target)
{
    std::fprintf(stderr, "Drawing Maze\n");
    if (target != nullptr) {
        int rows = numRows();
        int cols = numCols();
        for (int r = 0; r < rows; r++) {
            for (int c = 0; c < cols; c++) {
                drawCell(target, r, c);
            }
        }
        SDL_UpdateRect(target, 0, 0, 0, 0);
    }
}

void Maze::drawCell(SDL_Surface* target, int row, int col)
{
    Sprite* sprite = nullptr;
    if (row == currentRow && col == currentCol) {
        // The navigator replaces the cell's tile.
        sprite = navigator;
        if (sprite != nullptr) {
            // Unsigned 32-bit, so the frame stays 0..2 when the tick count
            // wraps.
            sprite->frame = (int)((SDL_GetTicks() / 30u) % 3u);
        }
    } else {
        switch (cell(row, col)) {
        case CELL_START: sprite = startTile; break;
        case CELL_WALL: sprite = wallTile; break;
        case CELL_EMPTY: sprite = emptyTile; break;
        case CELL_FINISH: sprite = finishTile; break;
        default: break;  // unset: whatever was drawn there stays
        }
    }
    if (sprite != nullptr) {
        sprite->x = (double)(col * TILE_SIZE);
        sprite->y = (double)(row * TILE_SIZE);
        sprite->draw(target, 0, 0);
    }
}
