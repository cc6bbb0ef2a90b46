// maze_picture_marks.cpp - cell colours, wide lines and marks, a pixel row at a time.

#include "maze_picture_marks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "maze.h"

namespace {

// Turns a probe's cell record into palette indexes, one pixel row at a time, without holding the
// picture in memory. mazePictureMarks first works out where the marks stand; paintMazePictureRow
// then lays down paper, cell colours from mazeCellPaint, widened lines and finally the marks, in
// that order, since later layers cover earlier ones. Widening relies on the palette's numbering:
// of two paints the lower index wins. Mark shapes are computed per pixel from a formula, so they
// need no stored bitmaps and scale with the box.
bool isLine(MazePaint paint)
{
    return paint == MAZE_PAINT_PATH_AND_ROUTE || paint == MAZE_PAINT_PATH || paint == MAZE_PAINT_ROUTE_ENTERED ||
           paint == MAZE_PAINT_ROUTE;
}

// Inside the shape, in box coordinates doubled about the centre: a and b run
// from -(size - 1) to size - 1.
bool insideShape(MazeMarkShape shape, int size, int u, int v)
{
    // The outline test asks about neighbours one pixel beyond the box, so those must count as
    // outside.
    if (u < 0 || v < 0 || u >= size || v >= size) return false;
    // Doubling keeps the centre on an integer for even sizes as well: for size 11, u = 0, 5, 10
    // gives a = -10, 0, 10.
    const int a = 2 * u - (size - 1);
    const int b = 2 * v - (size - 1);
    const int reach = size - 1;
    bool inside = false;
    switch (shape) {
    // For size 11 the top row has b = -10, so just the pixel with a = 0 is inside, the tip.
    case MAZE_MARK_DIAMOND: inside = std::abs(a) + std::abs(b) <= reach; break;
    // The radius is size in doubled units. For size 11 the leftmost column has a = -10, and 100 +
    // b * b <= 121 keeps b from -4 to 4, five pixels.
    case MAZE_MARK_DISC: inside = a * a + b * b <= size * size; break;
    case MAZE_MARK_CROSS: {
        // Two bars a third of the box thick, corner to corner.
        const int half = std::max(2, size / 3);
        // a - b is twice u - v, so for size 11 half = 3 admits u - v from -1 to 1. Each bar is
        // then three pixels across in a row: fill in the middle, outline on both sides. A half
        // below 2 would leave no room for the fill.
        inside = std::abs(a - b) <= half || std::abs(a + b) <= half;
        break;
    }
    }
    return inside;
}

MazePictureMark markOf(int row, int col, MazeMarkShape shape, MazePaint fill, MazePaint outline, int scale, int width,
                       int height)
{
    MazePictureMark mark;
    mark.row = row;
    mark.col = col;
    mark.size = std::max(MAZE_PICTURE_MARK_MIN, scale);
    mark.shape = shape;
    mark.fill = fill;
    mark.outline = outline;
    // Centred on the cell, moved inside the picture where it would stand over an edge.
    mark.left = std::max(0, std::min(col * scale + (scale - mark.size) / 2, width - mark.size));
    // The outer max wins when the picture is smaller than the box: the mark then starts at 0 and
    // runs over the far edge, where painting cuts it off. At scale 1, row 0 would put the top at
    // -5 and it becomes 0.
    mark.top = std::max(0, std::min(row * scale + (scale - mark.size) / 2, height - mark.size));
    return mark;
}

}  // namespace

MazePaint mazeCellPaint(const MazeProbe& probe, int row, int col)
{
    // One byte per cell holds the cell's code in its low bits and the walk's and route's flags
    // beside it. Neither row nor col is checked, so the caller must keep them inside the grid.
    const unsigned char cell = probe.cellRecord[(size_t)row * (size_t)probe.cols + (size_t)col];
    const int code = cell & MAZE_CELL_CODE_BITS;
    const bool path = (cell & MAZE_CELL_ON_PATH) != 0;
    const bool route = (cell & MAZE_CELL_ON_ROUTE) != 0;
    const bool entered = (cell & MAZE_CELL_ENTERED) != 0;
    MazePaint paint = MAZE_PAINT_UNSET;
    // The tests run from highest rank to lowest. A finish keeps its colour even on the path,
    // whereas a start cell on the path is shown as path.
    if (code == CELL_FINISH) {
        paint = MAZE_PAINT_FINISH;
    } else if (path) {
        paint = route ? MAZE_PAINT_PATH_AND_ROUTE : MAZE_PAINT_PATH;
    } else if (route) {
        // Entered but not on the final path means the walk backed out of this cell, although the
        // shortest route uses it.
        paint = entered ? MAZE_PAINT_ROUTE_ENTERED : MAZE_PAINT_ROUTE;
    } else if (entered) {
        paint = MAZE_PAINT_DEAD_END;
    } else if (code == CELL_START) {
        paint = MAZE_PAINT_START;
    } else if (code == CELL_WALL) {
        paint = MAZE_PAINT_WALL;
    } else if (code == CELL_EMPTY) {
        paint = MAZE_PAINT_FLOOR;
    }
    return paint;
}

int mazeMarkPaintAt(MazeMarkShape shape, MazePaint fill, MazePaint outline, int size, int u, int v)
{
    int paint = -1;
    if (insideShape(shape, size, u, v)) {
        // A pixel is outline when one of its four side neighbours is outside; diagonal neighbours
        // do not count.
        const bool edge = !insideShape(shape, size, u - 1, v) || !insideShape(shape, size, u + 1, v) ||
                          !insideShape(shape, size, u, v - 1) || !insideShape(shape, size, u, v + 1);
        paint = edge ? outline : fill;
    }
    return paint;
}

std::vector<MazePictureMark> mazePictureMarks(const MazeProbe& probe, int scale, int width, int height)
{
    std::vector<MazePictureMark> marks;
    const bool routeFinish = probe.routeKnown && probe.routeCells > 0 && probe.routeEndRow >= 0;
    const bool reached = probe.walked && probe.walkEnd == WALK_FINISH;
    // When the walk ended on the route's own finish, one disc is enough and the block below draws
    // it.
    if (routeFinish && !(reached && probe.routeEndRow == probe.lastRow && probe.routeEndCol == probe.lastCol)) {
        marks.push_back(markOf(probe.routeEndRow, probe.routeEndCol, MAZE_MARK_DISC, MAZE_PAINT_FINISH, MAZE_PAINT_INK,
                               scale, width, height));
    }
    if (reached) {
        marks.push_back(markOf(probe.lastRow, probe.lastCol, MAZE_MARK_DISC, MAZE_PAINT_FINISH, MAZE_PAINT_INK, scale,
                               width, height));
    }
    // The row and column are -1 when the rule did not switch on.
    if (probe.loopRuleRow >= 0 && probe.loopRuleCol >= 0 && probe.loopRuleRow < probe.rows &&
        probe.loopRuleCol < probe.cols) {
        marks.push_back(markOf(probe.loopRuleRow, probe.loopRuleCol, MAZE_MARK_CROSS, MAZE_PAINT_INK, MAZE_PAINT_PAPER,
                               scale, width, height));
    }
    // A maze with fewer than four columns has no entry cell to mark.
    if (MAZE_ENTRY_ROW < probe.rows && MAZE_ENTRY_COL < probe.cols) {
        marks.push_back(markOf(MAZE_ENTRY_ROW, MAZE_ENTRY_COL, MAZE_MARK_DIAMOND, MAZE_PAINT_ENTRY_MARK, MAZE_PAINT_INK,
                               scale, width, height));
    }
    return marks;
}

void paintMazePictureRow(const MazeProbe& probe, int scale, const std::vector<MazePictureMark>& marks, int y, int width,
                         unsigned char* row)
{
    const int mazeWidth = probe.cols * scale;
    // The picture may be wider than the maze (a legend needs room): the rest is paper.
    if (width > mazeWidth) std::memset(row + mazeWidth, MAZE_PAINT_PAPER, (size_t)(width - mazeWidth));
    // y must lie below rows * scale, because the record is read without a range check.
    const int r = y / scale;
    for (int c = 0; c < probe.cols; c++) {
        std::memset(row + (size_t)c * (size_t)scale, mazeCellPaint(probe, r, c), (size_t)scale);
    }
    // Thin lines widen by this much on every side, over what ranks below them.
    const int pad = scale < MAZE_PICTURE_LINE_MIN ? (MAZE_PICTURE_LINE_MIN - scale + 1) / 2 : 0;
    if (pad > 0) {
        // At scale 1 pad is 1, so y = 5 looks at grid rows 4 to 6; at scale 2, y = 5 looks at rows
        // 2 and 3. The clamps handle the first and last rows.
        const int first = std::max(0, (y - pad) / scale);
        const int last = std::min(probe.rows - 1, (y + pad) / scale);
        for (int rr = first; rr <= last; rr++) {
            if (rr == r) continue;  // its own row's pixels of this row are painted below
            for (int c = 0; c < probe.cols; c++) {
                const MazePaint paint = mazeCellPaint(probe, rr, c);
                if (!isLine(paint)) continue;
                for (int x = std::max(0, c * scale - pad); x < std::min(mazeWidth, (c + 1) * scale + pad); x++) {
                    // Taking the lower index lets a line cover walls and floor but not a finish or
                    // a higher-ranked line.
                    row[x] = std::min<unsigned char>(row[x], (unsigned char)paint);
                }
            }
        }
        // Sideways along its own row, from a copy of the cells' colours.
        for (int c = 0; c < probe.cols; c++) {
            // Read from the record and not from the row, where already widened pixels would look
            // like line cells and spread further.
            const MazePaint paint = mazeCellPaint(probe, r, c);
            if (!isLine(paint)) continue;
            for (int x = std::max(0, c * scale - pad); x < std::min(mazeWidth, (c + 1) * scale + pad); x++) {
                row[x] = std::min<unsigned char>(row[x], (unsigned char)paint);
            }
        }
    }
    for (const MazePictureMark& mark : marks) {
        // Marks whose box does not cross this pixel row are skipped.
        const int v = y - mark.top;
        if (v < 0 || v >= mark.size) continue;
        for (int u = 0; u < mark.size; u++) {
            const int x = mark.left + u;
            // The box can reach past the right edge of a picture narrower than the mark.
            const int paint = x < width ? mazeMarkPaintAt(mark.shape, mark.fill, mark.outline, mark.size, u, v) : -1;
            if (paint >= 0) row[x] = (unsigned char)paint;
        }
    }
}
