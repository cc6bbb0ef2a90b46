// sprite_model.cpp - models of the sprite's collision tests and drawing.
#include "sprite_model.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"

namespace {

// Bytes per pixel as the pixel test reads them; 0 for a depth it refuses.
int modelBytes(int bitsPerPixel)
{
    // A 15-bit pixel occupies two bytes, like a 16-bit one. Any other depth keeps 0, which makes
    // modelPixelCollide answer 0 without reading pixels.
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

Uint32 valueMask(int bytes)
{
    // Four bytes need their own case, because shifting a 32-bit value by 32 is undefined. Two
    // bytes give 0x10000 - 1 = 0xFFFF.
    return bytes >= 4 ? 0xFFFFFFFFu : ((Uint32)1 << (8 * bytes)) - 1u;
}

// Pixel (x, y) of locked or unlockable pixels, byte by byte, lowest first
// (this is the little-endian order the project runs on).
Uint32 readAt(const Uint8* pixels, int pitch, int bytes, long long x, long long y)
{
    const Uint8* at = pixels + y * pitch + x * bytes;
    Uint32 value = 0;
    // Goes from the highest byte down: the bytes 0x34, 0x12 give 0x12, then 0x1234.
    for (int i = bytes - 1; i >= 0; i--) value = (value << 8) | at[i];
    return value;
}

// Holds a surface's pixels readable for the scope.
class PixelAccess {
public:
    explicit PixelAccess(SDL_Surface* surface) : target(surface), locked(false)
    {
        // Only surfaces that SDL says need it are locked, such as RLE-encoded ones; locked records
        // this so that the destructor undoes exactly this one lock.
        if (SDL_MUSTLOCK(target)) {
            locked = SDL_LockSurface(target) == 0;
            fuzzCheck(locked, "a sheet can be locked for the model");
        }
    }
    ~PixelAccess()
    {
        if (locked) SDL_UnlockSurface(target);
    }
    PixelAccess(const PixelAccess&) = delete;
    PixelAccess& operator=(const PixelAccess&) = delete;
    const Uint8* pixels() const { return (const Uint8*)target->pixels; }

private:
    SDL_Surface* target;
    bool locked;
};

// Guards cellOrigin: a positive frame width no larger than the sheet's makes perRow at least 1, so
// its division and remainder are defined. A frame taller than the sheet still passes.
bool hasModelFrames(const Sprite& sprite)
{
    return sprite.image != nullptr && sprite.frameWidth > 0 && sprite.frameHeight > 0 &&
           sprite.frameWidth <= sprite.imageWidth;
}

// Where the current frame's cell starts in the sheet.
void cellOrigin(const Sprite& sprite, long long& cellX, long long& cellY)
{
    // Frames run left to right, then down. With imageWidth 40 and frameWidth 8 there are 5 per
    // row, so frame 7 starts at x = 16, one frameHeight down. Frame -1 gives x = -8, off the
    // sheet. The products are long long because huge frames would overflow int.
    long long perRow = sprite.imageWidth / sprite.frameWidth;
    cellX = (sprite.frame % perRow) * (long long)sprite.frameWidth;
    cellY = (sprite.frame / perRow) * (long long)sprite.frameHeight;
}

// Is screen pixel (sx, sy) covered by a non-key pixel of the sprite's frame?
bool opaqueAt(const Sprite& sprite, const Uint8* pixels, long long sx, long long sy)
{
    long long left = modelPixel(sprite.x);
    long long top = modelPixel(sprite.y);
    bool opaque = false;
    // The right and bottom edges are excluded, so a frame of width 8 at 0 covers 0 to 7.
    if (sx >= left && sx < left + sprite.frameWidth && sy >= top && sy < top + sprite.frameHeight) {
        long long cellX = 0;
        long long cellY = 0;
        cellOrigin(sprite, cellX, cellY);
        long long px = cellX + (sx - left);
        long long py = cellY + (sy - top);
        SDL_Surface* sheet = sprite.image;
        // Parts of the frame that hang off the sheet count as not opaque, which also keeps readAt
        // inside the pixel buffer.
        if (px >= 0 && py >= 0 && px < sheet->w && py < sheet->h) {
            // The low 8 or 16 bits of the key; at 24 and 32 bits all of it.
            int bytes = modelBytes(sheet->format->BitsPerPixel);
            Uint32 key = bytes <= 2 ? sheet->format->colorkey & valueMask(bytes) : sheet->format->colorkey;
            // The key is compared whether or not SDL_SRCCOLORKEY is set, unlike in
            // checkDrawChanges, which asks for the flag.
            opaque = readAt(pixels, sheet->pitch, bytes, px, py) != key;
        }
    }
    return opaque;
}

bool sameFormat(const SDL_Surface* a, const SDL_Surface* b)
{
    const SDL_PixelFormat* fa = a->format;
    const SDL_PixelFormat* fb = b->format;
    bool same = fa->BitsPerPixel == fb->BitsPerPixel && fa->Rmask == fb->Rmask && fa->Gmask == fb->Gmask &&
                fa->Bmask == fb->Bmask && fa->Amask == fb->Amask;
    // At 8 bits a pixel is only an index, so equal formats also need equal palettes. The colour
    // counts are compared first, so memcmp stays within both arrays.
    if (same && fa->BitsPerPixel == 8) {
        same = fa->palette != nullptr && fb->palette != nullptr && fa->palette->ncolors == fb->palette->ncolors &&
               std::memcmp(fa->palette->colors, fb->palette->colors,
                           sizeof(SDL_Color) * (std::size_t)fa->palette->ncolors) == 0;
    }
    return same;
}

struct WideRect {
    long long x, y, w, h;
    bool holds(long long px, long long py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

}  // namespace

long long modelPixel(double value)
{
    long long pixel = 0;
    // NaN must be caught before the cast, which is undefined for it and for values outside the
    // range of long long. Others are clamped to the int range and cut toward zero: -2.7 gives -2,
    // and infinity gives 2147483647.
    if (std::isnan(value)) {
        pixel = 0;
    } else if (value >= 2147483647.0) {
        pixel = 2147483647LL;
    } else if (value <= -2147483648.0) {
        pixel = -2147483648LL;
    } else {
        pixel = (long long)std::trunc(value);
    }
    return pixel;
}

int modelBoxCollide(const Sprite& a, const Sprite& b)
{
    long long leftA = modelPixel(a.x);
    long long topA = modelPixel(a.y);
    long long leftB = modelPixel(b.x);
    long long topB = modelPixel(b.y);
    // The comparisons are strict, so boxes that merely touch collide: with A at 0, width 8, and B
    // at 8, 8 < 8 is false. The pixel test excludes that edge and can still answer 0. A sprite
    // never collides with itself.
    bool apart = topA > topB + b.frameHeight || topA + a.frameHeight < topB || leftA + a.frameWidth < leftB ||
                 leftA > leftB + b.frameWidth;
    return (&a != &b && !apart) ? 1 : 0;
}

int modelPixelCollide(const Sprite& a, const Sprite& b)
{
    int hit = 0;
    // Sprites without a usable frame, or with sheets of different or refused depths, give 0 before
    // any sheet is locked.
    if (&a != &b && hasModelFrames(a) && hasModelFrames(b) &&
        a.image->format->BitsPerPixel == b.image->format->BitsPerPixel &&
        modelBytes(a.image->format->BitsPerPixel) > 0) {
        // Two accesses to one shared sheet would lock it twice, which SDL
        // counts; the pixels are the same either way.
        PixelAccess accessA(a.image);
        PixelAccess* accessB = a.image == b.image ? nullptr : new PixelAccess(b.image);
        const Uint8* pixelsB = accessB == nullptr ? accessA.pixels() : accessB->pixels();
        long long leftA = modelPixel(a.x);
        long long topA = modelPixel(a.y);
        long long cellX = 0;
        long long cellY = 0;
        cellOrigin(a, cellX, cellY);
        // Scans the whole of a's sheet, not just the frame, and leaves the selection to opaqueAt,
        // which rejects screen points outside a's rectangle. It stops at the first shared opaque
        // pixel.
        for (int py = 0; py < a.image->h && hit == 0; py++) {
            for (int px = 0; px < a.image->w && hit == 0; px++) {
                // The reverse of the mapping in opaqueAt: with leftA 100 and cellX 16, sheet
                // column 18 lies at screen x = 102.
                long long sx = leftA + (px - cellX);
                long long sy = topA + (py - cellY);
                if (opaqueAt(a, accessA.pixels(), sx, sy) && opaqueAt(b, pixelsB, sx, sy)) hit = 1;
            }
        }
        // Null when both sprites share one sheet, where delete does nothing.
        delete accessB;
    }
    return hit;
}

SurfacePixels copyPixels(SDL_Surface* surface)
{
    PixelAccess access(surface);
    SurfacePixels copy;
    copy.w = surface->w;
    copy.h = surface->h;
    copy.pitch = surface->pitch;
    // Copies whole rows including any padding after the pixels, so readAt can use the same pitch
    // on the copy.
    copy.bytes.assign(access.pixels(), access.pixels() + (std::size_t)surface->pitch * surface->h);
    return copy;
}

void checkDrawChanges(const Sprite& sprite, SDL_Surface* target, int offsetX, int offsetY, const SurfacePixels& before)
{
    // A negative view offset counts as 0. With offsetX 17 a sprite at x = 20 is expected at 3 on
    // the target; with -5 it is expected at 20.
    long long viewX = offsetX < 0 ? 0 : offsetX;
    long long viewY = offsetY < 0 ? 0 : offsetY;
    WideRect frame = {modelPixel(sprite.x) - viewX, modelPixel(sprite.y) - viewY, sprite.frameWidth,
                      sprite.frameHeight};
    WideRect shadow = {frame.x + sprite.shadowOffsetX, frame.y + sprite.shadowOffsetY, frame.w, frame.h};
    bool drawn = hasModelFrames(sprite);
    bool shadowDrawn = drawn && sprite.shadowEnabled == 1 && sprite.shadowImage != nullptr;
    // Exact colours can be predicted only without a shadow, without alpha blending and with
    // identical formats. Otherwise pixels inside the rectangles go unchecked, and only those
    // outside must stay the same.
    bool exact = drawn && !shadowDrawn && sameFormat(sprite.image, target) && (sprite.image->flags & SDL_SRCALPHA) == 0;
    int bytes = target->format->BytesPerPixel;
    PixelAccess access(target);
    long long cellX = 0;
    long long cellY = 0;
    if (drawn) cellOrigin(sprite, cellX, cellY);
    // Made only for the exact case, the one branch that reads the sheet; it holds the sheet's lock
    // until the delete after the loops.
    PixelAccess* sheetAccess = exact ? new PixelAccess(sprite.image) : nullptr;
    for (int y = 0; y < target->h; y++) {
        for (int x = 0; x < target->w; x++) {
            Uint32 now = readAt(access.pixels(), target->pitch, bytes, x, y);
            Uint32 was = readAt(before.bytes.data(), before.pitch, bytes, x, y);
            bool mayChange = drawn && (frame.holds(x, y) || (shadowDrawn && shadow.holds(x, y)));
            if (!mayChange) {
                fuzzCheck(now == was, "a draw changes nothing outside its rectangles");
            } else if (exact) {
                long long px = cellX + (x - frame.x);
                long long py = cellY + (y - frame.y);
                // Where the frame reaches beyond the sheet there is nothing to draw, so the old
                // pixel must remain.
                Uint32 expected = was;
                const SDL_Surface* sheet = sprite.image;
                if (px >= 0 && py >= 0 && px < sheet->w && py < sheet->h) {
                    Uint32 value = readAt(sheetAccess->pixels(), sheet->pitch, bytes, px, py);
                    // A key pixel is transparent only if the sheet has its colour key switched on;
                    // the key is cut to the pixel's size before comparing.
                    bool keyed =
                        (sheet->flags & SDL_SRCCOLORKEY) != 0 && value == (sheet->format->colorkey & valueMask(bytes));
                    expected = keyed ? was : value;
                }
                fuzzCheck(now == expected, "a draw shows the frame's pixels in its rectangle");
            }
        }
    }
    delete sheetAccess;
}

namespace {

template <typename T>
void appendBytes(std::string& out, const T& value)
{
    // No separators are needed, since each field has a fixed size and so sits at the same offset
    // in every string.
    out.append((const char*)&value, sizeof value);  // NOLINT(bugprone-sizeof-expression): a pointer field's own bytes
}

}  // namespace

// Raw bytes rather than text: NaN positions compare by their bits, and the
// check runs for every collision test.
std::string fieldsOf(const Sprite& s)
{
    std::string out;
    appendBytes(out, s.x);
    appendBytes(out, s.y);
    appendBytes(out, s.reserved1);
    appendBytes(out, s.destX);
    appendBytes(out, s.destY);
    appendBytes(out, s.speed);
    appendBytes(out, s.reserved2);
    appendBytes(out, s.reserved3);
    appendBytes(out, s.frame);
    appendBytes(out, s.framesPerDirection);
    appendBytes(out, s.frameCount);
    appendBytes(out, s.reserved4);
    appendBytes(out, s.reserved5);
    appendBytes(out, s.reserved6);
    appendBytes(out, s.reserved7);
    appendBytes(out, s.heading);
    appendBytes(out, s.shadowEnabled);
    // Only the address goes in, so a swapped sheet shows up as a difference but changed pixels
    // inside the same sheet do not.
    appendBytes(out, (std::uintptr_t)s.image);
    appendBytes(out, (std::uintptr_t)s.shadowImage);
    appendBytes(out, s.imageWidth);
    appendBytes(out, s.imageHeight);
    appendBytes(out, s.frameWidth);
    appendBytes(out, s.frameHeight);
    appendBytes(out, s.sheetFrames);
    appendBytes(out, s.reserved8);
    appendBytes(out, s.reserved9);
    appendBytes(out, s.moveAngle);
    appendBytes(out, s.reservedFlag);
    appendBytes(out, s.reserved10);
    appendBytes(out, s.reserved11);
    appendBytes(out, s.reserved12);
    appendBytes(out, s.reserved13);
    appendBytes(out, s.shadowOffsetX);
    appendBytes(out, s.shadowOffsetY);
    appendBytes(out, s.shadowColour);
    appendBytes(out, s.shadowAlpha);
    appendBytes(out, s.reserved14);
    appendBytes(out, s.colourKey);
    appendBytes(out, s.reserved15);
    appendBytes(out, s.reserved16);
    appendBytes(out, s.ownsImage);
    return out;
}

void checkUnlocked(const SDL_Surface* surface)
{
    // Null passes, because a sprite may have no sheet or no shadow.
    fuzzCheck(surface == nullptr || surface->locked == 0, "no surface is left locked");
}
