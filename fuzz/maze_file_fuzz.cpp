// maze_file_fuzz.cpp - fuzz target: the input bytes as a maze file.
//
// Each input goes through the real loader (Maze::load on a string stream,
// the code path of the file constructor), then every cell and the position
// are compared with a plain reading of the same bytes (maze_plain.h), and
// the maze is drawn once with the real tiles on a 120 by 100 screen whose
// every cell is checked against its tile.
//
// Two kinds of input are left out before the loader runs:
//   - a mapped character at or past the column count in one of the grid's
//     row lines. The loader ends the process there by design (the row's
//     index error), which would end the fuzzing too. overrunsRow() tells it
//     from the plain reading; the maze tests check that predicate against
//     the loader itself, in a child process, on generated files.
//   - grids the loader accepts that cost more than FUZZ_MAZE_COST cells by
//     the loader's own measure (each row charged the fixed MAZE_ROW_COST
//     cells besides its own): filling and drawing them would slow every
//     run down, and their sizes are the tests' job. Sizes above the loader's limit still
//     run, since refusing them is cheap and part of what is fuzzed.
//
// Needs the tile images in MAZE_FUZZ_TILE_DIR (the build's run folder) and
// SDL's dummy video driver, which it selects when SDL_VIDEODRIVER is unset.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

#include "SDL.h"
#include "fuzz_support.h"
#include "maze.h"
#include "maze_file_check.h"
#include "maze_plain.h"
#include "sprite.h"

namespace {

// About 2^18: the costliest accepted grid that is loaded, filled and drawn.
const long long FUZZ_MAZE_COST = 1LL << 18;

SDL_Surface* gScreen = nullptr;
Maze* gMaze = nullptr;
Uint32 gMarker = 0;

void loadTiles(Maze& maze)
{
    char here[4096];
    bool moved = getcwd(here, sizeof here) != nullptr && chdir(MAZE_FUZZ_TILE_DIR) == 0;
    fuzzCheck(moved, "the tile folder " MAZE_FUZZ_TILE_DIR " can be entered");
    maze.loadImages();
    fuzzCheck(chdir(here) == 0, "the working folder can be entered again");
    const Sprite* const tiles[] = {maze.startTile, maze.finishTile, maze.wallTile, maze.emptyTile, maze.navigator};
    for (const Sprite* tile : tiles) {
        fuzzCheck(tile != nullptr && tile->image != nullptr, "every tile image loads");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "maze_file_fuzz: SDL_Init: %s\n", SDL_GetError());
        std::exit(1);
    }
    gScreen = SDL_SetVideoMode(6 * TILE_SIZE, 5 * TILE_SIZE, 32, SDL_SWSURFACE);
    if (gScreen == nullptr) {
        std::fprintf(stderr, "maze_file_fuzz: SDL_SetVideoMode: %s\n", SDL_GetError());
        std::exit(1);
    }
    gMaze = new Maze();
    loadTiles(*gMaze);
    gMaze->screen = gScreen;
    gMarker = SDL_MapRGB(gScreen->format, 0x12, 0x34, 0x56);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text((const char*)data, size);
    PlainMaze plain = readPlainMaze(text);
    bool sizeUsable = plain.sized && plain.rows >= 0 && plain.cols >= 0;
    // The loader's own size rule, the same on every platform; the cost
    // only decides which accepted grids are too slow to fill and draw.
    bool accepted = sizeUsable && isMazeSizeAccepted(plain.rows, plain.cols);
    long long cost = (long long)plain.rows * ((long long)plain.cols + MAZE_ROW_COST);
    bool skipped = (accepted && cost > FUZZ_MAZE_COST) || overrunsRow(plain);
    if (!skipped) {
        std::istringstream in(text);
        gMaze->load(in, "fuzz.txt");
        checkGridAgainstPlain(*gMaze, plain, accepted);
        SDL_FillRect(gScreen, nullptr, gMarker);
        gMaze->draw(gScreen);
        checkDrawnCells(*gMaze, gScreen, gMarker);
    }
    return 0;
}
