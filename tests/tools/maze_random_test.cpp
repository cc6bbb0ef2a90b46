// Tests of MazeRandom: the published SplitMix64 sequence, the fixed mapping
// to a range, and an even spread over it.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "maze_random.h"

namespace {

TEST(MazeRandomTest, FollowsTheSplitMix64ReferenceSequence)
{
    struct SequenceCase {
        uint64_t seed;
        std::vector<uint64_t> first;
    };
    // The first outputs of the reference SplitMix64 for these seeds; the
    // wrap-around seed checks that the state addition is modulo 2^64.
    const SequenceCase cases[] = {
        {0, {0xE220A8397B1DCDAFULL, 0x6E789E6AA1B965F4ULL, 0x06C45D188009454FULL}},
        {UINT64_MAX, {0xE4D971771B652C20ULL, 0xE99FF867DBF682C9ULL}},
    };
    for (const SequenceCase& tc : cases) {
        SCOPED_TRACE(tc.seed);
        MazeRandom random(tc.seed);
        for (uint64_t expected : tc.first) EXPECT_EQ(random.next(), expected);
    }
}

TEST(MazeRandomTest, MapsToARangeTheSameWayEverywhere)
{
    // Worked out with an independent model of the rejection mapping; any
    // library-dependent distribution would break these.
    struct MappingCase {
        uint64_t seed;
        uint32_t bound;
        std::vector<uint32_t> values;
    };
    const MappingCase cases[] = {
        {7, 10, {7, 4, 6, 3, 4, 5, 8, 2, 5, 5, 3, 6}},
        {12345, 1000003, {741225, 278312, 875853, 597353, 102239}},
    };
    for (const MappingCase& tc : cases) {
        SCOPED_TRACE(tc.bound);
        MazeRandom random(tc.seed);
        for (uint32_t expected : tc.values) EXPECT_EQ(random.below(tc.bound), expected);
    }
}

TEST(MazeRandomTest, BelowStaysInRangeAndSpreadsEvenly)
{
    const uint32_t bounds[] = {1, 2, 3, 6, 7, 1000, 0x80000001u, UINT32_MAX};
    for (uint32_t bound : bounds) {
        SCOPED_TRACE(bound);
        MazeRandom random(99);
        for (int i = 0; i < 2000; ++i) ASSERT_LT(random.below(bound), bound);
    }

    MazeRandom random(1);
    const int draws = 60000;
    std::vector<int> counts(6, 0);
    for (int i = 0; i < draws; ++i) counts[random.below(6)]++;
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        // About 4.5 standard deviations either side of 10000.
        EXPECT_NEAR(counts[face], draws / 6.0, 420);
    }
}

TEST(MazeRandomTest, BoundZeroGivesZeroAndDrawsNothing)
{
    MazeRandom drawn(5);
    MazeRandom skipped(5);
    EXPECT_EQ(skipped.below(0), 0u);
    EXPECT_EQ(skipped.next(), drawn.next());
}

}  // namespace
