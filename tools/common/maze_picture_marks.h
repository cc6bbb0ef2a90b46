// maze_picture_marks.h - the rows of maze-check's picture of a maze: each
// cell's colour, the path and the route drawn at least 3 pixels wide, and
// the marks on the entry, the loop rule's cell and the finish.
//
// Usage:
//     const std::vector<MazePictureMark> marks = mazePictureMarks(probe, scale, width, height);
//     for (int y = 0; y < height; y++) {
//         paintMazePictureRow(probe, scale, marks, y, row);  // width palette indexes
//         png_write_row(png, row);
//     }
//
// A cell is a square of `scale` pixels in its colour (maze_picture_palette.h).
// Where cells are smaller than 3 pixels, each cell of the final path or the
// shortest route also paints the pixels within one of its square, over any
// cell of lower precedence, so that both read as lines at any size. Marks
// are shapes in a square box of max(11, scale) pixels centred on their cell
// and kept inside the picture: the entry a yellow diamond, the finish the
// walk reaches (and the shortest route's, where that is another) a green
// disc, both outlined in black; the loop rule's cell a black cross outlined
// in white. The entry's is drawn last, on top.
//
// Limits: needs the probe's cell record. A row costs a pass over the cells
// of at most three grid rows, and the marks are at most four: memory is the
// caller's one row.

#ifndef MAZE_PICTURE_MARKS_H
#define MAZE_PICTURE_MARKS_H

#include <vector>

#include "maze_picture_palette.h"
#include "maze_probe.h"

enum MazeMarkShape { MAZE_MARK_DIAMOND, MAZE_MARK_DISC, MAZE_MARK_CROSS };

struct MazePictureMark {
    int row = 0;  // the cell it marks
    int col = 0;
    int left = 0;  // its box in the picture
    int top = 0;
    int size = 0;
    MazeMarkShape shape = MAZE_MARK_DIAMOND;
    MazePaint fill = MAZE_PAINT_ENTRY_MARK;
    MazePaint outline = MAZE_PAINT_INK;
};

// The colour of the cell at (row, col) of the record, marks aside.
MazePaint mazeCellPaint(const MazeProbe& probe, int row, int col);

// The marks of the probe's picture, `width` by `height` pixels of cells of
// `scale`, in the order they are drawn.
std::vector<MazePictureMark> mazePictureMarks(const MazeProbe& probe, int scale, int width, int height);

// The paint of the mark's shape at (u, v) of its box (0 to size - 1), or -1
// where the shape leaves the picture below it.
int mazeMarkPaintAt(MazeMarkShape shape, MazePaint fill, MazePaint outline, int size, int u, int v);

// Pixel row y of the maze's picture, `width` palette indexes into `row`.
void paintMazePictureRow(const MazeProbe& probe, int scale, const std::vector<MazePictureMark>& marks, int y, int width,
                         unsigned char* row);

#endif  // MAZE_PICTURE_MARKS_H
