// maze_picture_fuzz.cpp - fuzz target: maze-check's picture writer
// (maze_picture.h), read back with libpng.
//
// Each input makes a probe's result: a grid shape (small, long and thin
// either way, or degenerate), a cell record of codes and walk flags, and the
// loop rule's cell. writeMazePicture writes it to a file in a scratch
// folder, which libpng then reads back; the picture must be
//   - an 8-bit palette PNG of the documented size: every cell a square of
//     1024 over the grid's longer side pixels, within 1 to 32;
//   - every pixel the colour the legend gives its cell: the first that
//     applies of entry, loop rule's cell, finish, path and route, path,
//     route entered, route, dead end, start, wall, floor and unset.
// A probe without a record or without cells must be refused with a reason,
// and leave no file.
//
// Grids of more than FUZZ_PICTURE_CELLS cells are left out: every picture
// of a square grid is about 1024 by 1024 pixels whatever its cells, and the
// longest sides (past libpng's default million pixels) are the tests' job.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "maze.h"
#include "maze_picture.h"
#include "maze_probe.h"
#include "png_reading.h"

namespace {

const long long FUZZ_PICTURE_CELLS = 1LL << 16;

using Colour = std::array<unsigned char, 3>;

// The legend of maze_picture.h, as documented, in its order.
const Colour ENTRY = {255, 215, 0};
const Colour LOOP_RULE = {255, 0, 255};
const Colour FINISH = {0, 160, 0};
const Colour PATH_AND_ROUTE = {130, 0, 180};
const Colour PATH = {220, 20, 20};
const Colour ROUTE_ENTERED = {0, 130, 160};
const Colour ROUTE = {0, 210, 240};
const Colour DEAD_END = {255, 160, 60};
const Colour START = {40, 80, 230};
const Colour WALL = {64, 64, 64};
const Colour FLOOR = {255, 255, 255};
const Colour UNSET = {255, 190, 215};

std::string gFolder;
std::string gPath;

Colour legendColour(const MazeProbe& probe, int row, int col, unsigned char cell)
{
    const int code = cell & MAZE_CELL_CODE_BITS;
    const bool path = (cell & MAZE_CELL_ON_PATH) != 0;
    const bool route = (cell & MAZE_CELL_ON_ROUTE) != 0;
    const bool entered = (cell & MAZE_CELL_ENTERED) != 0;
    if (row == MAZE_ENTRY_ROW && col == MAZE_ENTRY_COL) return ENTRY;
    if (row == probe.loopRuleRow && col == probe.loopRuleCol) return LOOP_RULE;
    if (code == CELL_FINISH) return FINISH;
    if (path && route) return PATH_AND_ROUTE;
    if (path) return PATH;
    if (route && entered) return ROUTE_ENTERED;
    if (route) return ROUTE;
    if (entered) return DEAD_END;
    if (code == CELL_START) return START;
    if (code == CELL_WALL) return WALL;
    if (code == CELL_EMPTY) return FLOOR;
    return UNSET;
}

// The documented scale, from the grid's sides alone.
int documentedScale(int rows, int cols)
{
    const int longest = std::max(rows, cols);
    return std::min(32, std::max(1, 1024 / longest));
}

// The probe an input describes.
MazeProbe probeFrom(ByteReader& in, bool& withRecord)
{
    MazeProbe probe;
    switch (in.byte() % 4) {
    case 0:
        probe.rows = in.inRange(1, 48);
        probe.cols = in.inRange(1, 48);
        break;
    case 1:
        probe.rows = in.inRange(1, 4);
        probe.cols = in.inRange(1, (int)FUZZ_PICTURE_CELLS);
        break;
    case 2:
        probe.rows = in.inRange(1, (int)FUZZ_PICTURE_CELLS);
        probe.cols = in.inRange(1, 4);
        break;
    default:
        probe.rows = in.inRange(-2, 4);
        probe.cols = in.inRange(-2, 4);
        break;
    }
    withRecord = probe.rows > 0 && probe.cols > 0 && in.byte() % 16 != 0;
    if (in.byte() % 2 == 0) {
        probe.loopRuleRow = in.inRange(-1, std::max(0, probe.rows - 1));
        probe.loopRuleCol = in.inRange(-1, std::max(0, probe.cols - 1));
    }
    return probe;
}

// A record byte from an input byte: a code the record holds (CELL_START to
// CELL_FINISH, or MAZE_CELL_UNSET_CODE) and any of the walk's flags.
unsigned char recordByte(std::uint8_t byte)
{
    const unsigned char flags = MAZE_CELL_ENTERED | MAZE_CELL_ON_PATH | MAZE_CELL_ON_ROUTE;
    return (unsigned char)((byte & MAZE_CELL_CODE_BITS) % (MAZE_CELL_UNSET_CODE + 1)) | (byte & flags);
}

void removeScratch()
{
    std::remove(gPath.c_str());
    rmdir(gFolder.c_str());
}

// The palette index of `colour`; fuzzFail when the palette lacks it.
unsigned char indexOf(const PngPicture& picture, const Colour& colour)
{
    for (size_t k = 0; k < picture.palette.size(); k++) {
        if (picture.palette[k] == colour) return (unsigned char)k;
    }
    fuzzFail("every colour of the legend is in the picture's palette");
}

void checkPicture(const MazeProbe& probe)
{
    PngPicture picture;
    if (!readPalettePng(gPath.c_str(), &picture)) {
        std::fprintf(stderr, "reading the picture: %s\n", picture.why.c_str());
        fuzzFail("the picture reads back with libpng as an 8-bit palette PNG");
    }
    const int scale = documentedScale(probe.rows, probe.cols);
    fuzzCheck(picture.width == (unsigned)(probe.cols * scale) && picture.height == (unsigned)(probe.rows * scale),
              "the picture is the documented size: the grid's sides times the documented scale");
    std::vector<unsigned char> expected((size_t)picture.width);
    for (int r = 0; r < probe.rows; r++) {
        for (int c = 0; c < probe.cols; c++) {
            const unsigned char cell = probe.cellRecord[(size_t)r * (size_t)probe.cols + (size_t)c];
            const unsigned char index = indexOf(picture, legendColour(probe, r, c, cell));
            std::fill_n(expected.begin() + (long)c * scale, scale, index);
        }
        for (int k = 0; k < scale; k++) {
            const std::vector<unsigned char>& row = picture.rows[(size_t)r * (size_t)scale + (size_t)k];
            if (row != expected) {
                for (size_t x = 0; x < row.size(); x++) {
                    fuzzCheck(row[x] < picture.palette.size(), "every pixel's index is in the palette");
                    fuzzCheck(picture.palette[row[x]] == picture.palette[expected[x]],
                              "every pixel has the legend's colour for its cell");
                }
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/maze-picture-fuzz-XXXXXX";
    fuzzCheck(mkdtemp(&folder[0]) != nullptr, "a scratch folder for the pictures can be made");
    gFolder = folder;
    gPath = folder + "/picture.png";
    std::atexit(removeScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ByteReader in(data, size);
    bool withRecord = false;
    MazeProbe probe = probeFrom(in, withRecord);
    if ((long long)probe.rows * probe.cols > FUZZ_PICTURE_CELLS) {
        return 0;
    }
    if (withRecord) {
        probe.cellRecord.resize((size_t)probe.rows * (size_t)probe.cols);
        for (unsigned char& cell : probe.cellRecord) cell = recordByte(in.byte());
    }
    std::remove(gPath.c_str());
    std::string why;
    const bool written = writeMazePicture(gPath.c_str(), probe, &why);
    if (!withRecord) {
        fuzzCheck(!written && !why.empty(), "a probe without a record or cells: no picture, and a reason");
        fuzzCheck(access(gPath.c_str(), F_OK) != 0, "a refused picture leaves no file");
    } else {
        if (!written) std::fprintf(stderr, "writing the picture: %s\n", why.c_str());
        fuzzCheck(written, "a probe with a record gets its picture");
        checkPicture(probe);
    }
    return 0;
}
