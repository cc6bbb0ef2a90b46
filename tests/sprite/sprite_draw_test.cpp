// sprite_draw_test.cpp - Sprite::draw, checked by reading the target's pixels back.
#include <string>

#include <gtest/gtest.h>

#include "sprite.h"
#include "sprite_test_support.h"

namespace {

const Uint32 Background = 0x00000001u;

// Sheet pixel value naming its frame and its place in the frame:
// 0x00FFLLYY with FF = frame + 1, LL = column, YY = row inside the frame.
Uint32 cellValue(int frame, int col, int row)
{
    return ((Uint32)(frame + 1) << 16) | ((Uint32)col << 8) | (Uint32)row;
}

// Gives the sprite a sheet of sheetW by sheetH pixels at 32 bits, cut into
// frameW by frameH frames, every pixel holding cellValue().
void giveCellSheet(Sprite& s, int sheetW, int sheetH, int frameW, int frameH)
{
    SDL_Surface* sheet = makeSurface(sheetW, sheetH, 32);
    ASSERT_NE(sheet, nullptr);
    int perRow = sheetW / frameW;
    for (int py = 0; py < sheetH; ++py) {
        for (int px = 0; px < sheetW; ++px) {
            putPixel(sheet, px, py, cellValue((py / frameH) * perRow + px / frameW, px % frameW, py % frameH));
        }
    }
    adoptSheet(s, sheet, frameW, frameH, perRow * (sheetH / frameH));
}

// A sheet of 80 by 40 pixels at 32 bits with 20 by 20 frames (four per row,
// frames 0 to 7), every pixel holding cellValue(), drawn onto a 200 by 200
// target of the same format, so blits copy the values unchanged.
class SpriteDrawTest : public VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        giveCellSheet(sprite, 80, 40, 20, 20);
        ASSERT_NE(sprite.image, nullptr);
        target = makeSurface(200, 200, 32);
        ASSERT_NE(target, nullptr);
        fillSurface(target, Background);
    }
    void TearDown() override
    {
        SDL_FreeSurface(target);
        VideoTest::TearDown();
    }

    // Number of target pixels that are not the background.
    int paintedCount()
    {
        int count = 0;
        for (int py = 0; py < target->h; ++py) {
            for (int px = 0; px < target->w; ++px) {
                count += getPixel(target, px, py) != Background ? 1 : 0;
            }
        }
        return count;
    }

    // True when exactly the frameW by frameH rectangle at (left, top),
    // clipped to the target, holds `frame` pixel for pixel, and nothing else
    // was painted.
    ::testing::AssertionResult drewFrameAt(int frame, int left, int top, int frameW = 20, int frameH = 20)
    {
        int expectedCount = 0;
        for (int row = 0; row < frameH; ++row) {
            for (int col = 0; col < frameW; ++col) {
                int px = left + col;
                int py = top + row;
                if (px < 0 || py < 0 || px >= target->w || py >= target->h) {
                    continue;
                }
                ++expectedCount;
                Uint32 got = getPixel(target, px, py);
                if (got != cellValue(frame, col, row)) {
                    return ::testing::AssertionFailure() << "pixel (" << px << ", " << py << ") is 0x" << std::hex
                                                         << got << ", expected 0x" << cellValue(frame, col, row);
                }
            }
        }
        int painted = paintedCount();
        if (painted != expectedCount) {
            return ::testing::AssertionFailure() << painted << " pixels painted, expected " << expectedCount;
        }
        return ::testing::AssertionSuccess();
    }

    Sprite sprite;
    SDL_Surface* target = nullptr;
};

TEST_F(SpriteDrawTest, PositionsAreTruncatedTowardZero)
{
    struct Case {
        double x, y;
        int left, top;
    };
    const Case cases[] = {
        {40.0, 60.0, 40, 60}, {10.9, 10.9, 10, 10}, {-0.5, 3.0, 0, 3},
        {-1.5, 0.0, -1, 0},   {0.0, -19.5, 0, -19}, {185.2, 190.7, 185, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at (" << c.x << ", " << c.y << ")");
        fillSurface(target, Background);
        sprite.x = c.x;
        sprite.y = c.y;
        sprite.draw(target, 0, 0);
        EXPECT_TRUE(drewFrameAt(0, c.left, c.top));
    }
}

TEST_F(SpriteDrawTest, ViewOffsetsAreSubtractedAndNegativeOnesCountAsZero)
{
    struct Case {
        int offsetX, offsetY;
        int left, top;
    };
    const Case cases[] = {
        {0, 0, 40, 60}, {-5, -5, 40, 60}, {10, 20, 30, 40}, {-7, 20, 40, 40}, {10, -1, 30, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "offsets (" << c.offsetX << ", " << c.offsetY << ")");
        fillSurface(target, Background);
        sprite.x = 40.0;
        sprite.y = 60.0;
        sprite.draw(target, c.offsetX, c.offsetY);
        EXPECT_TRUE(drewFrameAt(0, c.left, c.top));
    }
}

TEST_F(SpriteDrawTest, FramesAreNumberedRowByRow)
{
    // Frames of 20 by 10 in an 80 by 20 sheet, four to a row: a row of frames
    // lies a frame's height below the one above it, not a frame's width.
    Sprite flat;
    giveCellSheet(flat, 80, 20, 20, 10);
    ASSERT_NE(flat.image, nullptr);
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        fillSurface(target, Background);
        flat.frame = frame;
        flat.x = 50.0;
        flat.y = 50.0;
        flat.draw(target, 0, 0);
        EXPECT_TRUE(drewFrameAt(frame, 50, 50, 20, 10));
    }
    // Frame 5 comes from (20, 10) of the sheet and frame 3 from (60, 0).
    EXPECT_EQ(cellValue(5, 0, 0), getPixel(flat.image, 20, 10));
    EXPECT_EQ(cellValue(3, 0, 0), getPixel(flat.image, 60, 0));
}

TEST_F(SpriteDrawTest, SingleFrameSheetDrawsWholeSheet)
{
    Sprite whole;
    giveCellSheet(whole, 20, 20, 20, 20);
    ASSERT_NE(whole.image, nullptr);
    whole.x = 7.0;
    whole.y = 9.0;
    whole.draw(target, 0, 0);
    EXPECT_TRUE(drewFrameAt(0, 7, 9));
}

TEST_F(SpriteDrawTest, CellsOutsideTheSheetDrawNothing)
{
    // 13108 = 4 x 3277: the cell's top would be 65540, which a 16-bit
    // rectangle would wrap round to row 4 of the sheet.
    const int frames[] = {8, 11, -1, -4, 13108};
    for (int frame : frames) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        fillSurface(target, Background);
        sprite.frame = frame;
        sprite.x = 50.0;
        sprite.y = 50.0;
        sprite.draw(target, 0, 0);
        EXPECT_EQ(paintedCount(), 0);
    }
}

TEST_F(SpriteDrawTest, FarSpritesNeverWrapOntoTheTarget)
{
    struct Case {
        double x, y;
    };
    // 65576 and 65600 narrowed to 16 bits would be 40 and 64, on the target.
    const Case cases[] = {
        {65576.0, 40.0}, {40.0, 65600.0}, {-65496.0, 40.0}, {40.0, -65496.0},
        {1e12, 40.0},    {40.0, -1e12},   {200.0, 40.0},    {40.0, -20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at (" << c.x << ", " << c.y << ")");
        fillSurface(target, Background);
        sprite.x = c.x;
        sprite.y = c.y;
        sprite.draw(target, 0, 0);
        EXPECT_EQ(paintedCount(), 0);
    }
}

TEST_F(SpriteDrawTest, FarViewOffsetDrawsNothing)
{
    sprite.x = 40.0;
    sprite.y = 40.0;
    sprite.draw(target, 65536, 0);
    sprite.draw(target, 0, 2147483647);
    EXPECT_EQ(paintedCount(), 0);
}

TEST_F(SpriteDrawTest, DegenerateGeometryDrawsNothingAndLeavesFieldsAlone)
{
    struct Case {
        const char* name;
        int frameWidth, frameHeight;
    };
    const Case cases[] = {
        {"frame width 0", 0, 20},
        {"frame height 0", 20, 0},
        {"frame wider than the sheet", 81, 20},
        {"negative frame width", -20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillSurface(target, Background);
        sprite.frameWidth = c.frameWidth;
        sprite.frameHeight = c.frameHeight;
        std::string before = describeFields(sprite);
        sprite.draw(target, 0, 0);
        EXPECT_EQ(paintedCount(), 0);
        EXPECT_EQ(describeFields(sprite), before);
    }
    Sprite empty;
    empty.frameWidth = 20;
    empty.frameHeight = 20;
    empty.imageWidth = 80;
    empty.draw(target, 0, 0);
    EXPECT_EQ(paintedCount(), 0);
    sprite.frameWidth = 20;
    sprite.frameHeight = 20;
    sprite.draw(nullptr, 0, 0);
}

TEST_F(SpriteDrawTest, DrawingChangesNoField)
{
    sprite.x = 10.9;
    sprite.y = -3.5;
    sprite.frame = 6;
    sprite.setShadowOffset(4, 6);
    std::string before = describeFields(sprite);
    sprite.draw(target, 3, 2);
    EXPECT_EQ(describeFields(sprite), before);
}

// The shadow fixture: a shadow surface of the sheet's size whose pixels read
// 0x00AA0000 | column, put in by hand so that it can be told from the frame.
class SpriteShadowDrawTest : public SpriteDrawTest {
protected:
    void SetUp() override
    {
        SpriteDrawTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        sprite.shadowImage = makeSurface(80, 40, 32);
        ASSERT_NE(sprite.shadowImage, nullptr);
        for (int py = 0; py < 40; ++py) {
            for (int px = 0; px < 80; ++px) {
                putPixel(sprite.shadowImage, px, py, shadowValue(px));
            }
        }
        sprite.setShadowOffset(4, 6);
        sprite.x = 40.0;
        sprite.y = 60.0;
        sprite.frame = 1;
    }
    static Uint32 shadowValue(int sheetColumn) { return 0x00AA0000u | (Uint32)sheetColumn; }
};

TEST_F(SpriteShadowDrawTest, ShadowIsDrawnFirstAtItsOffsetWhenEnabled)
{
    sprite.shadowEnabled = 1;
    sprite.draw(target, 0, 0);
    // The sprite covers the shadow where they overlap.
    EXPECT_EQ(getPixel(target, 45, 67), cellValue(1, 5, 7));
    EXPECT_EQ(getPixel(target, 59, 79), cellValue(1, 19, 19));
    // Where only the shadow lies, the shadow's cell of frame 1 shows.
    EXPECT_EQ(getPixel(target, 60, 66), shadowValue(20 + 16));
    EXPECT_EQ(getPixel(target, 63, 85), shadowValue(20 + 19));
    EXPECT_EQ(getPixel(target, 44, 85), shadowValue(20 + 0));
    EXPECT_EQ(getPixel(target, 64, 70), Background);
    EXPECT_EQ(getPixel(target, 43, 85), Background);
    EXPECT_EQ(getPixel(target, 50, 86), Background);
    // Two 20 by 20 squares that overlap by 16 columns and 14 rows.
    EXPECT_EQ(paintedCount(), 2 * 20 * 20 - 16 * 14);
}

TEST_F(SpriteShadowDrawTest, OnlyTheValueOneEnablesTheShadow)
{
    const int values[] = {0, 2, -1};
    for (int value : values) {
        SCOPED_TRACE(::testing::Message() << "shadowEnabled " << value);
        fillSurface(target, Background);
        sprite.shadowEnabled = value;
        sprite.draw(target, 0, 0);
        EXPECT_TRUE(drewFrameAt(1, 40, 60));
    }
}

TEST_F(SpriteShadowDrawTest, ShadowFollowsOffsetsAndViewAndMayLieOutside)
{
    sprite.shadowEnabled = 1;
    sprite.setShadowOffset(-3, 2);
    sprite.draw(target, 10, 20);
    // Sprite at (30, 40); shadow at (27, 42).
    EXPECT_EQ(getPixel(target, 30, 40), cellValue(1, 0, 0));
    EXPECT_EQ(getPixel(target, 27, 42), shadowValue(20));
    EXPECT_EQ(getPixel(target, 29, 61), shadowValue(22));
    EXPECT_EQ(getPixel(target, 26, 42), Background);

    // A shadow offset far beyond the 16-bit range draws no shadow at all.
    fillSurface(target, Background);
    sprite.setShadowOffset(65536, 65536);
    sprite.draw(target, 0, 0);
    EXPECT_TRUE(drewFrameAt(1, 40, 60));

    // Enabled without a shadow surface: only the sprite.
    fillSurface(target, Background);
    SDL_FreeSurface(sprite.shadowImage);
    sprite.shadowImage = nullptr;
    sprite.setShadowOffset(4, 6);
    sprite.draw(target, 0, 0);
    EXPECT_TRUE(drewFrameAt(1, 40, 60));
}

TEST_F(SpriteDrawTest, ColourKeyMakesKeyPixelsTransparent)
{
    Sprite keyed;
    SDL_Surface* sheet = makeSurface(4, 1, 32);
    ASSERT_NE(sheet, nullptr);
    Uint32 magenta = SDL_MapRGB(sheet->format, 255, 0, 255);
    putPixel(sheet, 0, 0, magenta);
    putPixel(sheet, 1, 0, 0x00123456u);
    putPixel(sheet, 2, 0, magenta);
    putPixel(sheet, 3, 0, 0x00654321u);
    adoptSheet(keyed, sheet, 4, 1);
    keyed.setColourKey(255, 0, 255);
    EXPECT_EQ(keyed.colourKey, magenta);
    keyed.x = 10.0;
    keyed.y = 10.0;
    keyed.draw(target, 0, 0);
    EXPECT_EQ(getPixel(target, 10, 10), Background);
    EXPECT_EQ(getPixel(target, 11, 10), 0x00123456u);
    EXPECT_EQ(getPixel(target, 12, 10), Background);
    EXPECT_EQ(getPixel(target, 13, 10), 0x00654321u);
}

TEST_F(SpriteDrawTest, MadeShadowShowsAsTranslucentSilhouette)
{
    Sprite keyed;
    SDL_Surface* sheet = makeSurface(4, 4, 32);
    ASSERT_NE(sheet, nullptr);
    Uint32 magenta = SDL_MapRGB(sheet->format, 255, 0, 255);
    fillSurface(sheet, magenta);
    putPixel(sheet, 1, 1, SDL_MapRGB(sheet->format, 200, 0, 0));
    adoptSheet(keyed, sheet, 4, 4);
    keyed.setColourKey(255, 0, 255);
    ASSERT_EQ(keyed.makeShadow(2, 0, 0, 128), 1);
    fillSurface(target, SDL_MapRGB(target->format, 255, 255, 255));
    keyed.draw(target, 0, 0);
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(getPixel(target, 3, 1), target->format, &r, &g, &b);
    // Black at alpha 128 over white: half way, whatever rounding SDL uses.
    EXPECT_NEAR(r, 127, 2);
    EXPECT_EQ(r, g);
    EXPECT_EQ(g, b);
    SDL_GetRGB(getPixel(target, 1, 1), target->format, &r, &g, &b);
    EXPECT_EQ(r, 200);
    EXPECT_EQ(g, 0);
    // Key pixels of the shadow leave the target as it was.
    EXPECT_EQ(getPixel(target, 4, 1), SDL_MapRGB(target->format, 255, 255, 255));
    EXPECT_EQ(getPixel(target, 2, 1), SDL_MapRGB(target->format, 255, 255, 255));
}

}  // namespace
