// sprite_shadow_test.cpp - colour keys and the shadow silhouette at every depth.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "sprite.h"
#include "sprite_test_support.h"

namespace {

// Raw pixel values for one depth: the key and two other values. At 32 bits
// `high` differs from the key only above bit 23, so a pass that compared 24
// bits would take it for the key.
struct DepthCase {
    int bits;
    Uint32 key;
    Uint32 other;
    Uint32 high;
};

// GoogleTest finds this by argument-dependent lookup when it reports a parameter; without it a
// failure would show the struct as raw bytes.
void PrintTo(const DepthCase& c, std::ostream* out)
{
    *out << c.bits << " bits";
}

// The keys at 24 and 32 bits read the same with their colour bytes reversed. 0xABCDEF does not, so
// cases that use `other` as the key would expose a pass that mixes up the byte order.
const DepthCase depthCases[] = {
    {8, 7u, 200u, 13u},
    {16, 0xF81Fu, 0x07E0u, 0x0001u},
    {24, 0xFF00FFu, 0xABCDEFu, 0x000001u},
    {32, 0x00FF00FFu, 0x00ABCDEFu, 0x01FF00FFu},
};

// Suffixes must be unique and free of spaces, so PrintTo's "8 bits" cannot serve here; the case
// for 8 bits becomes Bits8.
std::string depthName(const ::testing::TestParamInfo<DepthCase>& info)
{
    return "Bits" + std::to_string(info.param.bits);
}

// A 3 by 2 sheet (rows padded at 8, 16 and 24 bits) laid out as
//     key   other key
//     high  key   other
// owned by `sprite`.
class SpriteShadowTest : public VideoTest, public ::testing::WithParamInterface<DepthCase> {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // sheet would be built on a failed video setup.
        if (HasFatalFailure()) {
            return;
        }
        const DepthCase& c = GetParam();
        sheet = makeSurface(3, 2, c.bits);
        ASSERT_NE(sheet, nullptr);
        ASSERT_GT(sheet->pitch, 0);
        putPixel(sheet, 0, 0, c.key);
        putPixel(sheet, 1, 0, c.other);
        putPixel(sheet, 2, 0, c.key);
        putPixel(sheet, 0, 1, c.high);
        putPixel(sheet, 1, 1, c.key);
        putPixel(sheet, 2, 1, c.other);
        // From here the sprite owns the surface. `sheet` stays a plain pointer for the checks, and
        // the tests must not free it.
        adoptSheet(sprite, sheet, 3, 2);
    }

    // Every shadow pixel: `key` where the sheet holds `key`, else `colour`.
    void expectSilhouette(Uint32 key, Uint32 colour)
    {
        // ASSERT macros need a void function and leave only that function, so a test that uses the
        // shadow afterwards has to assert the pointer itself.
        ASSERT_NE(sprite.shadowImage, nullptr);
        for (int py = 0; py < 2; ++py) {
            for (int px = 0; px < 3; ++px) {
                SCOPED_TRACE(::testing::Message() << "pixel (" << px << ", " << py << ")");
                // The comparison takes all 32 bits of `key`, so callers pass a value that fits the
                // depth. It also reads the sheet directly, so an encoded sheet must be locked
                // around the call.
                Uint32 expected = getPixel(sheet, px, py) == key ? key : colour;
                EXPECT_EQ(getPixel(sprite.shadowImage, px, py), expected);
            }
        }
    }

    // The bytes after each row's last pixel are never written.
    void expectPaddingUntouched()
    {
        SDL_Surface* shadow = sprite.shadowImage;
        ASSERT_NE(shadow, nullptr);
        const Uint8* bytes = (const Uint8*)shadow->pixels;
        for (int py = 0; py < shadow->h; ++py) {
            // With rows rounded up to 4 bytes, three pixels leave 1 spare byte at 8 bits, 2 at 16
            // and 3 at 24. At 32 bits the 12 bytes fill the row and the loop has nothing to check.
            for (int i = 3 * shadow->format->BytesPerPixel; i < shadow->pitch; ++i) {
                EXPECT_EQ(bytes[py * shadow->pitch + i], 0) << "row " << py << " byte " << i;
            }
        }
    }

    Sprite sprite;
    SDL_Surface* sheet = nullptr;
};

TEST_P(SpriteShadowTest, FirstPixelBecomesTheKey)
{
    sprite.setColourKeyFromFirstPixel();
    EXPECT_EQ(sprite.colourKey, GetParam().key);
    EXPECT_NE(sheet->flags & SDL_SRCCOLORKEY, 0u);
    EXPECT_EQ(sheet->format->colorkey, GetParam().key);
}

TEST_P(SpriteShadowTest, ColourBecomesTheKeyInTheSheetFormat)
{
    sprite.setColourKey(255, 0, 255);
    // The expected key is mapped through the sheet's own format, because at 8 bits the result is
    // the index of the nearest palette entry and need not be the table's key.
    Uint32 magenta = SDL_MapRGB(sheet->format, 255, 0, 255);
    EXPECT_EQ(sprite.colourKey, magenta);
    EXPECT_NE(sheet->flags & SDL_SRCCOLORKEY, 0u);
    EXPECT_EQ(sheet->format->colorkey, magenta);
}

TEST_P(SpriteShadowTest, MakeShadowBuildsKeyedTranslucentSilhouette)
{
    sprite.setColourKeyFromFirstPixel();
    // The arguments are the x and y offsets, the grey level and the alpha, as the checks below
    // confirm.
    ASSERT_EQ(sprite.makeShadow(4, 6, 0, 128), 1);
    SDL_Surface* shadow = sprite.shadowImage;
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->w, 3);
    EXPECT_EQ(shadow->h, 2);
    EXPECT_EQ(shadow->format->BitsPerPixel, sheet->format->BitsPerPixel);
    // Equal masks let a raw key or colour value mean the same thing in both surfaces, so the
    // silhouette can be compared without conversion.
    EXPECT_EQ(shadow->format->Rmask, sheet->format->Rmask);
    EXPECT_EQ(shadow->format->Gmask, sheet->format->Gmask);
    EXPECT_EQ(shadow->format->Bmask, sheet->format->Bmask);
    Uint32 black = SDL_MapRGB(sheet->format, 0, 0, 0);
    EXPECT_EQ(sprite.shadowColour, black);
    expectSilhouette(GetParam().key, black);
    expectPaddingUntouched();
    EXPECT_NE(shadow->flags & SDL_SRCCOLORKEY, 0u);
    EXPECT_EQ(shadow->format->colorkey, GetParam().key);
    EXPECT_NE(shadow->flags & SDL_SRCALPHA, 0u);
    EXPECT_EQ(shadow->format->alpha, 128);
    EXPECT_EQ(sprite.shadowAlpha, 128);
    EXPECT_EQ(sprite.shadowOffsetX, 4);
    EXPECT_EQ(sprite.shadowOffsetY, 6);
    EXPECT_EQ(sprite.shadowEnabled, 1);
}

TEST_P(SpriteShadowTest, KeyIsComparedAndWrittenInTheDepthsBitsOnly)
{
    const DepthCase& c = GetParam();
    // Bits above the depth's width take no part at 8, 16 and 24 bits.
    Uint32 widened = c.bits == 32 ? c.key : (c.key | 0xFF000000u);
    // At 8 bits the key 7 becomes 0xFF000007, which no 8-bit pixel can equal in a full comparison.
    // The shadow must still match the key pixels and hold plain 7 there. At 32 bits every bit
    // counts, so the key stays as it is.
    sprite.colourKey = widened;
    ASSERT_EQ(sprite.makeShadow(0, 0, 255, 255), 1);
    Uint32 white = SDL_MapRGB(sheet->format, 255, 255, 255);
    expectSilhouette(c.key, white);
}

TEST_P(SpriteShadowTest, ShadowBeforeAnyKeyUsesKeyZero)
{
    // The layout has no zero pixel, so one is planted at (1, 0) to match the key of a sprite that
    // was never given one. The table's key at (0, 0) is then an ordinary pixel and turns white.
    putPixel(sheet, 1, 0, 0);
    ASSERT_EQ(sprite.makeShadow(1, 1, 255, 100), 1);
    Uint32 white = SDL_MapRGB(sheet->format, 255, 255, 255);
    // If white mapped to 0, keyed and filled pixels would look alike and the checks below would
    // prove nothing.
    ASSERT_NE(white, 0u);
    EXPECT_EQ(getPixel(sprite.shadowImage, 1, 0), 0u);
    EXPECT_EQ(getPixel(sprite.shadowImage, 0, 0), white);
    EXPECT_EQ(getPixel(sprite.shadowImage, 2, 1), white);
    EXPECT_EQ(sprite.shadowImage->format->colorkey, 0u);
}

TEST_P(SpriteShadowTest, RecolourRefillsWithCurrentKeyAndKeepsTheRest)
{
    const DepthCase& c = GetParam();
    sprite.setColourKeyFromFirstPixel();
    ASSERT_EQ(sprite.makeShadow(4, 6, 0, 128), 1);
    SDL_Surface* shadow = sprite.shadowImage;
    // A later key reaches the pixels through recolouring, not the shadow's SDL key.
    sprite.colourKey = c.other;
    // With `other` as the key, (1, 0) and (2, 1) now keep their value, while (0, 0), (2, 0) and
    // (1, 1), which held the old key, turn grey.
    sprite.recolourShadow(128, 64);
    Uint32 grey = SDL_MapRGB(sheet->format, 128, 128, 128);
    EXPECT_EQ(sprite.shadowColour, grey);
    // Recolouring refills the existing surface in place, so pointers to it stay valid, unlike
    // after makeShadow.
    EXPECT_EQ(sprite.shadowImage, shadow);
    expectSilhouette(c.other, grey);
    expectPaddingUntouched();
    EXPECT_EQ(shadow->format->alpha, 64);
    EXPECT_EQ(sprite.shadowAlpha, 64);
    EXPECT_EQ(shadow->format->colorkey, c.key);
    EXPECT_EQ(sprite.shadowOffsetX, 4);
    EXPECT_EQ(sprite.shadowOffsetY, 6);
    EXPECT_EQ(sprite.shadowEnabled, 1);
}

TEST_P(SpriteShadowTest, AlphaKeepsItsValueAndSdlGetsTheLowEightBits)
{
    ASSERT_EQ(sprite.makeShadow(0, 0, 0, 300), 1);
    EXPECT_EQ(sprite.shadowAlpha, 300);
    // 300 is 0x12C, and its low byte 0x2C is 44. In the same way 511 is 0x1FF and gives 255 below.
    EXPECT_EQ(sprite.shadowImage->format->alpha, 44);
    sprite.recolourShadow(0, 511);
    EXPECT_EQ(sprite.shadowAlpha, 511);
    EXPECT_EQ(sprite.shadowImage->format->alpha, 255);
}

TEST_P(SpriteShadowTest, NewShadowReleasesTheOldOne)
{
    ASSERT_EQ(sprite.makeShadow(0, 0, 0, 128), 1);
    SDL_Surface* first = sprite.shadowImage;
    // The extra reference keeps the surface alive after the sprite lets go of it, so its count can
    // still be read. SDL_FreeSurface only lowers the count while other references remain: 2 drops
    // to 1, and the test's own call then frees it.
    ++first->refcount;
    ASSERT_EQ(sprite.makeShadow(2, 2, 50, 128), 1);
    EXPECT_EQ(first->refcount, 1);
    SDL_FreeSurface(first);
}

TEST_P(SpriteShadowTest, DestroyingTheSpriteReleasesItsShadow)
{
    // Allocated on the heap so that the destructor runs at a point the test chooses, with the
    // shadow's count checked afterwards.
    Sprite* owner = new Sprite;
    SDL_Surface* ownSheet = makeSurface(3, 2, GetParam().bits);
    ASSERT_NE(ownSheet, nullptr);
    adoptSheet(*owner, ownSheet, 3, 2);
    ASSERT_EQ(owner->makeShadow(0, 0, 0, 128), 1);
    SDL_Surface* shadow = owner->shadowImage;
    ++shadow->refcount;
    delete owner;
    EXPECT_EQ(shadow->refcount, 1);
    SDL_FreeSurface(shadow);
}

TEST_P(SpriteShadowTest, EncodedSheetIsLockedBeforeItsPixelsAreRead)
{
    const DepthCase& c = GetParam();
    const bool encoded = encodeRle(sheet, c.key);
    if (!encoded && runsOnSdl2CompatLayer()) GTEST_SKIP() << NO_ENCODED_SURFACES;
    // With plain pixels the test would pass whether or not the sheet was locked, so failing to
    // encode is an error wherever it is not a reason to skip.
    ASSERT_TRUE(encoded) << "the sheet keeps plain pixels; the case shows nothing";
    sprite.colourKey = c.key;
    ASSERT_EQ(sprite.makeShadow(0, 0, 0, 128), 1);
    // Locking an encoded surface restores its plain pixels, which expectSilhouette needs for
    // reading the sheet; unlocking lets SDL encode it again.
    ASSERT_EQ(SDL_LockSurface(sheet), 0);
    expectSilhouette(c.key, SDL_MapRGB(sheet->format, 0, 0, 0));
    SDL_UnlockSurface(sheet);

    // Encoding with `other` this time makes the first pixel, which holds `key`, an opaque one in
    // the encoded data.
    ASSERT_TRUE(encodeRle(sheet, c.other));
    // Clears the value assigned earlier, so the final check passes only if the key was really read
    // from the sheet.
    sprite.colourKey = 0;
    sprite.setColourKeyFromFirstPixel();
    EXPECT_EQ(sprite.colourKey, c.key);
}

// Tests of the parent suite are not inherited, so only the case below runs on this fixture, but
// the parent's SetUp still runs before it.
class SpriteShadowDisplayDepthTest : public SpriteShadowTest {
protected:
    int depth() const override { return GetParam().bits; }
};

TEST_P(SpriteShadowDisplayDepthTest, LoadedSheetTakesKeyAndShadow)
{
    // The file is 24-bit; load converts it to the display's depth.
    SDL_Surface* picture = makeSurface(4, 4, 24);
    ASSERT_NE(picture, nullptr);
    fillSurface(picture, SDL_MapRGB(picture->format, 255, 0, 255));
    putPixel(picture, 2, 1, SDL_MapRGB(picture->format, 255, 255, 255));
    std::string path = writeTempBmp(picture, "display");
    SDL_FreeSurface(picture);

    Sprite loaded(path.c_str(), 4, 4, 1);
    // Removed before the assertion, so a failed load does not leave the temporary file behind.
    std::remove(path.c_str());
    ASSERT_NE(loaded.image, nullptr) << SDL_GetError();
    EXPECT_EQ(loaded.image->format->BitsPerPixel, GetParam().bits);
    loaded.setColourKeyFromFirstPixel();
    EXPECT_EQ(loaded.colourKey, SDL_MapRGB(loaded.image->format, 255, 0, 255));
    ASSERT_EQ(loaded.makeShadow(1, 1, 200, 128), 1);
    EXPECT_EQ(getPixel(loaded.shadowImage, 0, 0), loaded.colourKey);
    EXPECT_EQ(getPixel(loaded.shadowImage, 2, 1), loaded.shadowColour);
    // Guards the two pixel checks above: if grey 200 mapped to the key's value, they could not
    // tell background from silhouette.
    EXPECT_NE(loaded.shadowColour, loaded.colourKey);
    if (loaded.image->format->palette != nullptr) {
        // The shadow shares the sheet's palette, so its grey index shows as that grey.
        ASSERT_NE(loaded.shadowImage->format->palette, nullptr);
        SDL_Color shown = loaded.shadowImage->format->palette->colors[loaded.shadowColour];
        SDL_Color meant = loaded.image->format->palette->colors[loaded.shadowColour];
        EXPECT_EQ(shown.r, meant.r);
        EXPECT_EQ(shown.g, meant.g);
        EXPECT_EQ(shown.b, meant.b);
        // A palette may hold no exact grey 200, so the nearest entry is accepted as long as it is
        // clearly light.
        EXPECT_GT(shown.r, 150);
    }
    // Nothing is checked afterwards; the call runs a draw with the key and the translucent shadow
    // both in place.
    loaded.draw(screen, 0, 0);
}

// The prefix, suite and suffix combine into names such as
// EveryDepth/SpriteShadowTest.FirstPixelBecomesTheKey/Bits8.
INSTANTIATE_TEST_SUITE_P(EveryDepth, SpriteShadowTest, ::testing::ValuesIn(depthCases), depthName);
INSTANTIATE_TEST_SUITE_P(EveryDepth, SpriteShadowDisplayDepthTest, ::testing::ValuesIn(depthCases), depthName);

// A sheet of 15 bits per pixel, which the pixel passes do not read.
class SpriteShadow15BitTest : public VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        sheet = makeSurface(3, 2, 15);
        ASSERT_NE(sheet, nullptr);
        // In 5-5-5 layout 0x7C1F is full red and blue (31 << 10 | 31), and 0x03E0 is full green
        // (31 << 5).
        fillSurface(sheet, 0x7C1Fu);
        putPixel(sheet, 1, 1, 0x03E0u);
        adoptSheet(sprite, sheet, 3, 2);
    }
    Sprite sprite;
    SDL_Surface* sheet = nullptr;
};

TEST_F(SpriteShadow15BitTest, FirstPixelKeyChangesNothing)
{
    // A value that differs from the first pixel, so a key taken from the sheet would show up in
    // the field comparison.
    sprite.colourKey = 5;
    std::string before = describeFields(sprite);
    sprite.setColourKeyFromFirstPixel();
    EXPECT_EQ(describeFields(sprite), before);
    EXPECT_EQ(sheet->flags & SDL_SRCCOLORKEY, 0u);
}

TEST_F(SpriteShadow15BitTest, ColourKeyFromAColourStillWorks)
{
    sprite.setColourKey(255, 0, 255);
    // Mapping a colour needs only the format: 255 shrinks to 31 in five bits, which gives 31 << 10
    // | 31.
    EXPECT_EQ(sprite.colourKey, 0x7C1Fu);
    EXPECT_EQ(sheet->format->colorkey, 0x7C1Fu);
}

TEST_F(SpriteShadow15BitTest, MakeShadowFailsLeavingTheUnfilledSurface)
{
    struct Case {
        const char* name;
        int enabled;
    };
    const Case cases[] = {{"without a shadow", 0}, {"with a shadow enabled", 1}};
    // Both rounds use the same sprite. The first starts with no shadow; its failed call leaves a
    // surface behind, so the second also checks that this older surface is released.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite.shadowEnabled = c.enabled;
        // These marker values differ from the arguments of makeShadow, so the checks show that a
        // failed call leaves the enabled flag, offsets and alpha alone.
        sprite.setShadowOffset(7, 8);
        sprite.shadowAlpha = 99;
        SDL_Surface* previous = sprite.shadowImage;
        if (previous != nullptr) {
            ++previous->refcount;
        }
        EXPECT_EQ(sprite.makeShadow(1, 2, 128, 50), 0);
        if (previous != nullptr) {
            EXPECT_EQ(previous->refcount, 1);
            SDL_FreeSurface(previous);
        }
        EXPECT_EQ(sprite.shadowEnabled, c.enabled);
        EXPECT_EQ(sprite.shadowOffsetX, 7);
        EXPECT_EQ(sprite.shadowOffsetY, 8);
        EXPECT_EQ(sprite.shadowAlpha, 99);
        // The colour is already stored when the call fails: 128 shrinks to 16 in five bits, giving
        // 0x4210.
        EXPECT_EQ(sprite.shadowColour, SDL_MapRGB(sheet->format, 128, 128, 128));
        ASSERT_NE(sprite.shadowImage, nullptr);
        EXPECT_EQ(sprite.shadowImage->format->BitsPerPixel, 15);
        EXPECT_EQ(sprite.shadowImage->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA), 0u);
        EXPECT_EQ(getPixel(sprite.shadowImage, 1, 1), 0u);
    }
}

TEST_F(SpriteShadow15BitTest, RecolourSkipsThePassButTakesTheAlpha)
{
    EXPECT_EQ(sprite.makeShadow(1, 2, 0, 50), 0);
    ASSERT_NE(sprite.shadowImage, nullptr);
    sprite.recolourShadow(200, 77);
    EXPECT_EQ(sprite.shadowColour, SDL_MapRGB(sheet->format, 200, 200, 200));
    EXPECT_EQ(sprite.shadowAlpha, 77);
    EXPECT_EQ(sprite.shadowImage->format->alpha, 77);
    for (int px = 0; px < 3; ++px) {
        // The top row holds 0x7C1F, which is not the key, so a pass over it would have written the
        // grey 0x6739. Zero shows that no pass ran.
        EXPECT_EQ(getPixel(sprite.shadowImage, px, 0), 0u) << "column " << px;
    }
}

// Sprites without a sheet, without a shadow, or whose sheet changed under the shadow.
class SpriteShadowEdgeTest : public VideoTest {};

TEST_F(SpriteShadowEdgeTest, SheetOperationsWithoutSheetDoNothing)
{
    Sprite empty;
    // Nonzero markers, so a call that reset the fields to zero would be noticed too.
    empty.colourKey = 3;
    empty.shadowAlpha = 4;
    std::string before = describeFields(empty);
    empty.setColourKey(255, 0, 255);
    empty.setColourKeyFromFirstPixel();
    EXPECT_EQ(empty.makeShadow(1, 2, 3, 4), 0);
    empty.recolourShadow(1, 2);
    EXPECT_EQ(describeFields(empty), before);
}

TEST_F(SpriteShadowEdgeTest, RecolourWithoutShadowDoesNothing)
{
    Sprite s;
    SDL_Surface* sheet = makeSurface(2, 2, 32);
    ASSERT_NE(sheet, nullptr);
    adoptSheet(s, sheet, 2, 2);
    std::string before = describeFields(s);
    s.recolourShadow(100, 100);
    EXPECT_EQ(describeFields(s), before);
}

TEST_F(SpriteShadowEdgeTest, SetShadowOffsetChangesOnlyTheOffsets)
{
    Sprite s;
    SDL_Surface* sheet = makeSurface(2, 2, 32);
    ASSERT_NE(sheet, nullptr);
    adoptSheet(s, sheet, 2, 2);
    std::string before = describeFields(s);
    s.setShadowOffset(-3, 2);
    EXPECT_EQ(s.shadowOffsetX, -3);
    EXPECT_EQ(s.shadowOffsetY, 2);
    // Putting the offsets back to their starting zeros lets one comparison cover all the other
    // described fields.
    s.shadowOffsetX = 0;
    s.shadowOffsetY = 0;
    EXPECT_EQ(describeFields(s), before);
}

TEST_F(SpriteShadowEdgeTest, RecolourAfterTheSheetChangedSizeOrDepthStaysInsideTheShadow)
{
    Sprite s;
    SDL_Surface* sheet = makeSurface(4, 4, 32);
    ASSERT_NE(sheet, nullptr);
    fillSurface(sheet, 0x00112233u);
    adoptSheet(s, sheet, 4, 4);
    ASSERT_EQ(s.makeShadow(0, 0, 0, 128), 1);
    Uint32 black = s.shadowColour;

    // A larger sheet: only the 4 by 4 area the two share is refilled.
    SDL_FreeSurface(s.image);
    SDL_Surface* larger = makeSurface(9, 9, 32);
    ASSERT_NE(larger, nullptr);
    fillSurface(larger, 0);
    adoptSheet(s, larger, 9, 9);
    // The zero fill equals the sprite's key, so shared pixels become 0 although white was asked
    // for. Looping over the sheet's 9 by 9 would run past the 4 by 4 shadow.
    s.recolourShadow(255, 128);
    EXPECT_EQ(getPixel(s.shadowImage, 3, 3), 0u);

    // A smaller sheet: only its 2 by 2 pixels are refilled.
    SDL_FreeSurface(s.image);
    SDL_Surface* smaller = makeSurface(2, 2, 32);
    ASSERT_NE(smaller, nullptr);
    fillSurface(smaller, 0x00445566u);
    adoptSheet(s, smaller, 2, 2);
    s.recolourShadow(0, 128);
    EXPECT_EQ(getPixel(s.shadowImage, 1, 1), black);
    // This pixel lies outside the 2 by 2 sheet and keeps the 0 written in the previous step.
    EXPECT_EQ(getPixel(s.shadowImage, 2, 2), 0u);

    // A sheet of another depth: the pass is skipped.
    SDL_FreeSurface(s.image);
    SDL_Surface* other = makeSurface(4, 4, 16);
    ASSERT_NE(other, nullptr);
    fillSurface(other, 0x1234u);
    adoptSheet(s, other, 4, 4);
    // The shadow still has 32 bits per pixel and the sheet now has 16, so the pixels stay as they
    // were, but the alpha is applied all the same.
    s.recolourShadow(255, 10);
    EXPECT_EQ(getPixel(s.shadowImage, 1, 1), black);
    EXPECT_EQ(s.shadowImage->format->alpha, 10);
}

}  // namespace
