// maze_picture.h - the whole maze and the walk maze-check predicts on it,
// as a PNG picture.
//
// Usage:
//     std::string why;
//     if (!writeMazePicture("walk.png", probe, &why)) fprintf(stderr, "%s\n", why.c_str());
//
// Every cell is a square of mazePictureScale() pixels in its colour, with
// the path and the route at least 3 pixels wide and marks on the entry, the
// loop rule's cell and the finish reached (maze_picture_marks.h), in a
// palette that colour-blind readers can tell apart (maze_picture_palette.h):
//     the entry (row 0, column 3)              yellow diamond, black outline
//     the finish reached (or the route's)      green disc, black outline
//     the loop rule's cell                     black cross, white outline
//     finish                                   bluish green    0 158 115
//     final path, also the shortest route      blue            0 114 178
//     final path                               vermillion    213  94   0
//     shortest route, entered (a dead end)     sky blue       86 180 233
//     shortest route, never entered            reddish purple 204 121 167
//     entered and backed out of (dead end)     orange        230 159   0
//     start cell                               mid grey      150 150 150
//     wall                                     dark grey      80  80  80
//     floor, never entered                     white         255 255 255
//     unset cell                               light grey    220 220 220
// The final path runs from the entry to the cell of the walk's last step
// (the finish, when it reaches one); the loop rule's cell is the one the walk
// had entered last when the rule switched on. With a legend, a strip under
// the maze shows each colour and mark with its meaning
// (maze_picture_legend.h), and the picture is at least as wide as it.
//
// Limits: needs the probe's cell record (a walk that ended normally). The
// picture is written row by row with libpng, an 8-bit palette: memory is
// one pixel row, whatever the maze's size. Every maze the loader accepts has
// its picture: up to 16,826,356 pixels wide (one row of the most columns)
// and 1,294,336 tall (one column of the most rows), past libpng's own limit
// of a million a side. Whole-pixel cells: the long side is at most 1024
// pixels where a cell of at least one pixel allows it, and a cell never
// more than 32.

#ifndef MAZE_PICTURE_H
#define MAZE_PICTURE_H

#include <cstdio>
#include <string>

#include "maze_probe.h"

// The pixels a side of one cell: 1024 over the longer side of the grid,
// within 1 to 32.
int mazePictureScale(int rows, int cols);

// Writes the picture of `probe` to `path` (maze_output_file.h: a temporary
// file beside it renamed over it once whole; on any failure `path` is as it
// was). False, with one plain sentence in *why, when the probe has no cell
// record or the file cannot be written. The caller refuses destinations
// that are links, folders, devices, FIFOs or inputs (refuseMazeOutput).
bool writeMazePicture(const char* path, const MazeProbe& probe, std::string* why, bool legend = false);

// Writes the picture of `probe` as PNG to `file`, which stays open. False,
// with one plain sentence in *why, when the probe has no cell record or
// libpng fails (the stream's own errors show in ferror).
bool writeMazePictureTo(std::FILE* file, const MazeProbe& probe, std::string* why, bool legend = false);

#endif  // MAZE_PICTURE_H
