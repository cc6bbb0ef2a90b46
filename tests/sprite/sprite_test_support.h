// sprite_test_support.h - fixtures and surface helpers for the Sprite tests.
//
// Every sheet a test uses is built here from known pixel values, at 8, 15,
// 16, 24 or 32 bits, and written to a temporary BMP only where a file is
// needed. Pixel access here is written independently of sprite/ so that the
// tests do not share its faults.
//
// Usage:
//     class DrawTest : public VideoTest {};            // dummy display, 32 bits
//     SDL_Surface* sheet = makeSurface(80, 40, 32);
//     adoptSheet(sprite, sheet, 20, 20);               // the sprite frees it
//     EXPECT_EQ(getPixel(target, 40, 60), 0x123456u);
#ifndef MAZE_TESTS_SPRITE_TEST_SUPPORT_H
#define MAZE_TESTS_SPRITE_TEST_SUPPORT_H

#include <string>

#include <gtest/gtest.h>

#include "SDL.h"
#include "sprite.h"

// Brings up SDL video on the dummy driver with a display surface of
// `depth()` bits, and shuts SDL down after the test. SDL is restarted per
// test because the dummy driver cannot switch depths in place.
class VideoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual int depth() const { return 32; }
    SDL_Surface* screen = nullptr;
};

// A software surface of the given depth: 32 and 24 bits with 8-bit red,
// green and blue masks (0xFF0000, 0x00FF00, 0x0000FF), 16 bits as 5-6-5,
// 15 bits as 5-5-5, 8 bits with a grey-ramp palette (index i is grey i), any
// other depth without masks. Filled with 0. When SDL refuses, records a test
// failure and gives null.
SDL_Surface* makeSurface(int width, int height, int bitsPerPixel);

// Pixel value at (px, py), read byte by byte; 24-bit pixels lowest byte first.
Uint32 getPixel(SDL_Surface* surface, int px, int py);
void putPixel(SDL_Surface* surface, int px, int py, Uint32 value);
void fillSurface(SDL_Surface* surface, Uint32 value);

// Makes `surface` the sprite's sheet, owned by it (freed when the sprite is
// destroyed), with frames of frameWidth by frameHeight and frameCount cells.
// Stands in for load() where a test needs a sheet of a particular depth.
void adoptSheet(Sprite& sprite, SDL_Surface* surface, int frameWidth, int frameHeight, int frameCount = 1);

// Sets `key` as the surface's RLE-accelerated colour key and blits it once
// onto a surface of its own format, which makes SDL encode it: from then on
// `pixels` is null unless the surface is locked. True when that happened.
bool encodeRle(SDL_Surface* surface, Uint32 key);

// True when the SDL 1.2 in this process is the compatibility layer over SDL 2
// (libsdl1.2-compat, whose versions start at 1.2.50), asked of SDL at run
// time. That layer never hands out a run-length-encoded surface: encodeRle()
// fails there, and a case that needs an encoded sheet is skipped with
// NO_ENCODED_SURFACES as its reason.
bool runsOnSdl2CompatLayer();
extern const char* const NO_ENCODED_SURFACES;

// Writes `surface` as a BMP under the test temporary folder; the name holds
// the process id so cases running in parallel never share a file. The caller
// removes it with std::remove.
std::string writeTempBmp(SDL_Surface* surface, const std::string& tag);

// Every field of the sprite except fileName, one per line, for comparing a
// sprite before and after an operation that must not change it.
std::string describeFields(const Sprite& sprite);

#endif  // MAZE_TESTS_SPRITE_TEST_SUPPORT_H
