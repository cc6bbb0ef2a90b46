// sprite_motion.cpp - Sprite motion: headings, direction frames, steps, arrival.
#include "sprite.h"
#include "sprite_pixels.h"

#include <cmath>
#include <cstdio>

namespace {

// Turns a destination, a speed and elapsed time into a sprite's position and frame. moveTowardDest
// recomputes the heading on each call and stops stepping near the destination; moveAlongAngle
// follows the stored moveAngle and ignores the destination. Angles are radians, with positive ones
// toward larger y, and both movers pass theirs to setFrameFromAngle.
const double HalfPi = 1.5707963;

// The sector count to use: -1 asks for frameCount / framesPerDirection, which
// has no value when framesPerDirection is 0 (the result 0 then keeps frame).
short chooseSectors(short sectors, int frameCount, int framesPerDirection)
{
    short chosen = sectors;
    if (sectors == -1) {
        chosen = 0;
        if (framesPerDirection != 0) {
            chosen = (short)((long long)frameCount / framesPerDirection);
        }
    }
    return chosen;
}

// Heading from (fromX, fromY) toward (toX, toY); the vertical case, the
// destination itself included, points straight down or up.
double headingBetween(double fromX, double fromY, double toX, double toY)
{
    double result = 0.0;
    if (toX > fromX) {
        result = std::atan((toY - fromY) / (toX - fromX));
    } else if (toX < fromX) {
        // atan covers only the right half, so Pi turns the result to the left: from (10, 0) to (0,
        // 0) gives Pi. Headings thus never fall below -HalfPi, which keeps the sector in
        // setFrameFromAngle from going negative.
        result = std::atan((fromY - toY) / (fromX - toX)) + Pi;
    } else {
        result = toY - fromY > 0 ? HalfPi : -HalfPi;
    }
    return result;
}

}  // namespace

void Sprite::setDest(int newX, int newY)
{
    destX = newX;
    destY = newY;
}

double Sprite::headingToDest()
{
    heading = headingBetween(x, y, (double)destX, (double)destY);
    return heading;
}

double Sprite::headingToDestFrom(int offsetX, int offsetY)
{
    heading = headingBetween(offsetX + x, offsetY + y, (double)destX, (double)destY);
    return heading;
}

// Gives the slope of the line, not a direction: without Pi added, 10 right and 10 down yields the
// same 0.785 as 10 left and 10 up. Overwrites heading.
double Sprite::lineAngleToDest()
{
    double toX = destX;
    double toY = destY;
    double result = 0.0;
    if (toX > x) {
        result = std::atan((toY - y) / (toX - x));
    } else if (toX < x) {
        result = std::atan((y - toY) / (x - toX));
    } else {
        result = toY - y > 0 ? 1.0 : -1.0;
    }
    heading = result;
    return heading;
}

void Sprite::setFrameFromAngle(double angle, short sectors)
{
    if (sectors != 0) {
        // Sector 0 starts at straight up. With 8 sectors, angle 0.1 gives 2.13, so sector 2, and
        // with 4 frames per direction frame 8. Angle 4.8 gives 8.11, which the remainder below
        // wraps to sector 0.
        double v = (1.5707963 + angle) * sectors / 2.0 / 3.1415926;
        short sector = (short)sprite_pixels::truncToPixel(v);
        frame = (int)((long long)(sector % sectors) * framesPerDirection);
    }
}

void Sprite::moveTowardDest(double elapsed, short sectors)
{
    short count = chooseSectors(sectors, frameCount, framesPerDirection);
    double step = elapsed * speed;
    // Within one step on both axes the sprite stays put, keeping heading and frame, so it cannot
    // swing back and forth across the destination. It is not snapped onto it.
    if (std::fabs(destX - x) > step || std::fabs(destY - y) > step) {
        double h = headingToDest();
        x = std::cos(h) * step + x;
        y = std::sin(h) * step + y;
        setFrameFromAngle(h, count);
    }
}

void Sprite::moveAlongAngle(double elapsed, short sectors)
{
    short count = chooseSectors(sectors, frameCount, framesPerDirection);
    double step = elapsed * speed;
    x = std::cos(moveAngle) * step + x;
    y = std::sin(moveAngle) * step + y;
    setFrameFromAngle(moveAngle, count);
}

bool Sprite::atDest()
{
    std::fprintf(stderr, " dest %d, x %f desty %d y%f", destX, x, destY, y);
    long long xi = sprite_pixels::truncToPixel(x);
    long long yi = sprite_pixels::truncToPixel(y);
    // Bounds are inclusive after truncation: with destX 100, x 110.9 counts as 110 and passes,
    // 89.9 counts as 89 and does not. long long keeps the margins from overflowing near the int
    // limits.
    bool arrived = (long long)destX - 10 <= xi && xi <= (long long)destX + 10 && (long long)destY - 20 <= yi &&
                   yi <= (long long)destY + 20;
    if (arrived) {
        std::fprintf(stderr, "TRUE\n");
    }
    return arrived;
}
