// maze_picture_legend.h - the legend strip maze-check adds under its picture
// with --legend: every colour and mark of the picture beside what it means.
//
// Usage:
//     MazeLegendStrip strip;
//     if (!drawMazeLegend(mazeWidth, &strip, &why)) { report why; }
//     width = std::max(mazeWidth, strip.width);   // the picture, the strip under it
//
// The strip is drawn in the picture's own palette (maze_picture_palette.h):
// each entry is a swatch of the cell colour, or the mark itself, drawn by the
// same code as the picture's (maze_picture_marks.h), then its words, set
// with FreeType in DejaVu Sans, in black on white. The entries stand in as
// many columns, up to three, as the maze's width holds, and in one where it
// holds fewer.
//
// Limits: needs the font file MAZE_LEGEND_FONT (Debian's fonts-dejavu-core);
// the text is set without anti-aliasing, so that it stays in the palette.
// The strip is a few hundred pixels a side, whatever the maze's size.

#ifndef MAZE_PICTURE_LEGEND_H
#define MAZE_PICTURE_LEGEND_H

#include <string>
#include <vector>

#include "maze_picture_marks.h"

extern const char* const MAZE_LEGEND_FONT;

struct MazeLegendEntry {
    const char* words;
    bool isMark;          // a mark's shape, else a swatch of the cell colour `paint`
    MazePaint paint;      // the swatch's colour, or the mark's fill
    MazeMarkShape shape;  // a mark's
    MazePaint outline;    // a mark's
};

// The legend's entries, in the order the strip shows them.
const std::vector<MazeLegendEntry>& mazeLegendEntries();

struct MazeLegendStrip {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // palette indexes, row by row
    // Where each entry's swatch or mark stands, in the order of mazeLegendEntries().
    std::vector<int> swatchX;
    std::vector<int> swatchY;
};

// The swatches and marks of the legend are this many pixels a side.
const int MAZE_LEGEND_SWATCH = 11;

// Draws the strip for a maze picture `mazeWidth` pixels wide. False, with
// one plain sentence in *why, when the font cannot be read.
bool drawMazeLegend(int mazeWidth, MazeLegendStrip* strip, std::string* why);

#endif  // MAZE_PICTURE_LEGEND_H
