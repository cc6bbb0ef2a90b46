// Tests of maze-check's pictures at the two long thin edges of the size the
// loader accepts: one row of 16,826,356 columns and 1,051,648 rows of 4,
// each drawn at one pixel a cell, past libpng's default limit of a million
// pixels a side, and decoded back pixel by pixel.

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "tool_run.h"

namespace {

struct Decoded {
    bool read = false;
    std::string error;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<png_color> palette;
    std::vector<unsigned char> firstRow;
    std::map<int, long long> countOfIndex;  // over every pixel
};

void onError(png_structp png, png_const_charp message)
{
    static_cast<Decoded*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

// Reads the rows with only the limits the picture's size needs raised.
void readRows(png_structp png, png_infop info, std::FILE* file, Decoded* out, std::vector<unsigned char>* row)
{
    if (setjmp(png_jmpbuf(png))) return;
    png_init_io(png, file);
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_read_info(png, info);
    out->width = png_get_image_width(png, info);
    out->height = png_get_image_height(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8 ||
        png_get_PLTE(png, info, &colours, &count) == 0) {
        out->error = "not an 8-bit palette picture";
        return;
    }
    out->palette.assign(colours, colours + count);
    row->resize(out->width);
    for (png_uint_32 y = 0; y < out->height; y++) {
        png_read_row(png, row->data(), nullptr);
        if (y == 0) out->firstRow = *row;
        for (unsigned char index : *row) out->countOfIndex[index]++;
    }
    png_read_end(png, nullptr);
    out->read = true;
}

Decoded decode(const std::string& path)
{
    Decoded out;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        out.error = "no picture";
        return out;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &out, onError, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<unsigned char> row;
    readRows(png, info, file, &out, &row);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return out;
}

std::string colourOf(const Decoded& picture, int index)
{
    if (index < 0 || (size_t)index >= picture.palette.size()) return "none";
    const png_color& c = picture.palette[(size_t)index];
    return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue);
}

TEST(MazeCheckPictureSize, TheLongThinEdgesOfTheSizeRuleAreDrawn)
{
    const std::string grey = "80 80 80";
    // The entry is a finish the walk ends on at once: the finish's green, the marks' yellow and black.
    const std::set<std::string> entryColours = {"0 158 115", "240 228 66", "0 0 0"};
    struct SizeCase {
        const char* what;
        long long rows;
        long long cols;
    };
    const SizeCase cases[] = {{"one row of 16,826,356 columns", 1, 16826356}, {"1,051,648 rows of 4", 1051648, 4}};
    for (const SizeCase& tc : cases) {
        SCOPED_TRACE(tc.what);
        ScratchDir dir;
        ASSERT_TRUE(dir.valid());
        // Walls but for the entry cell, a finish: the walk ends at its first step.
        std::string text = std::to_string(tc.rows) + " " + std::to_string(tc.cols) + "\n***f" +
                           std::string((size_t)tc.cols - 4, '*') + "\n";
        const std::string wallRow = std::string((size_t)tc.cols, '*') + "\n";
        for (long long r = 1; r < tc.rows; r++) text += wallRow;
        ASSERT_TRUE(writeFile(dir.path() + "/thin.txt", text));
        ToolRunOptions options;
        options.seconds = 300;
        const ToolRun run = runTool("exec \"$0\" \"$@\"", MAZE_CHECK_EXECUTABLE, {"--picture", "thin.png", "thin.txt"},
                                    dir.path(), options);
        ASSERT_TRUE(run.ended) << "maze-check still runs after 300 s, where a run takes at most 8 s on 2 loaded cores "
                                  "under the sanitizers";
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("\npicture: thin.png\n"), std::string::npos) << run.out;

        const Decoded picture = decode(dir.path() + "/thin.png");
        ASSERT_TRUE(picture.read) << picture.error;
        EXPECT_EQ(picture.width, (png_uint_32)tc.cols);
        EXPECT_EQ(picture.height, (png_uint_32)tc.rows);
        ASSERT_EQ(picture.firstRow.size(), (size_t)tc.cols);
        // The wall's colour, which is the whole picture but the entry's corner.
        int wall = -1;
        for (const auto& [index, count] : picture.countOfIndex) {
            if (wall < 0 || count > picture.countOfIndex.at(wall)) wall = index;
        }
        EXPECT_EQ(colourOf(picture, wall), grey);
        EXPECT_EQ(entryColours.count(colourOf(picture, picture.firstRow[3])), 1u)
            << colourOf(picture, picture.firstRow[3]);
        // Every other pixel is wall: all but the entry's marks, within 11 pixels of the corner.
        const long long pixels = tc.rows * tc.cols;
        EXPECT_LT(picture.countOfIndex.at(wall), pixels);
        EXPECT_GE(picture.countOfIndex.at(wall), pixels - 121LL);
        for (const auto& [index, count] : picture.countOfIndex) {
            if (index != wall) {
                EXPECT_EQ(entryColours.count(colourOf(picture, index)), 1u) << colourOf(picture, index);
            }
        }
    }
}

}  // namespace
