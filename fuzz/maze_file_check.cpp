// maze_file_check.cpp - grid and drawing checks of the maze file fuzz target.
#include "maze_file_check.h"

#include <cstring>

#include "fuzz_support.h"
#include "sprite.h"

namespace {

const Uint8* rowAt(SDL_Surface* surface, int x, int y)
{
    // Rows are pitch bytes apart, which can be more than the width times 4, so y must be scaled by
    // pitch and only x by the pixel size.
    return (const Uint8*)surface->pixels + (long)y * surface->pitch + (long)x * 4;
}

// True when the TILE_SIZE square at (x, y) of `screen` shows the square at
// (sx, sy) of `sheet`; both are 32-bit surfaces of one format.
bool showsSquare(SDL_Surface* screen, int x, int y, SDL_Surface* sheet, int sx, int sy)
{
    bool same = true;
    for (int dy = 0; dy < TILE_SIZE && same; dy++) {
        // Compared one row at a time because the two surfaces can differ in pitch. All four bytes
        // of a pixel count, including any alpha or unused one.
        same = std::memcmp(rowAt(screen, x, y + dy), rowAt(sheet, sx, sy + dy), (size_t)TILE_SIZE * 4) == 0;
    }
    return same;
}

// The marker is compared as a raw pixel, so it must already be in the screen's own format.
bool isFilled(SDL_Surface* screen, int x, int y, Uint32 marker)
{
    Uint32 markerRow[TILE_SIZE];
    for (Uint32& pixel : markerRow) pixel = marker;
    bool filled = true;
    for (int dy = 0; dy < TILE_SIZE && filled; dy++) {
        filled = std::memcmp(rowAt(screen, x, y + dy), markerRow, sizeof markerRow) == 0;
    }
    return filled;
}

// Null means that no tile is expected, either because the code is not one of the four or because
// the maze has no sprite for it. checkCell() then expects the marker.
Sprite* tileFor(const Maze& maze, int code)
{
    Sprite* tile = nullptr;
    switch (code) {
    case CELL_START: tile = maze.startTile; break;
    case CELL_WALL: tile = maze.wallTile; break;
    case CELL_EMPTY: tile = maze.emptyTile; break;
    case CELL_FINISH: tile = maze.finishTile; break;
    default: break;
    }
    return tile;
}

void checkCell(Maze& maze, SDL_Surface* screen, int row, int col, Uint32 marker)
{
    int x = col * TILE_SIZE;
    int y = row * TILE_SIZE;
    // Tested first in both conditions below, so that maze.cell() is not called with a position
    // outside the grid.
    bool onGrid = row < maze.numRows() && col < maze.numCols();
    // The navigator takes precedence over the tile: its cell is compared with the sprite sheet,
    // whatever code the cell holds.
    if (onGrid && row == maze.currentRow && col == maze.currentCol) {
        SDL_Surface* sheet = maze.navigator->image;
        bool shown = false;
        // Any of the frames at x = 0, TILE_SIZE and 2 * TILE_SIZE in the sheet's top row is
        // accepted, so the check does not depend on the animation's state.
        for (int frame = 0; frame < 3 && !shown; frame++) {
            shown = showsSquare(screen, x, y, sheet, frame * TILE_SIZE, 0);
        }
        fuzzCheck(shown, "the navigator's cell shows one of its first three frames");
    } else if (onGrid && tileFor(maze, maze.cell(row, col)) != nullptr) {
        fuzzCheck(showsSquare(screen, x, y, tileFor(maze, maze.cell(row, col))->image, 0, 0),
                  "a cell shows the tile of its code");
    } else {
        fuzzCheck(isFilled(screen, x, y, marker), "an unset or off-grid cell is left undrawn");
    }
}

}  // namespace

void checkGridAgainstPlain(Maze& maze, const PlainMaze& plain, bool expectLoaded)
{
    // These zeros are also the position expected after a refused load.
    int startRow = 0;
    int startCol = 0;
    if (expectLoaded) {
        // Must come before the loops: they index the grid by the plain maze's counts, and a
        // mismatch ends the process here.
        fuzzCheck(maze.numRows() == plain.rows && maze.numCols() == plain.cols, "the grid has the file's counts");
        // Through the grid itself rather than Maze::cell(): inlined here, the
        // reads stay out of the coverage the fuzzer steers by.
        const apmatrix<int>& grid = maze.grid;
        for (int r = 0; r < plain.rows; r++) {
            for (int c = 0; c < plain.cols; c++) {
                fuzzCheck(grid[r][c] == plainCell(plain, r, c), "a cell holds the code of its character");
            }
        }
        plainStart(plain, startRow, startCol);
    } else {
        fuzzCheck(maze.numRows() == 0 && maze.numCols() == 0, "a refused size leaves an empty grid");
    }
    fuzzCheck(maze.currentRow == startRow && maze.currentCol == startCol, "the position is the last start cell");
}

void checkDrawnCells(Maze& maze, SDL_Surface* screen, Uint32 marker)
{
    // A surface that needs no lock counts as locked. The pixels may be read only after this
    // succeeds.
    bool locked = !SDL_MUSTLOCK(screen) || SDL_LockSurface(screen) == 0;
    fuzzCheck(locked, "the screen can be locked for reading");
    // Walks the screen rather than the grid, so cells beyond the maze are checked for the marker
    // too. The caller must therefore have filled the screen with it before drawing. The division
    // drops any partial tile at the right and bottom edges.
    for (int row = 0; row < screen->h / TILE_SIZE; row++) {
        for (int col = 0; col < screen->w / TILE_SIZE; col++) {
            checkCell(maze, screen, row, col, marker);
        }
    }
    if (SDL_MUSTLOCK(screen)) {
        SDL_UnlockSurface(screen);
    }
}
