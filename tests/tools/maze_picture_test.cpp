// Tests of maze-check's picture and of the walk's record it draws: the
// record against the walk's rules written out here as a plain recursion
// (loop rule included), then the PNG, decoded with libpng, cell by cell
// against the record, in the legend's colours.

#include <png.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generated_text.h"
#include "maze_picture.h"
#include "maze_probe.h"
#include "scratch_dir.h"
#include "walk_model.h"
#include "watchdog.h"

namespace {

//------------------------------------------------------------------------------------------------------
// The walk, as its rules read
//------------------------------------------------------------------------------------------------------

// Enter a cell; stop on a finish; else try up, down, left, right, never
// straight back, only ' ' and 'f'; a step into a (cell, arrival) pair on
// the path switches the loop rule on and is refused, as is from then on
// every cell entered before. Notes what the picture shows.
class RuleWalk {
public:
    RuleWalk(const std::vector<std::string>& rows, long long budget)
        : rows(rows), height((int)rows.size()), width((int)rows[0].size()), budget(budget),
          onPath((size_t)height * width * 4, false), entered((size_t)height * width, false)
    {
        enter(0, 3, MOVE_DOWN);
    }

    const std::vector<std::string>& rows;
    int height;
    int width;
    long long budget;
    long long steps = 0;
    bool finished = false;
    bool outOfBudget = false;
    bool ruleOn = false;
    int ruleRow = -1;  // the cell of the last step before the rule switched on
    int ruleCol = -1;
    std::vector<bool> onPath;
    std::vector<bool> entered;
    std::vector<std::pair<int, int>> path;
    std::vector<std::pair<int, int>> lastPath;  // the path at the last step

private:
    int lastRow = 0;
    int lastCol = 0;

    bool done() const { return finished || outOfBudget; }

    void enter(int row, int col, MoveDirection arrival)
    {
        if (++steps > budget) {
            outOfBudget = true;
            return;
        }
        const size_t cell = (size_t)row * width + col;
        entered[cell] = true;
        onPath[cell * 4 + arrival] = true;
        path.push_back({row, col});
        lastPath = path;
        lastRow = row;
        lastCol = col;
        if (rows[row][col] == 'f') {
            finished = true;
            return;
        }
        const MoveDirection order[4] = {MOVE_UP, MOVE_DOWN, MOVE_LEFT, MOVE_RIGHT};
        const MoveDirection back[4] = {MOVE_DOWN, MOVE_UP, MOVE_LEFT, MOVE_RIGHT};  // by MoveDirection value
        for (MoveDirection d : order) {
            if (done()) return;
            const int r = row + (d == MOVE_DOWN) - (d == MOVE_UP);
            const int c = col + (d == MOVE_RIGHT) - (d == MOVE_LEFT);
            if (r < 0 || r >= height || c < 0 || c >= width || d == back[arrival]) continue;
            if (rows[r][c] != ' ' && rows[r][c] != 'f') continue;
            const size_t next = (size_t)r * width + c;
            if (ruleOn && entered[next]) continue;
            if (!ruleOn && onPath[next * 4 + d]) {
                ruleOn = true;
                ruleRow = lastRow;
                ruleCol = lastCol;
                continue;
            }
            enter(r, c, d);
        }
        if (done()) return;
        onPath[cell * 4 + arrival] = false;
        path.pop_back();
    }
};

std::string textOf(const std::vector<std::string>& rows)
{
    std::string text = std::to_string(rows.size()) + " " + std::to_string(rows[0].size()) + "\n";
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// Mazes with loops and without, small and larger than 30 by 30, each walked
// to its end (a finish, or every path tried).
std::vector<std::vector<std::string>> testMazes()
{
    std::vector<std::vector<std::string>> mazes = {
        rowsOf(generatedText(9, 13, MAZE_ALGORITHM_DEPTH_FIRST, 100, 5)),
        rowsOf(generatedText(15, 21, MAZE_ALGORITHM_KRUSKAL, 60, 6)),
        rowsOf(generatedText(35, 45, MAZE_ALGORITHM_KRUSKAL, 0, 7)),
        rowsOf(generatedText(41, 61, MAZE_ALGORITHM_DEPTH_FIRST, 50, 8)),
        // A room: the walk circles it until the loop rule ends that.
        {"*** ***", "*     *", "*     *", "*     *", "*******"},
    };
    std::mt19937 random(2026);
    for (int k = 0; k < 30; k++) mazes.push_back(randomMaze(random));
    return mazes;
}

class MazePictureTest : public ::testing::Test {
protected:
    ScratchDir dir;

    void SetUp() override { ASSERT_TRUE(dir.valid()); }

    MazeProbe probeRows(const std::vector<std::string>& rows)
    {
        const std::string path = dir.path() + "/maze.txt";
        EXPECT_TRUE(writeFile(path, textOf(rows)));
        MazeProbe probe;
        EXPECT_TRUE(probeMazeFile(path.c_str(), &probe)) << probe.failure;
        return probe;
    }
};

TEST_F(MazePictureTest, RecordIsTheWalkAsItsRulesRead)
{
    Watchdog watchdog(0.7, "the record test's walks");
    int loopRuleSeen = 0;
    for (const std::vector<std::string>& rows : testMazes()) {
        SCOPED_TRACE(textOf(rows));
        const RuleWalk walk(rows, 2000000);
        ASSERT_FALSE(walk.outOfBudget);
        const MazeProbe probe = probeRows(rows);
        ASSERT_TRUE(probe.walked);
        ASSERT_EQ(probe.cellRecord.size(), rows.size() * rows[0].size());
        EXPECT_EQ(probe.steps, walk.steps);
        EXPECT_EQ(probe.walkEnd == WALK_FINISH, walk.finished);
        EXPECT_EQ(probe.loopRuleRow, walk.ruleRow);
        EXPECT_EQ(probe.loopRuleCol, walk.ruleCol);
        loopRuleSeen += walk.ruleOn;
        std::vector<bool> onLastPath(probe.cellRecord.size(), false);
        for (const auto& [r, c] : walk.lastPath) onLastPath[(size_t)r * walk.width + c] = true;
        for (size_t k = 0; k < probe.cellRecord.size(); k++) {
            const unsigned char cell = probe.cellRecord[k];
            SCOPED_TRACE("row " + std::to_string(k / walk.width) + ", column " + std::to_string(k % walk.width));
            EXPECT_EQ((cell & MAZE_CELL_ENTERED) != 0, (bool)walk.entered[k]);
            EXPECT_EQ((cell & MAZE_CELL_ON_PATH) != 0, (bool)onLastPath[k]);
        }
    }
    EXPECT_GE(loopRuleSeen, 3) << "too few of these walks needed the loop rule";
}

//------------------------------------------------------------------------------------------------------
// The picture
//------------------------------------------------------------------------------------------------------

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The legend, as the README shows it, in its order of precedence.
Rgb legendColour(const MazeProbe& probe, int row, int col)
{
    const unsigned char cell = probe.cellRecord[(size_t)row * probe.cols + col];
    const int code = cell & MAZE_CELL_CODE_BITS;
    const bool path = cell & MAZE_CELL_ON_PATH;
    const bool route = cell & MAZE_CELL_ON_ROUTE;
    const bool entered = cell & MAZE_CELL_ENTERED;
    if (row == 0 && col == 3) return {255, 215, 0};
    if (row == probe.loopRuleRow && col == probe.loopRuleCol) return {255, 0, 255};
    if (code == CELL_FINISH) return {0, 160, 0};
    if (path && route) return {130, 0, 180};
    if (path) return {220, 20, 20};
    if (route && entered) return {0, 130, 160};
    if (route) return {0, 210, 240};
    if (entered) return {255, 160, 60};
    if (code == CELL_START) return {40, 80, 230};
    if (code == CELL_WALL) return {64, 64, 64};
    if (code == CELL_EMPTY) return {255, 255, 255};
    return {255, 190, 215};
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    Rgb at(int x, int y) const
    {
        const size_t k = ((size_t)y * width + x) * 3;
        return {rgb[k], rgb[k + 1], rgb[k + 2]};
    }
};

bool decodePng(const std::string& path, Picture* picture, std::string* why)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *why = image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    picture->width = (int)image.width;
    picture->height = (int)image.height;
    picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr)) {
        *why = image.message;
        return false;
    }
    return true;
}

TEST_F(MazePictureTest, ShowsTheRecordCellByCell)
{
    Watchdog watchdog(0.7, "the picture test's walks");
    int kindsSeen = 0;
    std::map<std::string, int> seen;
    for (const std::vector<std::string>& rows : testMazes()) {
        SCOPED_TRACE(textOf(rows));
        const MazeProbe probe = probeRows(rows);
        ASSERT_FALSE(probe.cellRecord.empty());
        const std::string path = dir.path() + "/walk.png";
        std::string why;
        ASSERT_TRUE(writeMazePicture(path.c_str(), probe, &why)) << why;
        Picture picture;
        ASSERT_TRUE(decodePng(path, &picture, &why)) << why;
        const int scale = mazePictureScale(probe.rows, probe.cols);
        ASSERT_EQ(picture.width, probe.cols * scale);
        ASSERT_EQ(picture.height, probe.rows * scale);
        const int longest = std::max(probe.rows, probe.cols);
        EXPECT_LE(longest * scale, 1024);
        if (scale < 32) {
            EXPECT_GT(longest * (scale + 1), 1024) << "cells smaller than they need be";
        }
        for (int r = 0; r < probe.rows; r++) {
            for (int c = 0; c < probe.cols; c++) {
                const Rgb want = legendColour(probe, r, c);
                std::ostringstream name;
                name << want;
                seen[name.str()]++;
                // Every pixel of the cell's square.
                for (int y = r * scale; y < (r + 1) * scale; y++) {
                    for (int x = c * scale; x < (c + 1) * scale; x++) {
                        const Rgb got = picture.at(x, y);
                        if (!(got == want)) {
                            ADD_FAILURE() << "row " << r << ", column " << c << " pixel " << x << "," << y << ": "
                                          << got << ", not " << want;
                            return;
                        }
                    }
                }
            }
        }
    }
    kindsSeen = (int)seen.size();
    EXPECT_EQ(kindsSeen, 12) << "not every kind of the legend came up in these mazes";
}

TEST_F(MazePictureTest, ScaleKeepsCellsWholeAndLargeMazesOnePixel)
{
    struct ScaleCase {
        int rows, cols, scale;
    };
    const ScaleCase cases[] = {{1, 4, 32},      {30, 30, 32}, {2, 40, 25},  {41, 61, 16}, {1024, 4, 1},
                               {4096, 4096, 1}, {4001, 3, 1}, {513, 10, 1}, {512, 600, 1}};
    for (const ScaleCase& tc : cases) {
        SCOPED_TRACE(std::to_string(tc.rows) + " by " + std::to_string(tc.cols));
        EXPECT_EQ(mazePictureScale(tc.rows, tc.cols), tc.scale);
    }
}

TEST_F(MazePictureTest, NoRecordOrNoFolderIsOneSentence)
{
    MazeProbe unusable = probeRows({"* *", "* *"});  // three columns: the walk ends at its first step
    std::string why;
    EXPECT_FALSE(writeMazePicture((dir.path() + "/a.png").c_str(), unusable, &why));
    EXPECT_NE(why.find("no picture"), std::string::npos) << why;
    const MazeProbe probe = probeRows({"*** ", "***f"});
    EXPECT_FALSE(writeMazePicture((dir.path() + "/no/such/folder.png").c_str(), probe, &why));
    EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos);
}

}  // namespace
