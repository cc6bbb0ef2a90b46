// sprite_test_support.cpp - fixtures and surface helpers for the Sprite tests.
#include "sprite_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <unistd.h>

// Gives each test its own SDL session with no visible window, and works on surfaces directly in
// memory. makeSurface allocates them, getPixel and putPixel reach a pixel through the pitch and
// the bytes per pixel, and adoptSheet hands a surface to a Sprite without going through a file.
// encodeRle and runsOnSdl2CompatLayer belong together: the second tells beforehand whether the
// first can succeed. The pixel helpers take no lock, so a surface whose pixels are null must be
// locked before they are called.
void VideoTest::SetUp()
{
    // SDL picks its video driver from the environment inside SDL_Init, so the variable has to be
    // set before that call; the final 1 replaces a value inherited from the caller's shell.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    screen = SDL_SetVideoMode(64, 64, depth(), SDL_SWSURFACE);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
    ASSERT_EQ(screen->format->BitsPerPixel, depth());
}

void VideoTest::TearDown()
{
    // SDL_Quit also frees the display surface, so screen is not passed to SDL_FreeSurface and must
    // not be used after this.
    SDL_Quit();
}

SDL_Surface* makeSurface(int width, int height, int bitsPerPixel)
{
    // Masks stay 0 for 8 bits and below, where a pixel is a palette index and no channel is cut
    // out of it.
    Uint32 r = 0;
    Uint32 g = 0;
    Uint32 b = 0;
    if (bitsPerPixel == 32 || bitsPerPixel == 24) {
        r = 0x00FF0000u;
        g = 0x0000FF00u;
        b = 0x000000FFu;
    } else if (bitsPerPixel == 16) {
        r = 0xF800u;
        g = 0x07E0u;
        b = 0x001Fu;
    } else if (bitsPerPixel == 15) {
        // Five bits a channel with the top bit of the 16 unused: red is bits 10 to 14, green 5 to
        // 9, blue 0 to 4.
        r = 0x7C00u;
        g = 0x03E0u;
        b = 0x001Fu;
    }
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bitsPerPixel, r, g, b, 0);
    if (surface != nullptr) {
        if (bitsPerPixel == 8) {
            SDL_Color ramp[256];
            for (int i = 0; i < 256; ++i) {
                ramp[i].r = (Uint8)i;
                ramp[i].g = (Uint8)i;
                ramp[i].b = (Uint8)i;
                ramp[i].unused = 0;
            }
            SDL_SetColors(surface, ramp, 0, 256);
        }
        // memset rather than fillSurface: depths below 8 bits pack several
        // pixels into a byte.
        std::memset(surface->pixels, 0, (size_t)surface->h * surface->pitch);
    } else {
        ADD_FAILURE() << "SDL_CreateRGBSurface " << bitsPerPixel << " bits: " << SDL_GetError();
    }
    return surface;
}

Uint32 getPixel(SDL_Surface* surface, int px, int py)
{
    int bytes = surface->format->BytesPerPixel;
    // Rows lie pitch bytes apart, which can be more than width times bytes because SDL pads them:
    // five 24-bit pixels take 15 bytes in a row of 16.
    const Uint8* at = (const Uint8*)surface->pixels + (long)py * surface->pitch + (long)px * bytes;
    Uint32 value = 0;
    // Goes from the highest address down, so the first byte ends in the low bits: bytes 56 34 12
    // build 0x12, 0x1234, then 0x123456.
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | at[i];
    }
    return value;
}

void putPixel(SDL_Surface* surface, int px, int py, Uint32 value)
{
    int bytes = surface->format->BytesPerPixel;
    Uint8* at = (Uint8*)surface->pixels + (long)py * surface->pitch + (long)px * bytes;
    for (int i = 0; i < bytes; ++i) {
        // Mirrors getPixel: 0x123456 in a 24-bit pixel is stored as 56, 34, 12, and bits of value
        // beyond the pixel's bytes are not written.
        at[i] = (Uint8)(value >> (8 * i));
    }
}

void fillSurface(SDL_Surface* surface, Uint32 value)
{
    for (int py = 0; py < surface->h; ++py) {
        for (int px = 0; px < surface->w; ++px) {
            putPixel(surface, px, py, value);
        }
    }
}

void adoptSheet(Sprite& sprite, SDL_Surface* surface, int frameWidth, int frameHeight, int frameCount)
{
    // The sprite should hold no sheet yet, because image is overwritten without being freed;
    // surface must not be null, as its size is read below.
    sprite.image = surface;
    sprite.ownsImage = 1;
    sprite.imageWidth = surface->w;
    sprite.imageHeight = surface->h;
    sprite.frameWidth = frameWidth;
    sprite.frameHeight = frameHeight;
    sprite.frameCount = frameCount;
    sprite.sheetFrames = frameCount;
}

bool encodeRle(SDL_Surface* surface, Uint32 key)
{
    bool encoded = false;
    if (SDL_SetColorKey(surface, SDL_SRCCOLORKEY | SDL_RLEACCEL, key) == 0) {
        SDL_Surface* scratch = SDL_ConvertSurface(surface, surface->format, SDL_SWSURFACE);
        if (scratch != nullptr) {
            SDL_BlitSurface(surface, nullptr, scratch, nullptr);
            SDL_FreeSurface(scratch);
            // SDL's encoder frees a software surface's pixels and marks it as needing a lock, so
            // both signs are asked for; a failed key or scratch copy leaves the result false.
            encoded = surface->pixels == nullptr && SDL_MUSTLOCK(surface);
        }
    }
    return encoded;
}

bool runsOnSdl2CompatLayer()
{
    const SDL_version* linked = SDL_Linked_Version();
    return linked->major == 1 && linked->minor == 2 && linked->patch >= 50;
}

const char* const NO_ENCODED_SURFACES =
    "SDL 1.2 over SDL 2 keeps a keyed surface's pixels readable and SDL_MUSTLOCK false: "
    "it has no run-length-encoded sheet to read";

std::string writeTempBmp(SDL_Surface* surface, const std::string& tag)
{
    std::ostringstream name;
    // TempDir() ends with a separator already. The same tag used twice in one process gives the
    // same path, so the second picture replaces the first.
    name << ::testing::TempDir() << "sprite_" << tag << "_" << getpid() << ".bmp";
    std::string path = name.str();
    if (SDL_SaveBMP(surface, path.c_str()) != 0) {
        ADD_FAILURE() << "SDL_SaveBMP " << path << ": " << SDL_GetError();
    }
    return path;
}

std::string describeFields(const Sprite& s)
{
    std::ostringstream out;
    // 17 significant digits tell any two different doubles apart; with the default of 6, 1.0000001
    // and 1.0 would both print as 1.
    out.precision(17);
    // The two surfaces appear as addresses: a swapped surface shows up in a comparison, changed
    // pixels inside the same one do not.
    out << "x " << s.x << "\ny " << s.y << "\nreserved1 " << s.reserved1 << "\ndestX " << s.destX << "\ndestY "
        << s.destY << "\nspeed " << s.speed << "\nreserved2 " << s.reserved2 << "\nreserved3 " << s.reserved3
        << "\nframe " << s.frame << "\nframesPerDirection " << s.framesPerDirection << "\nframeCount " << s.frameCount
        << "\nreserved4 " << s.reserved4 << "\nreserved5 " << s.reserved5 << "\nreserved6 " << s.reserved6
        << "\nreserved7 " << s.reserved7 << "\nheading " << s.heading << "\nshadowEnabled " << s.shadowEnabled
        << "\nimage " << (const void*)s.image << "\nshadowImage " << (const void*)s.shadowImage << "\nimageWidth "
        << s.imageWidth << "\nimageHeight " << s.imageHeight << "\nframeWidth " << s.frameWidth << "\nframeHeight "
        << s.frameHeight << "\nsheetFrames " << s.sheetFrames << "\nreserved8 " << s.reserved8 << "\nreserved9 "
        << s.reserved9 << "\nmoveAngle " << s.moveAngle << "\nreservedFlag " << s.reservedFlag << "\nreserved10 "
        << s.reserved10 << "\nreserved11 " << s.reserved11 << "\nreserved12 " << s.reserved12 << "\nreserved13 "
        << s.reserved13 << "\nshadowOffsetX " << s.shadowOffsetX << "\nshadowOffsetY " << s.shadowOffsetY
        << "\nshadowColour " << s.shadowColour << "\nshadowAlpha " << s.shadowAlpha << "\nreserved14 " << s.reserved14
        << "\ncolourKey " << s.colourKey << "\nreserved15 " << s.reserved15 << "\nreserved16 " << s.reserved16
        << "\nownsImage " << s.ownsImage << "\n";
    return out.str();
}
