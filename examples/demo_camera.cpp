// demo_camera.cpp - a view that follows one sprite through the world.

#include "demo_camera.h"

namespace {

int clampTo(int value, int low, int high)
{
    // The low bound is tested first, so it wins if the two bounds ever cross.
    return value < low ? low : value > high ? high : value;
}

}  // namespace

DemoCamera followSprite(const Sprite& sprite, int worldWidth, int worldHeight, int viewWidth, int viewHeight)
{
    DemoCamera camera;
    const int centreX = (int)sprite.x + sprite.frameWidth / 2;
    const int centreY = (int)sprite.y + sprite.frameHeight / 2;
    // With a 1280 world and a 640 view, a centre at 1016 gives 696, which is cut to 640, the last
    // offset that stays inside.
    camera.x = clampTo(centreX - viewWidth / 2, 0, worldWidth - viewWidth);
    camera.y = clampTo(centreY - viewHeight / 2, 0, worldHeight - viewHeight);
    return camera;
}
