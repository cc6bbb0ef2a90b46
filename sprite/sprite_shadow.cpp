// sprite_shadow.cpp - Sprite colour keys and the translucent drop shadow.
#include "sprite.h"
#include "sprite_pixels.h"

using sprite_pixels::SurfaceLock;

namespace {

// Writes the silhouette of `sheet` into `shadow`: key pixels keep the key,
// every other pixel becomes `colour`. Both surfaces have `bytes` bytes per
// pixel; only the area they share is visited, so a shadow left from an
// earlier, smaller sheet is never overrun. Returns false when a surface could
// not be locked, with nothing written.
bool fillSilhouette(SDL_Surface* sheet, SDL_Surface* shadow, int bytes, Uint32 key, Uint32 colour)
{
    bool done = false;
    SurfaceLock sheetLock(sheet);
    SurfaceLock shadowLock(shadow);
    if (sheetLock.held() && shadowLock.held()) {
        Uint32 mask = sprite_pixels::maskForBytes(bytes);
        Uint32 partKey = key & mask;
        Uint32 partColour = colour & mask;
        int width = sheet->w < shadow->w ? sheet->w : shadow->w;
        int height = sheet->h < shadow->h ? sheet->h : shadow->h;
        for (int row = 0; row < height; ++row) {
            const Uint8* from = sprite_pixels::pixelAt(sheet, 0, row, bytes);
            Uint8* to = sprite_pixels::pixelAt(shadow, 0, row, bytes);
            for (int col = 0; col < width; ++col) {
                Uint32 value = sprite_pixels::readPixel(from, bytes);
                sprite_pixels::writePixel(to, bytes, value == partKey ? partKey : partColour);
                from += bytes;
                to += bytes;
            }
        }
        done = true;
    }
    return done;
}

// Gives an 8-bit shadow the sheet's palette, so the grey index shows as the
// grey the sheet's palette maps it to rather than an entry of a blank palette.
void sharePalette(SDL_Surface* sheet, SDL_Surface* shadow)
{
    SDL_Palette* palette = sheet->format->palette;
    if (palette != nullptr && shadow->format->palette != nullptr) {
        // A palette SDL could not take only dulls the shadow's grey; the
        // shadow itself is still sound, so the result is not acted on.
        SDL_SetColors(shadow, palette->colors, 0, palette->ncolors);
    }
}

// Bytes per pixel of a sheet whose pixels the shadow passes can read, else 0.
int shadowBytes(const SDL_Surface* sheet, const SDL_Surface* shadow)
{
    int bytes = sprite_pixels::bytesForDepth(sheet->format->BitsPerPixel);
    if (shadow->format->BitsPerPixel != sheet->format->BitsPerPixel) {
        bytes = 0;
    }
    return bytes;
}

}  // namespace

// ---- Colour key ------------------------------------------------------------

void Sprite::setColourKey(Uint8 r, Uint8 g, Uint8 b)
{
    if (image != nullptr) {
        colourKey = SDL_MapRGB(image->format, r, g, b);
        // SDL 1.2 only fails here for a null surface, which cannot reach it.
        SDL_SetColorKey(image, SDL_SRCCOLORKEY, colourKey);
    }
}

void Sprite::setColourKeyFromFirstPixel()
{
    if (image != nullptr) {
        int bytes = sprite_pixels::bytesForDepth(image->format->BitsPerPixel);
        bool found = false;
        Uint32 first = 0;
        if (bytes > 0 && image->w > 0 && image->h > 0) {
            SurfaceLock lock(image);
            if (lock.held()) {
                first = sprite_pixels::readPixel(sprite_pixels::pixelAt(image, 0, 0, bytes), bytes);
                found = true;
            }
        }
        if (found) {
            colourKey = first;
            SDL_SetColorKey(image, SDL_SRCCOLORKEY, colourKey);
        }
    }
}

// ---- Shadow ----------------------------------------------------------------

int Sprite::makeShadow(int offsetX, int offsetY, Uint8 grey, int alpha)
{
    int result = 0;
    if (image != nullptr) {
        if (shadowImage != nullptr) {
            SDL_FreeSurface(shadowImage);
        }
        SDL_PixelFormat* format = image->format;
        shadowImage = SDL_CreateRGBSurface(SDL_HWSURFACE, image->w, image->h, format->BitsPerPixel, format->Rmask,
                                           format->Gmask, format->Bmask, format->Amask);
        if (shadowImage != nullptr) {
            shadowColour = SDL_MapRGB(format, grey, grey, grey);
            int bytes = shadowBytes(image, shadowImage);
            if (bytes > 0) {
                sharePalette(image, shadowImage);
                if (fillSilhouette(image, shadowImage, bytes, colourKey, shadowColour)) {
                    shadowAlpha = alpha;
                    SDL_SetAlpha(shadowImage, SDL_SRCALPHA, (Uint8)(alpha & 0xFF));
                    shadowOffsetX = offsetX;
                    shadowOffsetY = offsetY;
                    SDL_SetColorKey(shadowImage, SDL_SRCCOLORKEY, colourKey);
                    shadowEnabled = 1;
                    result = 1;
                }
            }
        }
    }
    return result;
}

void Sprite::recolourShadow(Uint8 grey, int alpha)
{
    if (image != nullptr && shadowImage != nullptr) {
        shadowColour = SDL_MapRGB(image->format, grey, grey, grey);
        int bytes = shadowBytes(image, shadowImage);
        if (bytes > 0) {
            fillSilhouette(image, shadowImage, bytes, colourKey, shadowColour);
        }
        shadowAlpha = alpha;
        SDL_SetAlpha(shadowImage, SDL_SRCALPHA, (Uint8)(alpha & 0xFF));
    }
}

void Sprite::setShadowOffset(int offsetX, int offsetY)
{
    shadowOffsetX = offsetX;
    shadowOffsetY = offsetY;
}
