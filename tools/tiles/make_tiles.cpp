// make_tiles: draws the maze program's five tile images and saves them as BMP files.
//
// Usage:
//     make_tiles <output folder>
//
// Writes, into the folder (which must exist):
//     "Start.bmp"      20x20   blue pad with a white arrow pointing down, the way the walk enters
//     "Finish.bmp"     20x20   black and white chequered flag
//     "Wall.bmp"       20x20   dark slate bricks
//     "Empty.bmp"      20x20   light sand floor
//     "Navigator.bmp"  160x20  eight 20x20 frames in one row: frames 0, 1, 2 are a waddling walk
//                              cycle, frames 3 to 6 look left, right, up and down, frame 7 blinks
//
// The four cell tiles differ in brightness and in pattern, not only in hue, so that a reader who cannot
// tell red from green still tells them apart. The navigator is drawn opaque by the program (no colour
// key), so every one of its frames is painted over a copy of the floor tile.
//
// Limits: the pictures are fixed; the only input is the folder. Exit status 0 when all five files were
// written, 1 (with one line on stderr naming the SDL error) otherwise.

#include "bmp_canvas.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

//------------------------------------------------------------------------------------------------------
// Constants
//------------------------------------------------------------------------------------------------------

const int TILE = 20;
const int NAVIGATOR_FRAMES = 8;

const Rgb FLOOR = {0xE6, 0xDA, 0xBE};
const Rgb FLOOR_SPECK = {0xD2, 0xC3, 0xA0};
const Rgb MORTAR = {0x22, 0x25, 0x2E};
const Rgb BRICK = {0x4E, 0x57, 0x6A};
const Rgb BRICK_LIGHT = {0x66, 0x71, 0x88};
const Rgb BRICK_DARK = {0x3C, 0x43, 0x52};
const Rgb PAD = {0x1E, 0x5C, 0xC8};
const Rgb PAD_EDGE = {0x10, 0x30, 0x70};
const Rgb ARROW = {0xFF, 0xFF, 0xFF};
const Rgb FLAG_DARK = {0x10, 0x10, 0x10};
const Rgb FLAG_LIGHT = {0xF8, 0xF8, 0xF8};
const Rgb BODY = {0xE8, 0x4A, 0x14};
const Rgb BODY_LIGHT = {0xFF, 0x9A, 0x5A};
const Rgb OUTLINE = {0x24, 0x10, 0x08};
const Rgb EYE = {0xFF, 0xFF, 0xFF};
const Rgb PUPIL = {0x10, 0x10, 0x10};

// Where the navigator looks and how its feet and body stand in one frame.
struct Pose {
    int gazeX, gazeY;         // pupil shift inside the eye, -1..1
    int leftFoot, rightFoot;  // foot drop in pixels below the resting line
    int bob;                  // body lifted by this many pixels
    bool blink;
};

const Pose POSES[NAVIGATOR_FRAMES] = {
    {0, 0, 1, 0, 0, false},  // walk: left foot down
    {0, 0, 0, 0, 1, false},  // walk: both feet up, body lifted
    {0, 0, 0, 1, 0, false},  // walk: right foot down
    {-1, 0, 0, 0, 0, false}, {1, 0, 0, 0, 0, false}, {0, -1, 0, 0, 0, false},
    {0, 1, 0, 0, 0, false},  {0, 0, 0, 0, 0, true},
};

//------------------------------------------------------------------------------------------------------
// Tiles, each drawn at horizontal offset ox so the navigator sheet can reuse the floor
//------------------------------------------------------------------------------------------------------

void drawFloor(SDL_Surface* s, int ox)
{
    // A few fixed specks give the floor texture without forming a pattern that competes with the walls.
    static const int specks[][2] = {{3, 4}, {12, 2}, {16, 11}, {7, 14}, {14, 17}, {1, 17}, {9, 8}};
    fillBox(s, ox, 0, TILE, TILE, FLOOR);
    for (const auto& p : specks) putPixel(s, ox + p[0], p[1], FLOOR_SPECK);
}

void drawWall(SDL_Surface* s)
{
    // Courses of 5 pixels and bricks of 10 repeat every 20, so neighbouring wall tiles join seamlessly.
    for (int y = 0; y < TILE; ++y) {
        const int course = y / 5;
        const int rowInCourse = y % 5;
        const int joint = (course % 2 == 0) ? 9 : 4;
        for (int x = 0; x < TILE; ++x) {
            Rgb c = BRICK;
            if (rowInCourse == 4 || x % 10 == joint)
                c = MORTAR;
            else if (rowInCourse == 0)
                c = BRICK_LIGHT;
            else if (rowInCourse == 3)
                c = BRICK_DARK;
            putPixel(s, x, y, c);
        }
    }
}

void drawStart(SDL_Surface* s)
{
    fillBox(s, 0, 0, TILE, TILE, PAD_EDGE);
    fillBox(s, 1, 1, TILE - 2, TILE - 2, PAD);
    fillBox(s, 8, 3, 4, 7, ARROW);     // shaft
    for (int row = 0; row < 7; ++row)  // head, narrowing downward
        fillBox(s, 3 + row, 10 + row, TILE - 6 - 2 * row, 1, ARROW);
}

void drawFinish(SDL_Surface* s)
{
    for (int y = 0; y < TILE; ++y)
        for (int x = 0; x < TILE; ++x) putPixel(s, x, y, ((x / 4 + y / 4) % 2 == 0) ? FLAG_DARK : FLAG_LIGHT);
}

void drawFoot(SDL_Surface* s, int x, int y)
{
    fillBox(s, x, y, 4, 2, OUTLINE);
    fillBox(s, x + 1, y - 1, 2, 1, OUTLINE);
}

void drawEye(SDL_Surface* s, int x, int y, const Pose& pose)
{
    if (pose.blink) {
        fillBox(s, x, y + 1, 3, 1, OUTLINE);
    } else {
        fillBox(s, x, y, 3, 3, EYE);
        putPixel(s, x + 1 + pose.gazeX, y + 1 + pose.gazeY, PUPIL);
    }
}

void drawNavigatorFrame(SDL_Surface* s, int frame)
{
    const Pose& pose = POSES[frame];
    const int ox = frame * TILE;
    const double cx = 10.0;
    const double cy = 8.5 - pose.bob;
    const double radius = 7.0;

    drawFloor(s, ox);
    drawFoot(s, ox + 4, 16 + pose.leftFoot);
    drawFoot(s, ox + 12, 16 + pose.rightFoot);

    // The body is a disc whose border pixels become the outline, so it keeps its dark edge on the floor.
    auto inside = [&](int x, int y) { return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius; };
    for (int y = 0; y < TILE; ++y) {
        for (int x = 0; x < TILE; ++x) {
            if (!inside(x, y)) continue;
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            const bool shine = std::hypot(x + 0.5 - (cx - 3.0), y + 0.5 - (cy - 3.5)) <= 1.6;
            putPixel(s, ox + x, y, edge ? OUTLINE : (shine ? BODY_LIGHT : BODY));
        }
    }
    const int eyeY = static_cast<int>(cy) - 2;
    drawEye(s, ox + 5, eyeY, pose);
    drawEye(s, ox + 12, eyeY, pose);
}

//------------------------------------------------------------------------------------------------------
// Saving
//------------------------------------------------------------------------------------------------------

enum TileKind { KIND_START, KIND_FINISH, KIND_WALL, KIND_EMPTY, KIND_NAVIGATOR };

void drawKind(SDL_Surface* s, TileKind kind)
{
    switch (kind) {
    case KIND_START: drawStart(s); break;
    case KIND_FINISH: drawFinish(s); break;
    case KIND_WALL: drawWall(s); break;
    case KIND_EMPTY: drawFloor(s, 0); break;
    case KIND_NAVIGATOR:
        for (int f = 0; f < NAVIGATOR_FRAMES; ++f) drawNavigatorFrame(s, f);
        break;
    }
}

// Returns 1 when the file was written, 0 after printing the SDL error.
int saveTile(const std::string& folder, const char* name, TileKind kind)
{
    const int width = (kind == KIND_NAVIGATOR) ? TILE * NAVIGATOR_FRAMES : TILE;
    return saveDrawing("make_tiles", folder, name, width, TILE, [kind](SDL_Surface* s) { drawKind(s, kind); });
}

}  // namespace

// cppcheck-suppress constParameter ; main's parameters are the language's
int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_tiles <output folder>\n");
        return 1;
    }
    const std::string folder = argv[1];
    int ok = 1;
    ok &= saveTile(folder, "Start.bmp", KIND_START);
    ok &= saveTile(folder, "Finish.bmp", KIND_FINISH);
    ok &= saveTile(folder, "Wall.bmp", KIND_WALL);
    ok &= saveTile(folder, "Empty.bmp", KIND_EMPTY);
    ok &= saveTile(folder, "Navigator.bmp", KIND_NAVIGATOR);
    return ok ? 0 : 1;
}
