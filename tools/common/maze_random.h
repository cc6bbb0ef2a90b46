// maze_random.h - a small seeded random number source that gives the same
// numbers on every platform, compiler and standard library.
//
// The standard distributions (std::uniform_int_distribution and friends) are
// free to differ between libraries, so a maze made from a seed on one machine
// would not be the maze made from it on another. This source is SplitMix64
// (one 64-bit state, a fixed add-and-mix step) with its own mapping to a
// range, both in plain unsigned integer arithmetic.
//
// Usage:
//     MazeRandom random(7);
//     uint64_t any = random.next();        // the full 64 bits
//     uint32_t die = random.below(6) + 1;  // 1..6, every face equally likely
//
// Limits: not for anything secret (the state is the seed plus a counter);
// one object per sequence, not thread-safe.

#ifndef MAZE_RANDOM_H
#define MAZE_RANDOM_H

#include <cstdint>

class MazeRandom {
public:
    // Starts the sequence of `seed`; any value is a valid seed.
    explicit MazeRandom(uint64_t seed);

    // The next 64-bit number of the sequence.
    uint64_t next();

    // A number in 0..bound-1, each equally likely (rejection sampling, so no
    // value is favoured by the modulo). A bound of 0 gives 0 and draws
    // nothing.
    uint32_t below(uint32_t bound);

private:
    uint64_t state;
};

#endif  // MAZE_RANDOM_H
