// maze_random.cpp - SplitMix64 and an unbiased mapping to 0..bound-1.

#include "maze_random.h"

MazeRandom::MazeRandom(uint64_t seed) : state(seed) {}

uint64_t MazeRandom::next()
{
    state += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

uint32_t MazeRandom::below(uint32_t bound)
{
    uint32_t result = 0;
    if (bound > 0) {
        // 2^64 mod bound numbers at the bottom would make the low results
        // slightly more likely; they are drawn again.
        const uint64_t wide = bound;
        const uint64_t threshold = (0 - wide) % wide;
        uint64_t r = next();
        while (r < threshold) r = next();
        result = (uint32_t)(r % wide);
    }
    return result;
}
