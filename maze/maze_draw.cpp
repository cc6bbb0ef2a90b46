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

// The tests a scan can make of one code. Each gives all bits set for a
// code it looks for and 0 otherwise: a compare's own mask, so that no
// instruction turns it into 1.

// One of the first `count` codes in `kinds`.
template <int count>
struct AnyOf {
    const int* kinds;
    int operator()(int code) const
    {
        int hit = -(int)(code == kinds[0]);
        for (int k = 1; k < count; k++) {
            hit |= -(int)(code == kinds[k]);
        }
        return hit;
    }
};

// Any code but a wall or a floor. Once both are placed (the last rows of a
// maze nearly always hold both), what is left to find is rare; with the two
// codes adjacent this test is one subtraction and one mask a cell, against
// a compare and a merge a code, and that is what a large maze's reading
// costs beyond the memory's own speed. A cell it finds that is not wanted
// (unset, under the navigator) only costs its rows a closer look.
struct NeitherWallNorFloor {
    int operator()(int code) const { return (int)(((unsigned)code - (unsigned)CELL_WALL) & ~1u); }
};
static_assert(CELL_EMPTY == CELL_WALL + 1, "the wall and floor codes are adjacent");

// Cells read at once from each row: a fixed length, which compilers turn
// into vector operations even where they would not for a loop of unknown
// length.
const int SCAN_BLOCK = 32;

// Rows read side by side. A large maze's rows are separate allocations and
// most of them are read only to learn that they hold no wanted kind; one
// row at a time leaves the memory waiting on a single stream, while eight
// streams keep several loads in flight and read about 1.7 times as fast.
const int SCAN_ROWS = 8;

// True when `test` finds some cell of the `rowCount` rows (cols cells
// each). The rows are read block by block, side by side, without an exit
// inside a block, so that a block is tested several cells at a time; the
// reading stops after the first block with a find.
template <typename Test>
bool rowsHold(const int* const* rows, int rowCount, int cols, Test test)
{
    int found = 0;
    int c = 0;
    for (; c + SCAN_BLOCK <= cols && found == 0; c += SCAN_BLOCK) {
        for (int i = 0; i < rowCount; i++) {
            const int* cells = rows[i] + c;
            for (int k = 0; k < SCAN_BLOCK; k++) {
                found |= test(cells[k]);
            }
        }
    }
    for (int i = 0; i < rowCount && found == 0; i++) {
        for (int k = c; k < cols; k++) {
            found |= test(rows[i][k]);
        }
    }
    return found != 0;
}

// True when some cell of the rows holds one of the first `count` codes in
// `kinds` (1 to 4 of them).
bool rowsHoldAny(const int* const* rows, int rowCount, int cols, const int kinds[4], int count)
{
    bool holds = false;
    switch (count) {
    case 1: holds = rowsHold(rows, rowCount, cols, AnyOf<1>{kinds}); break;
    case 2: holds = rowsHold(rows, rowCount, cols, AnyOf<2>{kinds}); break;
    case 3: holds = rowsHold(rows, rowCount, cols, AnyOf<3>{kinds}); break;
    default: holds = rowsHold(rows, rowCount, cols, AnyOf<4>{kinds}); break;
    }
    return holds;
}

// The codes out of 0..3 still set in `wanted`, in order; returns how many.
int wantedKinds(unsigned wanted, int kinds[4])
{
    int count = 0;
    for (int code = 0; code < 4; code++) {
        if ((wanted & (1u << code)) != 0) {
            kinds[count++] = code;
        }
    }
    return count;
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
        bool navigatorInGrid = currentRow >= 0 && currentRow < numRows() && currentCol >= 0 && currentCol < numCols();
        // A navigator out of sight still gets its position and frame, at its
        // place in the full pass's order: its sprite may be a tile's, and the
        // tiles drawn after it show the frame it was given.
        bool navigatorRightOfSight = navigatorInGrid && currentRow < rows && currentCol >= cols;
        for (int r = 0; r < rows; r++) {
            const apvector<int>& codes = grid[r];
            for (int c = 0; c < cols; c++) {
                drawCell(target, r, c, codes[c]);
            }
            if (navigatorRightOfSight && r == currentRow) {
                drawCell(target, currentRow, currentCol, CELL_UNSET);
            }
        }
        if (navigatorInGrid && currentRow >= rows) {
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
    // Rows from the end, SCAN_ROWS at a time; a group's rows are read cell by
    // cell, from the last cell back, only when they hold a kind still wanted.
    for (int top = rows; top > 0 && wanted != 0 && cols > 0; top -= SCAN_ROWS) {
        int first = top > SCAN_ROWS ? top - SCAN_ROWS : 0;
        const int* group[SCAN_ROWS] = {};
        for (int r = first; r < top; r++) {
            group[r - first] = &grid[r][0];
        }
        int kinds[4] = {0, 0, 0, 0};
        int count = wantedKinds(wanted, kinds);
        bool rare = (wanted & ((1u << CELL_WALL) | (1u << CELL_EMPTY))) == 0;
        bool mayHold = rare ? rowsHold(group, top - first, cols, NeitherWallNorFloor{})
                            : rowsHoldAny(group, top - first, cols, kinds, count);
        if (!mayHold) {
            continue;
        }
        for (int r = top - 1; r >= first && wanted != 0; r--) {
            const int* row = group[r - first];
            bool holds = rowsHoldAny(&row, 1, cols, kinds, wantedKinds(wanted, kinds));
            for (int c = cols - 1; c >= 0 && wanted != 0 && holds; c--) {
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
