// sprite_move_test.cpp - Sprite's move constructor and move assignment, and
// sprites kept in a std::vector through growth, erase and std::sort.
//
// Every sheet here carries one extra reference held by the test itself, so
// its refcount tells how many sprites hold it at each point: a move that
// copies the reference, drops it or frees it twice shows up there (and as a
// leak or a double free under the sanitizers).
#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sprite.h"
#include "sprite_test_support.h"

namespace {

static_assert(std::is_nothrow_move_constructible<Sprite>::value, "vector growth must move, not copy");
static_assert(std::is_nothrow_move_assignable<Sprite>::value, "erase and sort move-assign");
static_assert(!std::is_copy_assignable<Sprite>::value, "copy assignment stays deleted");

// Every field including fileName, for telling a sprite after a move from the
// same sprite before it.
std::string everything(const Sprite& sprite)
{
    // cppcheck-suppress accessMoved ; some callers pass a moved-from sprite on purpose
    return describeFields(sprite) + "fileName " + sprite.fileName.c_str() + "\n";
}

// The same without the shadow surface's address, for sprites that were made
// alike but each made a shadow of its own.
std::string withoutShadowAddress(const Sprite& sprite)
{
    std::string fields = everything(sprite);
    const std::size_t at = fields.find("shadowImage ");
    return fields.replace(at, fields.find('\n', at) - at, "shadowImage");
}

class SpriteMoveTest : public VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        sheet = makeSurface(80, 20, 32);
        ASSERT_NE(sheet, nullptr);
        // Frame cells of 20 by 20: a magenta key around a square of colour.
        fillSurface(sheet, SDL_MapRGB(sheet->format, 255, 0, 255));
        for (int px = 0; px < 80; ++px) {
            for (int py = 5; py < 15; ++py) {
                if (px % 20 >= 5 && px % 20 < 15) {
                    putPixel(sheet, px, py, SDL_MapRGB(sheet->format, 0, 128, 255));
                }
            }
        }
        // The prototype holds the sheet's first reference; the test the second.
        adoptSheet(prototype, sheet, 20, 20, 4);
        ++sheet->refcount;
        prototype.setColourKey(255, 0, 255);
    }
    void TearDown() override
    {
        if (sheet != nullptr) {
            prototype = Sprite();
            // The test's own reference is the last one.
            EXPECT_EQ(sheet->refcount, 1);
            SDL_FreeSurface(sheet);
        }
        VideoTest::TearDown();
    }

    // Sprites holding the sheet besides the prototype.
    int holders() const { return sheet->refcount - 2; }

    // A copy of the prototype that differs from every other one made with
    // another index: position, frame, speed, name and its own shadow.
    void placeCopy(Sprite& sprite, int index)
    {
        sprite.x = 10.0 * index + 0.25;
        sprite.y = 300.0 - 7.0 * index;
        sprite.frame = index % 4;
        sprite.speed = 1.5 + index;
        sprite.setDest(index, 2 * index);
        sprite.fileName = ("walker" + std::to_string(index)).c_str();
        ASSERT_EQ(sprite.makeShadow(index % 5, 1 + index % 3, 0, 60 + index), 1);
    }

    SDL_Surface* sheet = nullptr;
    Sprite prototype;
};

TEST_F(SpriteMoveTest, VectorGrowthKeepsEverySprite)
{
    std::vector<Sprite> sprites;
    std::vector<std::string> before;
    std::size_t reallocations = 0;
    for (int i = 0; i < 12; ++i) {
        const std::size_t capacity = sprites.capacity();
        sprites.emplace_back(prototype);
        reallocations += sprites.capacity() != capacity ? 1 : 0;
        ASSERT_NO_FATAL_FAILURE(placeCopy(sprites.back(), i));
        before.push_back(everything(sprites.back()));
    }
    ASSERT_GE(reallocations, 3u) << "the vector must have grown with sprites in it";
    EXPECT_EQ(holders(), 12);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("sprite " + std::to_string(i));
        EXPECT_EQ(everything(sprites[i]), before[i]);
        EXPECT_EQ(sprites[i].shadowEnabled, 1);
        EXPECT_NE(sprites[i].shadowImage, nullptr);
    }

    // The moved sprites still draw their frame and their shadow, offset by
    // 3 across and 1 down for this one; the view puts it at (10, 10).
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 255, 255));
    sprites[3].draw(screen, static_cast<int>(sprites[3].x) - 10, static_cast<int>(sprites[3].y) - 10);
    EXPECT_EQ(getPixel(screen, 20, 20), SDL_MapRGB(screen->format, 0, 128, 255));
    EXPECT_NE(getPixel(screen, 26, 20), SDL_MapRGB(screen->format, 255, 255, 255));
    EXPECT_EQ(getPixel(screen, 29, 20), SDL_MapRGB(screen->format, 255, 255, 255));
    sprites.clear();
    EXPECT_EQ(holders(), 0);
}

TEST_F(SpriteMoveTest, EraseClosesTheGapAndFreesOnlyTheErased)
{
    std::vector<Sprite> sprites(5);
    std::vector<std::string> before;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(sprites[i].copyFrom(prototype), 1);
        ASSERT_NO_FATAL_FAILURE(placeCopy(sprites[i], i));
        before.push_back(everything(sprites[i]));
    }
    sprites.erase(sprites.begin() + 1);
    sprites.erase(sprites.begin() + 2);  // the one placed as 3

    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(holders(), 3);
    const int kept[] = {0, 2, 4};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("kept sprite " + std::to_string(kept[i]));
        EXPECT_EQ(everything(sprites[i]), before[kept[i]]);
    }
}

TEST_F(SpriteMoveTest, SortByYKeepsEachSpriteWhole)
{
    // Enough sprites for std::sort to partition, not only insertion-sort.
    const int count = 40;
    std::vector<Sprite> sprites;
    std::vector<std::string> byIndex;
    for (int i = 0; i < count; ++i) {
        sprites.emplace_back(prototype);
        // placeCopy gives y falling with the index; this order mixes it up.
        ASSERT_NO_FATAL_FAILURE(placeCopy(sprites.back(), (i * 17) % count));
    }
    for (int i = 0; i < count; ++i) {
        Sprite reference(prototype);
        ASSERT_NO_FATAL_FAILURE(placeCopy(reference, count - 1 - i));
        byIndex.push_back(withoutShadowAddress(reference));
    }

    std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.y < b.y; });

    EXPECT_EQ(holders(), count);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("position " + std::to_string(i));
        EXPECT_EQ(withoutShadowAddress(sprites[i]), byIndex[i]);
        EXPECT_NE(sprites[i].shadowImage, nullptr);
        if (i > 0) {
            EXPECT_NE(sprites[i].shadowImage, sprites[i - 1].shadowImage);
        }
    }
}

// Both moves leave the source as a new sprite, ready to be used again; the
// assignment gives back the target's own sheet and shadow first.
TEST_F(SpriteMoveTest, SourceIsLeftEmptyAndReusable)
{
    const std::string empty = everything(Sprite());
    SDL_Surface* other = makeSurface(40, 20, 32);
    ASSERT_NE(other, nullptr);
    for (const bool assign : {false, true}) {
        SCOPED_TRACE(assign ? "move assignment" : "move constructor");
        Sprite source(prototype);
        ASSERT_NO_FATAL_FAILURE(placeCopy(source, 3));
        const std::string held = everything(source);
        if (assign) {
            Sprite target;
            ++other->refcount;
            adoptSheet(target, other, 20, 20, 2);
            target.setColourKey(0, 0, 0);
            ASSERT_EQ(target.makeShadow(1, 1, 0, 100), 1);
            target = std::move(source);
            EXPECT_EQ(other->refcount, 1) << "the target's old sheet was not given back";
            EXPECT_EQ(everything(target), held);
        } else {
            const Sprite target(std::move(source));
            EXPECT_EQ(everything(target), held);
        }
        // cppcheck-suppress accessMoved ; the moved-from state is what is tested
        EXPECT_EQ(everything(source), empty);  // NOLINT(bugprone-use-after-move): as above
        EXPECT_EQ(holders(), 0);

        // The emptied source takes a sheet again and lets go of it normally.
        EXPECT_EQ(source.copyFrom(prototype), 1);
        EXPECT_EQ(source.makeShadow(2, 2, 0, 90), 1);
        EXPECT_EQ(holders(), 1);
    }
    EXPECT_EQ(holders(), 0);
    SDL_FreeSurface(other);
}

TEST_F(SpriteMoveTest, SelfMoveAssignmentChangesNothing)
{
    Sprite sprite(prototype);
    ASSERT_NO_FATAL_FAILURE(placeCopy(sprite, 5));
    const std::string held = everything(sprite);
    Sprite& alias = sprite;
    sprite = std::move(alias);
    EXPECT_EQ(everything(sprite), held);
    EXPECT_EQ(holders(), 1);
}

// A loaded sheet passes from holder to holder by moves and copies, and is
// freed once, by whichever sprite holds it last.
TEST_F(SpriteMoveTest, LoadedSheetIsFreedByTheLastHolder)
{
    const std::string path = writeTempBmp(sheet, "move");
    SDL_Surface* loaded = nullptr;
    {
        Sprite first(path.c_str(), 20, 20, 4);
        ASSERT_NE(first.image, nullptr) << SDL_GetError();
        loaded = first.image;
        ++loaded->refcount;  // the test's own, to read the count through
        Sprite copy(first);
        Sprite moved(std::move(first));
        EXPECT_EQ(loaded->refcount, 3);
        EXPECT_EQ(moved.ownsImage, 1);
        {
            std::vector<Sprite> holders;
            holders.push_back(std::move(moved));
            holders.push_back(std::move(copy));
            holders.emplace_back(holders[0]);
            EXPECT_EQ(loaded->refcount, 4);
            holders.erase(holders.begin());
            EXPECT_EQ(loaded->refcount, 3);
        }
        EXPECT_EQ(loaded->refcount, 1) << "every holder must have given its reference back once";
        // NOLINTNEXTLINE(bugprone-use-after-move): the moved-from state is what is tested
        EXPECT_EQ(first.image, nullptr);
    }
    EXPECT_EQ(loaded->refcount, 1);
    SDL_FreeSurface(loaded);
    std::remove(path.c_str());
}

}  // namespace
