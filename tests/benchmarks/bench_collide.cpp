// Sprite::pixelCollide of two 256 by 256 32-bit sprites that overlap fully but
// never share an opaque pixel (checkerboards of opposite phase), so the whole
// overlap is scanned, against a plain loop over the same two pixel blocks in
// the same run; and the case the box test rejects before any pixel is read.
// Prints the ratio of the fastest and of the median times; the aim is at most 1.2.

#include "sprite.h"
#include "times_reporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const int kSize = 256;
const Uint32 kKey = 0x00FF00FFu;
const Uint32 kOpaque = 0x00123456u;
const double kTargetRatio = 1.2;

Sprite* gLeft = nullptr;
Sprite* gRight = nullptr;

// A kSize square sheet whose pixel (x, y) is opaque when (x + y) % 2 == phase,
// owned by `sprite`.
bool giveCheckerboard(Sprite& sprite, int phase)
{
    SDL_Surface* sheet =
        SDL_CreateRGBSurface(SDL_SWSURFACE, kSize, kSize, 32, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0);
    if (sheet == nullptr) {
        std::fprintf(stderr, "SDL_CreateRGBSurface: %s\n", SDL_GetError());
        return false;
    }
    for (int y = 0; y < kSize; ++y) {
        Uint32* row = (Uint32*)((Uint8*)sheet->pixels + (long)y * sheet->pitch);
        for (int x = 0; x < kSize; ++x) {
            row[x] = (x + y) % 2 == phase ? kOpaque : kKey;
        }
    }
    SDL_SetColorKey(sheet, SDL_SRCCOLORKEY, kKey);
    sprite.image = sheet;
    sprite.ownsImage = 1;
    sprite.imageWidth = kSize;
    sprite.imageHeight = kSize;
    sprite.frameWidth = kSize;
    sprite.frameHeight = kSize;
    sprite.frameCount = 1;
    return true;
}

// The same scan written directly: both blocks row by row, stop at the first
// position where both pixels are opaque.
int plainScan(const SDL_Surface* a, const SDL_Surface* b)
{
    const Uint32 keyA = a->format->colorkey;
    const Uint32 keyB = b->format->colorkey;
    for (int y = 0; y < kSize; ++y) {
        const Uint32* rowA = (const Uint32*)((const Uint8*)a->pixels + (long)y * a->pitch);
        const Uint32* rowB = (const Uint32*)((const Uint8*)b->pixels + (long)y * b->pitch);
        for (int x = 0; x < kSize; ++x) {
            if (rowA[x] != keyA && rowB[x] != keyB) {
                return 1;
            }
        }
    }
    return 0;
}

void BM_PixelCollideFullScan(benchmark::State& state)
{
    gRight->x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gLeft->pixelCollide(gRight));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSize * kSize);
}

void BM_PlainLoopFullScan(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(plainScan(gLeft->image, gRight->image));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSize * kSize);
}

void BM_PixelCollideBoxRejected(benchmark::State& state)
{
    gRight->x = 2 * kSize;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gLeft->pixelCollide(gRight));
    }
    gRight->x = 0;
}

BENCHMARK(BM_PixelCollideFullScan)->Unit(benchmark::kMicrosecond)->Apply(repeatForRatios);
BENCHMARK(BM_PlainLoopFullScan)->Unit(benchmark::kMicrosecond)->Apply(repeatForRatios);
BENCHMARK(BM_PixelCollideBoxRejected)->Unit(benchmark::kNanosecond)->Apply(repeatForRatios);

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
    gLeft = new Sprite;
    gRight = new Sprite;
    if (!giveCheckerboard(*gLeft, 0) || !giveCheckerboard(*gRight, 1)) {
        status = 1;
    } else if (gLeft->pixelCollide(gRight) != 0 || plainScan(gLeft->image, gRight->image) != 0) {
        std::fprintf(stderr, "the checkerboards collide; the scan would stop early\n");
        status = 1;
    } else {
        TimesReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        const double best = reporter.ratio("min", "BM_PixelCollideFullScan", "BM_PlainLoopFullScan");
        const double median = reporter.ratio("median", "BM_PixelCollideFullScan", "BM_PlainLoopFullScan");
        if (best > 0 && median > 0) {
            std::printf("Sprite::pixelCollide full scan / plain loop: %.2f fastest, %.2f median "
                        "(aim: at most %.2f)\n",
                        best, median, kTargetRatio);
        } else {
            std::fprintf(stderr, "the ratio needs both full-scan benchmarks to run\n");
            status = 1;
        }
    }
    benchmark::Shutdown();
    delete gLeft;
    delete gRight;
    SDL_Quit();
    return status;
}
