// installed_files.cpp - what an install adds besides the libraries: the
// headers under both names, the version header and the example's sheets.
//
// Built against an installed prefix (find_package or pkg-config), with
// MAZE_DATA_DIR naming the prefix's share/maze folder and
// MAZE_PACKAGE_VERSION the version the package reports. Prints the version
// the headers give on the first line ("maze_version: 1.1.0"), for the caller
// to compare with the package's own, then loads each installed sheet and
// checks its size and its magenta key. Prints "installed_files: ok" and
// exits 0, or names the first failed check on stderr and exits 1.
//
// Limits: needs a video driver (SDL_VIDEODRIVER=dummy is enough).
#include <cstdio>
#include <cstring>
#include <string>

// The plain names of the installed headers.
#include "SDL.h"
#include "apmatrix.h"
#include "apstring.h"
#include "apvector.h"
#include "sprite.h"

// The same headers by their folder, and the generated version header. They
// are looked for rather than required, so that the file also reads outside
// an installed prefix (the linters read it so): without them main() fails.
#if __has_include(<maze/apmatrix.h>) && __has_include(<maze/apstring.h>) && __has_include(<maze/apvector.h>) && \
    __has_include(<maze/console_key.h>) && __has_include(<maze/sprite.h>) && __has_include(<maze/maze_version.h>) && \
    __has_include("maze_version.h")
#include "maze_version.h"
#include <maze/apmatrix.h>
#include <maze/apstring.h>
#include <maze/apvector.h>
#include <maze/console_key.h>
#include <maze/maze_version.h>
#include <maze/sprite.h>
#define INSTALLED_HEADERS 1
#else
#define INSTALLED_HEADERS 0
#endif

// Given by the consumer's build: the package's share/maze folder and the
// version the package reports.
#ifndef MAZE_DATA_DIR
#define MAZE_DATA_DIR ""
#endif
#ifndef MAZE_PACKAGE_VERSION
#define MAZE_PACKAGE_VERSION ""
#endif

namespace {

struct SheetLayout {
    const char* file;
    int width, height, frameWidth, frameHeight, frames;
};

const SheetLayout kSheets[] = {
    {"WalkerRed.bmp", 128, 256, 32, 32, 32},   {"WalkerBlue.bmp", 128, 256, 32, 32, 32},
    {"WalkerGreen.bmp", 128, 256, 32, 32, 32}, {"WalkerViolet.bmp", 128, 256, 32, 32, 32},
    {"Floor.bmp", 32, 32, 32, 32, 1},          {"Spark.bmp", 32, 16, 16, 16, 2},
};

int fail(const std::string& what)
{
    std::fprintf(stderr, "installed_files: %s\n", what.c_str());
    return 1;
}

int checkVersion()
{
#if INSTALLED_HEADERS
    const std::string parts = std::to_string(MAZE_VERSION_MAJOR) + "." + std::to_string(MAZE_VERSION_MINOR) + "." +
                              std::to_string(MAZE_VERSION_PATCH);
    std::printf("maze_version: %s\n", MAZE_VERSION_STRING);
    if (parts != MAZE_VERSION_STRING) return fail("MAZE_VERSION_STRING " MAZE_VERSION_STRING " is not " + parts);
    if (std::strcmp(MAZE_VERSION_STRING, MAZE_PACKAGE_VERSION) != 0)
        return fail("the header says " MAZE_VERSION_STRING ", the package \"" MAZE_PACKAGE_VERSION "\"");
    if (MAZE_VERSION_NUMBER != MAZE_VERSION_MAJOR * 10000 + MAZE_VERSION_MINOR * 100 + MAZE_VERSION_PATCH)
        return fail("MAZE_VERSION_NUMBER disagrees with its parts");
    return 0;
#else
    return fail("the headers are not reachable as <maze/...>, or maze_version.h is missing");
#endif
}

int checkSheets()
{
    if (std::strlen(MAZE_DATA_DIR) == 0) return fail("MAZE_DATA_DIR does not name the package's share/maze folder");
    for (const SheetLayout& layout : kSheets) {
        const std::string path = std::string(MAZE_DATA_DIR) + "/" + layout.file;
        Sprite sheet(path.c_str(), layout.frameWidth, layout.frameHeight, layout.frames);
        if (sheet.image == nullptr) return fail(path + ": " + SDL_GetError());
        if (sheet.imageWidth != layout.width || sheet.imageHeight != layout.height)
            return fail(path + ": " + std::to_string(sheet.imageWidth) + " by " + std::to_string(sheet.imageHeight));
        // Keyed sheets start with their key colour in the top-left corner.
        if (layout.frames > 1) {
            sheet.setColourKeyFromFirstPixel();
            if (sheet.colourKey != SDL_MapRGB(sheet.image->format, 255, 0, 255))
                return fail(path + ": the top-left pixel is not the magenta key");
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    (void)argc;
    (void)argv;
    int status = checkVersion();
    if (status == 0) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            status = fail(std::string("SDL_Init: ") + SDL_GetError());
        } else {
            if (SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE) == nullptr) {
                status = fail(std::string("SDL_SetVideoMode: ") + SDL_GetError());
            } else {
                status = checkSheets();
            }
            SDL_Quit();
        }
    }
    if (status == 0) std::printf("installed_files: ok\n");
    return status;
}
