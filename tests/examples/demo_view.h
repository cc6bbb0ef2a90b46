// demo_view.h - where things stand in a picture of the sprite example: the followed walker, the
// lantern, the followed walker's shadow and the legend.
//
// Usage:
//     DemoSpot hero = findSheetColours(picture, sheets.ownColours[0]);     // the red walker
//     DemoSpot lantern = findLantern(picture);
//     DemoShadow shadow = measureShadow(picture, sheets, phase, sheets.ownColours[0]);
//     DemoLegendCounts legend = countLegend(picture, 0, 0);               // the scene at (0, 0)
//
// Limits: the walker, lantern and shadow in pictures of the whole 640x480 scene alone, as the example
// saves them; the red walker is the only
// one of its sheet, and the shadow is measured around it alone.

#ifndef DEMO_VIEW_H
#define DEMO_VIEW_H

#include "demo_picture.h"

struct DemoSpot {
    int pixels = 0;  // how many pixels of the colours were found
    double x = 0.0;  // their mean position
    double y = 0.0;
};

struct DemoShadow {
    int x = 0;  // the offset at which the walker's silhouette best matches shadowed floor
    int y = 0;
    int matched = 0;        // shadowed pixels at that offset, outside the walker itself
    double darkness = 0.0;  // mean share of the floor's light the shadow takes away, 0 to 1
};

struct DemoLegendCounts {
    int box = 0;   // pixels of the legend box's own colour in the legend's corner
    int text = 0;  // light pixels on it (each channel at least 200, lighter than any floor): the letters
};

// The mean position of the picture's pixels of the given colours.
DemoSpot findSheetColours(const RgbImage& picture, const std::set<uint32_t>& colours);

// The lantern: the mean position of its glow and core colours.
DemoSpot findLantern(const RgbImage& picture);

// The offset, up to 16 pixels either way, that best lays the silhouette of the given colours onto
// shadowed floor, and how dark that shadow is.
DemoShadow measureShadow(const RgbImage& picture, const DemoSheets& sheets, const DemoFloorPhase& phase,
                         const std::set<uint32_t>& colours);

// The legend's corner of the scene at (left, top): the box's pixels and the letters' on it.
DemoLegendCounts countLegend(const RgbImage& picture, int left, int top);

#endif  // DEMO_VIEW_H
