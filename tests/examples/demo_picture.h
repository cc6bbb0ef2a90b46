// demo_picture.h - what a picture of the sprite example shows, told apart by the colours of its sheets.
//
// Usage:
//     DemoSheets sheets;
//     ASSERT_TRUE(loadDemoSheets(MAZE_RUN_DIR, &sheets, &why)) << why;
//     DemoFloorPhase phase;
//     ASSERT_TRUE(findFloorPhase(shot, left, top, sheets, &phase));     // where the world's tiles lie
//     DemoCounts counts = countDemoPicture(shot, left, top, sheets, phase);  // the 640x480 scene at (left, top)
//     EXPECT_EQ(counts.sheetsSeen, 4);
//
// Every pixel of the scene is one of: a walker's (a colour of a walker sheet other than the key), the
// floor (the floor tile's pixel at that place, the tiles laid from the world's corner, which the view
// shows shifted by its offset: the phase), a shadow (each channel of the floor there scaled by 0.25 to
// 0.8: darker, yet the floor shows through), the marker (pure yellow), or something else (the box
// outlines, the lantern, the legend).
//
// Limits: the sheets are read from the files the build draws.

#ifndef DEMO_PICTURE_H
#define DEMO_PICTURE_H

#include "rgb_image.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

const int DEMO_WIDTH = 640;
const int DEMO_HEIGHT = 480;

struct DemoSheets {
    std::set<uint32_t> walkerColours;            // every non-key colour of the four walker sheets
    std::vector<std::set<uint32_t>> ownColours;  // per sheet: colours no other walker sheet has
    RgbImage floor;
};

// Where the floor's tiles lie in a picture: the tile's pixel (x + x, y + y) modulo its size shows at
// (x, y). For a view at (vx, vy) of the world it is (vx, vy) modulo the tile size.
struct DemoFloorPhase {
    int x = 0;
    int y = 0;
};

struct DemoCounts {
    int floor = 0;       // pixels showing the floor tile as it is
    int walker = 0;      // walker pixels
    int key = 0;         // key-coloured pixels (none, when the key works)
    int marker = 0;      // marker pixels
    int shadow = 0;      // shadowed floor pixels
    int black = 0;       // pure black pixels (an opaque shadow would make them)
    int sheetsSeen = 0;  // walker sheets with at least 20 pixels of their own colours in view
};

// Reads the four walker sheets and the floor tile from folder. False, with *why, if one is missing.
bool loadDemoSheets(const std::string& folder, DemoSheets* sheets, std::string* why);

// True when a phase makes at least a third of the scene at (left, top) match the floor tile; *phase is
// the phase that matches most.
bool findFloorPhase(const RgbImage& picture, int left, int top, const DemoSheets& sheets, DemoFloorPhase* phase);

// The floor tile's colour at (x, y) of the scene, for the phase.
const unsigned char* floorAt(const DemoSheets& sheets, const DemoFloorPhase& phase, int x, int y);

// True when the pixel is the floor under a translucent shadow: each channel a quarter to four fifths of
// the floor's.
bool isShadowOf(const unsigned char* pixel, const unsigned char* floor);

// Counts the scene that lies at (left, top) of the picture; the caller keeps it inside the picture.
DemoCounts countDemoPicture(const RgbImage& picture, int left, int top, const DemoSheets& sheets,
                            const DemoFloorPhase& phase);

#endif  // DEMO_PICTURE_H
