// Maze::draw on the 600 by 600 display surface of SDL's dummy driver, side
// by side in one run:
//   - the 30 by 30 picture against a bare loop of the same 900 blits
//     (aim: at most 1.1 times);
//   - a 4096 by 4096 picture whose last row holds every kind of cell against
//     the 30 by 30 one (aim: at most 3 times): only the visible cells are
//     drawn, and the search for each tile's last cell stops in the last row;
//   - a 4096 by 4096 picture with no start and no finish against the 30 by
//     30 one (aim: at most 40 times): that search reads every code once,
//     so it is also set against one plain pass over the same codes, the
//     floor that the memory's speed puts under it.
// Runs in the folder holding the tile images. "Drawing Maze" goes to
// /dev/null while it measures.

#include "maze.h"
#include "sprite.h"
#include "times_reporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const int kLarge = 4096;

SDL_Surface* gScreen = nullptr;
Maze* gSmall = nullptr;
Maze* gLarge = nullptr;

// A maze of `size` by `size` cells of walls and floor in a fixed pattern,
// with the navigator on row 5, column 5.
Maze* patternMaze(int size)
{
    Maze* maze = new Maze;
    maze->grid.resize(size, size);
    for (int r = 0; r < size; r++) {
        for (int c = 0; c < size; c++) {
            maze->grid[r][c] = (r * 7 + c * 3) % 5 < 2 ? CELL_WALL : CELL_EMPTY;
        }
    }
    maze->currentRow = 5;
    maze->currentCol = 5;
    return maze;
}

// Puts a start and a finish cell into the last row of the large maze, or
// takes them out again.
void setLastRowKinds(bool everyKind)
{
    gLarge->grid[kLarge - 1][kLarge - 3] = everyKind ? CELL_START : CELL_EMPTY;
    gLarge->grid[kLarge - 1][kLarge - 2] = everyKind ? CELL_FINISH : CELL_WALL;
}

void BM_Draw30x30(benchmark::State& state)
{
    for (auto _ : state) {
        gSmall->draw(gScreen);
    }
}

// The same 900 tiles blitted directly, the navigator's among them, and the
// same screen update.
void BM_Bare900Blits(benchmark::State& state)
{
    SDL_Surface* wall = gSmall->wallTile->image;
    SDL_Surface* empty = gSmall->emptyTile->image;
    for (auto _ : state) {
        for (int r = 0; r < 30; r++) {
            for (int c = 0; c < 30; c++) {
                SDL_Rect from = {0, 0, TILE_SIZE, TILE_SIZE};
                SDL_Rect to = {(Sint16)(c * TILE_SIZE), (Sint16)(r * TILE_SIZE), TILE_SIZE, TILE_SIZE};
                SDL_BlitSurface((r * 7 + c * 3) % 5 < 2 ? wall : empty, &from, gScreen, &to);
            }
        }
        SDL_UpdateRect(gScreen, 0, 0, 0, 0);
    }
}

void BM_Draw4096EveryKindInLastRow(benchmark::State& state)
{
    setLastRowKinds(true);
    for (auto _ : state) {
        gLarge->draw(gScreen);
    }
}

void BM_Draw4096NoStartNoFinish(benchmark::State& state)
{
    setLastRowKinds(false);
    for (auto _ : state) {
        gLarge->draw(gScreen);
    }
}

// One plain pass over the large maze's codes, eight rows side by side as
// the draw reads them: the floor for a picture that must look at every code
// to find where the tiles end. (One row at a time reads about 1.7 times
// slower on the machines measured.)
void BM_PlainPassOverCodes(benchmark::State& state)
{
    for (auto _ : state) {
        int sum = 0;
        for (int top = kLarge; top > 0; top -= 8) {
            const int* rows[8];
            for (int i = 0; i < 8; i++) {
                rows[i] = &gLarge->grid[top - 1 - i][0];
            }
            for (int c = 0; c < kLarge; c += 32) {
                for (const int* row : rows) {
                    for (int k = 0; k < 32; k++) {
                        sum += row[c + k];
                    }
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_Draw30x30)->Unit(benchmark::kMicrosecond)->Apply(repeatForRatios);
BENCHMARK(BM_Bare900Blits)->Unit(benchmark::kMicrosecond)->Apply(repeatForRatios);
BENCHMARK(BM_Draw4096EveryKindInLastRow)->Unit(benchmark::kMicrosecond)->Apply(repeatForRatios);
BENCHMARK(BM_Draw4096NoStartNoFinish)->Unit(benchmark::kMicrosecond)->Apply(repeatForRatios);
BENCHMARK(BM_PlainPassOverCodes)->Unit(benchmark::kMicrosecond)->Apply(repeatForRatios);

// Prints one ratio line; false when either benchmark is missing.
bool printRatio(TimesReporter& reporter, const char* what, const char* top, const char* bottom, double aim)
{
    const double best = reporter.ratio("min", top, bottom);
    const double median = reporter.ratio("median", top, bottom);
    if (best > 0 && median > 0) {
        std::printf("%s: %.2f fastest, %.2f median (aim: at most %.2f)\n", what, best, median, aim);
    }
    return best > 0 && median > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int status = 0;
    if (!initializeInterleaved(argc, argv)) return 1;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    gScreen = SDL_SetVideoMode(600, 600, 32, SDL_SWSURFACE);
    if (gScreen == nullptr) {
        std::fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    gSmall = patternMaze(30);
    gLarge = patternMaze(kLarge);
    gSmall->loadImages();
    gLarge->loadImages();
    if (gSmall->wallTile->image == nullptr || gSmall->emptyTile->image == nullptr ||
        gSmall->navigator->image == nullptr) {
        std::fprintf(stderr, "the tile images are missing: run this from the folder that holds them\n");
        status = 1;
    } else if (std::freopen("/dev/null", "w", stderr) == nullptr) {
        status = 1;
    } else {
        TimesReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        bool printed =
            printRatio(reporter, "Maze::draw 30x30 / bare 900-blit loop", "BM_Draw30x30", "BM_Bare900Blits", 1.1) &&
            printRatio(reporter, "Maze::draw 4096x4096, every kind in the last row / 30x30",
                       "BM_Draw4096EveryKindInLastRow", "BM_Draw30x30", 3.0) &&
            printRatio(reporter, "Maze::draw 4096x4096, no start and no finish / 30x30", "BM_Draw4096NoStartNoFinish",
                       "BM_Draw30x30", 40.0) &&
            printRatio(reporter, "Maze::draw 4096x4096, no start and no finish / one plain pass over its codes",
                       "BM_Draw4096NoStartNoFinish", "BM_PlainPassOverCodes", 1.1);
        if (!printed) {
            std::printf("the ratios need every benchmark to run\n");
            status = 1;
        }
    }
    benchmark::Shutdown();
    delete gSmall;
    delete gLarge;
    SDL_Quit();
    return status;
}
