// sprite_motion_test.cpp - headings, direction frames, steps and the arrival test.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "sprite.h"
#include "sprite_test_support.h"

namespace {

// Exactly half of the 3.1415926 used below, not the library's Pi. Its cosine is therefore about
// 2.7e-8 instead of 0, which is why later expectations spell out std::cos(HalfPi) rather than
// writing a plain zero.
const double HalfPi = 1.5707963;

// Motion needs no sheet: the fields are set as a user would.
class SpriteMotionTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test starts with a default sprite at (0,
    // 0). Loops inside one test reuse this object, and what one case leaves behind reaches the
    // next.
    Sprite sprite;
};

// The destination is seen from a sprite at the origin; expected is in radians, with positive destY
// giving a positive angle.
struct HeadingCase {
    int destX, destY;
    double expected;
};

TEST_F(SpriteMotionTest, HeadingToDestCoversEveryDirection)
{
    // To the right the heading is the plain arctangent; to the left 3.1415926 is added, so (-100,
    // 100) gives -0.785 + 3.142 = 2.356. Headings thus run from -HalfPi up to just under 3 *
    // HalfPi, which the last row approaches at about 4.71238. A sprite already at its destination
    // gets -HalfPi, the same as straight up.
    const HeadingCase cases[] = {
        {100, 0, 0.0},
        {0, 100, HalfPi},
        {0, -100, -HalfPi},
        {0, 0, -HalfPi},
        {-100, 0, 3.1415926},
        {-100, -100, std::atan(1.0) + 3.1415926},
        {100, 100, std::atan(1.0)},
        {100, -100, std::atan(-1.0)},
        {-100, 100, std::atan(-1.0) + 3.1415926},
        {-1, -100000, std::atan(100000.0) + 3.1415926},
    };
    for (const HeadingCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "toward (" << c.destX << ", " << c.destY << ")");
        sprite.setDest(c.destX, c.destY);
        EXPECT_EQ(sprite.destX, c.destX);
        EXPECT_EQ(sprite.destY, c.destY);
        EXPECT_DOUBLE_EQ(sprite.headingToDest(), c.expected);
        // The result is returned and also stored in heading; both are checked because the movement
        // code leaves its direction in that field.
        EXPECT_DOUBLE_EQ(sprite.heading, c.expected);
        EXPECT_EQ(sprite.x, 0.0);
        EXPECT_EQ(sprite.y, 0.0);
    }
}

TEST_F(SpriteMotionTest, HeadingComparesFractionalPositions)
{
    // Half a pixel to the right of the destination is "to the right", not level.
    sprite.x = 0.5;
    // Were x cut to an integer first, 0.5 and -0.5 would both become 0 and the answer would be
    // -HalfPi in both halves of this test.
    sprite.setDest(0, 0);
    EXPECT_DOUBLE_EQ(sprite.headingToDest(), 3.1415926);
    sprite.x = -0.5;
    EXPECT_DOUBLE_EQ(sprite.headingToDest(), 0.0);
}

TEST_F(SpriteMotionTest, LineAngleFoldsIntoTheRightHalfPlane)
{
    // Unlike headingToDest, nothing is added on the left, so (-100, -100) and (100, 100) share
    // atan(1). With no horizontal distance the expected values are exactly 1.0 and -1.0, not plus
    // or minus HalfPi, and a zero distance counts as -1.0.
    const HeadingCase cases[] = {
        {-100, 0, 0.0},
        {-100, -100, std::atan(1.0)},
        {0, 100, 1.0},
        {0, -100, -1.0},
        {0, 0, -1.0},
        {100, 100, std::atan(1.0)},
        {100, -100, std::atan(-1.0)},
        {-100, 100, std::atan(-1.0)},
    };
    for (const HeadingCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "toward (" << c.destX << ", " << c.destY << ")");
        sprite.setDest(c.destX, c.destY);
        EXPECT_DOUBLE_EQ(sprite.lineAngleToDest(), c.expected);
        // This writes the same heading field as headingToDest, so whichever of the two ran last
        // decides what the field holds.
        EXPECT_DOUBLE_EQ(sprite.heading, c.expected);
    }
}

TEST_F(SpriteMotionTest, HeadingFromAnOffsetPointLeavesThePositionAlone)
{
    struct Case {
        int offsetX, offsetY, destX, destY;
        double expected;
    };
    // The sprite stays at the origin, so a result that ignored the offset would stand out: from
    // (20, 0) the point (10, 0) lies to the left and gives 3.1415926, while from the origin it
    // would give 0.0.
    const Case cases[] = {
        {10, 0, 10, 50, HalfPi},
        {10, 60, 10, 50, -HalfPi},
        {5, 5, 10, 5, 0.0},
        {20, 0, 10, 0, 3.1415926},
        {0, 0, -100, -100, std::atan(1.0) + 3.1415926},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "offset (" << c.offsetX << ", " << c.offsetY << ")");
        sprite.setDest(c.destX, c.destY);
        EXPECT_DOUBLE_EQ(sprite.headingToDestFrom(c.offsetX, c.offsetY), c.expected);
        EXPECT_DOUBLE_EQ(sprite.heading, c.expected);
        EXPECT_EQ(sprite.x, 0.0);
        EXPECT_EQ(sprite.y, 0.0);
    }
}

TEST_F(SpriteMotionTest, FrameFromAngleFollowsTheSectors)
{
    struct Case {
        double angle;
        short sectors;
        int framesPerDirection;
        int expected;
    };
    // 65539.5 sectors round the circle: narrowed to 16 bits that is sector 3
    // of 7; without the narrowing it would be 65539 % 7 = 5.
    const double wrapped = 65539.5 * 2.0 * 3.1415926 / 7.0 - HalfPi;
    // The sector is (angle + HalfPi) * sectors / (2 * 3.1415926), cut toward zero, reduced by the
    // remainder and multiplied by framesPerDirection. For angle 0 and 8 sectors that is 2, or
    // frame 4 with two frames per direction. For -3.0 it is -1.82, cut to -1, and the remainder
    // keeps the sign. Rounding down instead would turn the hair under 0 into -1.
    const Case cases[] = {
        {-HalfPi, 8, 1, 0},
        {0.0, 8, 1, 2},
        {HalfPi, 8, 1, 4},
        {3.1415926, 8, 1, 6},
        {std::atan(1.0), 8, 1, 3},
        {std::atan(1.0) + 3.1415926, 8, 1, 7},
        {-0.01, 8, 1, 1},
        {0.0, 8, 2, 4},
        {3 * HalfPi + 1e-7, 8, 1, 0},  // just past the last sector: back to 0
        {std::atan(100000.0) + 3.1415926, 8, 1, 7},
        {std::atan(-1e9), 8, 1, 0},  // just below -1.5707963: v is a hair under 0
        {-3.0, 8, 1, -1},            // below -Pi/2: not normalised
        {-3.0, 8, 3, -3},
        {6.2831852, 8, 1, 2},  // 2 Pi wraps through the remainder
        {1.5707963, 4, 1, 2},
        {wrapped, 7, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "angle " << c.angle << ", " << c.sectors << " sectors, "
                                          << c.framesPerDirection << " per direction");
        sprite.framesPerDirection = c.framesPerDirection;
        // No row expects 99, so a call that stored nothing would be noticed.
        sprite.frame = 99;
        sprite.setFrameFromAngle(c.angle, c.sectors);
        EXPECT_EQ(sprite.frame, c.expected);
    }
}

TEST_F(SpriteMotionTest, ZeroSectorsAndWildAnglesAreHarmless)
{
    sprite.frame = 5;
    // A remainder by zero sectors has no value, so the call must return before dividing and leave
    // the frame as it was.
    sprite.setFrameFromAngle(1.0, 0);
    EXPECT_EQ(sprite.frame, 5);

    // These values do not fit the integer types the sector passes through, so no exact frame is
    // expected, just one inside the range a remainder by 8 can give with one frame per direction.
    const double wild[] = {1e300, -1e300, NAN, INFINITY};
    for (double angle : wild) {
        SCOPED_TRACE(::testing::Message() << "angle " << angle);
        sprite.setFrameFromAngle(angle, 8);
        EXPECT_GT(sprite.frame, -8);
        EXPECT_LT(sprite.frame, 8);
    }
}

TEST_F(SpriteMotionTest, MoveTowardDestTakesOneStepWithItsFrame)
{
    struct Case {
        double x, y;
        int destX, destY;
        double speed, elapsed;
        double expectedX, expectedY;
        int expectedFrame;
    };
    const double diagonal = std::atan(1.0);
    // The step is speed * elapsed, so 2 * 2.5 moves 5 pixels. The fifth row stands 5 pixels away
    // with a step of 4.9999, just far enough to move at all. The expected positions are written as
    // cosine or sine times step plus start.
    const Case cases[] = {
        {0, 0, 100, 0, 5, 1.0, 5, 0, 2},
        {0, 0, 0, 100, 2, 2.5, std::cos(HalfPi) * 5, std::sin(HalfPi) * 5, 4},
        {0, 0, 100, 100, 10, 1.0, std::cos(diagonal) * 10, std::sin(diagonal) * 10, 3},
        {50, 50, 0, 50, 4, 1.0, std::cos(3.1415926) * 4 + 50, std::sin(3.1415926) * 4 + 50, 6},
        {95, 0, 100, 0, 1, 4.9999, 4.9999 + 95, 0, 2},
        {0, 98, 0, 0, 5, 1.0, std::cos(-HalfPi) * 5, std::sin(-HalfPi) * 5 + 98, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "from (" << c.x << ", " << c.y << ") toward (" << c.destX << ", " << c.destY << ")");
        sprite.x = c.x;
        sprite.y = c.y;
        sprite.setDest(c.destX, c.destY);
        sprite.speed = c.speed;
        sprite.frameCount = 8;
        sprite.framesPerDirection = 1;
        // A sector count of -1 asks for the default, frameCount / framesPerDirection, which is 8
        // here.
        sprite.moveTowardDest(c.elapsed, -1);
        EXPECT_DOUBLE_EQ(sprite.x, c.expectedX);
        EXPECT_DOUBLE_EQ(sprite.y, c.expectedY);
        EXPECT_EQ(sprite.frame, c.expectedFrame);
    }
    // The last row left heading at -HalfPi, so the 0.0 checked below can come from nothing but
    // this further step.
    sprite.x = 0;
    sprite.y = 0;
    sprite.setDest(100, 0);
    sprite.moveTowardDest(1.0, -1);
    EXPECT_EQ(sprite.heading, 0.0);
}

TEST_F(SpriteMotionTest, WithinOneStepOnBothAxesNothingChanges)
{
    struct Case {
        double x, y;
        int destX, destY;
    };
    // A step of 5; the comparisons are strict, so exactly 5 away stays too.
    const Case cases[] = {{98, 50, 100, 50}, {95, 45, 100, 50}, {100, 50, 100, 50}, {104.5, 54, 100, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at (" << c.x << ", " << c.y << ")");
        sprite.x = c.x;
        sprite.y = c.y;
        sprite.setDest(c.destX, c.destY);
        sprite.speed = 5;
        sprite.frameCount = 8;
        sprite.frame = 3;
        // None of the four rows would produce a heading of 0.25, so even a recalculation without
        // movement shows up in the comparison of the field dumps.
        sprite.heading = 0.25;
        std::string before = describeFields(sprite);
        sprite.moveTowardDest(1.0, -1);
        EXPECT_EQ(describeFields(sprite), before);
    }
}

TEST_F(SpriteMotionTest, ZeroSpeedTurnsWithoutMoving)
{
    sprite.setDest(0, 100);
    // A step of 0 is still smaller than the 100 pixels to go, so this does not count as arrival:
    // heading and frame are updated and the position gains nothing.
    sprite.speed = 0;
    sprite.frameCount = 8;
    sprite.moveTowardDest(1.0, -1);
    EXPECT_EQ(sprite.x, 0.0);
    EXPECT_EQ(sprite.y, 0.0);
    EXPECT_DOUBLE_EQ(sprite.heading, HalfPi);
    EXPECT_EQ(sprite.frame, 4);
}

TEST_F(SpriteMotionTest, SectorCountsWithoutValueMoveButKeepTheFrame)
{
    struct Case {
        const char* name;
        short sectors;
        int frameCount;
        int framesPerDirection;
        int expectedFrame;
    };
    // The default is an integer division: 3 / 4 gives 0 sectors, and a framesPerDirection of 0
    // must be caught before dividing. In these cases frame 7 stays. 16 / 2 gives 8 sectors, hence
    // sector 2 and frame 4. An explicit 4 works even with a frameCount of 0.
    const Case cases[] = {
        {"given 0", 0, 8, 1, 7},
        {"default below one sector", -1, 3, 4, 7},
        {"default with no frames per direction", -1, 8, 0, 7},
        {"default without a sheet", -1, 0, 1, 7},
        {"default of 16 frames, 2 per direction", -1, 16, 2, 4},
        {"given 4", 4, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite.x = 0;
        sprite.y = 0;
        sprite.setDest(100, 0);
        sprite.speed = 5;
        sprite.frameCount = c.frameCount;
        sprite.framesPerDirection = c.framesPerDirection;
        sprite.frame = 7;
        sprite.moveTowardDest(1.0, c.sectors);
        EXPECT_DOUBLE_EQ(sprite.x, 5.0);
        EXPECT_EQ(sprite.frame, c.expectedFrame);

        // The frame is put back because the first move may have changed it. moveAngle 0.0 is the
        // direction just travelled, so the same expected frame serves both ways of moving, and x
        // goes on from 5 to 10.
        sprite.frame = 7;
        sprite.moveAngle = 0.0;
        sprite.moveAlongAngle(1.0, c.sectors);
        EXPECT_DOUBLE_EQ(sprite.x, 10.0);
        EXPECT_EQ(sprite.frame, c.expectedFrame);
    }
}

TEST_F(SpriteMotionTest, MoveAlongAngleAlwaysMovesAndLeavesHeadingAlone)
{
    struct Case {
        double angle;
        int framesPerDirection;
        int expectedFrame;
    };
    // With 4 sectors HalfPi is sector 2 and 3.1415926 is sector 3, each then multiplied by
    // framesPerDirection: 2 * 3 = 6 and 3 * 2 = 6.
    const Case cases[] = {{HalfPi, 1, 2}, {HalfPi, 3, 6}, {-HalfPi, 1, 0}, {3.1415926, 2, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "angle " << c.angle);
        sprite.x = 10;
        sprite.y = 20;
        sprite.setDest(10, 20);  // already there: moving along an angle ignores it
        sprite.speed = 3;
        // No heading calculation yields 9.5, so any write to the field would be seen.
        sprite.heading = 9.5;
        sprite.moveAngle = c.angle;
        sprite.framesPerDirection = c.framesPerDirection;
        sprite.moveAlongAngle(2.0, 4);
        EXPECT_DOUBLE_EQ(sprite.x, std::cos(c.angle) * 6 + 10);
        EXPECT_DOUBLE_EQ(sprite.y, std::sin(c.angle) * 6 + 20);
        EXPECT_EQ(sprite.frame, c.expectedFrame);
        EXPECT_EQ(sprite.heading, 9.5);
    }
}

TEST_F(SpriteMotionTest, AtDestHasTenByTwentyToleranceAndAnExactTrace)
{
    struct Case {
        int destX, destY;
        double x, y;
        bool expected;
        const char* trace;
    };
    // The position is cut toward zero before it is compared, and the limits of 10 and 20 are
    // inclusive: 110.9 becomes 110 and arrives, 89.9 becomes 89 and is 11 away. Cutting the
    // difference instead would accept y 29.5, whose -20.5 would shrink to -20. At destX 2147483647
    // an integer bound of destX + 10 would overflow.
    const Case cases[] = {
        {100, 50, 110.9, 70.0, true, " dest 100, x 110.900000 desty 50 y70.000000TRUE\n"},
        {100, 50, 111.0, 50.0, false, " dest 100, x 111.000000 desty 50 y50.000000"},
        {100, 50, 100.0, 29.5, false, " dest 100, x 100.000000 desty 50 y29.500000"},
        {100, 50, 5.5, 7.25, false, " dest 100, x 5.500000 desty 50 y7.250000"},
        {100, 50, 90.0, 30.0, true, " dest 100, x 90.000000 desty 50 y30.000000TRUE\n"},
        {100, 50, 89.9, 50.0, false, " dest 100, x 89.900000 desty 50 y50.000000"},
        {100, 50, 100.0, 70.99, true, " dest 100, x 100.000000 desty 50 y70.990000TRUE\n"},
        {100, 50, 100.0, 71.0, false, " dest 100, x 100.000000 desty 50 y71.000000"},
        {0, 0, -10.9, -20.5, true, " dest 0, x -10.900000 desty 0 y-20.500000TRUE\n"},
        {0, 0, -11.0, 0.0, false, " dest 0, x -11.000000 desty 0 y0.000000"},
        {2147483647, 0, 2147483647.0, 0.0, true, " dest 2147483647, x 2147483647.000000 desty 0 y0.000000TRUE\n"},
        {0, 0, 1e12, 0.0, false, " dest 0, x 1000000000000.000000 desty 0 y0.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at (" << c.x << ", " << c.y << ")");
        sprite.setDest(c.destX, c.destY);
        sprite.x = c.x;
        sprite.y = c.y;
        ::testing::internal::CaptureStderr();
        // The trace goes to stderr on both outcomes, but the word TRUE and the line break are
        // written on arrival alone.
        bool arrived = sprite.atDest();
        std::string trace = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(arrived, c.expected);
        EXPECT_EQ(trace, c.trace);
    }
}

}  // namespace
