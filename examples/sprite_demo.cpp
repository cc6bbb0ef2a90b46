// sprite_demo - walkers crossing a flagstone world under a moving lantern: every Sprite feature in one
// game loop.
//
// The world is four times the window; the view (a camera: the offsets given to Sprite::draw) follows
// the red walker, marked by an arrow above it. Each walker is a copy of one of four colour-keyed sheets (eight headings, four walk
// frames each) with a translucent drop shadow of its own. Walkers go to destinations with
// moveTowardDest(), which picks the frame of the heading, and are sent on once atDest() says they have
// arrived; the violet wanderer instead follows a slowly turning angle with moveAlongAngle(), and its
// sheet takes its key from its top-left pixel. A lantern circles the red walker: every shadow points
// away from it and grows longer and fainter with the distance (setShadowOffset, recolourShadow). Walkers
// whose frame boxes meet are tested pixel by pixel: a box-only near miss shows both boxes outlined, a
// real touch shows a yellow spark where they met, and the two turn away. A legend names all this.
//
// Usage:
//     sprite_demo                                   window; Escape or closing the window ends it
//     sprite_demo --seed 7 --frames 300 --save last.png
//
// Options:
//     --seed N      the scene's random seed (default 1); the same seed gives the same scene
//     --frames N    end after N frames (default: run until closed)
//     --save FILE   write the last picture drawn to FILE, PNG for a name ending in .png, BMP for .bmp,
//                   and say where the view stood
//     --font FILE   the legend's TrueType font (default: DejaVu Sans); without it, no legend
//     --help        this text
//
// Limits: reads "WalkerRed.bmp", "WalkerBlue.bmp", "WalkerGreen.bmp", "WalkerViolet.bmp", "Floor.bmp"
// and "Spark.bmp" from beside the executable (the build's run folder) or from the installed data folder
// "../share/maze" beside it, whatever the working folder. Motion is counted in frames, not
// milliseconds, so a run is the same on a slow machine, only slower. atDest() writes its arrival trace
// to the standard error stream each time a walker asks. With no display (DISPLAY and WAYLAND_DISPLAY
// unset) and no SDL_VIDEODRIVER chosen, a run with --frames and --save draws on SDL's dummy driver, off
// screen; any other run ends with one line rather than let SDL fall back to drawing in the terminal.
// Exit status 0; 2 with one line for a bad option, quoting the value and what it may be; 1 with one
// line on the standard error stream when there is no display, or SDL, the sheets or the saved picture
// fail. A missing font costs only the legend, with one line.

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

#include "SDL.h"
#include "demo_camera.h"
#include "demo_legend.h"
#include "demo_light.h"
#include "demo_save.h"
#include "demo_sheets.h"
#include "sprite.h"

namespace {

//------------------------------------------------------------------------------------------------------
// Constants
//------------------------------------------------------------------------------------------------------

const int SCREEN_WIDTH = 640;
const int SCREEN_HEIGHT = 480;
const int WORLD_WIDTH = 2 * SCREEN_WIDTH;
const int WORLD_HEIGHT = 2 * SCREEN_HEIGHT;
const Uint32 FRAME_MS = 1000 / 60;  // the loop holds about 60 frames a second

const int WALKERS = 24;
const int HERO = 0;                                // the walker the view follows, the only red one
const int WANDERER = 1;                            // the one that walks along an angle
const int FRAME = 32;                              // walker frame size in the sheets
const int HEADINGS = 8;                            // heading sectors, sector 0 starting straight up
const int STEPS = 4;                               // walk frames per heading
const double STRIDE = 4.0;                         // pixels walked per walk frame
const int THINK_EVERY = 24;                        // frames between two arrival checks of one walker
const double WANDER_TURN = 0.015;                  // radians a frame the wanderer's path bends
const int SHADOW_START_ALPHA = 1;                  // the lantern sets the real one on the first frame
const int SPARK = 16;                              // marker frame size
const int SPARK_FRAMES_SHOWN = 40;                 // how long a spark stays after a touch
const int ARROW = 11;                              // width of the arrow over the followed walker, pointing down at it
const int ARROW_GAP = 3;                           // between the arrow's tip and the walker's frame
const Uint8 ARROW_COLOUR[3] = {0x30, 0xFF, 0xB0};  // mint: on no sheet, the floor or the lantern

const int PLACE_COLUMNS = 3;  // meeting places, a grid of top-left corners of a walker standing there
const int PLACE_ROWS = 3;
const int PLACE_SPREAD = 28;

// The sheets in the order of DEMO_SHEET_FILES: four walkers, the floor, the spark.
enum SheetIndex { SHEET_RED, SHEET_BLUE, SHEET_GREEN, SHEET_VIOLET, WALKER_SHEETS };

//------------------------------------------------------------------------------------------------------
// Types
//------------------------------------------------------------------------------------------------------

struct Options {
    unsigned long seed = 1;
    long frames = -1;  // -1: until the window is closed
    const char* savePath = nullptr;
    const char* fontPath = DEMO_LEGEND_FONT;
    bool help = false;
};

struct Walker {
    Sprite* sprite = nullptr;  // a copy of one of the scene's sheets, with its own shadow
    bool wanders = false;      // walks along moveAngle instead of toward a destination
    double walked = 0.0;       // distance walked, for the walk frame
    int sparkFrames = 0;       // frames the spark is still shown
    int sparkX = 0;            // where the spark stands, in the world
    int sparkY = 0;
    bool nearMiss = false;  // this frame: a box meets another walker's box, no pixel does
};

struct Scene {
    SDL_Surface* screen = nullptr;
    std::string sheetFolder;
    Sprite* floor = nullptr;
    Sprite* spark = nullptr;
    Walker walkers[WALKERS];  // each holds one of the four walker sheets
    DemoCamera camera;
    DemoLight light;
    DemoLegend legend;
    Uint32 random = 1;
    long frame = 0;
    bool quit = false;
};

//------------------------------------------------------------------------------------------------------
// Options
//------------------------------------------------------------------------------------------------------

const char* const USAGE = "usage: sprite_demo [--seed N] [--frames N] [--save FILE] [--font FILE] [--help]\n"
                          "Walkers on a world larger than the window, the view following the red one.\n"
                          "  --seed N      the scene's random seed (default 1); the same seed gives the same scene\n"
                          "  --frames N    end after N frames (default: run until the window is closed)\n"
                          "  --save FILE   write the last picture to FILE (.png: PNG, .bmp: BMP) and print where\n"
                          "                the view stood\n"
                          "  --font FILE   the legend's TrueType font (default: %s)\n"
                          "  --help        print this and end\n"
                          "Keys: Escape ends it, as does closing the window.\n"
                          "The sheets are read from the executable's folder or from ../share/maze beside it.\n"
                          "Without a display, --frames N --save FILE draws off screen.\n";
const char* const SHORT_USAGE = "usage: sprite_demo [--seed N] [--frames N] [--save FILE] [--font FILE] [--help]";

// A whole decimal number from min to max, or false.
bool parseNumber(const char* text, long min, long max, long* value)
{
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    const bool ok = end != text && *end == '\0' && errno == 0 && parsed >= min && parsed <= max;
    if (ok) *value = parsed;
    return ok;
}

// The text in double quotes, with quotes, backslashes and control characters escaped, so that any
// value shows on one line as it was given.
std::string quote(const char* text)
{
    std::string quoted = "\"";
    for (const unsigned char* c = (const unsigned char*)text; *c != '\0'; ++c) {
        if (*c == '"' || *c == '\\') {
            quoted += '\\';
            quoted += (char)*c;
        } else if (*c < 0x20 || *c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", *c);
            quoted += escaped;
        } else {
            quoted += (char)*c;
        }
    }
    return quoted + "\"";
}

// What each option with a value takes, as its refusal says it.
struct ValueOption {
    const char* name;
    long min;  // numbers only
    long max;
    const char* takes;  // for the others
};
const ValueOption VALUE_OPTIONS[] = {
    {"--seed", 0, LONG_MAX, nullptr},
    {"--frames", 1, LONG_MAX, nullptr},
    {"--save", 0, 0, "a file name ending in .png or .bmp"},
    {"--font", 0, 0, "a TrueType font file"},
};

// What the option takes, in words: "a whole number from 1 to 9223372036854775807".
std::string describeValue(const ValueOption& option)
{
    if (option.takes != nullptr) return option.takes;
    return "a whole number from " + std::to_string(option.min) + " to " + std::to_string(option.max);
}

// True when value suits the option; stores it in options.
bool takeValue(const ValueOption& option, const char* value, Options* options)
{
    long number = 0;
    bool ok = true;
    if (std::strcmp(option.name, "--seed") == 0 && parseNumber(value, option.min, option.max, &number))
        options->seed = (unsigned long)number;
    else if (std::strcmp(option.name, "--frames") == 0 && parseNumber(value, option.min, option.max, &number))
        options->frames = number;
    else if (std::strcmp(option.name, "--save") == 0 && pictureFormatOf(value) != DEMO_PICTURE_UNKNOWN)
        options->savePath = value;
    else if (std::strcmp(option.name, "--font") == 0 && value[0] != '\0')
        options->fontPath = value;
    else
        ok = false;
    return ok;
}

// One option and its value at argv[*i], stepping *i past the value; false, with one line said, for
// anything else.
bool parseOption(int argc, char* argv[], int* i, Options* options)
{
    const char* name = argv[*i];
    const char* value = *i + 1 < argc ? argv[*i + 1] : nullptr;
    if (std::strcmp(name, "--help") == 0) {
        options->help = true;
        return true;
    }
    for (const ValueOption& option : VALUE_OPTIONS) {
        if (std::strcmp(name, option.name) != 0) continue;
        if (value == nullptr) {
            std::fprintf(stderr, "sprite_demo: %s needs a value: %s\n", name, describeValue(option).c_str());
            return false;
        }
        if (!takeValue(option, value, options)) {
            std::fprintf(stderr, "sprite_demo: bad value %s for %s: it takes %s\n", quote(value).c_str(), name,
                         describeValue(option).c_str());
            return false;
        }
        ++*i;
        return true;
    }
    std::fprintf(stderr, "sprite_demo: unknown option %s; %s\n", quote(name).c_str(), SHORT_USAGE);
    return false;
}

bool parseOptions(int argc, char* argv[], Options* options)
{
    bool ok = true;
    for (int i = 1; ok && i < argc; ++i) ok = parseOption(argc, argv, &i, options);
    return ok;
}

// SDL 1.2 tries every driver it has when no display answers, down to drawing the window as characters in
// the terminal. With no display and no driver asked for, a run that saves a picture after a set number
// of frames draws on the dummy driver; any other says so and ends. False when the run should end.
bool chooseVideoDriver(const Options& options)
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool noDriver = driver == nullptr || driver[0] == '\0';
    const bool noDisplay = (x11 == nullptr || x11[0] == '\0') && (wayland == nullptr || wayland[0] == '\0');
    bool ok = true;
    if (noDriver && noDisplay) {
        if (options.savePath != nullptr && options.frames > 0) {
            ok = setenv("SDL_VIDEODRIVER", "dummy", 1) == 0;
            if (!ok)
                std::fprintf(stderr, "sprite_demo: cannot choose the dummy video driver: %s\n", std::strerror(errno));
        } else {
            std::fprintf(stderr,
                         "sprite_demo: no display to open the window on (DISPLAY is not set); give --frames N and "
                         "--save FILE to draw off screen, or set SDL_VIDEODRIVER\n");
            ok = false;
        }
    }
    return ok;
}

// True when SDL fell back to a terminal driver nobody asked for.
bool landedInTheTerminal()
{
    char name[32] = "";
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool asked = driver != nullptr && driver[0] != '\0';
    return !asked && SDL_VideoDriverName(name, sizeof name) != nullptr &&
           (std::strcmp(name, "aalib") == 0 || std::strcmp(name, "caca") == 0);
}

//------------------------------------------------------------------------------------------------------
// Scene set-up
//------------------------------------------------------------------------------------------------------

// The next number of the scene's own generator (an LCG), the same on every platform.
int randomBelow(Scene* scene, int bound)
{
    scene->random = scene->random * 1664525u + 1013904223u;
    return (int)((scene->random >> 8) % (Uint32)bound);
}

// Walkers head for a few meeting places spread over the world, each to a spot a little off its centre,
// so they meet often.
void pickDestination(Scene* scene, Walker* walker)
{
    const int column = randomBelow(scene, PLACE_COLUMNS);
    const int row = randomBelow(scene, PLACE_ROWS);
    const int placeX = (2 * column + 1) * WORLD_WIDTH / (2 * PLACE_COLUMNS) - FRAME / 2;
    const int placeY = (2 * row + 1) * WORLD_HEIGHT / (2 * PLACE_ROWS) - FRAME / 2;
    walker->sprite->setDest(placeX + randomBelow(scene, 2 * PLACE_SPREAD + 1) - PLACE_SPREAD,
                            placeY + randomBelow(scene, 2 * PLACE_SPREAD + 1) - PLACE_SPREAD);
}

// Loads a sheet with its key colour, or prints why not and gives null. The violet sheet takes its key
// from its top-left pixel, which the sheets leave in the key colour; the others name magenta.
Sprite* loadSheet(const Scene& scene, int index, int frameWidth, int frameHeight, int frames)
{
    const char* file = DEMO_SHEET_FILES[index];
    const std::string path = sheetPath(scene.sheetFolder, file);
    Sprite* sheet = new (std::nothrow) Sprite(path.c_str(), frameWidth, frameHeight, frames);
    if (sheet == nullptr) {
        std::fprintf(stderr, "sprite_demo: out of memory loading %s\n", path.c_str());
    } else if (sheet->image == nullptr) {
        std::fprintf(stderr, "sprite_demo: cannot load %s: %s\n", path.c_str(), SDL_GetError());
        delete sheet;
        sheet = nullptr;
    } else if (index == SHEET_VIOLET) {
        sheet->setColourKeyFromFirstPixel();
    } else {
        sheet->setColourKey(255, 0, 255);
    }
    return sheet;
}

// The wanderer is made empty and handed the sheet with copyFrom(); the others with the copy constructor.
Sprite* copySheet(const Sprite& sheet, bool byCopyFrom)
{
    Sprite* copy = byCopyFrom ? new (std::nothrow) Sprite() : new (std::nothrow) Sprite(sheet);
    if (copy != nullptr && byCopyFrom && copy->copyFrom(sheet) != 1) {
        delete copy;
        copy = nullptr;
    }
    return copy;
}

// A walker: a copy of its sheet (sharing the surface and its key), a shadow, a place and a destination.
bool startWalker(Scene* scene, int index, const Sprite& sheet)
{
    Walker* walker = &scene->walkers[index];
    walker->wanders = index == WANDERER;
    walker->sprite = copySheet(sheet, walker->wanders);
    bool ok = walker->sprite != nullptr && walker->sprite->makeShadow(0, 0, 0, SHADOW_START_ALPHA) == 1;
    if (ok) {
        Sprite* s = walker->sprite;
        s->framesPerDirection = STEPS;
        s->speed = 0.8 + randomBelow(scene, 9) / 10.0;  // pixels per frame
        s->x = randomBelow(scene, WORLD_WIDTH - FRAME);
        s->y = randomBelow(scene, WORLD_HEIGHT - FRAME);
        s->moveAngle = randomBelow(scene, 628) / 100.0 - Pi / 2.0;
        pickDestination(scene, walker);
    } else {
        std::fprintf(stderr, "sprite_demo: cannot make walker %d: %s\n", index, SDL_GetError());
    }
    return ok;
}

// The walker's sheet: red for the followed one alone, violet for the wanderer, the rest in turn.
int sheetOfWalker(int index)
{
    if (index == HERO) return SHEET_RED;
    if (index == WANDERER) return SHEET_VIOLET;
    return SHEET_BLUE + (index - 2) % (WALKER_SHEETS - 1);
}

// Each sheet is loaded once; the walkers are copies of it, and once they hold it the loaded sprite
// goes: a sheet lives as long as some sprite holds it.
bool startWalkers(Scene* scene)
{
    Sprite* sheets[WALKER_SHEETS] = {};
    bool ok = true;
    for (int i = 0; ok && i < WALKER_SHEETS; ++i)
        ok = (sheets[i] = loadSheet(*scene, i, FRAME, FRAME, HEADINGS * STEPS)) != nullptr;
    for (int i = 0; ok && i < WALKERS; ++i) ok = startWalker(scene, i, *sheets[sheetOfWalker(i)]);
    for (Sprite* sheet : sheets) delete sheet;
    return ok;
}

bool startScene(Scene* scene, const Options& options)
{
    bool ok = false;
    scene->random = (Uint32)(options.seed * 2654435761u + 1u);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sprite_demo: SDL_Init: %s\n", SDL_GetError());
    } else if (landedInTheTerminal()) {
        std::fprintf(stderr, "sprite_demo: no display answered, and SDL would draw the window as text in the terminal; "
                             "give --frames N and --save FILE to draw off screen, or set SDL_VIDEODRIVER\n");
    } else if ((scene->screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 32, SDL_SWSURFACE)) == nullptr) {
        std::fprintf(stderr, "sprite_demo: cannot open the %dx%d window: %s\n", SCREEN_WIDTH, SCREEN_HEIGHT,
                     SDL_GetError());
    } else {
        SDL_WM_SetCaption("sprite_demo", "sprite_demo");
        ok = startWalkers(scene);
        ok = ok && (scene->floor = loadSheet(*scene, WALKER_SHEETS, 32, 32, 1)) != nullptr;
        ok = ok && (scene->spark = loadSheet(*scene, WALKER_SHEETS + 1, SPARK, SPARK, 2)) != nullptr;
        if (ok) startLegend(&scene->legend, options.fontPath, scene->screen->format);  // or none, said once
    }
    return ok;
}

//------------------------------------------------------------------------------------------------------
// Update
//------------------------------------------------------------------------------------------------------

void pollEvents(Scene* scene)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE))
            scene->quit = true;
    }
}

// An angle brought into [-Pi/2, 3Pi/2), where the frame choice finds sectors 0 to 7.
double normaliseAngle(double angle)
{
    while (angle < -Pi / 2.0) angle += 2.0 * Pi;
    while (angle >= 3.0 * Pi / 2.0) angle -= 2.0 * Pi;
    return angle;
}

// The wanderer bends its path a little each frame and turns back at the world's edges (only while it
// heads outward, so that it never turns to and fro on an edge).
void wander(Sprite* s)
{
    s->moveAngle = normaliseAngle(s->moveAngle + WANDER_TURN);
    s->moveAlongAngle(1.0, HEADINGS);
    const double across = std::cos(s->moveAngle);
    const double down = std::sin(s->moveAngle);
    if ((s->x < 0.0 && across < 0.0) || (s->x > WORLD_WIDTH - FRAME && across > 0.0))
        s->moveAngle = normaliseAngle(Pi - s->moveAngle);
    if ((s->y < 0.0 && down < 0.0) || (s->y > WORLD_HEIGHT - FRAME && down > 0.0))
        s->moveAngle = normaliseAngle(-s->moveAngle);
}

// One frame of walking: a step, the walk frame, and now and then a look at whether it has arrived
// (atDest() traces every look, so walkers do not ask every frame).
void updateWalker(Scene* scene, int index)
{
    Walker* walker = &scene->walkers[index];
    Sprite* s = walker->sprite;
    const double oldX = s->x;
    const double oldY = s->y;
    if (walker->wanders)
        wander(s);
    else
        s->moveTowardDest(1.0, -1);  // eight headings from the sheet's 32 frames, 4 per heading
    const double dx = s->x - oldX;
    const double dy = s->y - oldY;
    walker->walked += dx * dx + dy * dy > 0.0 ? s->speed : 0.0;
    s->frame = s->frame - s->frame % STEPS + (int)(walker->walked / STRIDE) % STEPS;
    if (!walker->wanders && (scene->frame + index) % THINK_EVERY == 0 && s->atDest()) pickDestination(scene, walker);
    if (walker->sparkFrames > 0) --walker->sparkFrames;
    walker->nearMiss = false;
}

// After a touch: a new destination, or for the wanderer a turn about.
void turnAway(Scene* scene, Walker* walker)
{
    if (walker->wanders)
        walker->sprite->moveAngle = normaliseAngle(walker->sprite->moveAngle + Pi);
    else
        pickDestination(scene, walker);
}

// Box test first, the pixel test only for boxes that meet; a touch sparks and turns both away.
void collideWalkers(Scene* scene, Walker* a, Walker* b)
{
    if (a->sprite->boxCollide(b->sprite)) {
        if (a->sprite->pixelCollide(b->sprite)) {
            const int x = (int)((a->sprite->x + b->sprite->x) / 2.0) + (FRAME - SPARK) / 2;
            const int y = (int)((a->sprite->y + b->sprite->y) / 2.0) + (FRAME - SPARK) / 2;
            for (Walker* w : {a, b}) {
                if (w->sparkFrames == 0) turnAway(scene, w);  // once per touch, not every frame of it
                w->sparkFrames = SPARK_FRAMES_SHOWN;
                w->sparkX = x;
                w->sparkY = y;
            }
        } else {
            a->nearMiss = true;
            b->nearMiss = true;
        }
    }
}

// The lantern moves on, every shadow turns from it, and the view follows the red walker.
void updateViewAndLight(Scene* scene)
{
    const Sprite& hero = *scene->walkers[HERO].sprite;
    scene->light = moveLight(scene->frame, hero);
    for (const Walker& w : scene->walkers) castShadow(w.sprite, scene->light);
    scene->camera = followSprite(hero, WORLD_WIDTH, WORLD_HEIGHT, SCREEN_WIDTH, SCREEN_HEIGHT);
}

void updateScene(Scene* scene)
{
    for (int i = 0; i < WALKERS; ++i) updateWalker(scene, i);
    for (int i = 0; i < WALKERS; ++i)
        for (int j = i + 1; j < WALKERS; ++j) collideWalkers(scene, &scene->walkers[i], &scene->walkers[j]);
    updateViewAndLight(scene);
    ++scene->frame;
}

//------------------------------------------------------------------------------------------------------
// Drawing
//------------------------------------------------------------------------------------------------------

// The floor tiles laid from the world's corner, only those the view shows.
void drawFloor(Scene* scene)
{
    Sprite* tile = scene->floor;
    const DemoCamera& view = scene->camera;
    const int firstX = view.x - view.x % tile->frameWidth;
    const int firstY = view.y - view.y % tile->frameHeight;
    for (int y = firstY; y < view.y + SCREEN_HEIGHT; y += tile->frameHeight) {
        for (int x = firstX; x < view.x + SCREEN_WIDTH; x += tile->frameWidth) {
            tile->x = x;
            tile->y = y;
            tile->draw(scene->screen, view.x, view.y);
        }
    }
}

void outlineBox(Scene* scene, const Sprite* s)
{
    SDL_Surface* screen = scene->screen;
    const Uint32 colour = SDL_MapRGB(screen->format, 0x78, 0xDC, 0xFF);
    const Sint16 x = (Sint16)((int)s->x - scene->camera.x);
    const Sint16 y = (Sint16)((int)s->y - scene->camera.y);
    const Uint16 w = (Uint16)s->frameWidth;
    const Uint16 h = (Uint16)s->frameHeight;
    // cppcheck-suppress constVariable ; SDL_FillRect writes the clipped rectangle back
    SDL_Rect edges[4] = {{x, y, w, 1}, {x, (Sint16)(y + h - 1), w, 1}, {x, y, 1, h}, {(Sint16)(x + w - 1), y, 1, h}};
    for (SDL_Rect& edge : edges) SDL_FillRect(screen, &edge, colour);
}

// A filled arrow pointing down at the followed walker, just above its frame, so that it is found at a
// glance among the others.
void drawArrow(Scene* scene)
{
    const Sprite* hero = scene->walkers[HERO].sprite;
    const Uint32 colour = SDL_MapRGB(scene->screen->format, ARROW_COLOUR[0], ARROW_COLOUR[1], ARROW_COLOUR[2]);
    const int centre = (int)hero->x + hero->frameWidth / 2 - scene->camera.x;
    const int tip = (int)hero->y - ARROW_GAP - scene->camera.y;
    for (int row = 0; row <= ARROW / 2; ++row) {
        // Row 0 is the tip, one pixel; each row above is a pixel wider on either side.
        SDL_Rect line = {(Sint16)(centre - row), (Sint16)(tip - row), (Uint16)(2 * row + 1), 1};
        SDL_FillRect(scene->screen, &line, colour);
    }
}

// Walkers lower in the world stand in front: drawn in order of y, each on its shadow.
void drawWalkers(Scene* scene)
{
    int order[WALKERS] = {};
    for (int i = 0; i < WALKERS; ++i) {
        int j = i;
        for (; j > 0 && scene->walkers[order[j - 1]].sprite->y > scene->walkers[i].sprite->y; --j)
            order[j] = order[j - 1];
        order[j] = i;
    }
    for (int i : order) scene->walkers[i].sprite->draw(scene->screen, scene->camera.x, scene->camera.y);
}

void drawMarks(Scene* scene)
{
    for (const Walker& w : scene->walkers) {
        if (w.nearMiss) outlineBox(scene, w.sprite);
        if (w.sparkFrames > 0) {
            scene->spark->x = w.sparkX;
            scene->spark->y = w.sparkY;
            scene->spark->frame = (w.sparkFrames / 4) % 2;
            scene->spark->draw(scene->screen, scene->camera.x, scene->camera.y);
        }
    }
}

void drawScene(Scene* scene)
{
    drawFloor(scene);
    drawWalkers(scene);
    drawMarks(scene);
    drawArrow(scene);
    drawLight(scene->screen, scene->light, scene->camera.x, scene->camera.y);
    drawLegend(scene->screen, scene->legend);
    if (SDL_Flip(scene->screen) != 0) std::fprintf(stderr, "sprite_demo: SDL_Flip: %s\n", SDL_GetError());
}

// Waits out the rest of the frame's time, measured from its start.
void holdFrameRate(Uint32 frameStart)
{
    const Uint32 spent = SDL_GetTicks() - frameStart;
    if (spent < FRAME_MS) SDL_Delay(FRAME_MS - spent);
}

//------------------------------------------------------------------------------------------------------
// End
//------------------------------------------------------------------------------------------------------

// The picture, in the format its name asks for, and on stdout where the view stood in the world when it
// was drawn.
bool saveLastPicture(const Scene& scene, const char* path)
{
    std::string why;
    const bool saved = savePicture(scene.screen, path, &why);
    if (saved)
        std::printf("sprite_demo: saved %s, the view at %d,%d of the %dx%d world\n", path, scene.camera.x,
                    scene.camera.y, WORLD_WIDTH, WORLD_HEIGHT);
    else
        std::fprintf(stderr, "sprite_demo: cannot save %s: %s\n", path, why.c_str());
    return saved;
}

void endScene(Scene* scene)
{
    endLegend(&scene->legend);
    for (const Walker& w : scene->walkers) delete w.sprite;
    delete scene->spark;
    delete scene->floor;
    SDL_Quit();
}

}  // namespace

int main(int argc, char* argv[])
{
    // Start: options, the sheets' folder, the window and the scene
    Options options;
    if (!parseOptions(argc, argv, &options)) return 2;
    if (options.help) {
        std::printf(USAGE, DEMO_LEGEND_FONT);
        return 0;
    }
    if (!chooseVideoDriver(options)) return 1;
    Scene scene;
    std::string looked;
    if (!findSheetFolder(argv[0], &scene.sheetFolder, &looked)) {
        std::fprintf(stderr, "sprite_demo: cannot find the sheets; looked in %s\n", looked.c_str());
        return 1;
    }
    bool ok = startScene(&scene, options);
    if (ok) updateViewAndLight(&scene);

    // Loop: events, update, draw, then hold the frame rate
    while (ok && !scene.quit && scene.frame != options.frames) {
        const Uint32 frameStart = SDL_GetTicks();
        pollEvents(&scene);
        updateScene(&scene);
        drawScene(&scene);
        holdFrameRate(frameStart);
    }

    // End
    if (ok && options.savePath != nullptr) ok = saveLastPicture(scene, options.savePath);
    endScene(&scene);
    return ok ? 0 : 1;
}
