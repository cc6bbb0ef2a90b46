// Checks of the files the program runs with: the shipped maze and the five
// tile images that the build draws into the run folder.

#include "maze_text.h"
#include "rgb_image.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

const int TILE = 20;

//------------------------------------------------------------------------------------------------------
// The shipped maze
//------------------------------------------------------------------------------------------------------

class ShippedMaze : public ::testing::Test {
protected:
    MazeText maze;

    void SetUp() override
    {
        std::string text;
        ASSERT_TRUE(readFile(std::string(MAZE_SOURCE_DIR) + "/assets/maze2.txt", &text));
        ASSERT_TRUE(parseMazeText(text, &maze));
    }

    // Open cells: the ones the walk may enter, and the entry cell it starts on.
    bool open(int row, int col) const
    {
        const char c = maze.at(row, col);
        return c == ' ' || c == 'f' || (row == 0 && col == 3);
    }
};

TEST_F(ShippedMaze, FillsTheWindowWithMappedCells)
{
    EXPECT_EQ(maze.rows, 30);
    EXPECT_EQ(maze.cols, 30);
    int starts = 0;
    int finishes = 0;
    for (int r = 0; r < maze.rows; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        ASSERT_EQ(maze.lines[r].size(), 30u);
        for (char c : maze.lines[r]) {
            EXPECT_TRUE(c == ' ' || c == '*' || c == 's' || c == 'f') << "unmapped character " << int(c);
            starts += c == 's';
            finishes += c == 'f';
        }
    }
    EXPECT_EQ(maze.at(0, 3), 's');
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(finishes, 1);
}

// One connected open region without loops is a tree: its passages number one less than its cells.
TEST_F(ShippedMaze, OpenCellsFormOneTreeFromTheEntry)
{
    int cells = 0;
    int passages = 0;
    for (int r = 0; r < maze.rows; ++r) {
        for (int c = 0; c < maze.cols; ++c) {
            if (!open(r, c)) continue;
            ++cells;
            passages += open(r + 1, c) ? 1 : 0;
            passages += open(r, c + 1) ? 1 : 0;
        }
    }
    std::set<std::pair<int, int>> reached;
    std::vector<std::pair<int, int>> pending = {{0, 3}};
    while (!pending.empty()) {
        auto here = pending.back();
        pending.pop_back();
        if (!open(here.first, here.second) || !reached.insert(here).second) continue;
        pending.push_back({here.first - 1, here.second});
        pending.push_back({here.first + 1, here.second});
        pending.push_back({here.first, here.second - 1});
        pending.push_back({here.first, here.second + 1});
    }
    EXPECT_EQ(static_cast<int>(reached.size()), cells) << "open cells the entry cannot reach";
    EXPECT_EQ(passages, cells - 1) << "the open cells contain a loop";
}

//------------------------------------------------------------------------------------------------------
// The tiles
//------------------------------------------------------------------------------------------------------

class Tiles : public ::testing::Test {
protected:
    std::map<std::string, RgbImage> images;

    void SetUp() override
    {
        const std::map<std::string, int> widths = {{"Start.bmp", TILE},
                                                   {"Finish.bmp", TILE},
                                                   {"Wall.bmp", TILE},
                                                   {"Empty.bmp", TILE},
                                                   {"Navigator.bmp", 8 * TILE}};
        for (const auto& file : widths) {
            SCOPED_TRACE(file.first);
            RgbImage image;
            std::string error;
            ASSERT_TRUE(loadBmp(std::string(MAZE_RUN_DIR) + "/" + file.first, &image, &error)) << error;
            EXPECT_EQ(image.width, file.second);
            EXPECT_EQ(image.height, TILE);
            images[file.first] = image;
        }
    }
};

// Told apart by brightness pattern alone, so hue (red against green in particular) is never needed.
TEST_F(Tiles, CellTilesDifferInBrightnessNotOnlyHue)
{
    const char* names[] = {"Start.bmp", "Finish.bmp", "Wall.bmp", "Empty.bmp"};
    for (const char* a : names) {
        for (const char* b : names) {
            if (std::string(a) >= b) continue;
            SCOPED_TRACE(std::string(a) + " against " + b);
            EXPECT_GE(lumaDistance(images[a], 0, 0, images[b], 0, 0, TILE, TILE), 40.0);
        }
    }
    EXPECT_GE(meanLuma(images["Empty.bmp"], 0, 0, TILE, TILE) - meanLuma(images["Wall.bmp"], 0, 0, TILE, TILE), 100.0)
        << "floor and wall should be light and dark";
}

TEST_F(Tiles, NavigatorFramesStandOutOnTheFloorTheyCarry)
{
    const RgbImage& floor = images["Empty.bmp"];
    const RgbImage& sheet = images["Navigator.bmp"];
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const int ox = frame * TILE;
        // Drawn opaque: the corners, away from the figure, show the floor exactly.
        EXPECT_TRUE(sameBlock(sheet, ox, 0, floor, 0, 0, 1, 1));
        EXPECT_TRUE(sameBlock(sheet, ox + TILE - 1, 0, floor, TILE - 1, 0, 1, 1));
        EXPECT_GE(lumaDistance(sheet, ox, 0, floor, 0, 0, TILE, TILE), 40.0);
    }
    // Frames 0, 1 and 2 are the ones shown; each must differ for the animation to be seen.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            EXPECT_FALSE(sameBlock(sheet, a * TILE, 0, sheet, b * TILE, 0, TILE, TILE)) << a << " and " << b;
}

}  // namespace
