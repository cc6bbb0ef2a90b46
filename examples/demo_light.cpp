// demo_light.cpp - a lantern circling the followed walker, and the shadows that point away from it.

#include "demo_light.h"

#include <cmath>

namespace {

//------------------------------------------------------------------------------------------------------
// Constants
//------------------------------------------------------------------------------------------------------

const double TURN = 2.0 * 3.14159265358979323846;
const int ORBIT_FRAMES = 360;       // one turn around the followed sprite
const int BREATH_FRAMES = 240;      // from far to near and back
const double ORBIT_RADIUS = 160.0;  // mean distance, pixels
const double ORBIT_SWING = 100.0;   // the distance swings this much either way
const double NEAR = 60.0;           // distances at which shadows are darkest and faintest
const double FAR = 340.0;
const double SHADOW_PER_PIXEL = 1.0 / 20.0;  // shadow length per pixel of distance
const int SHADOW_SHORTEST = 4;
const int SHADOW_LONGEST = 14;
const int ALPHA_STEP = 16;  // alphas between two recolours
const int LANTERN = 7;      // radius of the lantern's disc, pixels

// The lantern's warm glow and its white-hot core; no sheet of the example holds either colour.
const Uint8 GLOW[3] = {0xFF, 0xC8, 0x40};
const Uint8 CORE[3] = {0xFF, 0xF4, 0xC0};

double clampTo(double value, double low, double high)
{
    return value < low ? low : value > high ? high : value;
}

// A filled disc of the given radius, one row of pixels at a time.
void fillDisc(SDL_Surface* screen, int centreX, int centreY, int radius, Uint32 colour)
{
    for (int dy = -radius; dy <= radius; ++dy) {
        const int half = (int)std::sqrt((double)(radius * radius - dy * dy));
        SDL_Rect row = {(Sint16)(centreX - half), (Sint16)(centreY + dy), (Uint16)(2 * half + 1), 1};
        SDL_FillRect(screen, &row, colour);
    }
}

}  // namespace

DemoLight moveLight(long frame, const Sprite& around)
{
    const double angle = TURN * (double)(frame % ORBIT_FRAMES) / ORBIT_FRAMES;
    const double radius = ORBIT_RADIUS + ORBIT_SWING * std::sin(TURN * (double)(frame % BREATH_FRAMES) / BREATH_FRAMES);
    DemoLight light;
    light.x = around.x + around.frameWidth / 2.0 + radius * std::cos(angle);
    light.y = around.y + around.frameHeight / 2.0 + radius * std::sin(angle);
    return light;
}

void castShadow(Sprite* sprite, const DemoLight& light)
{
    const double dx = sprite->x + sprite->frameWidth / 2.0 - light.x;
    const double dy = sprite->y + sprite->frameHeight / 2.0 - light.y;
    const double distance = std::hypot(dx, dy);
    const double length = clampTo(distance * SHADOW_PER_PIXEL, SHADOW_SHORTEST, SHADOW_LONGEST);
    const double along = distance > 0.0 ? length / distance : 0.0;
    sprite->setShadowOffset((int)std::lround(dx * along), (int)std::lround(dy * along));

    const double nearness = 1.0 - clampTo((distance - NEAR) / (FAR - NEAR), 0.0, 1.0);
    const double alpha = DEMO_LIGHT_FARTHEST_ALPHA + nearness * (DEMO_LIGHT_NEAREST_ALPHA - DEMO_LIGHT_FARTHEST_ALPHA);
    const int stepped = (int)alpha / ALPHA_STEP * ALPHA_STEP;
    if (stepped != sprite->shadowAlpha) sprite->recolourShadow(0, stepped);
}

void drawLight(SDL_Surface* screen, const DemoLight& light, int offsetX, int offsetY)
{
    const int x = (int)light.x - offsetX;
    const int y = (int)light.y - offsetY;
    fillDisc(screen, x, y, LANTERN, SDL_MapRGB(screen->format, GLOW[0], GLOW[1], GLOW[2]));
    fillDisc(screen, x, y, LANTERN / 2, SDL_MapRGB(screen->format, CORE[0], CORE[1], CORE[2]));
}
