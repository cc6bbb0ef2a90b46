// Tests of maze-check's picture and of the walk's record it draws: the
// record against the walk's rules written out here as a plain recursion
// (loop rule included), then the PNG, decoded with libpng, cell by cell
// against the record, in the legend's colours.

#include <png.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generated_text.h"
#include "maze_picture.h"
#include "maze_picture_legend.h"
#include "maze_picture_marks.h"
#include "maze_picture_oracle.h"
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
    // The constructor runs the whole walk, so the fields hold the final result as soon as the
    // object exists. `rows` is kept as a reference and must outlive the object. It must be
    // non-empty with at least four columns, as the walk enters at row 0, column 3, as if moving
    // down, without testing that this cell is open.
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
    // Four flags per cell, at cell * 4 + arrival, because one path may cross a cell several times
    // as long as it arrives from different directions. `entered` has a single flag per cell and is
    // never cleared.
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
        // The step is counted before the test, so a walk that runs out ends with steps == budget +
        // 1 and the last cell not noted as entered.
        if (++steps > budget) {
            outOfBudget = true;
            return;
        }
        const size_t cell = (size_t)row * width + col;
        entered[cell] = true;
        onPath[cell * 4 + arrival] = true;
        path.push_back({row, col});
        // A copy, because `path` shrinks while the walk backs out and is empty after a walk that
        // tried everything. The copy still holds the path as it stood when the last cell was
        // entered.
        lastPath = path;
        lastRow = row;
        lastCol = col;
        if (rows[row][col] == 'f') {
            finished = true;
            return;
        }
        const MoveDirection order[4] = {MOVE_UP, MOVE_DOWN, MOVE_LEFT, MOVE_RIGHT};
        // This table is indexed by the arrival's numeric value, while `order` above lists the
        // sequence of attempts. The two sequences differ on purpose, and renumbering the enum
        // would require reordering this one.
        const MoveDirection back[4] = {MOVE_DOWN, MOVE_UP, MOVE_LEFT, MOVE_RIGHT};  // by MoveDirection value
        for (MoveDirection d : order) {
            // Tested before each attempt, so once a deeper call has finished or run out of budget,
            // every caller returns without trying its remaining directions.
            if (done()) return;
            // Each comparison counts as 0 or 1: MOVE_UP gives row - 1, MOVE_RIGHT gives col + 1,
            // and the other coordinate stays put.
            const int r = row + (d == MOVE_DOWN) - (d == MOVE_UP);
            const int c = col + (d == MOVE_RIGHT) - (d == MOVE_LEFT);
            if (r < 0 || r >= height || c < 0 || c >= width || d == back[arrival]) continue;
            if (rows[r][c] != ' ' && rows[r][c] != 'f') continue;
            const size_t next = (size_t)r * width + c;
            // With the rule on, this test is enough by itself: every pair on the path belongs to
            // an entered cell, so the pair test below is needed only before the switch.
            if (ruleOn && entered[next]) continue;
            // The key is the cell together with the direction of the step, so crossing a path cell
            // from a new direction is still allowed. Repeating both means the walk is going round
            // in a circle.
            if (!ruleOn && onPath[next * 4 + d]) {
                ruleOn = true;
                // The last cell entered need not be the current one: after backing out of a dead
                // end, `row` and `col` are those of an earlier cell, while lastRow and lastCol
                // stay at the dead end's tip.
                ruleRow = lastRow;
                ruleCol = lastCol;
                continue;
            }
            enter(r, c, d);
        }
        if (done()) return;
        // Reached only when all four directions failed. The pair is released so that a later path
        // may use it again. A finish or a spent budget returns earlier and leaves the path
        // standing.
        onPath[cell * 4 + arrival] = false;
        path.pop_back();
    }
};

// Writes rows in the maze file's format, so a 5 by 7 room starts with the line "5 7". The column
// count is taken from the first row, so the rows must be equally long.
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
    // A fixed seed starts the generator from the same state in every run, so a failing random maze
    // can be met again.
    std::mt19937 random(2026);
    for (int k = 0; k < 30; k++) mazes.push_back(randomMaze(random));
    return mazes;
}

class MazePictureTest : public ::testing::Test {
protected:
    ScratchDir dir;

    void SetUp() override { ASSERT_TRUE(dir.valid()); }

    // Each call overwrites the same maze.txt. The checks are EXPECT because ASSERT cannot be used
    // in a function that returns a value, so after a failure the probe still comes back and
    // callers must check its record before indexing it.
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
        // A walk cut short by the budget would have a partial record, and comparing that with the
        // probe would mean nothing.
        ASSERT_FALSE(walk.outOfBudget);
        const MazeProbe probe = probeRows(rows);
        ASSERT_TRUE(probe.walked);
        ASSERT_EQ(probe.cellRecord.size(), rows.size() * rows[0].size());
        EXPECT_EQ(probe.steps, walk.steps);
        EXPECT_EQ(probe.walkEnd == WALK_FINISH, walk.finished);
        // The row and column stay -1 when the rule never came on, so these two checks also cover
        // walks that did without it.
        EXPECT_EQ(probe.loopRuleRow, walk.ruleRow);
        EXPECT_EQ(probe.loopRuleCol, walk.ruleCol);
        loopRuleSeen += walk.ruleOn;
        // The path may list a cell more than once, while the record has one bit per cell, so the
        // path is first flattened into one flag per cell.
        std::vector<bool> onLastPath(probe.cellRecord.size(), false);
        for (const auto& [r, c] : walk.lastPath) onLastPath[(size_t)r * walk.width + c] = true;
        for (size_t k = 0; k < probe.cellRecord.size(); k++) {
            const unsigned char cell = probe.cellRecord[k];
            // The record runs row by row: with 13 columns, k = 30 is row 2, column 4.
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

using Rgb = MazePictureRgb;

// The legend's colours, as the guide's table shows them (maze_picture_oracle.h).
const Rgb FINISH = MAZE_PICTURE_ORACLE_FINISH;
const Rgb PATH_AND_ROUTE = MAZE_PICTURE_ORACLE_PATH_AND_ROUTE;
const Rgb PATH = MAZE_PICTURE_ORACLE_PATH;
const Rgb ROUTE_ENTERED = MAZE_PICTURE_ORACLE_ROUTE_ENTERED;
const Rgb ROUTE = MAZE_PICTURE_ORACLE_ROUTE;
const Rgb DEAD_END = MAZE_PICTURE_ORACLE_DEAD_END;
const Rgb START = MAZE_PICTURE_ORACLE_START;
const Rgb WALL = MAZE_PICTURE_ORACLE_WALL;
const Rgb FLOOR = MAZE_PICTURE_ORACLE_FLOOR;
const Rgb UNSET = MAZE_PICTURE_ORACLE_UNSET;
const Rgb ENTRY_MARK = MAZE_PICTURE_ORACLE_ENTRY_MARK;
const Rgb INK = MAZE_PICTURE_ORACLE_INK;

Rgb legendColour(const MazeProbe& probe, int row, int col)
{
    return mazePictureOracleColour(probe.cellRecord[(size_t)row * probe.cols + col]);
}

// The place of a colour in the order of precedence; 10 for a mark's own colours.
int rankOf(const Rgb& colour)
{
    return mazePictureOracleRank(colour);
}

// The cells that carry a mark: the entry, the loop rule's cell, the finish reached and the route's.
std::vector<std::pair<int, int>> markedCells(const MazeProbe& probe)
{
    // The list may name a cell twice, for instance when the walk's finish is also the route's end.
    // That does no harm, since it is only searched.
    std::vector<std::pair<int, int>> cells = {{0, 3}};
    if (probe.loopRuleRow >= 0) cells.push_back({probe.loopRuleRow, probe.loopRuleCol});
    if (probe.walkEnd == WALK_FINISH) cells.push_back({probe.lastRow, probe.lastCol});
    if (probe.routeCells > 0) cells.push_back({probe.routeEndRow, probe.routeEndCol});
    return cells;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    Rgb at(int x, int y) const
    {
        // Three bytes per pixel, rows from the top with no padding between them: in a picture 10
        // wide, pixel (2, 1) starts at byte (10 + 2) * 3 = 36. decodePng fills the buffer in this
        // layout.
        const size_t k = ((size_t)y * width + x) * 3;
        return {rgb[k], rgb[k + 1], rgb[k + 2]};
    }
};

bool decodePng(const std::string& path, Picture* picture, std::string* why)
{
    png_image image;
    // libpng's simplified interface needs the structure zeroed and the version set before the
    // first call. It releases its own state when a call fails and when the read finishes, so no
    // path here needs png_image_free.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *why = image.message;
        return false;
    }
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer's size from it. It
    // also makes libpng convert whatever the file holds to plain 8-bit RGB.
    image.format = PNG_FORMAT_RGB;
    picture->width = (int)image.width;
    picture->height = (int)image.height;
    picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 asks for tightly packed rows, which Picture::at relies on.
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
        // Together with the limit above, this pins the scale to the largest whole number that
        // keeps the longer side within 1024 pixels. For 61 columns that is 16, as 61 * 16 = 976
        // fits and 61 * 17 = 1037 does not. At the cap of 32 a larger scale might fit, so the test
        // is left out.
        if (scale < 32) {
            EXPECT_GT(longest * (scale + 1), 1024) << "cells smaller than they need be";
        }
        // These mazes' cells are at least 11 pixels, so each mark stays on its own cell.
        ASSERT_GE(scale, 11);
        // A mark paints over its cell's colour, so these cells cannot be compared pixel by pixel
        // and are passed over below.
        const std::vector<std::pair<int, int>> marked = markedCells(probe);
        for (int r = 0; r < probe.rows; r++) {
            for (int c = 0; c < probe.cols; c++) {
                if (std::find(marked.begin(), marked.end(), std::make_pair(r, c)) != marked.end()) continue;
                const Rgb want = legendColour(probe, r, c);
                std::ostringstream name;
                name << want;
                // The printed colour is the key, so the map's size at the end is the number of
                // different colours that were checked in unmarked cells.
                seen[name.str()]++;
                // Every pixel of the cell's square.
                for (int y = r * scale; y < (r + 1) * scale; y++) {
                    for (int x = c * scale; x < (c + 1) * scale; x++) {
                        const Rgb got = picture.at(x, y);
                        if (!(got == want)) {
                            // ADD_FAILURE does not leave the test, so the return does. Without it,
                            // one wrong cell at scale 32 would report 1024 pixels.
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
    EXPECT_EQ(kindsSeen, 10) << "not every colour of the legend came up in these mazes";
}

// The smallest box holding the pixels of a colour in a part of the picture.
struct Extent {
    // The box starts inside out, so the first matching pixel sets all four edges. If none matches,
    // right and bottom stay -1, and both sizes are 0. Edges are inclusive, hence the + 1: left 4
    // and right 10 make a width of 7.
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    int width() const { return right < 0 ? 0 : right - left + 1; }
    int height() const { return bottom < 0 ? 0 : bottom - top + 1; }
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The corners x1 and y1 belong to the searched part. The part may reach past the picture, as it is
// clipped to it here.
Extent extentOf(const Picture& picture, const Rgb& colour, int x0, int y0, int x1, int y1)
{
    Extent extent;
    for (int y = std::max(0, y0); y <= std::min(picture.height - 1, y1); y++) {
        for (int x = std::max(0, x0); x <= std::min(picture.width - 1, x1); x++) {
            if (!(picture.at(x, y) == colour)) continue;
            extent.left = std::min(extent.left, x);
            extent.right = std::max(extent.right, x);
            extent.top = std::min(extent.top, y);
            extent.bottom = std::max(extent.bottom, y);
        }
    }
    return extent;
}

// An open room under a wall with its gap at column 3: the walk circles it until the loop rule ends that.
std::vector<std::string> room(int rows, int cols)
{
    // Needs at least 3 rows and 5 columns, so that the gap at column 3 has floor beneath it and
    // not the right wall. room(5, 7) gives the same room as the hand-written one in testMazes.
    std::vector<std::string> lines(rows, "*" + std::string(cols - 2, ' ') + "*");
    lines.front() = std::string(cols, '*');
    lines.front()[3] = ' ';
    lines.back() = std::string(cols, '*');
    return lines;
}

TEST_F(MazePictureTest, MarksAreAtLeastSevenPixelsAcrossAtEveryCellSize)
{
    Watchdog watchdog(60, "the marks' walks");
    struct MarkCase {
        const char* name;
        std::vector<std::string> rows;
        int scale;
    };
    // The longer side decides the scale: 181 cells give 5, as 181 * 5 = 905 fits in 1024 and 181 *
    // 6 = 1086 does not, and 1100 cells give 1.
    const MarkCase cases[] = {
        {"32 px cells, a finish", rowsOf(generatedText(9, 13, MAZE_ALGORITHM_DEPTH_FIRST, 0, 5)), 32},
        {"32 px cells, the loop rule", room(5, 7), 32},
        {"5 px cells, a finish", rowsOf(generatedText(181, 181, MAZE_ALGORITHM_KRUSKAL, 20, 6)), 5},
        {"5 px cells, the loop rule", room(181, 7), 5},
        {"1 px cells, a finish", rowsOf(generatedText(1100, 41, MAZE_ALGORITHM_DEPTH_FIRST, 0, 7)), 1},
        {"1 px cells, the loop rule", room(1100, 41), 1},
    };
    for (const MarkCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        const MazeProbe probe = probeRows(tc.rows);
        ASSERT_FALSE(probe.cellRecord.empty());
        ASSERT_EQ(mazePictureScale(probe.rows, probe.cols), tc.scale);
        const std::string path = dir.path() + "/marks.png";
        std::string why;
        ASSERT_TRUE(writeMazePicture(path.c_str(), probe, &why)) << why;
        Picture picture;
        ASSERT_TRUE(decodePng(path, &picture, &why)) << why;
        struct Mark {
            const char* what;
            int row, col;
            Rgb colour;  // the mark's own: the entry's fill, the others' ink
        };
        std::vector<Mark> marks = {{"the entry", 0, 3, ENTRY_MARK}};
        if (probe.walkEnd == WALK_FINISH) marks.push_back({"the finish", probe.lastRow, probe.lastCol, INK});
        if (probe.loopRuleRow >= 0) marks.push_back({"the loop rule", probe.loopRuleRow, probe.loopRuleCol, INK});
        // A maze whose walk neither finished nor met the loop rule would leave only the entry to
        // check, and the case would pass without testing what its name says.
        ASSERT_GE(marks.size(), 2u) << "the case shows the entry and another mark";
        for (const Mark& mark : marks) {
            SCOPED_TRACE(mark.what);
            const int s = tc.scale;
            const int centreX = mark.col * s + s / 2;
            const int centreY = mark.row * s + s / 2;
            // The search goes 12 pixels beyond the cell on every side because a mark can be much
            // larger than its cell. With 1 pixel cells the searched square is 26 pixels wide,
            // before clipping.
            const Extent extent = extentOf(picture, mark.colour, mark.col * s - 12, mark.row * s - 12,
                                           mark.col * s + s + 12, mark.row * s + s + 12);
            EXPECT_GE(extent.width(), 7);
            EXPECT_GE(extent.height(), 7);
            // The upper limit is 12 pixels for cells of 1 or 5 pixels, and 33 for cells of 32.
            EXPECT_LE(extent.width(), std::max(11, s) + 1);
            // Over its cell, or beside it where the picture's edge moved the mark inward.
            Extent near = extent;
            // The slack goes into a copy, as the size checks are about the true box. It is needed
            // at 1 pixel cells, where the entry's centre is on the picture's top row and a mark 7
            // pixels high cannot be centred on it.
            near.left -= 5;
            near.top -= 5;
            near.right += 5;
            near.bottom += 5;
            EXPECT_TRUE(near.holds(centreX, centreY)) << "not at its cell";
        }
    }
}

TEST_F(MazePictureTest, PathAndRouteAreAtLeastThreePixelsWideInLargeMazes)
{
    Watchdog watchdog(60, "the large mazes' walks");
    struct LineCase {
        const char* name;
        std::vector<std::string> rows;
        int scale;
    };
    const LineCase cases[] = {
        {"1 px cells", rowsOf(generatedText(1100, 61, MAZE_ALGORITHM_KRUSKAL, 30, 8)), 1},
        {"2 px cells", rowsOf(generatedText(400, 400, MAZE_ALGORITHM_DEPTH_FIRST, 20, 9)), 2},
    };
    for (const LineCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        const MazeProbe probe = probeRows(tc.rows);
        ASSERT_FALSE(probe.cellRecord.empty());
        const int s = mazePictureScale(probe.rows, probe.cols);
        ASSERT_EQ(s, tc.scale);
        const std::string path = dir.path() + "/lines.png";
        std::string why;
        ASSERT_TRUE(writeMazePicture(path.c_str(), probe, &why)) << why;
        Picture picture;
        ASSERT_TRUE(decodePng(path, &picture, &why)) << why;
        EXPECT_EQ(picture.width, probe.cols * s) << "still one cell a pixel or two";
        // Worked out with the same scale and picture size as the file just written, so that pixels
        // covered by a mark can be left out of the line check.
        const std::vector<MazePictureMark> marks = mazePictureMarks(probe, s, probe.cols * s, probe.rows * s);
        auto underMark = [&](int x, int y) {
            for (const MazePictureMark& m : marks)
                if (x >= m.left && x < m.left + m.size && y >= m.top && y < m.top + m.size) return true;
            return false;
        };
        std::map<int, long long> linesSeen;
        for (int r = 0; r < probe.rows; r++) {
            for (int c = 0; c < probe.cols; c++) {
                const Rgb own = legendColour(probe, r, c);
                const int rank = rankOf(own);
                // Ranks 1 to 4 are the four path and route colours; a lower number takes
                // precedence over a higher one.
                if (rank < 1 || rank > 4) continue;  // the path and the route only
                linesSeen[rank]++;
                // The cell's square and one pixel all round: this line's colour or one that ranks above it.
                for (int y = std::max(0, r * s - 1); y <= std::min(picture.height - 1, r * s + s); y++) {
                    // From one pixel before the cell to one after it, which makes the line s + 2
                    // pixels wide: 3 at 1 pixel cells and 4 at 2 pixel cells. At the picture's
                    // edge the missing side is clipped.
                    for (int x = std::max(0, c * s - 1); x <= std::min(picture.width - 1, c * s + s); x++) {
                        // Where lines lie close together, the one with the lower rank may cover
                        // this one. The mark test is needed because a mark's own colours rank 10
                        // and would otherwise count as a gap in the line.
                        if (underMark(x, y) || rankOf(picture.at(x, y)) <= rank) continue;
                        ADD_FAILURE() << "row " << r << ", column " << c << " pixel " << x << "," << y << ": "
                                      << picture.at(x, y) << " beside " << own;
                        return;
                    }
                }
            }
        }
        // These counts keep the loop above from passing on a maze with hardly any path or route
        // cells. A rank that never came up reads as 0.
        EXPECT_GT(linesSeen[1] + linesSeen[2], 100) << "a final path";
        EXPECT_GT(linesSeen[3] + linesSeen[4], 10) << "a shortest route apart from it";
    }
}

TEST_F(MazePictureTest, LegendStripShowsThePicturesOwnColours)
{
    // Each entry's swatch or mark, in the legend's order.
    const Rgb entryColours[] = {ENTRY_MARK, FINISH,   INK,   FINISH, PATH_AND_ROUTE, PATH, ROUTE_ENTERED,
                                ROUTE,      DEAD_END, START, WALL,   FLOOR,          UNSET};
    // The two lists are matched by index at the end of this test, so their lengths must agree
    // before anything is read from them.
    ASSERT_EQ(mazeLegendEntries().size(), sizeof entryColours / sizeof entryColours[0]);
    struct LegendCase {
        const char* name;
        std::vector<std::string> rows;
    };
    // The second maze has 40 rows, so its scale is 25 and its 4 columns take only 100 pixels. The
    // cases differ in which of the two, maze or strip, sets the picture's width.
    const LegendCase cases[] = {
        {"a maze wider than the legend", rowsOf(generatedText(31, 41, MAZE_ALGORITHM_KRUSKAL, 40, 4))},
        {"a narrow maze", rowsOf(generatedText(40, 4, MAZE_ALGORITHM_DEPTH_FIRST, 0, 2))},
    };
    for (const LegendCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        const MazeProbe probe = probeRows(tc.rows);
        ASSERT_FALSE(probe.cellRecord.empty());
        const int s = mazePictureScale(probe.rows, probe.cols);
        const int mazeWidth = probe.cols * s;
        const int mazeHeight = probe.rows * s;
        const std::string path = dir.path() + "/legend.png";
        std::string why;
        ASSERT_TRUE(writeMazePicture(path.c_str(), probe, &why, true)) << why;
        Picture picture;
        ASSERT_TRUE(decodePng(path, &picture, &why)) << why;
        // The strip is drawn a second time for the same maze width, to learn its size and where
        // each swatch lies. The picture's size must then be the maze with the strip beneath it, as
        // wide as the wider of the two.
        MazeLegendStrip strip;
        ASSERT_TRUE(drawMazeLegend(mazeWidth, &strip, &why)) << why;
        ASSERT_EQ(picture.height, mazeHeight + strip.height);
        ASSERT_EQ(picture.width, std::max(mazeWidth, strip.width));

        std::map<std::string, int> mazeColours;
        std::map<std::string, int> stripColours;
        for (int y = 0; y < picture.height; y++) {
            for (int x = 0; x < picture.width; x++) {
                std::ostringstream name;
                name << picture.at(x, y);
                // Each pixel falls in one of three parts: the strip across the full width below,
                // the maze at the upper left, or the space to the right of a maze narrower than
                // the strip, which must be floor colour throughout.
                if (y >= mazeHeight) {
                    stripColours[name.str()]++;
                } else if (x < mazeWidth) {
                    mazeColours[name.str()]++;
                } else {
                    ASSERT_TRUE(picture.at(x, y) == FLOOR) << "beside the maze at " << x << "," << y;
                }
            }
        }
        // Every colour the maze shows is in the legend, and the legend shows only the picture's colours:
        // its ten cell colours and the marks' yellow and black.
        for (const auto& [colour, count] : mazeColours) EXPECT_EQ(stripColours.count(colour), 1u) << colour;
        EXPECT_EQ(stripColours.size(), 12u);
        // This comes after the size check because operator[] adds a missing key and would change
        // the count. The limit is 390 pixels, an average of 30 for each of the 13 entries.
        EXPECT_GT(stripColours["(0, 0, 0)"], 13 * 30) << "the words, in black";
        for (size_t k = 0; k < mazeLegendEntries().size(); k++) {
            SCOPED_TRACE(mazeLegendEntries()[k].words);
            // Swatch positions are relative to the strip, so the maze's height is added to y. The
            // pixel read is the swatch's centre.
            const int cx = strip.swatchX[k] + MAZE_LEGEND_SWATCH / 2;
            const int cy = mazeHeight + strip.swatchY[k] + MAZE_LEGEND_SWATCH / 2;
            EXPECT_EQ(picture.at(cx, cy), entryColours[k]);
        }
    }
}

TEST_F(MazePictureTest, ScaleKeepsCellsWholeAndLargeMazesOnePixel)
{
    struct ScaleCase {
        int rows, cols, scale;
    };
    // The scale is 1024 divided by the longer side, rounded down and held between 1 and 32. 40
    // columns give 25, 30 would give 34 and is capped, 513 rows give 1, and 4096 would give 0 and
    // is raised to 1. In the last case 512 rows alone would allow 2, but the 600 columns decide.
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
    // The walk enters at column 3 and finishes one step below, so this probe has a record to draw
    // and the failure that follows comes from the missing folder.
    const MazeProbe probe = probeRows({"*** ", "***f"});
    EXPECT_FALSE(writeMazePicture((dir.path() + "/no/such/folder.png").c_str(), probe, &why));
    EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos);
}

}  // namespace
