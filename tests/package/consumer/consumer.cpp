// consumer.cpp - a program outside the project that uses the installed layers.
//
// Built against an installed copy of the libraries (by find_package, by
// pkg-config or as a subproject), it checks that the headers, both libraries
// and the SDL requirements arrive with the package: it writes a two-frame
// sheet, loads it through the sprite layer, draws a keyed frame, copies the
// sprite and tests a collision. Prints "consumer: ok" and exits 0, or names
// the first failed check on stderr and exits 1.
//
// Limits: needs a video driver (SDL_VIDEODRIVER=dummy is enough) and a
// writable working directory for its sheet file.
#include <cstdio>

#include "SDL.h"
#include "apstring.h"
#include "apvector.h"
#include "sprite.h"

namespace {

const int kFrame = 8;

// Frame 0: a red square on the key colour; frame 1: solid blue.
bool writeSheet(const char* path)
{
    bool written = false;
    SDL_Surface* sheet =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 2 * kFrame, kFrame, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    if (sheet != nullptr) {
        SDL_Rect all = {0, 0, (Uint16)(2 * kFrame), (Uint16)kFrame};
        SDL_Rect square = {2, 2, 4, 4};
        SDL_Rect second = {(Sint16)kFrame, 0, (Uint16)kFrame, (Uint16)kFrame};
        SDL_FillRect(sheet, &all, SDL_MapRGB(sheet->format, 255, 0, 255));
        SDL_FillRect(sheet, &square, SDL_MapRGB(sheet->format, 255, 0, 0));
        SDL_FillRect(sheet, &second, SDL_MapRGB(sheet->format, 0, 0, 255));
        written = SDL_SaveBMP(sheet, path) == 0;
        SDL_FreeSurface(sheet);
    }
    return written;
}

Uint32 screenPixel(SDL_Surface* screen, int x, int y)
{
    Uint32 value = 0;
    if (SDL_LockSurface(screen) == 0) {
        const Uint8* row = static_cast<const Uint8*>(screen->pixels) + static_cast<long>(y) * screen->pitch;
        value = reinterpret_cast<const Uint32*>(row)[x];
        SDL_UnlockSurface(screen);
    }
    return value;
}

int fail(const char* what)
{
    std::fprintf(stderr, "consumer: %s (%s)\n", what, SDL_GetError());
    return 1;
}

int check(SDL_Surface* screen)
{
    Sprite hero("consumer_sheet.bmp", kFrame, kFrame, 2);
    if (hero.image == nullptr) return fail("the sheet did not load");
    hero.setColourKey(255, 0, 255);
    hero.x = 10;
    hero.y = 10;
    hero.draw(screen, 0, 0);
    const Uint32 floor = SDL_MapRGB(screen->format, 40, 40, 40);
    if (screenPixel(screen, 10, 10) != floor) return fail("the key colour was drawn");
    if (screenPixel(screen, 13, 13) != SDL_MapRGB(screen->format, 255, 0, 0)) return fail("frame 0 was not drawn");

    Sprite twin(hero);
    twin.x = 12;
    twin.y = 12;
    if (twin.image != hero.image || twin.boxCollide(&hero) != 1 || twin.pixelCollide(&hero) != 1)
        return fail("overlapping squares do not collide");
    twin.x = 16;
    if (twin.boxCollide(&hero) != 1 || twin.pixelCollide(&hero) != 0)
        return fail("a box-only overlap counts as a pixel collision");
    twin.frame = 1;
    twin.x = 30;
    twin.y = 30;
    twin.draw(screen, 0, 0);
    if (screenPixel(screen, 30, 30) != SDL_MapRGB(screen->format, 0, 0, 255))
        return fail("the copy did not draw frame 1");

    apstring name = hero.fileName;
    apvector<int> sizes(2);
    sizes[0] = hero.imageWidth;
    sizes[1] = hero.imageHeight;
    if (name.length() != 18 || sizes[0] != 2 * kFrame || sizes[1] != kFrame) return fail("the containers disagree");
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    (void)argc;
    (void)argv;
    int status = 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "consumer: SDL_Init: %s\n", SDL_GetError());
    } else {
        SDL_Surface* screen = SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE);
        if (screen == nullptr) {
            std::fprintf(stderr, "consumer: SDL_SetVideoMode: %s\n", SDL_GetError());
        } else if (!writeSheet("consumer_sheet.bmp")) {
            std::fprintf(stderr, "consumer: SDL_SaveBMP: %s\n", SDL_GetError());
        } else {
            SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 40, 40, 40));
            status = check(screen);
        }
        SDL_Quit();
    }
    if (status == 0) std::printf("consumer: ok\n");
    return status;
}
