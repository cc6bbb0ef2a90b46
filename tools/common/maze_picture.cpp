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
#include "maze_picture_legend.h"
#include "maze_picture_marks.h"
#include "maze_picture_palette.h"
#include "maze_report.h"

namespace {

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
// leak: the row buffer, the marks and the legend belong to the caller.
bool writeRows(png_structp png, png_infop info, const MazeProbe& probe, int scale,
               const std::vector<MazePictureMark>& marks, const MazeLegendStrip& legend, png_bytep row)
{
    if (setjmp(png_jmpbuf(png))) return false;
    const int mazeWidth = probe.cols * scale;
    const int mazeHeight = probe.rows * scale;
    const int width = std::max(mazeWidth, legend.width);
    const int height = mazeHeight + legend.height;
    png_set_user_limits(png, PICTURE_MAX_WIDTH, PICTURE_MAX_HEIGHT + (png_uint_32)legend.height);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, MAZE_PICTURE_PALETTE, MAZE_PICTURE_COLOURS);
    // A palette picture of large flat areas: filters only cost time.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    // Large flat areas compress well at the fastest level too, in a third of the time.
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < mazeHeight; y++) {
        paintMazePictureRow(probe, scale, marks, y, width, row);
        png_write_row(png, row);
    }
    for (int y = 0; y < legend.height; y++) {
        std::memcpy(row, legend.pixels.data() + (size_t)y * (size_t)legend.width, (size_t)legend.width);
        if (width > legend.width) std::memset(row + legend.width, MAZE_PAINT_PAPER, (size_t)(width - legend.width));
        png_write_row(png, row);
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

bool writeMazePictureTo(std::FILE* file, const MazeProbe& probe, std::string* why, bool legend)
{
    if (probe.cellRecord.empty() || probe.rows <= 0 || probe.cols <= 0) {
        *why = "no picture: the walk did not end normally, so there is no record of it";
        return false;
    }
    const int scale = mazePictureScale(probe.rows, probe.cols);
    const unsigned long long mazeWidth = (unsigned long long)probe.cols * (unsigned long long)scale;
    const unsigned long long mazeHeight = (unsigned long long)probe.rows * (unsigned long long)scale;
    if (mazeWidth > PICTURE_MAX_WIDTH || mazeHeight > PICTURE_MAX_HEIGHT) {
        *why = "no picture: " + std::to_string(mazeWidth) + " by " + std::to_string(mazeHeight) +
               " pixels is larger than the picture of any maze the loader accepts";
        return false;
    }
    MazeLegendStrip strip;
    if (legend && !drawMazeLegend((int)mazeWidth, &strip, why)) return false;
    const size_t width = std::max((size_t)mazeWidth, (size_t)strip.width);
    std::unique_ptr<unsigned char[]> row(new (std::nothrow) unsigned char[width]);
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
        const std::vector<MazePictureMark> marks = mazePictureMarks(probe, scale, (int)mazeWidth, (int)mazeHeight);
        written = writeRows(png, info, probe, scale, marks, strip, row.get());
    }
    png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
    return written;
}

bool writeMazePicture(const char* path, const MazeProbe& probe, std::string* why, bool legend)
{
    // Nothing is made for a maze that has no picture.
    if (probe.cellRecord.empty() || probe.rows <= 0 || probe.cols <= 0) return writeMazePictureTo(nullptr, probe, why);
    MazeOutputFile out;
    const std::string shown = escapeMazeName(path);
    if (!out.open(path, shown, why)) return false;
    if (!writeMazePictureTo(out.stream(), probe, why, legend)) {
        // The stream's own error says more than libpng's "Write Error".
        if (std::ferror(out.stream()) != 0) *why = "cannot write " + shown + ": " + std::strerror(errno);
        return false;
    }
    return out.commit(why);
}
