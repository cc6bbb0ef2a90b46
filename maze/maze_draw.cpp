// maze_draw.cpp - the tile sprites of Maze and the drawing of the whole maze.

#include "maze.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "sprite.h"

namespace {

// A tile sprite, or the process ends with one line: without its five sprites
// the maze cannot be shown, and the program throws no exceptions.
Sprite* createTile(const char* fileName, int frameCount)
{
    Sprite* tile = new (std::nothrow) Sprite(fileName, TILE_SIZE, TILE_SIZE, frameCount);
    if (tile == nullptr) {
        std::fprintf(stderr, "Maze: cannot allocate the sprite for %s\n", fileName);
        std::exit(1);
    }
    return tile;
}

}  // namespace

// ---------------------------------------------------------------------------
// Tiles
// ---------------------------------------------------------------------------

void Maze::loadImages()
{
    // A second call would otherwise leak the first set of sheets.
    releaseImages();
    startTile = createTile("Start.bmp", 1);
    finishTile = createTile("Finish.bmp", 1);
    wallTile = createTile("Wall.bmp", 1);
    emptyTile = createTile("Empty.bmp", 1);
    navigator = createTile("Navigator.bmp", 8);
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
//
// A draw paints every cell in order, but only the cells whose tile can touch
// the target are blitted: on a large maze the rest lie wholly outside it and
// the blit would clip them away. What the full pass leaves in the sprites is
// set directly instead: each tile sprite stands on the last cell of its kind,
// found by a pass over the codes from the end of the grid.

namespace {

// How far a sprite can paint left of (or above) its position: its shadow's
// offset, when it has a shadow drawn under it and that offset is negative.
long long reachBack(const Sprite* sprite, bool across)
{
    long long reach = 0;
    if (sprite != nullptr && sprite->shadowEnabled == 1 && sprite->shadowImage != nullptr) {
        long long offset = across ? sprite->shadowOffsetX : sprite->shadowOffsetY;
        reach = offset < 0 ? -offset : 0;
    }
    return reach;
}

// The number of leading cells out of `count` along one axis whose tiles can
// touch a target of `extent` pixels, given the sprites' largest reach back.
int touchingCells(int count, int extent, long long reach)
{
    long long touching = ((long long)extent + reach + TILE_SIZE - 1) / TILE_SIZE;
    return touching < count ? (int)(touching < 0 ? 0 : touching) : count;
}

// 1 when `code` is one of the first `count` codes in `kinds`, else 0.
template <int count>
int holdsAnyOf(int code, const int kinds[4])
{
    int hit = code == kinds[0];
    for (int k = 1; k < count; k++) {
        hit |= code == kinds[k];
    }
    return hit;
}

// True when some cell of `row` (cols cells) holds one of the first `count`
// codes in `kinds`. Written without an early exit, and with as many
// comparisons as there are codes, so that the compiler can test several
// cells at once: most rows of a large maze are read only here.
template <int count>
bool rowHoldsAnyOf(const int* row, int cols, const int kinds[4])
{
    int found = 0;
    int c = 0;
    // Blocks of a fixed length, which compilers turn into vector compares
    // even where they would not for a loop of unknown length.
    for (; c + 16 <= cols; c += 16) {
        for (int k = 0; k < 16; k++) {
            found |= holdsAnyOf<count>(row[c + k], kinds);
        }
    }
    for (; c < cols; c++) {
        found |= holdsAnyOf<count>(row[c], kinds);
    }
    return found != 0;
}

bool rowHoldsAny(const int* row, int cols, const int kinds[4], int count)
{
    bool holds = false;
    switch (count) {
    case 1: holds = rowHoldsAnyOf<1>(row, cols, kinds); break;
    case 2: holds = rowHoldsAnyOf<2>(row, cols, kinds); break;
    case 3: holds = rowHoldsAnyOf<3>(row, cols, kinds); break;
    default: holds = rowHoldsAnyOf<4>(row, cols, kinds); break;
    }
    return holds;
}

}  // namespace

void Maze::draw(SDL_Surface* target)
{
    std::fprintf(stderr, "Drawing Maze\n");
    if (target != nullptr) {
        const Sprite* const sprites[] = {startTile, finishTile, wallTile, emptyTile, navigator};
        long long reachX = 0;
        long long reachY = 0;
        for (const Sprite* sprite : sprites) {
            reachX = reachBack(sprite, true) > reachX ? reachBack(sprite, true) : reachX;
            reachY = reachBack(sprite, false) > reachY ? reachBack(sprite, false) : reachY;
        }
        int rows = touchingCells(numRows(), target->h, reachY);
        int cols = touchingCells(numCols(), target->w, reachX);
        for (int r = 0; r < rows; r++) {
            const apvector<int>& codes = grid[r];
            for (int c = 0; c < cols; c++) {
                drawCell(target, r, c, codes[c]);
            }
        }
        bool navigatorInGrid = currentRow >= 0 && currentRow < numRows() && currentCol >= 0 && currentCol < numCols();
        if (navigatorInGrid && (currentRow >= rows || currentCol >= cols)) {
            // Out of sight, but its position and frame are set all the same.
            drawCell(target, currentRow, currentCol, CELL_UNSET);
        }
        placeTilesOnLastCells();
        SDL_UpdateRect(target, 0, 0, 0, 0);
    }
}

void Maze::placeTilesOnLastCells()
{
    Sprite* const byCode[4] = {startTile, wallTile, emptyTile, finishTile};  // indexed by CellCode
    int lastRow[5] = {-1, -1, -1, -1, -1};
    int lastCol[5] = {-1, -1, -1, -1, -1};
    unsigned wanted = 0;
    for (int code = 0; code < 4; code++) {
        wanted |= byCode[code] != nullptr ? 1u << code : 0u;
    }
    int rows = numRows();
    int cols = numCols();
    for (int r = rows - 1; r >= 0 && wanted != 0 && cols > 0; r--) {
        const int* row = &grid[r][0];
        // The kinds still wanted.
        int kinds[4] = {0, 0, 0, 0};
        int count = 0;
        for (int code = 0; code < 4; code++) {
            if ((wanted & (1u << code)) != 0) {
                kinds[count++] = code;
            }
        }
        if (rowHoldsAny(row, cols, kinds, count)) {
            for (int c = cols - 1; c >= 0 && wanted != 0; c--) {
                int code = row[c];
                bool underNavigator = r == currentRow && c == currentCol;
                if (code >= 0 && code < 4 && (wanted & (1u << code)) != 0 && !underNavigator) {
                    lastRow[code] = r;
                    lastCol[code] = c;
                    wanted &= ~(1u << code);
                }
            }
        }
    }
    // The navigator's cell too: its sprite might be one of the tiles.
    Sprite* const sprites[5] = {byCode[0], byCode[1], byCode[2], byCode[3], navigator};
    bool navigatorInGrid = currentRow >= 0 && currentRow < rows && currentCol >= 0 && currentCol < cols;
    lastRow[4] = navigatorInGrid && navigator != nullptr ? currentRow : -1;
    lastCol[4] = currentCol;
    // Earliest cell first, so that a sprite shared by two kinds ends on the
    // later of their cells, as the full pass leaves it.
    int order[5] = {0, 1, 2, 3, 4};
    for (int i = 1; i < 5; i++) {
        for (int j = i; j > 0; j--) {
            int a = order[j - 1];
            int b = order[j];
            bool later = lastRow[a] > lastRow[b] || (lastRow[a] == lastRow[b] && lastCol[a] > lastCol[b]);
            if (later) {
                order[j - 1] = b;
                order[j] = a;
            }
        }
    }
    for (int kind : order) {
        if (lastRow[kind] >= 0) {
            sprites[kind]->x = (double)(lastCol[kind] * TILE_SIZE);
            sprites[kind]->y = (double)(lastRow[kind] * TILE_SIZE);
        }
    }
}

void Maze::drawCell(SDL_Surface* target, int row, int col, int code)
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
        switch (code) {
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
