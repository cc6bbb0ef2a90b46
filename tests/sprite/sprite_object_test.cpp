// sprite_object_test.cpp - Sprite construction, reset, load, copy and ownership.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "sprite.h"
#include "sprite_test_support.h"

namespace {

// The file a sheet of eight 20 by 20 frames is read from: a 160 by 20 BMP at
// 24 bits whose frame k is filled with the colour (10k + 5, 100, 200 - k).
class SpriteObjectTest : public VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so the failure has to be
        // asked for before going on without a display.
        if (HasFatalFailure()) {
            return;
        }
        SDL_Surface* picture = makeSurface(160, 20, 24);
        ASSERT_NE(picture, nullptr);
        // Each frame has its own red and blue values, so a test can tell from one pixel which
        // frame was drawn: frame 6 is (65, 100, 194).
        for (int px = 0; px < 160; ++px) {
            int k = px / 20;
            for (int py = 0; py < 20; ++py) {
                putPixel(picture, px, py, SDL_MapRGB(picture->format, (Uint8)(10 * k + 5), 100, (Uint8)(200 - k)));
            }
        }
        sheetPath = writeTempBmp(picture, "navigator");
        SDL_FreeSurface(picture);

        // A second sheet of different size, three 10 by 10 frames in 30 by 10, lets tests tell a
        // replaced sheet from a kept one. It is left unfilled, and the last test counts on its
        // pixels being 0.
        SDL_Surface* small = makeSurface(30, 10, 24);
        ASSERT_NE(small, nullptr);
        smallPath = writeTempBmp(small, "small");
        SDL_FreeSurface(small);
    }
    void TearDown() override
    {
        std::remove(sheetPath.c_str());
        std::remove(smallPath.c_str());
        VideoTest::TearDown();
    }

    // Sets every field that a load or a reset may keep to a value no operation
    // stores, so that kept and reset fields can be told apart.
    static void scribble(Sprite& s)
    {
        // The numbers differ from field to field, so a value copied from the wrong field shows
        // too. Sheet, shadow image, sheet geometry, ownsImage and fileName are left out; the
        // sprite can still release what it holds.
        s.x = 1.5;
        s.y = 2.5;
        s.reserved1 = 3.5;
        s.destX = 4;
        s.destY = 5;
        s.speed = 6.5;
        s.reserved2 = 7.5;
        s.reserved3 = 8.5;
        s.frame = 9;
        s.framesPerDirection = 10;
        s.frameCount = 11;
        s.reserved4 = 12;
        s.reserved5 = 13;
        s.reserved6 = 14;
        s.reserved7 = 15;
        s.heading = 16.5;
        s.shadowEnabled = 17;
        s.reserved8 = 18.5;
        s.reserved9 = 19.5;
        s.moveAngle = 20.5;
        // Reset stores true here, so false is the one value that reveals it.
        s.reservedFlag = false;
        s.reserved10 = 21;
        s.reserved11 = 22;
        s.reserved12 = 23;
        s.reserved13 = 24.5;
        s.shadowOffsetX = 25;
        s.shadowOffsetY = 26;
        s.shadowColour = 27;
        s.shadowAlpha = 28;
        s.reserved14 = 29;
        // This sets the field alone; the surface's own SDL colour key is untouched.
        s.colourKey = 30;
        s.reserved15 = 31;
        s.reserved16 = 32;
    }

    // True when the sprite draws exactly its 20 by 20 frame `frame`, filled
    // with (r, g, b), onto a fresh target at (0, 0). The sprite's position and
    // frame are set for the draw.
    ::testing::AssertionResult drawsFrame(Sprite& s, int frame, Uint8 r, Uint8 g, Uint8 b)
    {
        // The target is 10 pixels larger than the frame each way, so drawing too much to the right
        // or below is caught as well as a wrong colour inside.
        SDL_Surface* target = makeSurface(30, 30, 32);
        if (target == nullptr) {
            return ::testing::AssertionFailure() << "no target";
        }
        const Uint32 background = 0x00010203u;
        fillSurface(target, background);
        // These writes stay in the sprite after the check, so a caller comparing field dumps later
        // has to restore them.
        s.x = 0.0;
        s.y = 0.0;
        s.frame = frame;
        s.draw(target, 0, 0);
        Uint32 colour = SDL_MapRGB(target->format, r, g, b);
        ::testing::AssertionResult result = ::testing::AssertionSuccess();
        // The result is part of both loop conditions, so the search ends at the first wrong pixel
        // and the message names that one. Leaving by the loops rather than by a return also makes
        // sure the target is freed.
        for (int py = 0; py < 30 && result; ++py) {
            for (int px = 0; px < 30 && result; ++px) {
                Uint32 expected = px < 20 && py < 20 ? colour : background;
                Uint32 got = getPixel(target, px, py);
                if (got != expected) {
                    result = ::testing::AssertionFailure() << "pixel (" << px << ", " << py << ") is 0x" << std::hex
                                                           << got << ", expected 0x" << expected;
                }
            }
        }
        SDL_FreeSurface(target);
        return result;
    }

    std::string sheetPath;
    std::string smallPath;
};

// No video mode yet: the display format is unknown, so a load cannot convert.
// SDL is started per case, or not at all.
class SpriteNoDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SDL reads these variables when a subsystem starts, so they have to be set before the
        // tests call SDL_Init.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_Surface* picture = makeSurface(40, 20, 24);
        ASSERT_NE(picture, nullptr);
        path = writeTempBmp(picture, "nodisplay");
        SDL_FreeSurface(picture);
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        // A test that stops at a failed ASSERT may leave SDL running. Calling SDL_Quit a second
        // time, or without a start, does nothing.
        SDL_Quit();
    }
    std::string path;
};

// Shared by the default constructor and reset(). Most values are zero; framesPerDirection 1,
// reserved4 150, reserved11 2500 and reservedFlag true are not. Fields that reset() keeps, such as
// moveAngle and shadowAlpha, are absent because they hold whatever the caller stored before.
void expectResetColumn(const Sprite& s)
{
    EXPECT_EQ(s.x, 0.0);
    EXPECT_EQ(s.y, 0.0);
    EXPECT_EQ(s.reserved1, 0.0);
    EXPECT_EQ(s.destX, 0);
    EXPECT_EQ(s.destY, 0);
    EXPECT_EQ(s.speed, 0.0);
    EXPECT_EQ(s.reserved2, 0.0);
    EXPECT_EQ(s.reserved3, 0.0);
    EXPECT_EQ(s.frame, 0);
    EXPECT_EQ(s.framesPerDirection, 1);
    EXPECT_EQ(s.frameCount, 0);
    EXPECT_EQ(s.reserved4, 150);
    EXPECT_EQ(s.reserved5, 0);
    EXPECT_EQ(s.reserved6, 0);
    EXPECT_EQ(s.reserved7, 0);
    EXPECT_EQ(s.heading, 0.0);
    EXPECT_EQ(s.shadowEnabled, 0);
    EXPECT_EQ(s.fileName.length(), 0);
    EXPECT_TRUE(s.reservedFlag);
    EXPECT_EQ(s.reserved11, 2500);
    EXPECT_EQ(s.reserved13, 0.0);
    EXPECT_EQ(s.shadowOffsetX, 0);
    EXPECT_EQ(s.shadowOffsetY, 0);
    EXPECT_EQ(s.shadowColour, 0u);
    EXPECT_EQ(s.reserved14, 0);
    EXPECT_EQ(s.colourKey, 0u);
    EXPECT_EQ(s.reserved15, 0);
    EXPECT_EQ(s.reserved16, 0);
    EXPECT_EQ(s.ownsImage, 0);
}

TEST(SpriteTypeTest, DestructorIsVirtualAndAssignmentIsRefused)
{
    // These are settled at compile time, so a breach stops the build before any test runs.
    static_assert(std::has_virtual_destructor<Sprite>::value, "deleting through a pointer");
    static_assert(!std::is_copy_assignable<Sprite>::value, "copyFrom() takes over a sheet");
    static_assert(std::is_copy_constructible<Sprite>::value, "copies share the sheet");
    EXPECT_DOUBLE_EQ(Pi, 3.1415926);
    // The seven-decimal value is part of the contract: headings and frame numbers are calculated
    // from it, and a more exact constant would shift angles lying on a sector border.
    EXPECT_NE(Pi, 3.14159265358979);
}

TEST_F(SpriteObjectTest, DefaultConstructorHasNoSheetAndResetValues)
{
    Sprite s;
    expectResetColumn(s);
    EXPECT_EQ(s.image, nullptr);
    EXPECT_EQ(s.shadowImage, nullptr);
}

TEST_F(SpriteObjectTest, ResetStoresItsColumnAndKeepsTheOtherFields)
{
    Sprite s;
    SDL_Surface* sheet = makeSurface(40, 20, 32);
    ASSERT_NE(sheet, nullptr);
    adoptSheet(s, sheet, 20, 10, 4);
    // This has to follow adoptSheet, which stores a frame count of its own that would otherwise
    // replace the marker.
    scribble(s);
    s.fileName = "old.bmp";
    s.reset();
    expectResetColumn(s);
    EXPECT_EQ(s.image, sheet);
    EXPECT_EQ(s.shadowImage, nullptr);
    EXPECT_EQ(s.imageWidth, 40);
    EXPECT_EQ(s.imageHeight, 20);
    EXPECT_EQ(s.frameWidth, 20);
    EXPECT_EQ(s.frameHeight, 10);
    // sheetFrames describes the sheet and survives, while frameCount, which the user may change,
    // goes back to 0.
    EXPECT_EQ(s.sheetFrames, 4);
    EXPECT_EQ(s.reserved8, 18.5);
    EXPECT_EQ(s.reserved9, 19.5);
    EXPECT_EQ(s.moveAngle, 20.5);
    EXPECT_EQ(s.reserved10, 21);
    EXPECT_EQ(s.reserved12, 23);
    EXPECT_EQ(s.shadowAlpha, 28);
    // ownsImage is 0 now, yet the sprite still frees the sheet it held; the
    // leak check sees it if not.
}

TEST_F(SpriteObjectTest, FileConstructorWithMissingFileKeepsNameOnly)
{
    std::string missing = ::testing::TempDir() + "no_such_sheet.bmp";
    Sprite s(missing.c_str(), 20, 20, 8);
    EXPECT_EQ(s.image, nullptr);
    EXPECT_EQ(s.ownsImage, 0);
    // A constructor has no result to return, so a null image is how the caller learns of the
    // failure; the name is still stored.
    EXPECT_STREQ(s.fileName.c_str(), missing.c_str());
    EXPECT_EQ(s.frameCount, 0);
    // Drawing a sprite without a sheet is harmless.
    s.draw(screen, 0, 0);
}

TEST_F(SpriteObjectTest, FileConstructorLoadsSheetInDisplayFormat)
{
    Sprite s(sheetPath.c_str(), 20, 20, 8);
    ASSERT_NE(s.image, nullptr) << SDL_GetError();
    // The file has 24 bits per pixel. Matching depth and red mask show that the sheet was
    // converted to the screen's layout and not kept as read.
    EXPECT_EQ(s.image->format->BitsPerPixel, screen->format->BitsPerPixel);
    EXPECT_EQ(s.image->format->Rmask, screen->format->Rmask);
    EXPECT_EQ(s.frameWidth, 20);
    EXPECT_EQ(s.frameHeight, 20);
    EXPECT_EQ(s.frameCount, 8);
    EXPECT_EQ(s.sheetFrames, 8);
    EXPECT_EQ(s.framesPerDirection, 1);
    EXPECT_EQ(s.imageWidth, 160);
    EXPECT_EQ(s.imageHeight, 20);
    EXPECT_EQ(s.ownsImage, 1);
    EXPECT_EQ(s.x, 0.0);
    EXPECT_EQ(s.y, 0.0);
    EXPECT_EQ(s.frame, 0);
    EXPECT_STREQ(s.fileName.c_str(), sheetPath.c_str());
    EXPECT_EQ(s.shadowImage, nullptr);
    // The converted sheet holds the picture: frame 6 at x 120..139.
    EXPECT_EQ(getPixel(s.image, 125, 7), SDL_MapRGB(s.image->format, 65, 100, 194));
    // load sets no SDL colour key on the new sheet.
    EXPECT_EQ(s.image->flags & SDL_SRCCOLORKEY, 0u);
}

TEST_F(SpriteObjectTest, CopyConstructorSharesSheetAndTakesSettings)
{
    Sprite source(sheetPath.c_str(), 20, 20, 8);
    ASSERT_NE(source.image, nullptr);
    // Scribbling after the load gives every setting a recognisable value while the sheet and its
    // geometry stay real.
    scribble(source);
    // Even a source whose shadow is switched on yields a copy with it off, since the copy has no
    // shadow image of its own.
    source.shadowEnabled = 1;

    Sprite copy(source);
    EXPECT_EQ(copy.image, source.image);
    // The flag is 0 although the copy does hold a counted reference to the sheet, so it cannot be
    // used to decide whether a release is due.
    EXPECT_EQ(copy.ownsImage, 0);
    EXPECT_EQ(copy.imageWidth, 160);
    EXPECT_EQ(copy.imageHeight, 20);
    EXPECT_EQ(copy.frameWidth, 20);
    EXPECT_EQ(copy.frameHeight, 20);
    EXPECT_EQ(copy.sheetFrames, 8);
    // Taken from the source.
    EXPECT_EQ(copy.heading, 16.5);
    EXPECT_EQ(copy.reserved2, 7.5);
    EXPECT_EQ(copy.reserved3, 8.5);
    EXPECT_EQ(copy.speed, 6.5);
    EXPECT_EQ(copy.destX, 4);
    EXPECT_EQ(copy.destY, 5);
    EXPECT_EQ(copy.reserved8, 18.5);
    EXPECT_EQ(copy.reserved9, 19.5);
    EXPECT_EQ(copy.moveAngle, 20.5);
    EXPECT_EQ(copy.reserved11, 22);
    EXPECT_EQ(copy.reserved12, 23);
    EXPECT_EQ(copy.reserved10, 21);
    EXPECT_EQ(copy.reserved6, 14);
    EXPECT_EQ(copy.reserved7, 15);
    EXPECT_EQ(copy.framesPerDirection, 10);
    // The scribbled 11 is taken over as a setting, whereas sheetFrames above stays at the 8 that
    // were loaded.
    EXPECT_EQ(copy.frameCount, 11);
    EXPECT_EQ(copy.shadowOffsetX, 25);
    EXPECT_EQ(copy.shadowOffsetY, 26);
    EXPECT_EQ(copy.shadowColour, 27u);
    EXPECT_EQ(copy.shadowAlpha, 28);
    EXPECT_EQ(copy.reserved14, 29);
    EXPECT_EQ(copy.colourKey, 30u);
    // Not taken: these keep the reset values.
    EXPECT_EQ(copy.x, 0.0);
    EXPECT_EQ(copy.y, 0.0);
    EXPECT_EQ(copy.reserved1, 0.0);
    EXPECT_EQ(copy.frame, 0);
    EXPECT_EQ(copy.reserved4, 150);
    EXPECT_EQ(copy.reserved5, 0);
    EXPECT_EQ(copy.shadowEnabled, 0);
    EXPECT_EQ(copy.shadowImage, nullptr);
    EXPECT_EQ(copy.fileName.length(), 0);
    EXPECT_TRUE(copy.reservedFlag);
    EXPECT_EQ(copy.reserved13, 0.0);
    EXPECT_EQ(copy.reserved15, 0);
    EXPECT_EQ(copy.reserved16, 0);
}

TEST_F(SpriteObjectTest, CopiesOutliveTheSourceAndTheLastHolderFreesTheSheet)
{
    // Allocated by hand so that the source can be destroyed at a chosen point while its copies
    // live on.
    Sprite* source = new Sprite(sheetPath.c_str(), 20, 20, 8);
    SDL_Surface* sheet = source->image;
    ASSERT_NE(sheet, nullptr);
    // An extra reference lets the test see each release without the surface going away.
    ++sheet->refcount;
    std::vector<std::unique_ptr<Sprite>> copies;
    for (int i = 0; i < 6; ++i) {
        // Copies of the source and copies of copies alike.
        // cppcheck-suppress containerOutOfBounds ; copies has an element from i == 1 on
        const Sprite& from = i % 2 == 0 ? *source : *copies.back();
        copies.push_back(std::make_unique<Sprite>(from));
        EXPECT_EQ(copies.back()->image, sheet);
        EXPECT_EQ(copies.back()->ownsImage, 0);
    }
    // One reference for the source, one for the test and six for the copies.
    EXPECT_EQ(sheet->refcount, 1 + 1 + 6);

    Sprite* asBase = source;
    delete asBase;
    EXPECT_EQ(sheet->refcount, 1 + 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(::testing::Message() << "copy " << i << " after the source and " << i << " copies are gone");
        EXPECT_TRUE(drawsFrame(*copies[i], 6, 65, 100, 194));
        // This is the smart pointer's reset, which destroys the sprite, not Sprite::reset(), which
        // would keep the sheet. The count falls from 6 after the first copy to 1 after the last,
        // the test's own.
        copies[i].reset();
        EXPECT_EQ(sheet->refcount, 1 + 5 - i);
    }
    SDL_FreeSurface(sheet);
}

TEST_F(SpriteObjectTest, CopyDrawsAfterItsSourceLetsGoOfTheSheet)
{
    struct Case {
        const char* name;
        // The action receives the smart pointer itself, so it can change the sprite or destroy it.
        std::function<void(std::unique_ptr<Sprite>&, const Sprite&)> letGo;
    };
    const Case cases[] = {
        {"source copies another sprite", [](std::unique_ptr<Sprite>& s, const Sprite& other) { s->copyFrom(other); }},
        {"source loads another file",
         [this](std::unique_ptr<Sprite>& s, const Sprite&) { ASSERT_EQ(s->load(smallPath.c_str(), 10, 10, 3), 1); }},
        {"source is destroyed", [](std::unique_ptr<Sprite>& s, const Sprite&) { s.reset(); }},
        {"source copies, loads and is destroyed",
         [this](std::unique_ptr<Sprite>& s, const Sprite& other) {
             // Three releases in a row: the shared sheet goes at the copy, the other sprite's at
             // the load, the small file's at destruction. Giving the first one back more than once
             // would leave the two copies without a sheet.
             s->copyFrom(other);
             ASSERT_EQ(s->load(smallPath.c_str(), 10, 10, 3), 1);
             s.reset();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite other(smallPath.c_str(), 10, 10, 3);
        ASSERT_NE(other.image, nullptr);
        auto source = std::make_unique<Sprite>(sheetPath.c_str(), 20, 20, 8);
        ASSERT_NE(source->image, nullptr);
        Sprite copy(*source);
        // One copy comes from the constructor and the other from copyFrom on that copy, so both
        // ways of sharing must hold a reference of their own.
        Sprite later;
        later.copyFrom(copy);
        c.letGo(source, other);
        // Under the sanitizer build a freed sheet would fail inside the blit.
        EXPECT_TRUE(drawsFrame(copy, 2, 25, 100, 198));
        EXPECT_TRUE(drawsFrame(later, 7, 75, 100, 193));
    }
}

TEST_F(SpriteObjectTest, SecondLoadResetsAndKeepsExactlyItsColumns)
{
    Sprite s(sheetPath.c_str(), 20, 20, 8);
    ASSERT_NE(s.image, nullptr);
    // The shadow is made before scribbling, so a real shadow surface exists while the fields that
    // describe it hold markers.
    ASSERT_EQ(s.makeShadow(4, 6, 0, 128), 1);
    SDL_Surface* shadow = s.shadowImage;
    scribble(s);
    s.shadowEnabled = 1;

    // A 30 by 10 sheet has room for six cells of 10 by 5, yet 3 frames are expected below: the
    // count is the caller's argument and is not worked out from the size.
    ASSERT_EQ(s.load(smallPath.c_str(), 10, 5, 3), 1);
    // Stored by load.
    EXPECT_EQ(s.x, 0.0);
    EXPECT_EQ(s.y, 0.0);
    EXPECT_EQ(s.reserved1, 0.0);
    EXPECT_EQ(s.reserved2, 0.0);
    EXPECT_EQ(s.reserved3, 0.0);
    EXPECT_EQ(s.frame, 0);
    EXPECT_EQ(s.framesPerDirection, 1);
    EXPECT_EQ(s.frameCount, 3);
    EXPECT_EQ(s.sheetFrames, 3);
    EXPECT_EQ(s.frameWidth, 10);
    EXPECT_EQ(s.frameHeight, 5);
    EXPECT_EQ(s.imageWidth, 30);
    EXPECT_EQ(s.imageHeight, 10);
    EXPECT_EQ(s.reserved4, 150);
    EXPECT_EQ(s.reserved5, 0);
    EXPECT_EQ(s.reserved6, 0);
    EXPECT_EQ(s.reserved7, 0);
    EXPECT_EQ(s.heading, 0.0);
    EXPECT_EQ(s.reserved15, 0);
    EXPECT_EQ(s.reserved16, 0);
    EXPECT_EQ(s.shadowColour, 0u);
    EXPECT_EQ(s.reserved14, 0);
    EXPECT_EQ(s.ownsImage, 1);
    EXPECT_EQ(s.reserved13, 0.0);
    EXPECT_TRUE(s.reservedFlag);
    EXPECT_STREQ(s.fileName.c_str(), smallPath.c_str());
    // Kept by load.
    EXPECT_EQ(s.destX, 4);
    EXPECT_EQ(s.destY, 5);
    EXPECT_EQ(s.speed, 6.5);
    EXPECT_EQ(s.shadowEnabled, 1);
    // Loading does not rebuild the shadow: the sprite keeps the surface made from the previous
    // sheet, and a caller who wants one for the new sheet has to call makeShadow again.
    EXPECT_EQ(s.shadowImage, shadow);
    EXPECT_EQ(s.shadowOffsetX, 25);
    EXPECT_EQ(s.shadowOffsetY, 26);
    EXPECT_EQ(s.shadowAlpha, 28);
    EXPECT_EQ(s.colourKey, 30u);
    EXPECT_EQ(s.moveAngle, 20.5);
    EXPECT_EQ(s.reserved8, 18.5);
    EXPECT_EQ(s.reserved9, 19.5);
    EXPECT_EQ(s.reserved10, 21);
    // Here load differs from reset(), which would store 2500. Destination, speed, colourKey and
    // the shadow offsets are also kept by load but cleared by reset().
    EXPECT_EQ(s.reserved11, 22);
    EXPECT_EQ(s.reserved12, 23);
}

TEST_F(SpriteObjectTest, LoadLetsGoOfTheSheetItReplaces)
{
    Sprite s(sheetPath.c_str(), 20, 20, 8);
    SDL_Surface* first = s.image;
    ASSERT_NE(first, nullptr);
    // The extra reference keeps the old surface allocated. Without it the count could not be read
    // after the load, and the new sheet might be given the same address, making the comparison of
    // pointers meaningless.
    ++first->refcount;
    ASSERT_EQ(s.load(smallPath.c_str(), 10, 10, 3), 1);
    EXPECT_NE(s.image, first);
    EXPECT_EQ(first->refcount, 1);
    SDL_FreeSurface(first);

    // A copy that loads gives back its reference; the source keeps its own.
    SDL_Surface* shared = s.image;
    Sprite copy(s);
    EXPECT_EQ(shared->refcount, 2);
    ASSERT_EQ(copy.load(sheetPath.c_str(), 20, 20, 8), 1);
    // The flag was 0 while the sheet was shared and turns to 1 once the copy has loaded a sheet
    // itself.
    EXPECT_EQ(copy.ownsImage, 1);
    EXPECT_NE(copy.image, shared);
    EXPECT_EQ(shared->refcount, 1);
    // cppcheck-suppress knownConditionTrueFalse ; the copy's load must not change the source
    EXPECT_EQ(s.image, shared);
}

TEST_F(SpriteObjectTest, ResetKeepsTheSheetForTheNextRelease)
{
    struct Case {
        const char* name;
        bool loaded;  // else put in by hand with ownsImage 1
        bool loadAfter;
    };
    // Two ways of getting a sheet are crossed with two ways of letting it go, destruction and
    // another load.
    const Case cases[] = {
        {"loaded, reset, destroyed", true, false},
        {"loaded, reset, loaded again", true, true},
        {"put in with ownsImage 1, reset, destroyed", false, false},
        {"put in with ownsImage 1, reset, loaded", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = std::make_unique<Sprite>();
        if (c.loaded) {
            ASSERT_EQ(s->load(sheetPath.c_str(), 20, 20, 8), 1);
        } else {
            SDL_Surface* own = makeSurface(16, 16, 32);
            ASSERT_NE(own, nullptr);
            adoptSheet(*s, own, 8, 8, 4);
        }
        SDL_Surface* sheet = s->image;
        ++sheet->refcount;
        // Reset clears ownsImage but gives nothing back, so the count stays at 2, the sprite's
        // reference and the test's. The second call checks that a repeated reset neither releases
        // the sheet nor forgets that a release is still due.
        s->reset();
        s->reset();
        EXPECT_EQ(s->ownsImage, 0);
        EXPECT_EQ(s->image, sheet);
        EXPECT_EQ(sheet->refcount, 2);
        if (c.loadAfter) {
            ASSERT_EQ(s->load(smallPath.c_str(), 10, 10, 3), 1);
        } else {
            // Destroys the sprite through the smart pointer; the calls with an arrow above were
            // Sprite::reset().
            s.reset();
        }
        EXPECT_EQ(sheet->refcount, 1);
        SDL_FreeSurface(sheet);
    }
}

TEST_F(SpriteObjectTest, CallersOwnSurfaceIsLeftAlone)
{
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<Sprite>&, const Sprite&)> act;
        // Off unless a row turns it on, which one row does.
        bool overLoadedSheet = false;
    };
    const Case cases[] = {
        {"destroyed", [](std::unique_ptr<Sprite>& s, const Sprite&) { s.reset(); }},
        {"put over a loaded sheet, destroyed", [](std::unique_ptr<Sprite>& s, const Sprite&) { s.reset(); }, true},
        {"reset, destroyed",
         [](std::unique_ptr<Sprite>& s, const Sprite&) {
             // The arrow calls Sprite::reset() and the dot destroys the sprite. After the first,
             // ownsImage is 0 just as it would be for a loaded sheet, yet the outcome must differ:
             // this surface is not to be freed.
             s->reset();
             s.reset();
         }},
        {"loads a file", [this](std::unique_ptr<Sprite>& s, const Sprite&) { s->load(sheetPath.c_str(), 20, 20, 8); }},
        {"copies another sprite", [](std::unique_ptr<Sprite>& s, const Sprite& other) { s->copyFrom(other); }},
        {"copied, copies destroyed first",
         [](std::unique_ptr<Sprite>& s, const Sprite&) {
             // The first copy goes, then the source, and the copy of the copy last, at the end of
             // the lambda. None of the three may take the caller's reference with it.
             auto copy = std::make_unique<Sprite>(*s);
             Sprite copyOfCopy(*copy);
             copy.reset();
             s.reset();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite other(smallPath.c_str(), 10, 10, 3);
        ASSERT_NE(other.image, nullptr);
        SDL_Surface* mine = makeSurface(20, 20, 32);
        ASSERT_NE(mine, nullptr);
        fillSurface(mine, 0x00345678u);
        auto s = std::make_unique<Sprite>();
        SDL_Surface* loaded = nullptr;
        if (c.overLoadedSheet) {
            ASSERT_EQ(s->load(sheetPath.c_str(), 20, 20, 8), 1);
            loaded = s->image;
            // With the test's reference the count is 2, and it must drop to 1 even though the
            // image pointer is about to be overwritten.
            ++loaded->refcount;
        }
        adoptSheet(*s, mine, 20, 20, 1);
        // This has to come after adoptSheet, which marks the surface as the sprite's own. Setting
        // 0 hands the duty of freeing it back to the caller.
        s->ownsImage = 0;
        c.act(s, other);
        // Rows that loaded or copied still have a living sprite here; for the others the pointer
        // is already empty and this does nothing.
        s.reset();
        if (loaded != nullptr) {
            // The sprite still gave back the reference it took on loading.
            EXPECT_EQ(loaded->refcount, 1);
            SDL_FreeSurface(loaded);
        }
        // The one reference left is the test's, and the marker pixel shows that the memory was not
        // released or written over.
        EXPECT_EQ(mine->refcount, 1);
        EXPECT_EQ(getPixel(mine, 19, 19), 0x00345678u);
        SDL_FreeSurface(mine);
    }
}

TEST_F(SpriteObjectTest, UnreadableFileChangesOnlyTheName)
{
    Sprite s(sheetPath.c_str(), 20, 20, 8);
    ASSERT_NE(s.image, nullptr);
    scribble(s);
    std::string before = describeFields(s);
    std::string missing = ::testing::TempDir() + "missing_again.bmp";
    // The frame size and count differ from the loaded ones, so storing the arguments before the
    // file was read would change the dump. The dump leaves fileName out, which is why it can match
    // while the name is new.
    EXPECT_EQ(s.load(missing.c_str(), 5, 5, 1), 0);
    EXPECT_EQ(describeFields(s), before);
    EXPECT_STREQ(s.fileName.c_str(), missing.c_str());
}

TEST_F(SpriteObjectTest, NullNameIsRefusedWithoutChange)
{
    Sprite s(sheetPath.c_str(), 20, 20, 8);
    ASSERT_NE(s.image, nullptr);
    std::string before = describeFields(s);
    EXPECT_EQ(s.load(nullptr, 20, 20, 8), 0);
    EXPECT_EQ(describeFields(s), before);
    // A null name leaves the old one in place, whereas an unreadable file replaces it.
    EXPECT_STREQ(s.fileName.c_str(), sheetPath.c_str());

    Sprite unnamed(nullptr, 20, 20, 8);
    EXPECT_EQ(unnamed.image, nullptr);
    EXPECT_EQ(unnamed.fileName.length(), 0);
}

TEST_F(SpriteNoDisplayTest, LoadBeforeAVideoModeFailsAndLeavesNoSheet)
{
    // The started case comes first; SDL_Quit at the end of the loop body returns SDL to the
    // unstarted state the second case needs.
    const bool videoStarted[] = {true, false};
    for (bool started : videoStarted) {
        SCOPED_TRACE(started ? "video started, no mode set" : "SDL not started");
        if (started) {
            ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
        Sprite fresh(path.c_str(), 20, 20, 2);
        EXPECT_EQ(fresh.image, nullptr);
        EXPECT_EQ(fresh.ownsImage, 0);
        EXPECT_STREQ(fresh.fileName.c_str(), path.c_str());

        Sprite s;
        SDL_Surface* old = makeSurface(16, 16, 32);
        ASSERT_NE(old, nullptr);
        adoptSheet(s, old, 8, 8, 4);
        // The test's reference lets the count be read after the load has dropped the old sheet.
        ++old->refcount;
        // The constructor above has failed for the same reason, so its message is cleared to make
        // sure the one checked comes from this load.
        SDL_ClearError();
        EXPECT_EQ(s.load(path.c_str(), 20, 20, 2), 0);
        EXPECT_NE(std::string(SDL_GetError()).find("video mode"), std::string::npos) << SDL_GetError();
        // The old sheet is given up even though no new one takes its place, unlike a file that
        // cannot be read, which leaves the sprite's sheet alone.
        EXPECT_EQ(s.image, nullptr);
        EXPECT_EQ(old->refcount, 1);
        SDL_FreeSurface(old);
        // Ownership and frame geometry keep their previous values; the name is stored.
        EXPECT_EQ(s.ownsImage, 1);
        EXPECT_EQ(s.frameWidth, 8);
        EXPECT_EQ(s.frameHeight, 8);
        EXPECT_EQ(s.frameCount, 4);
        EXPECT_STREQ(s.fileName.c_str(), path.c_str());
        SDL_Quit();
    }
}

TEST_F(SpriteObjectTest, CopyFromASpriteWithoutSheetChangesNothing)
{
    Sprite s(sheetPath.c_str(), 20, 20, 8);
    ASSERT_NE(s.image, nullptr);
    scribble(s);
    std::string before = describeFields(s);
    Sprite empty;
    // A source without a sheet is refused before anything is stored; the target keeps its own
    // sheet and settings.
    EXPECT_EQ(s.copyFrom(empty), 0);
    EXPECT_EQ(describeFields(s), before);

    Sprite copyOfEmpty(empty);
    EXPECT_EQ(copyOfEmpty.image, nullptr);
    EXPECT_EQ(copyOfEmpty.ownsImage, 0);
}

TEST_F(SpriteObjectTest, CopyFromKeepsEachSheetFreedExactlyOnce)
{
    Sprite s(sheetPath.c_str(), 20, 20, 8);
    SDL_Surface* mine = s.image;
    ASSERT_NE(mine, nullptr);
    scribble(s);
    std::string before = describeFields(s);
    // No extra reference yet: a sheet freed on the way would fail the draws
    // below under the sanitizer build.
    {
        SCOPED_TRACE("copying itself changes only ownsImage");
        // Source and target are the same holder here. Releasing the old sheet before taking the
        // new reference would free the surface about to be shared.
        EXPECT_EQ(s.copyFrom(s), 1);
        EXPECT_EQ(s.ownsImage, 0);
        EXPECT_TRUE(drawsFrame(s, 1, 15, 100, 199));
        // drawsFrame has overwritten position and frame, so the markers are put back, and
        // ownsImage is set to its earlier 1. What the comparison then still covers is the rest:
        // the image pointer, the shadow image and the sheet geometry.
        scribble(s);
        s.ownsImage = 1;
        EXPECT_EQ(describeFields(s), before);
    }
    {
        SCOPED_TRACE("copying a copy of itself keeps the sheet");
        Sprite copy(s);
        EXPECT_EQ(s.copyFrom(copy), 1);
        EXPECT_EQ(s.image, mine);
        EXPECT_EQ(s.ownsImage, 0);
        // The sprite gives back one reference and takes one to the same surface, so the count
        // remains 2, for the sprite and its copy.
        EXPECT_EQ(mine->refcount, 2);
    }
    // The copy ended with the block above, leaving the sprite as the sheet's single holder.
    EXPECT_EQ(mine->refcount, 1);
    EXPECT_TRUE(drawsFrame(s, 1, 15, 100, 199));
    {
        SCOPED_TRACE("copying another sheet lets go of the old one");
        ++mine->refcount;
        Sprite other(smallPath.c_str(), 10, 10, 3);
        ASSERT_NE(other.image, nullptr);
        EXPECT_EQ(s.copyFrom(other), 1);
        // The count goes from 2 to 1 as the sprite moves to the other sheet, and the test then
        // frees the old one itself.
        EXPECT_EQ(mine->refcount, 1);
        SDL_FreeSurface(mine);
        EXPECT_EQ(s.image, other.image);
        EXPECT_EQ(s.ownsImage, 0);
        EXPECT_EQ(s.imageWidth, 30);
        EXPECT_EQ(s.imageHeight, 10);
    }
    // `other` is gone; its sheet lives on in `s`.
    EXPECT_EQ(s.image->refcount, 1);
    EXPECT_EQ(getPixel(s.image, 29, 9), 0u);
}

}  // namespace
