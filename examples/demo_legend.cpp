// demo_legend.cpp - the legend's text, set once with SDL_ttf onto a box.

#include "demo_legend.h"

#include "SDL_ttf.h"

#include <cstdio>

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// is otherwise private to its source file.
const char* const DEMO_LEGEND_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

namespace {

//------------------------------------------------------------------------------------------------------
// Constants
//------------------------------------------------------------------------------------------------------

const char* const LINES[] = {
    "The view follows the red walker (arrow).",  // the arrow that drawArrow() puts over it
    "Violet wanders along an angle.",
    "Shadows point away from the lantern",
    "and fade with its distance.",
    "Spark: a pixel touch. Blue box: a near miss.",
    "Esc or closing the window: quit.",
};
// Counted from the array, so adding or removing a line also resizes the box in makeBox and the
// loop in setLines.
const int LINE_COUNT = sizeof LINES / sizeof LINES[0];
const int POINT_SIZE = 12;
const int PADDING = 6;
const SDL_Color TEXT = {0xF0, 0xF0, 0xF0, 0};
const Uint8 BOX[3] = {0x18, 0x20, 0x28};

//------------------------------------------------------------------------------------------------------
// Setting the text
//------------------------------------------------------------------------------------------------------

// The widest line's width in the font, or -1.
int measureLines(TTF_Font* font)
{
    // Starts at 0 and keeps the maximum, so -1 can only mean that SDL_ttf failed to measure a
    // line.
    int widest = 0;
    for (const char* line : LINES) {
        int w = 0;
        int h = 0;
        if (TTF_SizeUTF8(font, line, &w, &h) != 0) return -1;
        if (w > widest) widest = w;
    }
    return widest;
}

// Each line rendered and blended onto the box, one line-skip apart.
bool setLines(TTF_Font* font, SDL_Surface* box)
{
    bool ok = true;
    // The first failure ends the loop through ok; the lines already blitted stay on the box, and
    // makeBox then throws the whole box away.
    for (int i = 0; ok && i < LINE_COUNT; ++i) {
        SDL_Surface* text = TTF_RenderUTF8_Blended(font, LINES[i], TEXT);
        ok = text != nullptr;
        if (ok) {
            SDL_Rect place = {(Sint16)PADDING, (Sint16)(PADDING + i * TTF_FontLineSkip(font)), 0, 0};
            ok = SDL_BlitSurface(text, nullptr, box, &place) == 0;
            // The rendered line belongs to this function and is freed whether or not the blit
            // worked.
            SDL_FreeSurface(text);
        }
    }
    return ok;
}

// The box of the screen's format, the lines set on it; null with SDL's or SDL_ttf's error.
SDL_Surface* makeBox(TTF_Font* font, const SDL_PixelFormat* format)
{
    const int widest = measureLines(font);
    if (widest < 0) return nullptr;
    // Padding counts twice, once for each side: a widest line of 250 pixels gives a box 262 wide.
    const int width = widest + 2 * PADDING;
    const int height = LINE_COUNT * TTF_FontLineSkip(font) + 2 * PADDING;
    // Taking the screen's depth and colour masks spares a pixel conversion on every frame's blit.
    // The alpha mask of 0 keeps the box opaque.
    SDL_Surface* box = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, format->BitsPerPixel, format->Rmask,
                                            format->Gmask, format->Bmask, 0);
    if (box == nullptr) return nullptr;
    // The fill has to come first, since the anti-aliased edges of the text are blended with
    // whatever the box already holds.
    if (SDL_FillRect(box, nullptr, SDL_MapRGB(box->format, BOX[0], BOX[1], BOX[2])) != 0 || !setLines(font, box)) {
        SDL_FreeSurface(box);
        box = nullptr;
    }
    return box;
}

}  // namespace

bool startLegend(DemoLegend* legend, const char* fontPath, const SDL_PixelFormat* format)
{
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "sprite_demo: no legend: SDL_ttf: %s\n", TTF_GetError());
        return false;
    }
    // Recorded before anything else can fail, so that endLegend stops SDL_ttf even when the font
    // or the box could not be made.
    legend->ttfStarted = true;
    TTF_Font* font = TTF_OpenFont(fontPath, POINT_SIZE);
    if (font == nullptr) {
        std::fprintf(stderr, "sprite_demo: no legend: cannot open the font %s: %s\n", fontPath, TTF_GetError());
        return false;
    }
    legend->box = makeBox(font, format);
    // The font is needed only while the box is built, and is closed here on success and failure
    // alike.
    TTF_CloseFont(font);
    // TTF_GetError is SDL_GetError under another name, so this also reports a surface that SDL
    // could not create or fill.
    if (legend->box == nullptr) std::fprintf(stderr, "sprite_demo: no legend: %s\n", TTF_GetError());
    return legend->box != nullptr;
}

void drawLegend(SDL_Surface* screen, const DemoLegend& legend)
{
    if (legend.box == nullptr) return;
    SDL_Rect place = {(Sint16)DEMO_LEGEND_X, (Sint16)DEMO_LEGEND_Y, 0, 0};
    SDL_BlitSurface(legend.box, nullptr, screen, &place);
}

void endLegend(DemoLegend* legend)
{
    // Both fields are reset after their release, so a second call does nothing, and a legend that
    // never started or only half started can be ended too.
    if (legend->box != nullptr) SDL_FreeSurface(legend->box);
    legend->box = nullptr;
    if (legend->ttfStarted) TTF_Quit();
    legend->ttfStarted = false;
}
