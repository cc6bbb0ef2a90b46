// sprite_model.h - plain models of the sprite's geometry, for the sprite
// fuzz target to check Sprite against.
//
// Each model is the literal reading of the documented behaviour, written
// without the sprite's own helpers: the frame boxes of boxCollide(), a
// brute-force pixel scan for pixelCollide(), and where a draw may change
// its target. Pixels are read byte by byte here, with the surface locked
// where SDL asks for it.
//
//     int expected = modelPixelCollide(a, b);
//     SurfacePixels before = copyPixels(target);
//     sprite.draw(target, 0, 0);
//     checkDrawChanges(sprite, target, 0, 0, before);
//
// Limits: compiled without coverage instrumentation; the checks end the
// process through fuzzCheck(). Surfaces of at most a few thousand pixels.
#ifndef SPRITE_MODEL_H
#define SPRITE_MODEL_H

#include <string>
#include <vector>

#include "SDL.h"
#include "sprite.h"

// A position truncated toward zero to a whole pixel; beyond the int range
// the nearest int, NaN as 0.
long long modelPixel(double value);

// 1 when the two frame boxes meet, shared edges included; 0 for a sprite
// against itself.
int modelBoxCollide(const Sprite& a, const Sprite& b);

// 1 when some screen pixel is covered by a non-key pixel of both current
// frames, found by visiting every pixel of a's sheet; 0 for a sprite against
// itself, without a sheet, for frame sizes below 1 or a frame wider than the
// sheet, for sheets of different depths or a depth other than 8, 15, 16, 24
// or 32 bits.
int modelPixelCollide(const Sprite& a, const Sprite& b);

// The rows of a surface's pixels, pitch bytes each.
struct SurfacePixels {
    int w = 0;
    int h = 0;
    int pitch = 0;
    std::vector<Uint8> bytes;
};
SurfacePixels copyPixels(SDL_Surface* surface);

// After sprite.draw(target, offsetX, offsetY) over `before`: nothing outside
// the rectangles of the frame and (when drawn) of the shadow has changed;
// when the sheet has the target's exact format, no shadow and no alpha, the
// frame's rectangle shows the frame's in-sheet pixels, except those of the
// colour key when keying is on, and the target elsewhere.
void checkDrawChanges(const Sprite& sprite, SDL_Surface* target, int offsetX, int offsetY, const SurfacePixels& before);

// Every field of the sprite but fileName, for "the operation changed
// nothing" checks.
std::string fieldsOf(const Sprite& sprite);

// Ends the run when the surface (if any) is still locked.
void checkUnlocked(const SDL_Surface* surface);

#endif  // SPRITE_MODEL_H
