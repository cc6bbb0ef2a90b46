// sprite_demo - a dozen walkers crossing a flagstone floor: every Sprite feature in one game loop.
//
// Each walker is a copy of one of four colour-keyed sheets (eight headings, four walk frames each) with
// a translucent drop shadow of its own. It walks toward a destination with moveTowardDest(), which picks
// the frame of its heading, and is given a new destination once atDest() says it has arrived. Walkers
// whose frame boxes meet are tested pixel by pixel: a box-only near miss shows both boxes outlined, a
// real touch shows a yellow spark where they met, and the two turn away to new destinations.
//
// Usage (from the folder holding the sheets, build/run after a build):
//     ./sprite_demo                                   window; Escape or closing the window ends it
//     ./sprite_demo --seed 7 --frames 300 --save last.bmp
//
// Options:
//     --seed N      the scene's random seed (default 1); the same seed gives the same scene
//     --frames N    end after N frames (default: run until closed)
//     --save FILE   write the last picture drawn to FILE as a BMP
//
// Limits: reads "WalkerRed.bmp", "WalkerBlue.bmp", "WalkerGreen.bmp", "WalkerViolet.bmp",
// "Floor.bmp" and "Spark.bmp" from the working folder (the build draws them with tools/make_sprites).
// Motion is counted in frames, not milliseconds, so a run is the same on a slow machine, only slower.
// atDest() writes its arrival trace to the standard error stream. Exit status 0, or 1 with one line on
// the standard error stream when SDL, a sheet, an option or the saved picture fails.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "SDL.h"
#include "sprite.h"

namespace {

//------------------------------------------------------------------------------------------------------
// Constants
//------------------------------------------------------------------------------------------------------

const int SCREEN_WIDTH = 640;
const int SCREEN_HEIGHT = 480;
const Uint32 FRAME_MS = 1000 / 60;  // the loop holds about 60 frames a second

const int WALKERS = 12;
const int FRAME = 32;        // walker frame size in the sheets
const int HEADINGS = 8;      // heading sectors, sector 0 starting straight up
const int STEPS = 4;         // walk frames per heading
const double STRIDE = 4.0;   // pixels walked per walk frame
const int THINK_EVERY = 12;  // frames between two arrival checks of one walker
const int SHADOW_X = 5;      // shadow offset, pixels right and down
const int SHADOW_Y = 6;
const int SHADOW_ALPHA = 110;       // of 255
const int SPARK = 16;               // marker frame size
const int SPARK_FRAMES_SHOWN = 40;  // how long a spark stays after a touch

const int PLACES = 5;  // meeting places, top-left corners of a walker standing there
const int PLACE_X[PLACES] = {96, 512, 304, 96, 512};
const int PLACE_Y[PLACES] = {80, 80, 224, 368, 368};
const int PLACE_SPREAD = 28;

const char* const SHEET_FILES[] = {"WalkerRed.bmp", "WalkerBlue.bmp", "WalkerGreen.bmp", "WalkerViolet.bmp"};
const int SHEETS = sizeof SHEET_FILES / sizeof SHEET_FILES[0];

//------------------------------------------------------------------------------------------------------
// Types
//------------------------------------------------------------------------------------------------------

struct Options {
    unsigned long seed = 1;
    long frames = -1;  // -1: until the window is closed
    const char* savePath = nullptr;
};

struct Walker {
    Sprite* sprite = nullptr;  // a copy of one of the scene's sheets, with its own shadow
    double walked = 0.0;       // distance walked, for the walk frame
    int sparkFrames = 0;       // frames the spark is still shown
    int sparkX = 0;            // where the spark stands
    int sparkY = 0;
    bool nearMiss = false;  // this frame: a box meets another walker's box, no pixel does
};

struct Scene {
    SDL_Surface* screen = nullptr;
    Sprite* floor = nullptr;
    Sprite* spark = nullptr;
    Walker walkers[WALKERS];  // each holds one of the four walker sheets
    Uint32 random = 1;
    long frame = 0;
    bool quit = false;
};

//------------------------------------------------------------------------------------------------------
// Options
//------------------------------------------------------------------------------------------------------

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

bool parseOptions(int argc, char* argv[], Options* options)
{
    bool ok = true;
    for (int i = 1; ok && i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        long number = 0;
        if (std::strcmp(argv[i], "--seed") == 0 && hasValue && parseNumber(argv[i + 1], 0, LONG_MAX, &number)) {
            options->seed = (unsigned long)number;
            ++i;
        } else if (std::strcmp(argv[i], "--frames") == 0 && hasValue &&
                   parseNumber(argv[i + 1], 1, LONG_MAX, &number)) {
            options->frames = number;
            ++i;
        } else if (std::strcmp(argv[i], "--save") == 0 && hasValue && argv[i + 1][0] != '\0') {
            options->savePath = argv[i + 1];
            ++i;
        } else {
            std::fprintf(stderr,
                         "sprite_demo: bad option \"%s\"; usage: sprite_demo [--seed N] [--frames N] "
                         "[--save FILE]\n",
                         argv[i]);
            ok = false;
        }
    }
    return ok;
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

// Walkers head for a few meeting places, each to a spot a little off its centre, so they meet often.
void pickDestination(Scene* scene, Walker* walker)
{
    const int place = randomBelow(scene, PLACES);
    const int x = PLACE_X[place] + randomBelow(scene, 2 * PLACE_SPREAD + 1) - PLACE_SPREAD;
    const int y = PLACE_Y[place] + randomBelow(scene, 2 * PLACE_SPREAD + 1) - PLACE_SPREAD;
    walker->sprite->setDest(x, y);
}

// Loads a sheet with its key colour, or prints why not and gives null.
Sprite* loadSheet(const char* file, int frameWidth, int frameHeight, int frames)
{
    Sprite* sheet = new (std::nothrow) Sprite(file, frameWidth, frameHeight, frames);
    if (sheet == nullptr) {
        std::fprintf(stderr, "sprite_demo: out of memory loading %s\n", file);
    } else if (sheet->image == nullptr) {
        std::fprintf(stderr, "sprite_demo: cannot load %s: %s\n", file, SDL_GetError());
        delete sheet;
        sheet = nullptr;
    } else {
        sheet->setColourKey(255, 0, 255);
    }
    return sheet;
}

// A walker: a copy of its sheet (sharing the surface and its key), a shadow, a place and a destination.
bool startWalker(Scene* scene, int index, const Sprite& sheet)
{
    Walker* walker = &scene->walkers[index];
    walker->sprite = new (std::nothrow) Sprite(sheet);
    bool ok = walker->sprite != nullptr && walker->sprite->makeShadow(SHADOW_X, SHADOW_Y, 0, SHADOW_ALPHA) == 1;
    if (ok) {
        Sprite* s = walker->sprite;
        s->framesPerDirection = STEPS;
        s->speed = 0.8 + randomBelow(scene, 9) / 10.0;  // pixels per frame
        s->x = randomBelow(scene, SCREEN_WIDTH - FRAME);
        s->y = randomBelow(scene, SCREEN_HEIGHT - FRAME);
        pickDestination(scene, walker);
    } else {
        std::fprintf(stderr, "sprite_demo: cannot make walker %d: %s\n", index, SDL_GetError());
    }
    return ok;
}

// Each sheet is loaded once; the walkers are copies of it, and once they hold it the loaded sprite
// goes: a sheet lives as long as some sprite holds it.
bool startWalkers(Scene* scene)
{
    Sprite* sheets[SHEETS] = {};
    bool ok = true;
    for (int i = 0; ok && i < SHEETS; ++i)
        ok = (sheets[i] = loadSheet(SHEET_FILES[i], FRAME, FRAME, HEADINGS * STEPS)) != nullptr;
    for (int i = 0; ok && i < WALKERS; ++i) ok = startWalker(scene, i, *sheets[i % SHEETS]);
    for (Sprite* sheet : sheets) delete sheet;
    return ok;
}

bool startScene(Scene* scene, const Options& options)
{
    bool ok = false;
    scene->random = (Uint32)(options.seed * 2654435761u + 1u);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sprite_demo: SDL_Init: %s\n", SDL_GetError());
    } else if ((scene->screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 32, SDL_SWSURFACE)) == nullptr) {
        std::fprintf(stderr, "sprite_demo: cannot open the %dx%d window: %s\n", SCREEN_WIDTH, SCREEN_HEIGHT,
                     SDL_GetError());
    } else {
        SDL_WM_SetCaption("sprite_demo", "sprite_demo");
        ok = startWalkers(scene);
        ok = ok && (scene->floor = loadSheet("Floor.bmp", 32, 32, 1)) != nullptr;
        ok = ok && (scene->spark = loadSheet("Spark.bmp", SPARK, SPARK, 2)) != nullptr;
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

// One frame of walking: a step toward the destination, the walk frame, and now and then a look at
// whether it has arrived (atDest() traces every look, so walkers do not ask every frame).
void updateWalker(Scene* scene, int index)
{
    Walker* walker = &scene->walkers[index];
    Sprite* s = walker->sprite;
    const double oldX = s->x;
    const double oldY = s->y;
    s->moveTowardDest(1.0, -1);  // eight headings from the sheet's 32 frames, 4 per heading
    const double dx = s->x - oldX;
    const double dy = s->y - oldY;
    walker->walked += dx * dx + dy * dy > 0.0 ? s->speed : 0.0;
    s->frame = s->frame - s->frame % STEPS + (int)(walker->walked / STRIDE) % STEPS;
    if ((scene->frame + index) % THINK_EVERY == 0 && s->atDest()) pickDestination(scene, walker);
    if (walker->sparkFrames > 0) --walker->sparkFrames;
    walker->nearMiss = false;
}

// Box test first, the pixel test only for boxes that meet; a touch sparks and turns both away.
void collideWalkers(Scene* scene, Walker* a, Walker* b)
{
    if (a->sprite->boxCollide(b->sprite)) {
        if (a->sprite->pixelCollide(b->sprite)) {
            const int x = (int)((a->sprite->x + b->sprite->x) / 2.0) + (FRAME - SPARK) / 2;
            const int y = (int)((a->sprite->y + b->sprite->y) / 2.0) + (FRAME - SPARK) / 2;
            for (Walker* w : {a, b}) {
                if (w->sparkFrames == 0) pickDestination(scene, w);  // once per touch, not every frame of it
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

void updateScene(Scene* scene)
{
    for (int i = 0; i < WALKERS; ++i) updateWalker(scene, i);
    for (int i = 0; i < WALKERS; ++i)
        for (int j = i + 1; j < WALKERS; ++j) collideWalkers(scene, &scene->walkers[i], &scene->walkers[j]);
    ++scene->frame;
}

//------------------------------------------------------------------------------------------------------
// Drawing
//------------------------------------------------------------------------------------------------------

void drawFloor(Scene* scene)
{
    for (int y = 0; y < SCREEN_HEIGHT; y += scene->floor->frameHeight) {
        for (int x = 0; x < SCREEN_WIDTH; x += scene->floor->frameWidth) {
            scene->floor->x = x;
            scene->floor->y = y;
            scene->floor->draw(scene->screen, 0, 0);
        }
    }
}

void outlineBox(SDL_Surface* screen, const Sprite* s)
{
    const Uint32 colour = SDL_MapRGB(screen->format, 0x78, 0xDC, 0xFF);
    const Sint16 x = (Sint16)s->x;
    const Sint16 y = (Sint16)s->y;
    const Uint16 w = (Uint16)s->frameWidth;
    const Uint16 h = (Uint16)s->frameHeight;
    // cppcheck-suppress constVariable ; SDL_FillRect writes the clipped rectangle back
    SDL_Rect edges[4] = {{x, y, w, 1}, {x, (Sint16)(y + h - 1), w, 1}, {x, y, 1, h}, {(Sint16)(x + w - 1), y, 1, h}};
    for (SDL_Rect& edge : edges) SDL_FillRect(screen, &edge, colour);
}

void drawScene(Scene* scene)
{
    drawFloor(scene);
    // Walkers lower on the screen stand in front: draw in order of y.
    int order[WALKERS] = {};
    for (int i = 0; i < WALKERS; ++i) {
        int j = i;
        for (; j > 0 && scene->walkers[order[j - 1]].sprite->y > scene->walkers[i].sprite->y; --j)
            order[j] = order[j - 1];
        order[j] = i;
    }
    for (int i : order) scene->walkers[i].sprite->draw(scene->screen, 0, 0);  // shadow, then walker
    for (const Walker& w : scene->walkers) {
        if (w.nearMiss) outlineBox(scene->screen, w.sprite);
        if (w.sparkFrames > 0) {
            scene->spark->x = w.sparkX;
            scene->spark->y = w.sparkY;
            scene->spark->frame = (w.sparkFrames / 4) % 2;
            scene->spark->draw(scene->screen, 0, 0);
        }
    }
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

bool savePicture(const Scene& scene, const char* path)
{
    const bool saved = SDL_SaveBMP(scene.screen, path) == 0;
    if (!saved) std::fprintf(stderr, "sprite_demo: cannot save %s: %s\n", path, SDL_GetError());
    return saved;
}

void endScene(Scene* scene)
{
    for (const Walker& w : scene->walkers) delete w.sprite;
    delete scene->spark;
    delete scene->floor;
    SDL_Quit();
}

}  // namespace

int main(int argc, char* argv[])
{
    // Start
    Options options;
    if (!parseOptions(argc, argv, &options)) return 1;
    Scene scene;
    bool ok = startScene(&scene, options);

    // Loop: events, update, draw, then hold the frame rate
    while (ok && !scene.quit && scene.frame != options.frames) {
        const Uint32 frameStart = SDL_GetTicks();
        pollEvents(&scene);
        updateScene(&scene);
        drawScene(&scene);
        holdFrameRate(frameStart);
    }

    // End
    if (ok && options.savePath != nullptr) ok = savePicture(scene, options.savePath);
    endScene(&scene);
    return ok ? 0 : 1;
}
