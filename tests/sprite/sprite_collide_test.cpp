// sprite_collide_test.cpp - box and pixel-exact collision between two sprites.
//
// This executable is linked with --wrap for SDL_LockSurface and
// SDL_UnlockSurface, so every lock the sprite code takes is logged (and can
// be made to fail) before it reaches SDL.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sprite.h"
#include "sprite_test_support.h"

// ---- Lock log --------------------------------------------------------------

namespace {

struct LockCall {
    char kind;  // 'L' lock, 'U' unlock
    SDL_Surface* surface;
};

std::vector<LockCall> lockLog;
SDL_Surface* failLockOf = nullptr;

int countCalls(char kind, const SDL_Surface* surface)
{
    int count = 0;
    for (const LockCall& call : lockLog) {
        count += call.kind == kind && call.surface == surface ? 1 : 0;
    }
    return count;
}

}  // namespace

// The linker's --wrap fixes these names, reserved as they are.
// NOLINTBEGIN(clang-diagnostic-reserved-identifier)
extern "C" {
int __real_SDL_LockSurface(SDL_Surface* surface);
void __real_SDL_UnlockSurface(SDL_Surface* surface);

int __wrap_SDL_LockSurface(SDL_Surface* surface)
{
    lockLog.push_back({'L', surface});
    return surface == failLockOf ? -1 : __real_SDL_LockSurface(surface);
}

void __wrap_SDL_UnlockSurface(SDL_Surface* surface)
{
    lockLog.push_back({'U', surface});
    __real_SDL_UnlockSurface(surface);
}
}
// NOLINTEND(clang-diagnostic-reserved-identifier)

namespace {

// ---- Sheets ----------------------------------------------------------------

// Pixel values for one depth. The key carries bits above the depth's width
// at 8 and 16 bits, which the test must ignore; at 24 bits a frame of key
// pixels read four bytes at a time would not match the key.
struct Depth {
    int bits;
    Uint32 key;       // stored in the sheet format's colorkey
    Uint32 keyPixel;  // the pixel value that is transparent
    Uint32 opaque;
};

void PrintTo(const Depth& d, std::ostream* out)
{
    *out << d.bits << " bits";
}

const Depth depths[] = {
    {8, 0x105u, 0x05u, 0x09u},
    {15, 0x17C1Fu, 0x7C1Fu, 0x03E0u},
    {16, 0x1F81Fu, 0xF81Fu, 0x07E0u},
    {24, 0x112233u, 0x112233u, 0x445566u},
    {32, 0x00FF00FFu, 0x00FF00FFu, 0x00123456u},
};

const Depth& depth32 = depths[4];

using Pattern = std::function<bool(int px, int py)>;

bool allOpaque(int /*px*/, int /*py*/)
{
    return true;
}
bool allKey(int /*px*/, int /*py*/)
{
    return false;
}

// Gives `sprite` a sheet of sheetW by sheetH pixels at the depth's bits,
// whose pixel (px, py) is opaque where `pattern` says so and key elsewhere,
// with frames of frameW by frameH. The key is written into the format
// directly, without switching keying on, which the pixel test must not need.
void giveSheet(Sprite& sprite, const Depth& d, int sheetW, int sheetH, int frameW, int frameH, const Pattern& pattern)
{
    SDL_Surface* sheet = makeSurface(sheetW, sheetH, d.bits);
    ASSERT_NE(sheet, nullptr);
    for (int py = 0; py < sheetH; ++py) {
        for (int px = 0; px < sheetW; ++px) {
            putPixel(sheet, px, py, pattern(px, py) ? d.opaque : d.keyPixel);
        }
    }
    sheet->format->colorkey = d.key;
    adoptSheet(sprite, sheet, frameW, frameH, (sheetW / frameW) * (sheetH / frameH));
}

void place(Sprite& sprite, double x, double y)
{
    sprite.x = x;
    sprite.y = y;
}

class SpriteCollideTest : public VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        lockLog.clear();
        failLockOf = nullptr;
    }
    void TearDown() override
    {
        failLockOf = nullptr;
        VideoTest::TearDown();
    }

    // Runs `test` with each sprite as the receiver, checks that both give
    // the same answer and that neither sprite changed, and returns it.
    static int bothWays(const Sprite& a, const Sprite& b, int (Sprite::*test)(const Sprite*) const)
    {
        std::string beforeA = describeFields(a);
        std::string beforeB = describeFields(b);
        int ab = (a.*test)(&b);
        int ba = (b.*test)(&a);
        EXPECT_EQ(ab, ba) << "the answer depends on the receiver";
        EXPECT_EQ(describeFields(a), beforeA);
        EXPECT_EQ(describeFields(b), beforeB);
        return ab;
    }
    static int box(const Sprite& a, const Sprite& b) { return bothWays(a, b, &Sprite::boxCollide); }
    static int pixel(const Sprite& a, const Sprite& b) { return bothWays(a, b, &Sprite::pixelCollide); }
};

// ---- Box test --------------------------------------------------------------

TEST_F(SpriteCollideTest, BoxFamilies)
{
    struct Case {
        const char* family;
        double x1, y1;
        int w1, h1;
        double x2, y2;
        int w2, h2;
        int expected;
    };
    const Case cases[] = {
        {"overlapping", 0, 0, 20, 20, 10, 10, 20, 20, 1},
        {"overlapping, one column", 0, 0, 20, 20, 19, 0, 20, 20, 1},
        {"inside", 0, 0, 40, 40, 10, 10, 10, 10, 1},
        {"apart right", 0, 0, 20, 20, 21, 0, 20, 20, 0},
        {"apart left", 0, 0, 20, 20, -21, 0, 20, 20, 0},
        {"apart below", 0, 0, 20, 20, 0, 21, 20, 20, 0},
        {"apart above", 0, 0, 20, 20, 0, -21, 20, 20, 0},
        {"apart diagonally", 0, 0, 20, 20, 21, 21, 20, 20, 0},
        {"touching right edge", 0, 0, 20, 20, 20, 0, 20, 20, 1},
        {"touching left edge", 0, 0, 20, 20, -20, 0, 20, 20, 1},
        {"touching bottom edge", 0, 0, 20, 20, 0, 20, 20, 20, 1},
        {"touching top edge", 0, 0, 20, 20, 0, -20, 20, 20, 1},
        {"touching corner", 0, 0, 20, 20, 20, 20, 20, 20, 1},
        {"touching after truncation", 0, 0, 20, 20, 20.9, 0, 20, 20, 1},
        {"truncated toward zero, left", 0, 0, 20, 20, -20.5, 0, 20, 20, 1},
        {"apart after truncation, left", 0, 0, 20, 20, -21.5, 0, 20, 20, 0},
        {"degenerate inside", 0, 0, 20, 20, 5, 5, 0, 0, 1},
        {"degenerate apart", 0, 0, 20, 20, 30, 30, 0, 0, 0},
        {"degenerate on one point", 7, 7, 0, 0, 7, 7, 0, 0, 1},
        {"far beyond int", 0, 0, 20, 20, 1e12, 0, 20, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        Sprite a;
        Sprite b;
        place(a, c.x1, c.y1);
        place(b, c.x2, c.y2);
        a.frameWidth = c.w1;
        a.frameHeight = c.h1;
        b.frameWidth = c.w2;
        b.frameHeight = c.h2;
        EXPECT_EQ(box(a, b), c.expected);
    }
}

TEST_F(SpriteCollideTest, SpriteAgainstItselfNeverCollides)
{
    Sprite s;
    giveSheet(s, depth32, 20, 20, 20, 20, allOpaque);
    std::string before = describeFields(s);
    EXPECT_EQ(s.boxCollide(&s), 0);
    EXPECT_EQ(s.pixelCollide(&s), 0);
    EXPECT_EQ(describeFields(s), before);
    EXPECT_TRUE(lockLog.empty());
}

// ---- Pixel test at every depth ---------------------------------------------

class SpritePixelDepthTest : public SpriteCollideTest, public ::testing::WithParamInterface<Depth> {};

std::string depthName(const ::testing::TestParamInfo<Depth>& info)
{
    return "Bits" + std::to_string(info.param.bits);
}

TEST_P(SpritePixelDepthTest, OpaqueOverlapCollides)
{
    Sprite a;
    Sprite b;
    giveSheet(a, GetParam(), 20, 20, 20, 20, allOpaque);
    giveSheet(b, GetParam(), 20, 20, 20, 20, allOpaque);
    place(b, 10, 5);
    EXPECT_EQ(pixel(a, b), 1);
}

TEST_P(SpritePixelDepthTest, KeyOnlyOverlapDoesNotCollide)
{
    Sprite a;
    Sprite b;
    giveSheet(a, GetParam(), 20, 20, 20, 20, allKey);
    giveSheet(b, GetParam(), 20, 20, 20, 20, allOpaque);
    place(b, 10, 5);
    EXPECT_EQ(box(a, b), 1);
    EXPECT_EQ(pixel(a, b), 0);
}

TEST_P(SpritePixelDepthTest, OneSharedOpaquePositionIsEnough)
{
    Sprite a;
    Sprite b;
    giveSheet(a, GetParam(), 20, 20, 20, 20, [](int px, int py) { return px == 19 && py == 19; });
    giveSheet(b, GetParam(), 20, 20, 20, 20, [](int px, int py) { return px == 0 && py == 0; });
    place(b, 19, 19);
    EXPECT_EQ(pixel(a, b), 1);
    place(b, 19, 18);
    EXPECT_EQ(pixel(a, b), 0);
    place(b, 18, 19);
    EXPECT_EQ(pixel(a, b), 0);
}

// A wide overlap is scanned in groups of pixels where the depth allows it;
// a lone opaque pair must be found at any column, inside a group or in the
// columns left over after the last whole group.
TEST_P(SpritePixelDepthTest, LoneOpaquePairIsFoundAtEveryColumnOfAWideOverlap)
{
    const int columns[] = {0, 1, 3, 4, 7, 8, 15, 16, 17, 18, 22};
    for (int column : columns) {
        SCOPED_TRACE(::testing::Message() << "opaque column " << column);
        Sprite a;
        Sprite b;
        giveSheet(a, GetParam(), 23, 3, 23, 3, [column](int px, int py) { return px == column && py == 2; });
        giveSheet(b, GetParam(), 23, 3, 23, 3, allOpaque);
        EXPECT_EQ(pixel(a, b), 1);
        EXPECT_EQ(pixel(b, a), 1);
    }
}

TEST_P(SpritePixelDepthTest, CheckerboardsOfOppositePhaseNeverCollide)
{
    Sprite a;
    Sprite b;
    giveSheet(a, GetParam(), 37, 9, 37, 9, [](int px, int py) { return (px + py) % 2 == 0; });
    giveSheet(b, GetParam(), 37, 9, 37, 9, [](int px, int py) { return (px + py) % 2 == 1; });
    EXPECT_EQ(box(a, b), 1);
    EXPECT_EQ(pixel(a, b), 0);
    place(b, 1, 0);  // shifted by one column the phases line up
    EXPECT_EQ(pixel(a, b), 1);
}

TEST_P(SpritePixelDepthTest, RleEncodedSheetsAreReadThroughTheirLock)
{
    Sprite a;
    Sprite b;
    giveSheet(a, GetParam(), 20, 20, 20, 20, [](int px, int) { return px >= 15; });
    giveSheet(b, GetParam(), 20, 20, 20, 20, [](int px, int) { return px < 3; });
    const bool encoded = encodeRle(a.image, GetParam().keyPixel);
    if (!encoded && runsOnSdl2CompatLayer()) GTEST_SKIP() << NO_ENCODED_SURFACES;
    ASSERT_TRUE(encoded);
    ASSERT_TRUE(encodeRle(b.image, GetParam().keyPixel));
    // SDL's own key is now the pixel value; the high bits the test ignores are gone.
    place(b, 13, 0);
    EXPECT_EQ(pixel(a, b), 1);
    place(b, 10, 0);
    EXPECT_EQ(pixel(a, b), 0);
}

// Only the right-hand sheet is keyed where the left-hand one is opaque, and
// the two sheets' rows differ in length, so each sheet must be stepped with
// its own pitch: the right-hand one's key pixels lie where the other's pitch
// would land on its opaque pixels.
TEST_P(SpritePixelDepthTest, SecondSheetKeyedOverTheFirstsOpaquePixelsDoesNotCollide)
{
    Sprite a;
    Sprite b;
    giveSheet(a, GetParam(), 8, 8, 8, 8, allOpaque);
    giveSheet(b, GetParam(), 24, 8, 24, 8, [](int px, int) { return px >= 4; });
    place(b, 4, 0);
    EXPECT_EQ(box(a, b), 1);
    EXPECT_EQ(pixel(a, b), 0);
    place(b, 3, 0);  // one column further left, b's first opaque column meets a
    EXPECT_EQ(pixel(a, b), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, SpritePixelDepthTest, ::testing::ValuesIn(depths), depthName);

// ---- Pixel test geometry ---------------------------------------------------

TEST_F(SpriteCollideTest, TouchingBoxesShareNoPixel)
{
    Sprite a;
    Sprite b;
    giveSheet(a, depth32, 20, 20, 20, 20, allOpaque);
    giveSheet(b, depth32, 20, 20, 20, 20, allOpaque);
    struct Case {
        double x, y;
        int box, pixel;
    };
    const Case cases[] = {
        {20, 0, 1, 0}, {0, 20, 1, 0}, {20, 20, 1, 0}, {-20, 0, 1, 0}, {21, 0, 0, 0}, {19, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "b at (" << c.x << ", " << c.y << ")");
        place(b, c.x, c.y);
        EXPECT_EQ(box(a, b), c.box);
        EXPECT_EQ(pixel(a, b), c.pixel);
    }
}

TEST_F(SpriteCollideTest, PositionsAreTruncatedTowardZero)
{
    Sprite a;
    Sprite b;
    // a shows only its last column, b only its column 19.
    giveSheet(a, depth32, 20, 20, 20, 20, [](int px, int) { return px == 19; });
    giveSheet(b, depth32, 20, 20, 20, 20, [](int px, int) { return px == 0; });
    // b at 19.9 stands at 19: its column 0 meets a's column 19.
    place(b, 19.9, 0);
    EXPECT_EQ(pixel(a, b), 1);

    Sprite c;
    giveSheet(c, depth32, 20, 20, 20, 20, [](int px, int) { return px == 19; });
    // a at -0.5 stands at 0, so its column 19 lies on c's column 19.
    place(a, -0.5, 0);
    EXPECT_EQ(pixel(a, c), 1);
    place(a, -1.0, 0);
    EXPECT_EQ(pixel(a, c), 0);
}

TEST_F(SpriteCollideTest, EqualXGivesTheArgumentTheLeftHandPart)
{
    Sprite a;
    Sprite b;
    giveSheet(a, depth32, 20, 20, 20, 20, [](int, int py) { return py >= 10; });
    giveSheet(b, depth32, 20, 20, 20, 20, [](int, int py) { return py < 5; });
    struct Case {
        double y;
        int expected;
    };
    // b's opaque rows 0..4 lie on screen rows y..y+4; a's start at row 10.
    const Case cases[] = {{6, 1}, {5, 0}, {15, 1}, {16, 1}, {-4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "b at y " << c.y);
        place(b, 0, c.y);
        EXPECT_EQ(pixel(a, b), c.expected);
    }
    // The argument's sheet is locked first.
    lockLog.clear();
    place(b, 0, 6);
    EXPECT_EQ(a.pixelCollide(&b), 1);
    ASSERT_GE(lockLog.size(), 2u);
    EXPECT_EQ(lockLog[0].kind, 'L');
    EXPECT_EQ(lockLog[0].surface, b.image);
    EXPECT_EQ(lockLog[1].surface, a.image);
}

TEST_F(SpriteCollideTest, TallAgainstWideComparesOnlyTheIntersection)
{
    // The tall sprite's frame is 4 by 40, cell 0 of an 8 by 40 sheet; the wide
    // one's is 40 by 4, cell 0 of a 40 by 8 sheet. Both frames are key-only
    // inside the 4 by 4 intersection and opaque everywhere else, and the
    // neighbouring cells are opaque, so reading one row or column beyond the
    // intersection, or past a frame's edge, finds a false collision.
    Sprite tall;
    Sprite wide;
    const int tallX = 10;
    const int wideY = 18;
    giveSheet(tall, depth32, 8, 40, 4, 40, [](int px, int py) { return px >= 4 || py < wideY || py >= wideY + 4; });
    giveSheet(wide, depth32, 40, 8, 40, 4, [](int px, int py) { return py >= 4 || px < tallX || px >= tallX + 4; });
    place(tall, tallX, 0);
    place(wide, 0, wideY);
    EXPECT_EQ(box(tall, wide), 1);
    EXPECT_EQ(pixel(tall, wide), 0);

    // One opaque pixel of each in the intersection's far corner does collide.
    putPixel(tall.image, 3, wideY + 3, depth32.opaque);
    putPixel(wide.image, tallX + 3, 3, depth32.opaque);
    EXPECT_EQ(pixel(tall, wide), 1);
}

TEST_F(SpriteCollideTest, CurrentFramesAreCompared)
{
    // 2 by 2 cells of 20 by 10: only frame 2 (second row, left) is opaque, so
    // a row of cells must lie a frame's height below the one above it.
    Sprite a;
    Sprite b;
    giveSheet(a, depth32, 40, 20, 20, 10, [](int px, int py) { return px < 20 && py >= 10; });
    giveSheet(b, depth32, 10, 10, 10, 10, allOpaque);
    place(b, 5, 5);
    struct Case {
        int frame;
        int expected;
    };
    // Frames 4 and -1 name cells outside the sheet: nothing there to collide.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 0}, {-1, 0}, {13108, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "frame " << c.frame);
        a.frame = c.frame;
        EXPECT_EQ(pixel(a, b), c.expected);
    }
}

TEST_F(SpriteCollideTest, FrameReachingPastTheSheetEdgeUsesOnlyItsInsidePart)
{
    // The sheet is 15 pixels high but frames are 10 high: frame 1 has 5 rows.
    Sprite a;
    Sprite b;
    giveSheet(a, depth32, 10, 15, 10, 10, allOpaque);
    giveSheet(b, depth32, 10, 10, 10, 10, allOpaque);
    a.frame = 1;
    place(b, 0, 4);
    EXPECT_EQ(pixel(a, b), 1);
    place(b, 0, 5);
    EXPECT_EQ(pixel(a, b), 0);
}

// ---- Pixel test refusals ---------------------------------------------------

TEST_F(SpriteCollideTest, UnusableSheetsGiveNoCollision)
{
    struct Case {
        const char* name;
        std::function<void(Sprite&)> spoil;
    };
    const Case cases[] = {
        {"no sheet", [](Sprite& s) { s.image = nullptr; }},
        {"frame width 0", [](Sprite& s) { s.frameWidth = 0; }},
        {"frame height 0", [](Sprite& s) { s.frameHeight = 0; }},
        {"frame wider than the sheet", [](Sprite& s) { s.frameWidth = 21; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite a;
        Sprite b;
        giveSheet(a, depth32, 20, 20, 20, 20, allOpaque);
        giveSheet(b, depth32, 20, 20, 20, 20, allOpaque);
        place(b, 5, 5);
        SDL_Surface* sheet = a.image;
        c.spoil(a);
        lockLog.clear();
        EXPECT_EQ(pixel(a, b), 0);
        EXPECT_TRUE(lockLog.empty());
        if (a.image == nullptr) {
            SDL_FreeSurface(sheet);
        }
    }
}

class SpriteDepthMixTest : public SpriteCollideTest {
protected:
    // Sheets of the given depths whose every pixel differs from the key
    // 0xFFFFFFFF collide nowhere and are never locked. False in `made` when SDL
    // gave a surface of another depth than asked for.
    void expectNoCollisionWithoutLocking(int bitsA, int bitsB, bool* made)
    {
        SCOPED_TRACE(::testing::Message() << bitsA << " against " << bitsB << " bits");
        Sprite a;
        Sprite b;
        SDL_Surface* sheetA = makeSurface(20, 20, bitsA);
        SDL_Surface* sheetB = makeSurface(20, 20, bitsB);
        ASSERT_NE(sheetA, nullptr);
        ASSERT_NE(sheetB, nullptr);
        sheetA->format->colorkey = 0xFFFFFFFFu;
        sheetB->format->colorkey = 0xFFFFFFFFu;
        adoptSheet(a, sheetA, 20, 20);
        adoptSheet(b, sheetB, 20, 20);
        *made = sheetA->format->BitsPerPixel == bitsA && sheetB->format->BitsPerPixel == bitsB;
        if (*made) {
            place(b, 5, 5);
            lockLog.clear();
            EXPECT_EQ(pixel(a, b), 0);
            EXPECT_TRUE(lockLog.empty());
        }
    }
};

TEST_F(SpriteDepthMixTest, UnsupportedOrMixedDepthsGiveNoCollisionWithoutLocking)
{
    struct Case {
        int bitsA, bitsB;
    };
    const Case cases[] = {{12, 12}, {32, 16}, {16, 32}, {24, 32}};
    for (const Case& c : cases) {
        bool made = false;
        expectNoCollisionWithoutLocking(c.bitsA, c.bitsB, &made);
        EXPECT_TRUE(made) << c.bitsA << " against " << c.bitsB << " bits: SDL gave other depths";
    }
}

TEST_F(SpriteDepthMixTest, DepthsUnderEightBitsGiveNoCollisionWithoutLocking)
{
    for (int bits : {1, 4}) {
        bool made = false;
        expectNoCollisionWithoutLocking(bits, bits, &made);
        if (!made) GTEST_SKIP() << "this SDL makes " << bits << "-bit surfaces with 8 bits a pixel";
    }
}

TEST_F(SpriteCollideTest, BoxRejectionLocksNothing)
{
    Sprite a;
    Sprite b;
    giveSheet(a, depth32, 20, 20, 20, 20, allOpaque);
    giveSheet(b, depth32, 20, 20, 20, 20, allOpaque);
    place(b, 100, 0);
    EXPECT_EQ(pixel(a, b), 0);
    EXPECT_TRUE(lockLog.empty());
}

// ---- Locking ---------------------------------------------------------------

TEST_F(SpriteCollideTest, SharedSheetIsLockedOnce)
{
    Sprite source;
    giveSheet(source, depth32, 20, 20, 20, 20, allOpaque);
    Sprite copy(source);
    place(copy, 10, 10);
    struct Case {
        double x;
        int expected;
    };
    const Case cases[] = {{10, 1}, {25, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "copy at x " << c.x);
        place(copy, c.x, 10);
        lockLog.clear();
        EXPECT_EQ(source.pixelCollide(&copy), c.expected);
        if (c.expected == 1) {
            EXPECT_EQ(countCalls('L', source.image), 1);
            EXPECT_EQ(countCalls('U', source.image), 1);
        }
        EXPECT_EQ(lockLog.size(), c.expected == 1 ? 2u : 0u);
        EXPECT_EQ(source.image->locked, 0u);
    }
}

TEST_F(SpriteCollideTest, SeparateSheetsAreLockedLeftFirstAndBothReleased)
{
    Sprite left;
    Sprite right;
    giveSheet(left, depth32, 20, 20, 20, 20, allKey);
    giveSheet(right, depth32, 20, 20, 20, 20, allOpaque);
    place(right, 5, 5);
    const Sprite* receivers[] = {&left, &right};
    for (const Sprite* receiver : receivers) {
        SCOPED_TRACE(receiver == &left ? "left receives" : "right receives");
        const Sprite* argument = receiver == &left ? &right : &left;
        lockLog.clear();
        EXPECT_EQ(receiver->pixelCollide(argument), 0);
        ASSERT_EQ(lockLog.size(), 4u);
        EXPECT_EQ(lockLog[0].kind, 'L');
        EXPECT_EQ(lockLog[0].surface, left.image);
        EXPECT_EQ(lockLog[1].kind, 'L');
        EXPECT_EQ(lockLog[1].surface, right.image);
        EXPECT_EQ(countCalls('U', left.image), 1);
        EXPECT_EQ(countCalls('U', right.image), 1);
        EXPECT_EQ(left.image->locked, 0u);
        EXPECT_EQ(right.image->locked, 0u);
    }
}

TEST_F(SpriteCollideTest, FailedLockGivesNoCollisionAndReleasesWhatWasLocked)
{
    Sprite left;
    Sprite right;
    giveSheet(left, depth32, 20, 20, 20, 20, allOpaque);
    giveSheet(right, depth32, 20, 20, 20, 20, allOpaque);
    place(right, 5, 5);

    failLockOf = left.image;
    lockLog.clear();
    EXPECT_EQ(left.pixelCollide(&right), 0);
    EXPECT_EQ(countCalls('L', left.image), 1);
    EXPECT_EQ(countCalls('L', right.image), 0);
    EXPECT_EQ(countCalls('U', left.image), 0);
    EXPECT_EQ(countCalls('U', right.image), 0);

    failLockOf = right.image;
    lockLog.clear();
    EXPECT_EQ(left.pixelCollide(&right), 0);
    EXPECT_EQ(countCalls('U', left.image), 1);
    EXPECT_EQ(countCalls('U', right.image), 0);
    EXPECT_EQ(left.image->locked, 0u);
    EXPECT_EQ(right.image->locked, 0u);

    failLockOf = nullptr;
    EXPECT_EQ(left.pixelCollide(&right), 1);
}

}  // namespace
