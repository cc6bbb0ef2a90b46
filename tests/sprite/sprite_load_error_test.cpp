// sprite_load_error_test.cpp - every way Sprite::load fails leaves SDL_GetError() naming the file and
// the cause, while the result stays 0.
//
// This executable is linked with --wrap for SDL_DisplayFormat, so that a case can make the conversion
// of a readable sheet fail as a display without memory would.

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "SDL.h"
#include "sprite.h"
#include "sprite_test_support.h"

namespace {

bool refuseConversion = false;

}  // namespace

// The linker's --wrap fixes these names, reserved as they are.
// NOLINTBEGIN(clang-diagnostic-reserved-identifier)
extern "C" {
SDL_Surface* __real_SDL_DisplayFormat(SDL_Surface* surface);

SDL_Surface* __wrap_SDL_DisplayFormat(SDL_Surface* surface)
{
    if (refuseConversion) {
        SDL_SetError("Out of memory");
        return nullptr;
    }
    return __real_SDL_DisplayFormat(surface);
}
}
// NOLINTEND(clang-diagnostic-reserved-identifier)

namespace {

enum class Video { NotStarted, StartedNoMode, ModeSet };

struct LoadFailure {
    const char* name;
    Video video;
    const char* file;   // "picture", "missing", "text" or "none" (a null name)
    bool refuse;        // the display conversion fails
    const char* cause;  // words of the reason the message must hold
};

class SpriteLoadErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_Surface* sheet = makeSurface(40, 20, 24);
        ASSERT_NE(sheet, nullptr);
        picture = writeTempBmp(sheet, "load_error");
        SDL_FreeSurface(sheet);
        text = ::testing::TempDir() + "sprite_load_error_text_" + std::to_string(getpid()) + ".bmp";
        std::ofstream(text) << "not a picture\n";
        missing = ::testing::TempDir() + "sprite_load_error_missing_" + std::to_string(getpid()) + ".bmp";
    }
    void TearDown() override
    {
        refuseConversion = false;
        SDL_Quit();
        std::remove(picture.c_str());
        std::remove(text.c_str());
    }
    std::string picture;
    std::string text;
    std::string missing;
};

TEST_F(SpriteLoadErrorTest, EveryFailedLoadNamesTheFileAndTheCause)
{
    const LoadFailure cases[] = {
        {"before SDL is started", Video::NotStarted, "picture", false, "no video mode is set"},
        {"before a video mode is set", Video::StartedNoMode, "picture", false, "no video mode is set"},
        {"a missing file", Video::ModeSet, "missing", false, "cannot read"},
        {"a file that is no picture", Video::ModeSet, "text", false, "cannot read"},
        {"a sheet the display format refuses", Video::ModeSet, "picture", true, "Out of memory"},
    };
    for (const LoadFailure& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.video != Video::NotStarted) {
            ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
        if (c.video == Video::ModeSet) {
            ASSERT_NE(SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE), nullptr) << SDL_GetError();
        }
        const std::string file = std::string(c.file) == "missing" ? missing
                                 : std::string(c.file) == "text"  ? text
                                                                  : picture;
        refuseConversion = c.refuse;
        for (int constructed = 0; constructed < 2; ++constructed) {
            SCOPED_TRACE(constructed ? "through the file constructor" : "through load");
            SDL_ClearError();
            int result = -1;
            if (constructed) {
                const Sprite s(file.c_str(), 20, 20, 2);
                result = s.image == nullptr ? 0 : 1;
            } else {
                Sprite s;
                result = s.load(file.c_str(), 20, 20, 2);
            }
            EXPECT_EQ(result, 0);
            const std::string said = SDL_GetError();
            EXPECT_EQ(said.rfind("Sprite::load: ", 0), 0u) << said;
            EXPECT_NE(said.find("\"" + file + "\""), std::string::npos) << said;
            EXPECT_NE(said.find(c.cause), std::string::npos) << said;
        }
        refuseConversion = false;
        SDL_Quit();
    }
}

TEST_F(SpriteLoadErrorTest, ANullNameSaysSo)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_NE(SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE), nullptr) << SDL_GetError();
    Sprite s;
    SDL_ClearError();
    EXPECT_EQ(s.load(nullptr, 20, 20, 2), 0);
    EXPECT_STREQ(SDL_GetError(), "Sprite::load: no file name was given");
    // The same sprite loads a readable file afterwards. (SDL's error is not cleared on success: the
    // compatibility layer leaves notes of its own there.)
    EXPECT_EQ(s.load(picture.c_str(), 20, 20, 2), 1);
}

}  // namespace
