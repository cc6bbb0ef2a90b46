// maze_picture.cpp - the legend's colours and the PNG rows, through libpng.

#include "maze_picture.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "maze.h"
#include "maze_output_file.h"
#include "maze_report.h"

namespace {

// The legend, in the order of precedence.
enum PictureKind {
    KIND_ENTRY,
    KIND_LOOP_RULE,
    KIND_FINISH,
    KIND_PATH_AND_ROUTE,
    KIND_PATH,
    KIND_ROUTE_ENTERED,
    KIND_ROUTE,
    KIND_DEAD_END,
    KIND_START,
    KIND_WALL,
    KIND_FLOOR,
    KIND_UNSET,
    KIND_COUNT
};

const png_color PALETTE[KIND_COUNT] = {
    {255, 215, 0}, {255, 0, 255},  {0, 160, 0},   {130, 0, 180}, {220, 20, 20},   {0, 130, 160},
    {0, 210, 240}, {255, 160, 60}, {40, 80, 230}, {64, 64, 64},  {255, 255, 255}, {255, 190, 215},
};

PictureKind kindOf(const MazeProbe& probe, int row, int col, unsigned char cell)
{
    const int code = cell & MAZE_CELL_CODE_BITS;
    const bool path = (cell & MAZE_CELL_ON_PATH) != 0;
    const bool route = (cell & MAZE_CELL_ON_ROUTE) != 0;
    const bool entered = (cell & MAZE_CELL_ENTERED) != 0;
    PictureKind kind = KIND_UNSET;
    if (row == MAZE_ENTRY_ROW && col == MAZE_ENTRY_COL) {
        kind = KIND_ENTRY;
    } else if (row == probe.loopRuleRow && col == probe.loopRuleCol) {
        kind = KIND_LOOP_RULE;
    } else if (code == CELL_FINISH) {
        kind = KIND_FINISH;
    } else if (path) {
        kind = route ? KIND_PATH_AND_ROUTE : KIND_PATH;
    } else if (route) {
        kind = entered ? KIND_ROUTE_ENTERED : KIND_ROUTE;
    } else if (entered) {
        kind = KIND_DEAD_END;
    } else if (code == CELL_START) {
        kind = KIND_START;
    } else if (code == CELL_WALL) {
        kind = KIND_WALL;
    } else if (code == CELL_EMPTY) {
        kind = KIND_FLOOR;
    }
    return kind;
}

// libpng reports its errors through this; the writer returns to its setjmp.
void onPngError(png_structp png, png_const_charp message)
{
    std::string* why = static_cast<std::string*>(png_get_error_ptr(png));
    if (why != nullptr) *why = std::string("libpng: ") + message;
    png_longjmp(png, 1);
}

void onPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// The widest and the tallest picture of a maze the loader accepts: past 1024
// cells a side a cell is one pixel, so one row of the most columns and one
// column of the most rows. libpng refuses more than a million pixels a side
// unless told otherwise.
const png_uint_32 PICTURE_MAX_WIDTH = (png_uint_32)(MAZE_MAX_COST - MAZE_ROW_COST);
const png_uint_32 PICTURE_MAX_HEIGHT = (png_uint_32)(MAZE_MAX_COST / (1 + MAZE_ROW_COST));

// The rows of the picture, once libpng is set up; false after a libpng
// error (which has set *why). Nothing here owns memory that a longjmp would
// leak: the row buffer belongs to the caller.
bool writeRows(png_structp png, png_infop info, const MazeProbe& probe, int scale, png_bytep row)
{
    if (setjmp(png_jmpbuf(png))) return false;
    const png_uint_32 width = (png_uint_32)probe.cols * (png_uint_32)scale;
    const png_uint_32 height = (png_uint_32)probe.rows * (png_uint_32)scale;
    png_set_user_limits(png, PICTURE_MAX_WIDTH, PICTURE_MAX_HEIGHT);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, PALETTE, KIND_COUNT);
    // A palette picture of large flat areas: filters only cost time.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    // Large flat areas compress well at the fastest level too, in a third of the time.
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    const unsigned char* cells = probe.cellRecord.data();
    for (int r = 0; r < probe.rows; r++) {
        for (int c = 0; c < probe.cols; c++) {
            const unsigned char cell = cells[(size_t)r * (size_t)probe.cols + (size_t)c];
            std::memset(row + (size_t)c * (size_t)scale, kindOf(probe, r, c, cell), (size_t)scale);
        }
        for (int k = 0; k < scale; k++) png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

int mazePictureScale(int rows, int cols)
{
    const int longest = std::max(1, std::max(rows, cols));
    return std::min(32, std::max(1, 1024 / longest));
}

bool writeMazePictureTo(std::FILE* file, const MazeProbe& probe, std::string* why)
{
    if (probe.cellRecord.empty() || probe.rows <= 0 || probe.cols <= 0) {
        *why = "no picture: the walk did not end normally, so there is no record of it";
        return false;
    }
    const int scale = mazePictureScale(probe.rows, probe.cols);
    const unsigned long long width = (unsigned long long)probe.cols * (unsigned long long)scale;
    const unsigned long long height = (unsigned long long)probe.rows * (unsigned long long)scale;
    if (width > PICTURE_MAX_WIDTH || height > PICTURE_MAX_HEIGHT) {
        *why = "no picture: " + std::to_string(width) + " by " + std::to_string(height) +
               " pixels is larger than the picture of any maze the loader accepts";
        return false;
    }
    std::unique_ptr<unsigned char[]> row(new (std::nothrow) unsigned char[(size_t)width]);
    if (!row) {
        *why = "no memory for a row of the picture";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, why, onPngError, onPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (png == nullptr || info == nullptr) {
        *why = "libpng could not start";
    } else {
        png_init_io(png, file);
        written = writeRows(png, info, probe, scale, row.get());
    }
    png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
    return written;
}

bool writeMazePicture(const char* path, const MazeProbe& probe, std::string* why)
{
    // Nothing is made for a maze that has no picture.
    if (probe.cellRecord.empty() || probe.rows <= 0 || probe.cols <= 0) return writeMazePictureTo(nullptr, probe, why);
    MazeOutputFile out;
    const std::string shown = escapeMazeName(path);
    if (!out.open(path, shown, why)) return false;
    if (!writeMazePictureTo(out.stream(), probe, why)) {
        // The stream's own error says more than libpng's "Write Error".
        if (std::ferror(out.stream()) != 0) *why = "cannot write " + shown + ": " + std::strerror(errno);
        return false;
    }
    return out.commit(why);
}
