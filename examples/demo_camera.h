// demo_camera.h - the view of the sprite example: a window onto a world larger than itself.
//
// Usage:
//     DemoCamera camera = followSprite(hero, WORLD_WIDTH, WORLD_HEIGHT, SCREEN_WIDTH, SCREEN_HEIGHT);
//     sprite.draw(screen, camera.x, camera.y);           // every world sprite through the same offset
//
// The view is the world position of the window's top-left corner. It centres the followed sprite's
// frame and stops at the world's edges, so the window never shows past them (and the offsets are never
// negative, which Sprite::draw would count as 0 anyway).
//
// Limits: the world must be at least as large as the view.

#ifndef DEMO_CAMERA_H
#define DEMO_CAMERA_H

#include "sprite.h"

struct DemoCamera {
    int x = 0;  // world position of the view's left edge
    int y = 0;  // and of its top edge
};

// The view of viewWidth by viewHeight that centres the sprite's frame, kept inside the world.
DemoCamera followSprite(const Sprite& sprite, int worldWidth, int worldHeight, int viewWidth, int viewHeight);

#endif  // DEMO_CAMERA_H
