// demo_legend.h - the sprite example's legend: a box of text naming what is shown and the controls.
//
// Usage:
//     DemoLegend legend;
//     startLegend(&legend, fontPath, screen->format);    // false: no legend, one line said why
//     drawLegend(screen, legend);                         // once a frame, after the world
//     endLegend(&legend);
//
// The text is set once with SDL_ttf (anti-aliased, blended onto an opaque dark box in the screen's
// format), so a frame costs one blit. Without the font, or without SDL_ttf's start, the example runs on
// with no legend: startLegend writes one line to the standard error stream and drawLegend draws nothing.
//
// Limits: the lines are fixed; the box stands at the window's top-left corner.

#ifndef DEMO_LEGEND_H
#define DEMO_LEGEND_H

#include "SDL.h"

// The font the legend is set in when none is named: DejaVu Sans, from Debian's fonts-dejavu-core.
extern const char* const DEMO_LEGEND_FONT;

const int DEMO_LEGEND_X = 8;  // the box's place in the window
const int DEMO_LEGEND_Y = 8;

struct DemoLegend {
    SDL_Surface* box = nullptr;  // the whole legend, text set; null: no legend
    bool ttfStarted = false;
};

// Sets the legend in the font at fontPath for a screen of the given format. False, with one line on the
// standard error stream, when SDL_ttf, the font or a surface fails; the legend is then empty.
bool startLegend(DemoLegend* legend, const char* fontPath, const SDL_PixelFormat* format);

// Blits the legend onto the screen; nothing when it is empty.
void drawLegend(SDL_Surface* screen, const DemoLegend& legend);

// Frees the legend and stops SDL_ttf.
void endLegend(DemoLegend* legend);

#endif  // DEMO_LEGEND_H
