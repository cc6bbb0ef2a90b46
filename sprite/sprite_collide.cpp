// sprite_collide.cpp - Sprite collision: frame boxes and pixel-exact overlap.
#include "sprite.h"
#include "sprite_pixels.h"
#include "sprite_sdl.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A sprite's frame box on screen: right and bottom are the first column and
// row after it. Wide integers keep far positions from overflowing.
struct Box {
    long long left;
    long long top;
    long long right;
    long long bottom;
};

Box screenBox(const Sprite& sprite)
{
    Box box{};
    box.left = sprite_pixels::truncToPixel(sprite.x);
    box.top = sprite_pixels::truncToPixel(sprite.y);
    box.right = box.left + sprite.frameWidth;
    box.bottom = box.top + sprite.frameHeight;
    return box;
}

// Inclusive on every side: boxes that only share an edge meet.
bool boxesMeet(const Box& a, const Box& b)
{
    return !(a.top > b.bottom || a.bottom < b.top || a.right < b.left || a.left > b.right);
}

// Where a sprite's current frame lies in its sheet, and the screen area
// covered by the part of that cell that is inside the sheet.
struct FrameArea {
    long long cellX;  // cell origin in the sheet
    long long cellY;
    Box visible;  // screen box of the cell's in-sheet part
};

FrameArea frameArea(const Sprite& sprite)
{
    int framesPerRow = sprite.imageWidth / sprite.frameWidth;
    FrameArea area{};
    area.cellX = (long long)(sprite.frame % framesPerRow) * sprite.frameWidth;
    area.cellY = (long long)(sprite.frame / framesPerRow) * sprite.frameHeight;
    long long inLeft = area.cellX < 0 ? 0 : area.cellX;
    long long inTop = area.cellY < 0 ? 0 : area.cellY;
    long long inRight = area.cellX + sprite.frameWidth;
    long long inBottom = area.cellY + sprite.frameHeight;
    if (inRight > sprite.image->w) {
        inRight = sprite.image->w;
    }
    if (inBottom > sprite.image->h) {
        inBottom = sprite.image->h;
    }
    Box box = screenBox(sprite);
    area.visible.left = box.left + (inLeft - area.cellX);
    area.visible.top = box.top + (inTop - area.cellY);
    area.visible.right = box.left + (inRight - area.cellX);
    area.visible.bottom = box.top + (inBottom - area.cellY);
    return area;
}

// A frame the pixel test can address: a sheet and a frame size that gives at
// least one frame per row.
bool hasFrames(const Sprite& sprite)
{
    return sprite.image != nullptr && sprite.frameWidth > 0 && sprite.frameHeight > 0 &&
           sprite.frameWidth <= sprite.imageWidth;
}

// Bytes per pixel for the depths the pixel test reads, 15 bits included.
int collideBytes(int bitsPerPixel)
{
    int bytes = 0;
    if (bitsPerPixel == 8) {
        bytes = 1;
    } else if (bitsPerPixel == 15 || bitsPerPixel == 16) {
        bytes = 2;
    } else if (bitsPerPixel == 24) {
        bytes = 3;
    } else if (bitsPerPixel == 32) {
        bytes = 4;
    }
    return bytes;
}

template <int Bytes>
inline Uint32 readAt(const Uint8* at)
{
    Uint32 value;
    if constexpr (Bytes == 1) {
        value = at[0];
    } else if constexpr (Bytes == 2) {
        Uint16 v16;
        std::memcpy(&v16, at, 2);
        value = v16;
    } else if constexpr (Bytes == 3) {
        value = (Uint32)at[0] | ((Uint32)at[1] << 8) | ((Uint32)at[2] << 16);
    } else {
        std::memcpy(&value, at, 4);
    }
    return value;
}

// The first column at or after `c` of a 32-bit overlap row where both pixels
// differ from their keys, looked for four columns at a time; w (no hit) or
// the start of the first group of four holding a hit, which the caller's
// pixel loop then pins down. Without SSE2 it returns c and leaves the whole
// row to that loop.
inline int skipKeyedGroups(const Uint8* a, Uint32 keyA, const Uint8* b, Uint32 keyB, int c, int w)
{
#if defined(__SSE2__)
    const __m128i keysA = _mm_set1_epi32((int)keyA);
    const __m128i keysB = _mm_set1_epi32((int)keyB);
    bool hit = false;
    while (!hit && c + 4 <= w) {
        __m128i pixelsA = _mm_loadu_si128((const __m128i*)(a + (long)c * 4));
        __m128i pixelsB = _mm_loadu_si128((const __m128i*)(b + (long)c * 4));
        // A lane is keyed when either pixel equals its key; a hit is a lane
        // that is not.
        __m128i keyed = _mm_or_si128(_mm_cmpeq_epi32(pixelsA, keysA), _mm_cmpeq_epi32(pixelsB, keysB));
        hit = _mm_movemask_epi8(keyed) != 0xFFFF;
        if (!hit) {
            c += 4;
        }
    }
#else
    (void)a;
    (void)keyA;
    (void)b;
    (void)keyB;
    (void)w;
#endif
    return c;
}

// Scans the w by h overlap row by row, left to right, and stops at the first
// position where both pixels differ from their keys.
template <int Bytes>
int scanOverlap(const Uint8* rowA, int pitchA, Uint32 keyA, const Uint8* rowB, int pitchB, Uint32 keyB, int w, int h)
{
    int hit = 0;
    for (int r = 0; r < h && hit == 0; ++r) {
        int c = 0;
        if constexpr (Bytes == 4) {
            c = skipKeyedGroups(rowA, keyA, rowB, keyB, 0, w);
        }
        for (; c < w; ++c) {
            const long at = (long)c * Bytes;
            if (readAt<Bytes>(rowA + at) != keyA && readAt<Bytes>(rowB + at) != keyB) {
                hit = 1;
                break;
            }
        }
        rowA += pitchA;
        rowB += pitchB;
    }
    return hit;
}

int scanBytes(int bytes, const Uint8* rowA, int pitchA, Uint32 keyA, const Uint8* rowB, int pitchB, Uint32 keyB, int w,
              int h)
{
    int hit = 0;
    if (bytes == 1) {
        hit = scanOverlap<1>(rowA, pitchA, keyA & 0xFFu, rowB, pitchB, keyB & 0xFFu, w, h);
    } else if (bytes == 2) {
        hit = scanOverlap<2>(rowA, pitchA, keyA & 0xFFFFu, rowB, pitchB, keyB & 0xFFFFu, w, h);
    } else if (bytes == 3) {
        hit = scanOverlap<3>(rowA, pitchA, keyA, rowB, pitchB, keyB, w, h);
    } else if (bytes == 4) {
        hit = scanOverlap<4>(rowA, pitchA, keyA, rowB, pitchB, keyB, w, h);
    }
    return hit;
}

}  // namespace

int Sprite::boxCollide(const Sprite* other) const
{
    int result = 0;
    if (other != nullptr && other != this && boxesMeet(screenBox(*this), screenBox(*other))) {
        result = 1;
    }
    return result;
}

int Sprite::pixelCollide(const Sprite* other) const
{
    int result = 0;
    if (other != nullptr && other != this && boxesMeet(screenBox(*this), screenBox(*other)) && hasFrames(*this) &&
        hasFrames(*other)) {
        // A is the left-hand sprite; at equal x the argument takes that part.
        const Sprite& a = other->x > x ? *this : *other;
        const Sprite& b = other->x > x ? *other : *this;
        SDL_Surface* sheetA = a.image;
        SDL_Surface* sheetB = b.image;
        int bytes = collideBytes(sheetA->format->BitsPerPixel);
        FrameArea areaA = frameArea(a);
        FrameArea areaB = frameArea(b);
        Box boxA = screenBox(a);
        Box boxB = screenBox(b);
        long long left = areaA.visible.left > areaB.visible.left ? areaA.visible.left : areaB.visible.left;
        long long top = areaA.visible.top > areaB.visible.top ? areaA.visible.top : areaB.visible.top;
        long long right = areaA.visible.right < areaB.visible.right ? areaA.visible.right : areaB.visible.right;
        long long bottom = areaA.visible.bottom < areaB.visible.bottom ? areaA.visible.bottom : areaB.visible.bottom;
        if (bytes > 0 && sheetB->format->BitsPerPixel == sheetA->format->BitsPerPixel && right > left && bottom > top) {
            bool shared = sheetA == sheetB;
            bool lockedA = SDL_LockSurface(sheetA) == 0;
            bool lockedB = lockedA && (shared || SDL_LockSurface(sheetB) == 0);
            if (lockedB) {
                const Uint8* startA = sprite_pixels::pixelAt(sheetA, (int)(left - boxA.left + areaA.cellX),
                                                             (int)(top - boxA.top + areaA.cellY), bytes);
                const Uint8* startB = sprite_pixels::pixelAt(sheetB, (int)(left - boxB.left + areaB.cellX),
                                                             (int)(top - boxB.top + areaB.cellY), bytes);
                result = scanBytes(bytes, startA, sheetA->pitch, sprite_sdl::colourKeyOf(sheetA), startB, sheetB->pitch,
                                   sprite_sdl::colourKeyOf(sheetB), (int)(right - left), (int)(bottom - top));
            }
            if (lockedA) {
                SDL_UnlockSurface(sheetA);
            }
            if (lockedB && !shared) {
                SDL_UnlockSurface(sheetB);
            }
        }
    }
    return result;
}
