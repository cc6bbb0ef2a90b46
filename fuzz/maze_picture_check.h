// maze_picture_check.h - the picture fuzz target's check of a picture file
// against the probe it was written from, pixel by pixel.
//
//     if (writeMazePicture(path, probe, &why)) checkMazePicture(path, probe);
//
// The picture must read back with libpng as an 8-bit palette PNG of the
// documented size (cells of 1024 over the grid's longer side pixels, within
// 1 to 32), every pixel the colour the legend gives its cell
// (maze_picture_oracle.h); where cells are under 3 pixels, the first of that
// and of the line colours (path and route, path, route entered, route) of
// the cells whose square, widened by a pixel all round, holds the pixel; but
// the boxes of the marks (the entry, the loop rule's cell), of max(11, scale)
// pixels centred on their cell and kept inside the picture, hold only cell
// and mark colours. A failed check ends the process (fuzzFail).
//
// Limits: for probes without a finish reached or a route (the target's);
// memory is the decoded picture, a byte a pixel, and a byte a cell.
// Compiled without coverage instrumentation: the per-pixel work would
// otherwise dominate the run and feed the fuzzer the checks' own branches.
#ifndef MAZE_PICTURE_CHECK_H
#define MAZE_PICTURE_CHECK_H

#include "maze_probe.h"

// Checks the picture at `path` against `probe`, whose cell record it shows.
void checkMazePicture(const char* path, const MazeProbe& probe);

#endif  // MAZE_PICTURE_CHECK_H
