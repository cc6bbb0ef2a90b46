// maze_picture_fuzz.cpp - fuzz target: maze-check's picture writer
// (maze_picture.h), read back with libpng.
//
// Each input makes a probe's result: a grid shape (small, long and thin
// either way, or degenerate), a cell record of codes and walk flags, and the
// loop rule's cell. writeMazePicture writes it to a file in a scratch
// folder, which checkMazePicture (maze_picture_check.h, outside the
// instrumented code) reads back with libpng: the documented size, and every
// pixel the colour the legend (maze_picture_oracle.h) gives its cell, a wide
// line's, or inside a mark's box a cell or mark colour.
// A probe without a record or without cells must be refused with a reason,
// and leave no file.
//
// Grids of more than FUZZ_PICTURE_CELLS cells are left out: every picture
// of a square grid is about 1024 by 1024 pixels whatever its cells, and the
// longest sides (past libpng's default million pixels) are the tests' job.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "maze.h"
#include "maze_picture.h"
#include "maze_picture_check.h"
#include "maze_probe.h"

namespace {

const long long FUZZ_PICTURE_CELLS = 1LL << 16;

std::string gFolder;
std::string gPath;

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
        checkMazePicture(gPath.c_str(), probe);
    }
    return 0;
}
