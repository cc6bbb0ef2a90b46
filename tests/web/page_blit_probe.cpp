// page_blit_probe.cpp - the page's blit path (web/glue/page_blit.cpp) beside
// Emscripten's own SDL port, in a browser: every case runs one sequence of
// SDL calls twice on the same starting canvas, once through the port's
// functions and once through the page's, and compares the canvases pixel
// for pixel. It also checks which way the page's blit went: a copy leaves
// the canvas alone until the screen's update, the port paints at once.
//
// Prints one line a case, "same NAME" or "DIFFERS NAME: ...", then "done N".
// Built by em++ with web/glue/page_blit.cpp and web/glue/page_blit.js (tests/web's
// CMakeLists.txt) and run by page_blit.test.mjs.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "SDL.h"
#include "page_blit.h"

extern "C" int pageBlitReadPixels(SDL_Surface* surface, Uint32* dest);
extern "C" void pageBlitPutPixels(SDL_Surface* surface, const Uint32* src);

namespace {

const int SCREEN_W = 48;
const int SCREEN_H = 40;
const Uint32 OPAQUE = 0xff000000u;

// The calls a sequence makes: the port's, or the page's.
struct Calls {
    int (*blit)(SDL_Surface*, SDL_Rect*, SDL_Surface*, SDL_Rect*);
    void (*update)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32);
    int (*lock)(SDL_Surface*);
    void (*unlock)(SDL_Surface*);
    void (*release)(SDL_Surface*);
    int (*colourKey)(SDL_Surface*, int, Uint32);
};

int portBlit(SDL_Surface* s, SDL_Rect* sr, SDL_Surface* d, SDL_Rect* dr)
{
    return SDL_UpperBlit(s, sr, d, dr);
}

int portColourKey(SDL_Surface* s, int flag, Uint32 key)
{
    return SDL_SetColorKey(s, flag, key);
}

const Calls PORT = {portBlit, SDL_UpdateRect, SDL_LockSurface, SDL_UnlockSurface, SDL_FreeSurface, portColourKey};
const Calls PAGE = {pageBlitSurface,   pageUpdateRect,  pageLockSurface,
                    pageUnlockSurface, pageFreeSurface, pageSetColorKey};

SDL_Surface* screen = nullptr;

std::vector<Uint32> readCanvas(SDL_Surface* surface)
{
    std::vector<Uint32> pixels((size_t)surface->w * (size_t)surface->h);
    pageBlitReadPixels(surface, pixels.data());
    return pixels;
}

// The starting picture: a pattern with a transparent band, as the page's
// canvas is transparent where nothing was drawn yet.
void resetScreen()
{
    pageBlitCanvasChanged(screen);
    std::vector<Uint32> pixels((size_t)SCREEN_W * SCREEN_H);
    for (int y = 0; y < SCREEN_H; y++) {
        for (int x = 0; x < SCREEN_W; x++) {
            Uint32 value = OPAQUE | (Uint32)(x * 5) | (Uint32)(y * 6) << 8 | 0x40u << 16;
            pixels[(size_t)y * SCREEN_W + x] = y >= 30 && y < 34 ? 0u : value;
        }
    }
    pageBlitPutPixels(screen, pixels.data());
}

// A w by h sheet whose every pixel differs from its neighbours; `alphaAt`
// pixels (index % alphaAt == 1) get alpha 128 when it is nonzero.
SDL_Surface* makeSheet(const Calls& calls, int w, int h, Uint32 seed, int alphaAt)
{
    SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xffu, 0xff00u, 0xff0000u, OPAQUE);
    if (sheet == nullptr || calls.lock(sheet) != 0) {
        std::printf("DIFFERS setup: cannot make a sheet: %s\n", SDL_GetError());
        return sheet;
    }
    Uint32* pixels = (Uint32*)sheet->pixels;
    for (int i = 0; i < w * h; i++) {
        Uint32 alpha = alphaAt != 0 && i % alphaAt == 1 ? 0x80000000u : OPAQUE;
        pixels[i] = alpha | ((seed + (Uint32)i * 2654435761u) & 0xffffffu);
    }
    calls.unlock(sheet);
    return sheet;
}

// A rectangle in plain ints: Emscripten's SDL_Rect holds ints, where SDL
// 1.2's own holds 16 bits.
struct Box {
    int x;
    int y;
    int w;
    int h;
};

SDL_Rect rect(int x, int y, int w, int h)
{
    SDL_Rect r;
    r.x = static_cast<decltype(r.x)>(x);
    r.y = static_cast<decltype(r.y)>(y);
    r.w = static_cast<decltype(r.w)>(w);
    r.h = static_cast<decltype(r.h)>(h);
    return r;
}

SDL_Rect rect(const Box& box)
{
    return rect(box.x, box.y, box.w, box.h);
}

// Which way the page's blits of a case go.
enum Way { COPIES, PAINTS, MIXED };

// One blit of a 24 by 8 sheet: its source rectangle (null when `whole`) and
// its place (null when `atOrigin`).
struct BlitCase {
    const char* name;
    bool whole;
    Box from;
    bool atOrigin;
    Box to;
    Way way;
};

const BlitCase BLIT_CASES[] = {
    // normal and inside
    {"inside", false, {0, 0, 8, 8}, false, {5, 5, 0, 0}, COPIES},
    {"second frame", false, {8, 0, 8, 8}, false, {10, 3, 8, 8}, COPIES},
    {"whole sheet", true, {0, 0, 0, 0}, false, {12, 20, 0, 0}, COPIES},
    {"at the origin", false, {16, 0, 8, 8}, true, {0, 0, 0, 0}, COPIES},
    {"target size ignored", false, {0, 0, 8, 8}, false, {7, 9, 2, 30}, COPIES},
    // touching the edges
    {"touching right and bottom", false, {0, 0, 8, 8}, false, {SCREEN_W - 8, SCREEN_H - 8, 0, 0}, COPIES},
    // partly outside
    {"left and above", false, {0, 0, 8, 8}, false, {-3, -5, 0, 0}, COPIES},
    {"right and below", false, {8, 0, 8, 8}, false, {SCREEN_W - 3, SCREEN_H - 2, 0, 0}, COPIES},
    {"source left of the sheet", false, {-2, -3, 8, 8}, false, {4, 4, 0, 0}, COPIES},
    {"source past the sheet", false, {20, 4, 10, 10}, false, {30, 10, 0, 0}, COPIES},
    {"source larger than the sheet", false, {-4, -4, 40, 20}, false, {2, 6, 0, 0}, COPIES},
    // outside
    {"wholly right", false, {0, 0, 8, 8}, false, {SCREEN_W, 0, 0, 0}, COPIES},
    {"wholly above", false, {0, 0, 8, 8}, false, {3, -8, 0, 0}, COPIES},
    {"far beyond 16 bits", false, {0, 0, 8, 8}, false, {70000, -70000, 0, 0}, COPIES},
    {"source outside the sheet", false, {30, 0, 4, 4}, false, {1, 1, 0, 0}, COPIES},
    // degenerate
    {"zero width", false, {0, 0, 0, 8}, false, {5, 5, 0, 0}, COPIES},
    {"zero height", false, {0, 0, 8, 0}, false, {5, 5, 0, 0}, COPIES},
    {"negative width", false, {8, 0, -4, 8}, false, {20, 5, 0, 0}, PAINTS},
};

struct Outcome {
    std::vector<Uint32> beforeUpdate;
    std::vector<Uint32> after;
};

// Runs `body` from the starting picture and returns the canvas before and
// after the screen's update.
template <typename Body>
Outcome runOn(const Calls& calls, Body body)
{
    resetScreen();
    Outcome outcome;
    body(calls);
    outcome.beforeUpdate = readCanvas(screen);
    calls.update(screen, 0, 0, 0, 0);
    outcome.after = readCanvas(screen);
    return outcome;
}

std::string firstDifference(const std::vector<Uint32>& expected, const std::vector<Uint32>& found)
{
    for (size_t i = 0; i < expected.size(); i++) {
        if (expected[i] != found[i]) {
            char text[120];
            std::snprintf(text, sizeof text, "pixel (%d, %d) is %08x, the port gives %08x", (int)(i % SCREEN_W),
                          (int)(i / SCREEN_W), found[i], expected[i]);
            return text;
        }
    }
    return "";
}

int caseCount = 0;

// Compares the page's run of `body` with the port's, and checks that its
// blits went `way`: copies keep the canvas as it started until the update,
// the port's own blits paint it at once.
template <typename Body>
void compare(const char* name, Way way, Body body)
{
    caseCount++;
    Outcome port = runOn(PORT, body);
    Outcome page = runOn(PAGE, body);
    std::string difference = firstDifference(port.after, page.after);
    if (difference.empty() && way != MIXED) {
        resetScreen();
        std::vector<Uint32> start = readCanvas(screen);
        const std::vector<Uint32>& early = way == COPIES ? start : port.after;
        std::string earlyDifference = firstDifference(early, page.beforeUpdate);
        if (!earlyDifference.empty()) {
            difference = std::string(way == COPIES ? "the canvas changed before the update: "
                                                   : "the port did not paint at once: ") +
                         earlyDifference;
        }
    }
    if (difference.empty()) {
        std::printf("same %s\n", name);
    } else {
        std::printf("DIFFERS %s: %s\n", name, difference.c_str());
    }
}

void runBlitCases()
{
    for (const BlitCase& c : BLIT_CASES) {
        compare(c.name, c.way, [&c](const Calls& calls) {
            SDL_Surface* sheet = makeSheet(calls, 24, 8, 0x123456u, 0);
            SDL_Rect from = rect(c.from);
            SDL_Rect to = rect(c.to);
            calls.blit(sheet, c.whole ? nullptr : &from, screen, c.atOrigin ? nullptr : &to);
            calls.release(sheet);
        });
    }
}

// Sequences: what the page's copies must keep in step with.
void runSequenceCases()
{
    compare("many blits, one update, overlapping", COPIES, [](const Calls& calls) {
        SDL_Surface* a = makeSheet(calls, 24, 8, 0x10u, 0);
        SDL_Surface* b = makeSheet(calls, 8, 8, 0x2000u, 0);
        for (int i = 0; i < 12; i++) {
            SDL_Rect from = rect((i % 3) * 8, 0, 8, 8);
            SDL_Rect to = rect(i * 4 - 4, i * 3 - 2, 0, 0);
            calls.blit(i % 2 == 0 ? a : b, i % 2 == 0 ? &from : nullptr, screen, &to);
        }
        calls.release(a);
        calls.release(b);
    });
    // The page skips a copy onto a grid cell that already holds the same
    // tile: whatever else was copied over the cell since must undo that.
    compare("a tile again where another overlapped it", COPIES, [](const Calls& calls) {
        SDL_Surface* a = makeSheet(calls, 16, 8, 0x11u, 0);
        SDL_Surface* b = makeSheet(calls, 8, 8, 0x2200u, 0);
        SDL_Rect frame = rect(8, 0, 8, 8);
        SDL_Rect at = rect(8, 8, 0, 0);
        calls.blit(a, &frame, screen, &at);
        SDL_Rect over = rect(12, 12, 0, 0);
        calls.blit(b, nullptr, screen, &over);
        at = rect(8, 8, 0, 0);
        calls.blit(a, &frame, screen, &at);
        calls.release(a);
        calls.release(b);
    });
    compare("a tile, another in its place, the first again", COPIES, [](const Calls& calls) {
        SDL_Surface* a = makeSheet(calls, 16, 8, 0x33u, 0);
        for (int frameX : {0, 8, 0}) {
            SDL_Rect frame = rect(frameX, 0, 8, 8);
            SDL_Rect at = rect(16, 8, 0, 0);
            calls.blit(a, &frame, screen, &at);
        }
        calls.release(a);
    });
    compare("a sheet changed between two blits", COPIES, [](const Calls& calls) {
        SDL_Surface* sheet = makeSheet(calls, 8, 8, 0x3000u, 0);
        SDL_Rect to = rect(2, 2, 0, 0);
        calls.blit(sheet, nullptr, screen, &to);
        calls.lock(sheet);
        std::memset(sheet->pixels, 0xff, sizeof(Uint32) * 8 * 3);
        calls.unlock(sheet);
        SDL_Rect again = rect(20, 2, 0, 0);
        calls.blit(sheet, nullptr, screen, &again);
        calls.release(sheet);
    });
    // Conversions, made after the free until one gets the freed sheet's
    // address: nothing but the free tells the page that its pixels changed.
    compare("a sheet freed and another made in its place", COPIES, [](const Calls& calls) {
        SDL_Surface* other = makeSheet(calls, 8, 8, 0x5000u, 0);
        SDL_Surface* first = makeSheet(calls, 8, 8, 0x4000u, 0);
        SDL_Rect to = rect(1, 1, 0, 0);
        calls.blit(first, nullptr, screen, &to);
        calls.release(first);
        std::vector<SDL_Surface*> made;
        for (int i = 0; i < 16 && (made.empty() || made.back() != first); i++) {
            made.push_back(SDL_ConvertSurface(other, other->format, 0));
        }
        SDL_Rect next = rect(11, 1, 0, 0);
        calls.blit(made.back(), nullptr, screen, &next);
        for (SDL_Surface* surface : made) {
            calls.release(surface);
        }
        calls.release(other);
    });
    compare("a sheet with translucent pixels", PAINTS, [](const Calls& calls) {
        SDL_Surface* sheet = makeSheet(calls, 8, 8, 0x6000u, 3);
        SDL_Rect to = rect(6, 6, 0, 0);
        calls.blit(sheet, nullptr, screen, &to);
        calls.release(sheet);
    });
    compare("a sheet with a surface alpha", PAINTS, [](const Calls& calls) {
        SDL_Surface* sheet = makeSheet(calls, 8, 8, 0x7000u, 0);
        SDL_SetAlpha(sheet, SDL_SRCALPHA, 100);
        SDL_Rect to = rect(6, 6, 0, 0);
        calls.blit(sheet, nullptr, screen, &to);
        calls.release(sheet);
    });
    compare("a colour-keyed sheet", PAINTS, [](const Calls& calls) {
        SDL_Surface* sheet = makeSheet(calls, 8, 8, 0x8000u, 0);
        calls.colourKey(sheet, SDL_SRCCOLORKEY, ((Uint32*)sheet->pixels)[0]);
        SDL_Rect to = rect(6, 6, 0, 0);
        calls.blit(sheet, nullptr, screen, &to);
        calls.release(sheet);
    });
    compare("copies, then the port's blit over them", MIXED, [](const Calls& calls) {
        SDL_Surface* plain = makeSheet(calls, 24, 8, 0x9000u, 0);
        SDL_Surface* clear = makeSheet(calls, 8, 8, 0xa000u, 2);
        SDL_Rect to = rect(3, 3, 0, 0);
        calls.blit(plain, nullptr, screen, &to);
        SDL_Rect over = rect(10, 5, 0, 0);
        calls.blit(clear, nullptr, screen, &over);
        SDL_Rect after = rect(20, 20, 0, 0);
        calls.blit(plain, nullptr, screen, &after);
        calls.release(plain);
        calls.release(clear);
    });
    compare("a sheet drawn on, then onto the screen", COPIES, [](const Calls& calls) {
        SDL_Surface* target = makeSheet(calls, 16, 16, 0xb000u, 0);
        SDL_Surface* tile = makeSheet(calls, 8, 8, 0xc000u, 0);
        SDL_Rect first = rect(0, 0, 0, 0);
        calls.blit(target, nullptr, screen, &first);
        SDL_Rect into = rect(4, 4, 0, 0);
        calls.blit(tile, nullptr, target, &into);
        SDL_Rect second = rect(20, 10, 0, 0);
        calls.blit(target, nullptr, screen, &second);
        calls.release(tile);
        calls.release(target);
    });
    compare("the screen read back between copies", MIXED, [](const Calls& calls) {
        SDL_Surface* tile = makeSheet(calls, 8, 8, 0xd000u, 0);
        SDL_Surface* saved = makeSheet(calls, 16, 16, 0xe000u, 0);
        SDL_Rect to = rect(2, 2, 0, 0);
        calls.blit(tile, nullptr, screen, &to);
        SDL_Rect part = rect(0, 0, 16, 16);
        calls.blit(screen, &part, saved, nullptr);
        SDL_Rect back = rect(28, 20, 0, 0);
        calls.blit(saved, nullptr, screen, &back);
        calls.release(tile);
        calls.release(saved);
    });
}

}  // namespace

int main()
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::printf("DIFFERS setup: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    screen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 32, SDL_HWSURFACE);
    if (screen == nullptr) {
        std::printf("DIFFERS setup: SDL_SetVideoMode: %s\n", SDL_GetError());
        return 1;
    }
    runBlitCases();
    runSequenceCases();
    std::printf("done %d\n", caseCount);
    return 0;
}
