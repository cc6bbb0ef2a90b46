// sprite_draw.cpp - Sprite drawing: the current frame, and its shadow, onto a surface.
#include "sprite.h"
#include "sprite_clip.h"
#include "sprite_pixels.h"

namespace {

// A rectangle in wide integers: positions of far sprites and cells of large
// frame numbers do not fit SDL_Rect's 16-bit fields until they are clipped.
struct WideRect {
    long long x;
    long long y;
    long long w;
    long long h;
};

// Narrows the cell `source` of `sheet`, to be placed with its top-left corner
// at `place` on `target`, to the part inside both surfaces, and blits that
// part. A cell that ends up empty is not blitted at all, so far positions
// never wrap around onto the target.
void blitClipped(SDL_Surface* sheet, WideRect source, WideRect place, SDL_Surface* target)
{
    clipBlitAxis(source.x, place.x, source.w, sheet->w, target->w);
    clipBlitAxis(source.y, place.y, source.h, sheet->h, target->h);
    if (source.w > 0 && source.h > 0) {
        SDL_Rect from;
        from.x = (Sint16)source.x;
        from.y = (Sint16)source.y;
        from.w = (Uint16)source.w;
        from.h = (Uint16)source.h;
        SDL_Rect to;
        to.x = (Sint16)place.x;
        to.y = (Sint16)place.y;
        to.w = (Uint16)source.w;
        to.h = (Uint16)source.h;
        // A failed blit leaves the target as SDL leaves it; draw reports nothing.
        SDL_BlitSurface(sheet, &from, target, &to);
    }
}

}  // namespace

void Sprite::draw(SDL_Surface* target, int offsetX, int offsetY)
{
    if (target != nullptr && image != nullptr && frameWidth > 0 && frameHeight > 0 && frameWidth <= imageWidth) {
        long long viewX = offsetX < 0 ? 0 : offsetX;
        long long viewY = offsetY < 0 ? 0 : offsetY;
        long long px = sprite_pixels::truncToPixel(x);
        long long py = sprite_pixels::truncToPixel(y);
        WideRect source{};
        if (frame >= 0 && ((long long)frame + 1) * frameWidth <= imageWidth) {
            // A frame of the sheet's first row, as nearly every draw is: the
            // same cell without two divisions, which cost a tile's blit about
            // a tenth of its time.
            source.x = (long long)frame * frameWidth;
        } else {
            int framesPerRow = imageWidth / frameWidth;
            source.x = (long long)(frame % framesPerRow) * frameWidth;
            source.y = (long long)(frame / framesPerRow) * frameHeight;
        }
        source.w = frameWidth;
        source.h = frameHeight;

        WideRect place{};
        place.x = px - viewX;
        place.y = py - viewY;
        place.w = frameWidth;
        place.h = frameHeight;

        if (shadowEnabled == 1 && shadowImage != nullptr) {
            WideRect shadowPlace = place;
            shadowPlace.x += shadowOffsetX;
            shadowPlace.y += shadowOffsetY;
            blitClipped(shadowImage, source, shadowPlace, target);
        }
        blitClipped(image, source, place, target);
    }
}
