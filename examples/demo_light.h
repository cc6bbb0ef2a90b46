// demo_light.h - the sprite example's lantern: a light that moves and the shadows it casts.
//
// Usage:
//     DemoLight light = moveLight(frame, hero);           // once a frame
//     castShadow(&walker, light);                          // each sprite with a shadow
//     drawLight(screen, light, camera.x, camera.y);
//
// The lantern circles the followed sprite, coming nearer and going further as it goes. Each shadow points
// away from it (setShadowOffset) and grows longer and fainter with the distance (recolourShadow, only
// when the alpha has moved to another step, since a recolour walks the whole sheet).
//
// Limits: the sprite needs a shadow (makeShadow) before castShadow; the light's path is fixed, a function
// of the frame number alone, so a scene's pictures are the same on every run.

#ifndef DEMO_LIGHT_H
#define DEMO_LIGHT_H

#include "SDL.h"
#include "sprite.h"

const int DEMO_LIGHT_NEAREST_ALPHA = 176;  // shadow alpha next to the lantern, of 255
const int DEMO_LIGHT_FARTHEST_ALPHA = 64;  // and far from it

struct DemoLight {
    double x = 0.0;  // world position of the lantern's centre
    double y = 0.0;
};

// Where the lantern stands on the given frame, circling the centre of the sprite's frame.
DemoLight moveLight(long frame, const Sprite& around);

// Points the sprite's shadow away from the light and fades it with the distance.
void castShadow(Sprite* sprite, const DemoLight& light);

// Draws the lantern onto the screen, seen through the view offset.
void drawLight(SDL_Surface* screen, const DemoLight& light, int offsetX, int offsetY);

#endif  // DEMO_LIGHT_H
