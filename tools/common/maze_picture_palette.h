// maze_picture_palette.h - the colours of maze-check's picture and of its
// legend, one palette for both.
//
// Usage:
//     png_set_PLTE(png, info, MAZE_PICTURE_PALETTE, MAZE_PICTURE_COLOURS);
//     row[x] = MAZE_PAINT_WALL;
//
// A cell takes the colour of the first kind that applies, in the order of
// the enumeration; three cells besides carry a mark drawn over them (the
// entry, the loop rule's cell, the finish reached), a shape of its own at
// least 11 pixels across whatever the cell size. The colours are the
// Okabe-Ito set, which stays apart for readers with any common colour
// vision deficiency, and greys of distinct lightness.
//
// Limits: at most 256 entries, as an 8-bit palette holds.

#ifndef MAZE_PICTURE_PALETTE_H
#define MAZE_PICTURE_PALETTE_H

#include <png.h>

enum MazePaint {
    // Cells, in the order of precedence.
    MAZE_PAINT_FINISH = 0,      // bluish green
    MAZE_PAINT_PATH_AND_ROUTE,  // blue: the final path where it is also the shortest route
    MAZE_PAINT_PATH,            // vermillion: the final path elsewhere
    MAZE_PAINT_ROUTE_ENTERED,   // sky blue: the shortest route through a dead end
    MAZE_PAINT_ROUTE,           // reddish purple: the shortest route through cells never entered
    MAZE_PAINT_DEAD_END,        // orange: entered, then backed out of
    MAZE_PAINT_START,           // mid grey: a start cell
    MAZE_PAINT_WALL,            // dark grey
    MAZE_PAINT_FLOOR,           // white: floor the walk never entered
    MAZE_PAINT_UNSET,           // light grey: a cell the file did not set
    // Marks and the legend.
    MAZE_PAINT_ENTRY_MARK,  // yellow: the entry's diamond
    MAZE_PAINT_INK,         // black: the marks' outlines, the loop rule's cross, the legend's text
    MAZE_PAINT_PAPER,       // white: the loop rule cross's outline, the legend strip
    MAZE_PAINT_COUNT
};

const png_color MAZE_PICTURE_PALETTE[MAZE_PAINT_COUNT] = {
    {0, 158, 115}, {0, 114, 178},   {213, 94, 0},    {86, 180, 233}, {204, 121, 167}, {230, 159, 0},   {150, 150, 150},
    {80, 80, 80},  {255, 255, 255}, {220, 220, 220}, {240, 228, 66}, {0, 0, 0},       {255, 255, 255},
};
const int MAZE_PICTURE_COLOURS = MAZE_PAINT_COUNT;

// The path and the route are drawn at least this many pixels wide.
const int MAZE_PICTURE_LINE_MIN = 3;
// A mark's box, in pixels a side, at the least.
const int MAZE_PICTURE_MARK_MIN = 11;

#endif  // MAZE_PICTURE_PALETTE_H
