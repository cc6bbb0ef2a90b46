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
//     applies of finish, path and route, path, route entered, route, dead
//     end, start, wall, floor and unset; where cells are under 3 pixels,
//     the first of that and of the path and route cells whose square,
//     widened by a pixel all round, holds the pixel;
//   - but for the marks (the entry, the loop rule's cell, the finish
//     reached), whose boxes of max(11, scale) pixels, centred on their
//     cell and kept inside the picture, hold only cell and mark colours.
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
const Colour FINISH = {0, 158, 115};
const Colour PATH_AND_ROUTE = {0, 114, 178};
const Colour PATH = {213, 94, 0};
const Colour ROUTE_ENTERED = {86, 180, 233};
const Colour ROUTE = {204, 121, 167};
const Colour DEAD_END = {230, 159, 0};
const Colour START = {150, 150, 150};
const Colour WALL = {80, 80, 80};
const Colour FLOOR = {255, 255, 255};
const Colour UNSET = {220, 220, 220};
const std::array<Colour, 10> ORDER = {FINISH,   PATH_AND_ROUTE, PATH, ROUTE_ENTERED, ROUTE,
                                      DEAD_END, START,          WALL, FLOOR,         UNSET};
// The marks' own colours.
const Colour ENTRY_MARK = {240, 228, 66};
const Colour INK = {0, 0, 0};
const int MARK_MIN = 11;

std::string gFolder;
std::string gPath;

Colour legendColour(const MazeProbe& probe, int row, int col, unsigned char cell)
{
    const int code = cell & MAZE_CELL_CODE_BITS;
    const bool path = (cell & MAZE_CELL_ON_PATH) != 0;
    const bool route = (cell & MAZE_CELL_ON_ROUTE) != 0;
    const bool entered = (cell & MAZE_CELL_ENTERED) != 0;
    (void)probe;
    (void)row;
    (void)col;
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

// A colour's place in the order of precedence; 10 for any other.
int rankOf(const Colour& colour)
{
    for (size_t rank = 0; rank < ORDER.size(); rank++) {
        if (ORDER[rank] == colour) return (int)rank;
    }
    return (int)ORDER.size();
}

bool isLine(int rank)
{
    return rank >= 1 && rank <= 4;
}

// The boxes of the marks: the entry's, the loop rule cell's (the fuzz probe
// reaches no finish and has no route).
struct Box {
    int left, top, size;
};

Box markBox(int row, int col, int scale, int width, int height)
{
    const int size = std::max(MARK_MIN, scale);
    return {std::max(0, std::min(col * scale + (scale - size) / 2, width - size)),
            std::max(0, std::min(row * scale + (scale - size) / 2, height - size)), size};
}

void checkPicture(const MazeProbe& probe)
{
    PngPicture picture;
    if (!readPalettePng(gPath.c_str(), &picture)) {
        std::fprintf(stderr, "reading the picture: %s\n", picture.why.c_str());
        fuzzFail("the picture reads back with libpng as an 8-bit palette PNG");
    }
    const int scale = documentedScale(probe.rows, probe.cols);
    const int width = probe.cols * scale;
    const int height = probe.rows * scale;
    fuzzCheck(picture.width == (unsigned)width && picture.height == (unsigned)height,
              "the picture is the documented size: the grid's sides times the documented scale");
    std::vector<Box> marks;
    if (MAZE_ENTRY_ROW < probe.rows && MAZE_ENTRY_COL < probe.cols) {
        marks.push_back(markBox(MAZE_ENTRY_ROW, MAZE_ENTRY_COL, scale, width, height));
    }
    if (probe.loopRuleRow >= 0 && probe.loopRuleCol >= 0 && probe.loopRuleRow < probe.rows &&
        probe.loopRuleCol < probe.cols) {
        marks.push_back(markBox(probe.loopRuleRow, probe.loopRuleCol, scale, width, height));
    }
    auto rankOfCell = [&](int r, int c) {
        return rankOf(legendColour(probe, r, c, probe.cellRecord[(size_t)r * (size_t)probe.cols + (size_t)c]));
    };
    const int pad = scale < 3 ? 1 : 0;
    for (int y = 0; y < height; y++) {
        const std::vector<unsigned char>& row = picture.rows[(size_t)y];
        for (int x = 0; x < width; x++) {
            fuzzCheck(row[(size_t)x] < picture.palette.size(), "every pixel's index is in the palette");
            const Colour got = picture.palette[row[(size_t)x]];
            bool underMark = false;
            for (const Box& b : marks) {
                underMark = underMark || (x >= b.left && x < b.left + b.size && y >= b.top && y < b.top + b.size);
            }
            if (underMark) {
                fuzzCheck(rankOf(got) < 10 || got == ENTRY_MARK || got == INK,
                          "a mark's box holds only cell and mark colours");
                continue;
            }
            int expected = rankOfCell(y / scale, x / scale);
            for (int r = std::max(0, (y - pad) / scale); pad > 0 && r <= std::min(probe.rows - 1, (y + pad) / scale);
                 r++) {
                for (int c = std::max(0, (x - pad) / scale); c <= std::min(probe.cols - 1, (x + pad) / scale); c++) {
                    const int rank = rankOfCell(r, c);
                    if (isLine(rank)) expected = std::min(expected, rank);
                }
            }
            fuzzCheck(got == ORDER[(size_t)expected],
                      "every pixel has the legend's colour for its cell, or a wide line's");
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
    fuzzCheck(mkdtemp(folder.data()) != nullptr, "a scratch folder for the pictures can be made");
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
