// make_sprites: draws the sprite example's sheets and saves them as BMP files.
//
// Usage:
//     make_sprites <output folder>
//
// Writes, into the folder (which must exist):
//     "WalkerRed.bmp", "WalkerBlue.bmp", "WalkerGreen.bmp", "WalkerViolet.bmp"
//                   128x256  a person seen from above, in 32x32 frames: row k faces heading sector k
//                            of eight (sector 0 starts straight up, the sectors follow clockwise, and
//                            each row faces the middle of its sector); the four columns are a walk
//                            cycle. Everything that is not the person is the key colour.
//     "Floor.bmp"   32x32    a grey flagstone with darker joints, laid edge to edge
//     "Spark.bmp"   32x16    two 16x16 frames of a yellow star on the key colour, the collision marker
//
// The key colour is magenta (255, 0, 255). The star's pure yellow (255, 255, 0) is used nowhere else,
// so a picture of the example shows its markers by that colour alone.
//
// Limits: the pictures are fixed; the only input is the folder. Exit status 0 when every file was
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

const double PI = 3.14159265358979323846;
const int FRAME = 32;
const int HEADINGS = 8;
const int STEPS = 4;  // walk-cycle frames per heading
const int FLOOR_TILE = 32;
const int SPARK = 16;
const int SPARK_FRAMES = 2;

const Rgb KEY = {0xFF, 0x00, 0xFF};
const Rgb OUTLINE = {0x1E, 0x16, 0x14};
const Rgb SKIN = {0xF0, 0xC8, 0xA0};
const Rgb HAIR = {0x5A, 0x34, 0x1A};
const Rgb SHOE = {0x34, 0x2A, 0x28};
const Rgb STONE = {0xA8, 0xA6, 0x9C};
const Rgb STONE_LIGHT = {0xB6, 0xB4, 0xAA};
const Rgb JOINT = {0x7C, 0x7A, 0x72};
const Rgb SPARK_YELLOW = {0xFF, 0xFF, 0x00};
const Rgb SPARK_WHITE = {0xFF, 0xFF, 0xF0};
const Rgb SPARK_ORANGE = {0xFF, 0x8C, 0x00};

struct Walker {
    const char* file;
    Rgb shirt, shirtLight;
};

const Walker WALKERS[] = {
    {"WalkerRed.bmp", {0xC8, 0x28, 0x28}, {0xF0, 0x64, 0x50}},
    {"WalkerBlue.bmp", {0x28, 0x50, 0xC8}, {0x5A, 0x8C, 0xF0}},
    {"WalkerGreen.bmp", {0x1E, 0x8C, 0x3C}, {0x5A, 0xC8, 0x6E}},
    {"WalkerViolet.bmp", {0x82, 0x32, 0xB4}, {0xB4, 0x6E, 0xE6}},
};

//------------------------------------------------------------------------------------------------------
// The walker, drawn in a frame-local system: `along` points where the walker faces, `across` to its right
//------------------------------------------------------------------------------------------------------

struct Ellipse {
    double along, across;  // centre
    double radAlong, radAcross;
};

bool insideEllipse(const Ellipse& e, double along, double across)
{
    const double a = (along - e.along) / e.radAlong;
    const double b = (across - e.across) / e.radAcross;
    return a * a + b * b <= 1.0;
}

// The parts of one pose, from the feet up; later parts cover earlier ones.
struct Pose {
    Ellipse leftShoe, rightShoe, leftHand, rightHand, body, head;
};

Pose poseForStep(int step)
{
    // One stride: the left foot forward, both level, the right foot forward, both level again.
    static const double strides[STEPS] = {1.0, 0.0, -1.0, 0.0};
    const double stride = 5.0 * strides[step];
    Pose p = {};
    p.leftShoe = {stride, -4.5, 3.5, 2.2};
    p.rightShoe = {-stride, 4.5, 3.5, 2.2};
    p.leftHand = {-0.6 * stride, -9.5, 2.2, 2.2};  // arms swing against the feet
    p.rightHand = {0.6 * stride, 9.5, 2.2, 2.2};
    p.body = {0.0, 0.0, 5.0, 9.5};
    p.head = {0.5, 0.0, 4.2, 4.2};
    return p;
}

// The colour of one frame-local point, or false where the walker leaves the key colour.
bool walkerColour(const Pose& p, const Walker& w, double along, double across, Rgb* colour)
{
    bool painted = true;
    if (insideEllipse(p.head, along, across)) {
        const bool face = along - p.head.along > 1.6;
        const bool eye = std::fabs(along - 3.3) < 0.8 && std::fabs(std::fabs(across) - 1.8) < 0.8;
        *colour = eye ? OUTLINE : (face ? SKIN : HAIR);
    } else if (insideEllipse(p.body, along, across)) {
        const bool shine = along > 1.5 && across < -2.0;
        *colour = shine ? w.shirtLight : w.shirt;
    } else if (insideEllipse(p.leftHand, along, across) || insideEllipse(p.rightHand, along, across)) {
        *colour = SKIN;
    } else if (insideEllipse(p.leftShoe, along, across) || insideEllipse(p.rightShoe, along, across)) {
        *colour = SHOE;
    } else {
        painted = false;
    }
    return painted;
}

// Frame (heading, step) at its place in the sheet, facing the middle of its heading sector.
void drawWalkerFrame(SDL_Surface* s, const Walker& w, int heading, int step)
{
    const double facing = -PI / 2.0 + (heading + 0.5) * (2.0 * PI / HEADINGS);
    const double ux = std::cos(facing);
    const double uy = std::sin(facing);
    const Pose pose = poseForStep(step);
    const int ox = step * FRAME;
    const int oy = heading * FRAME;
    bool body[FRAME][FRAME] = {};
    Rgb colours[FRAME][FRAME];
    for (int y = 0; y < FRAME; ++y) {
        for (int x = 0; x < FRAME; ++x) {
            const double dx = x + 0.5 - FRAME / 2.0;
            const double dy = y + 0.5 - FRAME / 2.0;
            // Screen y grows downward, so "right of the facing" is the facing turned clockwise.
            const double along = dx * ux + dy * uy;
            const double across = -dx * uy + dy * ux;
            body[y][x] = walkerColour(pose, w, along, across, &colours[y][x]);
        }
    }
    // A one-pixel outline where the walker meets the key colour keeps it readable on any floor.
    for (int y = 0; y < FRAME; ++y) {
        for (int x = 0; x < FRAME; ++x) {
            Rgb c = KEY;
            if (body[y][x]) {
                const bool edge = x == 0 || y == 0 || x == FRAME - 1 || y == FRAME - 1 || !body[y][x - 1] ||
                                  !body[y][x + 1] || !body[y - 1][x] || !body[y + 1][x];
                c = edge ? OUTLINE : colours[y][x];
            }
            putPixel(s, ox + x, oy + y, c);
        }
    }
}

void drawWalker(SDL_Surface* s, const Walker& w)
{
    for (int heading = 0; heading < HEADINGS; ++heading)
        for (int step = 0; step < STEPS; ++step) drawWalkerFrame(s, w, heading, step);
}

//------------------------------------------------------------------------------------------------------
// Floor and marker
//------------------------------------------------------------------------------------------------------

void drawFloor(SDL_Surface* s)
{
    // Joints on the tile's top and left edges only, so tiles laid edge to edge show one joint between them.
    static const int specks[][2] = {{5, 6}, {20, 4}, {27, 17}, {11, 22}, {23, 27}, {3, 28}, {15, 13}};
    fillBox(s, 0, 0, FLOOR_TILE, FLOOR_TILE, STONE);
    fillBox(s, 0, 0, FLOOR_TILE, 1, JOINT);
    fillBox(s, 0, 0, 1, FLOOR_TILE, JOINT);
    for (const auto& p : specks) fillBox(s, p[0], p[1], 2, 1, STONE_LIGHT);
}

void drawSparkFrame(SDL_Surface* s, int frame)
{
    // Four long rays and four short ones; the second frame turns the star by an eighth of a turn.
    const double turn = frame * PI / 4.0;
    const double centre = SPARK / 2.0;
    for (int y = 0; y < SPARK; ++y) {
        for (int x = 0; x < SPARK; ++x) {
            const double dx = x + 0.5 - centre;
            const double dy = y + 0.5 - centre;
            const double r = std::hypot(dx, dy);
            const double ray = std::fabs(std::cos(2.0 * (std::atan2(dy, dx) - turn)));
            const double reach = 2.5 + 5.0 * std::pow(ray, 6.0);
            Rgb c = KEY;
            if (r < 2.0)
                c = SPARK_WHITE;
            else if (r < reach - 1.2)
                c = SPARK_YELLOW;
            else if (r < reach)
                c = SPARK_ORANGE;
            putPixel(s, frame * SPARK + x, y, c);
        }
    }
}

void drawSpark(SDL_Surface* s)
{
    for (int frame = 0; frame < SPARK_FRAMES; ++frame) drawSparkFrame(s, frame);
}

}  // namespace

// cppcheck-suppress constParameter ; main's parameters are the language's
int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sprites <output folder>\n");
        return 1;
    }
    const std::string folder = argv[1];
    int ok = 1;
    for (const Walker& w : WALKERS)
        ok &= saveDrawing("make_sprites", folder, w.file, STEPS * FRAME, HEADINGS * FRAME,
                          [&](SDL_Surface* s) { drawWalker(s, w); });
    ok &= saveDrawing("make_sprites", folder, "Floor.bmp", FLOOR_TILE, FLOOR_TILE, drawFloor);
    ok &= saveDrawing("make_sprites", folder, "Spark.bmp", SPARK_FRAMES * SPARK, SPARK, drawSpark);
    return ok ? 0 : 1;
}
