// sprite_pixels.h - pixel addressing shared by the Sprite implementation files.
//
// Private to sprite/: turning double positions into whole pixels, reading and
// writing one pixel of a surface at any supported depth, and locking a surface
// around direct pixel access.
//
// Usage:
//     SurfaceLock lock(sheet);                      // locks if SDL_MUSTLOCK says so
//     if (lock.held()) {
//         Uint32 first = readPixel(pixelAt(sheet, 0, 0), bytesPerPixel(sheet));
//     }                                             // unlocked when `lock` ends
//
// Limits: 1 to 4 bytes per pixel; 24-bit pixels are three bytes, lowest-order
// byte first. Callers check coordinates; nothing here does.
#ifndef MAZE_SPRITE_PIXELS_H
#define MAZE_SPRITE_PIXELS_H

#include <cmath>
#include <cstring>

#include "SDL.h"

namespace sprite_pixels {

// The double truncated toward zero; values beyond the int range give the
// nearest int and NaN gives 0, where a plain cast would be undefined.
inline int truncToPixel(double value)
{
    int result = 0;
    if (value >= 2147483647.0) {
        result = 2147483647;
    } else if (value <= -2147483648.0) {
        result = -2147483647 - 1;
    } else if (!std::isnan(value)) {
        result = (int)value;
    }
    return result;
}

// Bytes per pixel for the depths whose pixels are read directly: 8 gives 1,
// 16 gives 2, 24 gives 3, 32 gives 4; every other depth (15 included) gives 0.
inline int bytesForDepth(int bitsPerPixel)
{
    int bytes = 0;
    if (bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32) {
        bytes = bitsPerPixel / 8;
    }
    return bytes;
}

// The pixel value bits of a depth of `bytes` bytes: the part of a key or a
// colour that is compared and written.
inline Uint32 maskForBytes(int bytes)
{
    return bytes >= 4 ? 0xFFFFFFFFu : ((Uint32)1 << (8 * bytes)) - 1u;
}

// Address of pixel (px, py); every surface is addressed with its own pitch.
inline Uint8* pixelAt(SDL_Surface* surface, int px, int py, int bytes)
{
    return (Uint8*)surface->pixels + (long)py * surface->pitch + (long)px * bytes;
}

// One pixel as an unsigned value: 1, 2 and 4 bytes in the machine's order,
// 3 bytes lowest-order first. memcpy keeps unaligned rows well defined.
inline Uint32 readPixel(const Uint8* at, int bytes)
{
    Uint32 value = 0;
    if (bytes == 1) {
        value = at[0];
    } else if (bytes == 2) {
        Uint16 v16;
        std::memcpy(&v16, at, 2);
        value = v16;
    } else if (bytes == 3) {
        value = (Uint32)at[0] | ((Uint32)at[1] << 8) | ((Uint32)at[2] << 16);
    } else if (bytes == 4) {
        std::memcpy(&value, at, 4);
    }
    return value;
}

// Writes exactly `bytes` bytes of value, in the order readPixel() reads them.
inline void writePixel(Uint8* at, int bytes, Uint32 value)
{
    if (bytes == 1) {
        at[0] = (Uint8)value;
    } else if (bytes == 2) {
        Uint16 v16 = (Uint16)value;
        std::memcpy(at, &v16, 2);
    } else if (bytes == 3) {
        at[0] = (Uint8)value;
        at[1] = (Uint8)(value >> 8);
        at[2] = (Uint8)(value >> 16);
    } else if (bytes == 4) {
        std::memcpy(at, &value, 4);
    }
}

// Locks a surface for the lifetime of the object when SDL_MUSTLOCK asks for it
// (an RLE-accelerated sheet keeps no plain pixels until it is locked).
class SurfaceLock {
public:
    explicit SurfaceLock(SDL_Surface* surface) : surface_(surface), locked_(false), held_(false)
    {
        if (surface_ != nullptr) {
            if (SDL_MUSTLOCK(surface_)) {
                locked_ = SDL_LockSurface(surface_) == 0;
                held_ = locked_;
            } else {
                held_ = true;
            }
        }
    }
    ~SurfaceLock()
    {
        if (locked_) {
            SDL_UnlockSurface(surface_);
        }
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

    // True when the surface's pixels may be read and written now.
    bool held() const { return held_; }

private:
    SDL_Surface* surface_;
    bool locked_;
    bool held_;
};

}  // namespace sprite_pixels

#endif  // MAZE_SPRITE_PIXELS_H
