// maze_picture_check.cpp - a picture read back and compared with the legend,
// pixel by pixel.

#include "maze_picture_check.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "fuzz_support.h"
#include "maze_picture_oracle.h"
#include "png_reading.h"

namespace {

// Smallest side of a mark's box in pixels; a grid whose cells are drawn larger gets a box as large
// as the cell.
const int MARK_MIN = 11;

struct Box {
    int left, top, size;
};

// Centres the box on its cell, then shifts it inside the picture. At scale 4 the size is 11 and
// the offset (4 - 11) / 2 = -3, so column 2 starts at 8 - 3 = 5 and column 0 is moved from -3 to
// 0. The clamp to 0 comes last, so in a picture narrower than the box it starts at 0 and runs past
// the far edge.
Box markBox(int row, int col, int scale, int width, int height)
{
    const int size = std::max(MARK_MIN, scale);
    return {std::max(0, std::min(col * scale + (scale - size) / 2, width - size)),
            std::max(0, std::min(row * scale + (scale - size) / 2, height - size)), size};
}

// The documented scale, from the grid's sides alone.
int documentedScale(int rows, int cols)
{
    // Must not be 0, since it divides below: callers need a grid with cells. A longest side of 48
    // gives 1024 / 48 = 21, 10 is capped to 32, and 2000 divides to 0 and is raised to 1.
    const int longest = std::max(rows, cols);
    return std::min(32, std::max(1, 1024 / longest));
}

}  // namespace

void checkMazePicture(const char* path, const MazeProbe& probe)
{
    PngPicture picture;
    if (!readPalettePng(path, &picture)) {
        std::fprintf(stderr, "reading the picture: %s\n", picture.why.c_str());
        fuzzFail("the picture reads back with libpng as an 8-bit palette PNG");
    }
    const int scale = documentedScale(probe.rows, probe.cols);
    const int width = probe.cols * scale;
    const int height = probe.rows * scale;
    // Comes before the pixel loops, whose bounds are computed from the probe and not from the
    // picture.
    fuzzCheck(picture.width == (unsigned)width && picture.height == (unsigned)height,
              "the picture is the documented size: the grid's sides times the documented scale");
    fuzzCheck(probe.cellRecord.size() == (size_t)probe.rows * (size_t)probe.cols, "the probe holds a record a cell");

    std::vector<Box> marks;
    if (MAZE_ENTRY_ROW < probe.rows && MAZE_ENTRY_COL < probe.cols) {
        marks.push_back(markBox(MAZE_ENTRY_ROW, MAZE_ENTRY_COL, scale, width, height));
    }
    // A negative row or column means there is no such cell to mark.
    if (probe.loopRuleRow >= 0 && probe.loopRuleCol >= 0 && probe.loopRuleRow < probe.rows &&
        probe.loopRuleCol < probe.cols) {
        marks.push_back(markBox(probe.loopRuleRow, probe.loopRuleCol, scale, width, height));
    }
    // Ranks, once: each palette entry's, each cell's.
    std::vector<int> paletteRank(picture.palette.size());
    // Kept beside the ranks because both mark colours rank 10, like any colour foreign to the
    // legend. Cells rank 0 to 9, so a foreign colour outside the boxes cannot match.
    std::vector<bool> paletteMark(picture.palette.size());
    for (size_t k = 0; k < picture.palette.size(); k++) {
        const MazePictureRgb colour = {picture.palette[k][0], picture.palette[k][1], picture.palette[k][2]};
        paletteRank[k] = mazePictureOracleRank(colour);
        paletteMark[k] = colour == MAZE_PICTURE_ORACLE_ENTRY_MARK || colour == MAZE_PICTURE_ORACLE_INK;
    }
    std::vector<unsigned char> cellRank(probe.cellRecord.size());
    for (size_t k = 0; k < cellRank.size(); k++) {
        cellRank[k] = (unsigned char)mazePictureOracleRank(mazePictureOracleColour(probe.cellRecord[k]));
    }
    auto rankOfCell = [&](int r, int c) { return (int)cellRank[(size_t)r * (size_t)probe.cols + (size_t)c]; };

    const int pad = scale < 3 ? 1 : 0;
    std::vector<const Box*> rowMarks;
    for (int y = 0; y < height; y++) {
        const std::vector<unsigned char>& row = picture.rows[(size_t)y];
        rowMarks.clear();
        for (const Box& b : marks) {
            if (y >= b.top && y < b.top + b.size) rowMarks.push_back(&b);
        }
        // The rows of cells whose widened squares reach this pixel row. At scale 2, y = 4 gives 3
        // / 2 = 1 to 5 / 2 = 2.
        const int r0 = std::max(0, (y - pad) / scale);
        const int r1 = std::min(probe.rows - 1, (y + pad) / scale);
        for (int x = 0; x < width; x++) {
            const unsigned char index = row[(size_t)x];
            fuzzCheck(index < picture.palette.size(), "every pixel's index is in the palette");
            const int got = paletteRank[index];
            bool underMark = false;
            for (const Box* b : rowMarks) {
                underMark = underMark || (x >= b->left && x < b->left + b->size);
            }
            if (underMark) {
                fuzzCheck(got < MAZE_PICTURE_ORACLE_COLOURS || paletteMark[index],
                          "a mark's box holds only cell and mark colours");
                continue;
            }
            // Starts from the pixel's own cell; a line nearby can only lower the rank. Floor (8)
            // beside a path (2) becomes 2, while a finish (0) stays 0.
            int expected = rankOfCell(y / scale, x / scale);
            if (pad > 0) {
                for (int r = r0; r <= r1; r++) {
                    for (int c = std::max(0, (x - pad) / scale); c <= std::min(probe.cols - 1, (x + pad) / scale);
                         c++) {
                        const int rank = rankOfCell(r, c);
                        if (mazePictureOracleIsLine(rank)) expected = std::min(expected, rank);
                    }
                }
            }
            fuzzCheck(got == expected, "every pixel has the legend's colour for its cell, or a wide line's");
        }
    }
}
