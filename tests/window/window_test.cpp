// The maze program in a real X window: an Xvfb server, the program walking
// the shipped maze on SDL's X11 driver, its window found with xwininfo, a
// screenshot of the root window taken with xwd and converted by ImageMagick,
// and the picture compared cell by cell with the tiles. Where the window
// stands is SDL's choice (the original SDL 1.2 puts it at the top-left
// corner, SDL 1.2 over SDL 2 centres it), so the test asks the X server.

#include "child_process.h"
#include "maze_text.h"
#include "rgb_image.h"
#include "scratch_dir.h"
#include "virtual_display.h"
#include "walk_trace.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

namespace {

const char* const XWD = "/usr/bin/xwd";
const char* const XWININFO = "/usr/bin/xwininfo";
// The real ImageMagick: a convert found earlier on PATH may be something else.
const char* const CONVERT = "/usr/bin/convert";
const int WINDOW_SIZE = 600;
const int TILE = 20;
const int CELLS = WINDOW_SIZE / TILE;
const size_t STEPS_BEFORE_SHOT = 8;

struct WindowPlace {
    int x = 0;
    int y = 0;
};

// Finds the program's window among the root window's children that
// `xwininfo -root -children` lists, one a line as
// "0x200003 (has no name): ("maze" "maze")  600x600+0+0  +0+0", the last
// pair being the position on the root. There must be exactly one of
// WINDOW_SIZE by WINDOW_SIZE.
bool findProgramWindow(const std::string& listing, WindowPlace* place, std::string* why)
{
    std::istringstream lines(listing);
    std::string line;
    int found = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        int width = 0;
        int height = 0;
        int x = 0;
        int y = 0;
        const size_t n = words.size();
        if (n >= 3 && words[0].rfind("0x", 0) == 0 &&
            std::sscanf(words[n - 2].c_str(), "%dx%d", &width, &height) == 2 &&
            std::sscanf(words[n - 1].c_str(), "+%d+%d", &x, &y) == 2 && width == WINDOW_SIZE && height == WINDOW_SIZE) {
            place->x = x;
            place->y = y;
            ++found;
        }
    }
    if (found != 1) *why = std::to_string(found) + " windows of 600x600 on the root:\n" + listing;
    return found == 1;
}

TEST(FindProgramWindow, ReadsTheOnlyWindowOfTheProgramsSize)
{
    const char* const header = "\nxwininfo: Window id: 0x50d (the root window) (has no name)\n\n"
                               "  Root window id: 0x50d (the root window) (has no name)\n"
                               "  Parent window id: 0x0 (none)\n";
    struct Case {
        const char* name;
        std::string children;
        bool found;
        int x, y;
    };
    const Case cases[] = {
        {"original SDL: a frame and a hidden window",
         "     2 children:\n"
         "     0x200003 (has no name): (\"maze\" \"maze\")  600x600+0+0  +0+0\n"
         "     0x200002 (has no name): ()  32x32+0+0  +0+0\n",
         true, 0, 0},
        {"over SDL 2: centred",
         "     1 child:\n     0x200008 (has no name): (\"maze\" \"maze\")  600x600+212+84  +212+84\n", true, 212, 84},
        {"named window partly off the root", "     1 child:\n     0x400001 \"maze\": ()  600x600+-10+5  +-10+5\n", true,
         -10, 5},
        {"no window of that size", "     1 child:\n     0x200002 (has no name): ()  32x32+0+0  +0+0\n", false, 0, 0},
        {"two of them",
         "     2 children:\n     0x200003 (has no name): ()  600x600+0+0  +0+0\n"
         "     0x200004 (has no name): ()  600x600+9+9  +9+9\n",
         false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowPlace place{-99, -99};
        std::string why;
        ASSERT_EQ(findProgramWindow(header + c.children, &place, &why), c.found) << why;
        if (c.found) {
            EXPECT_EQ(place.x, c.x);
            EXPECT_EQ(place.y, c.y);
        }
    }
}

class WindowTest : public ::testing::Test {
protected:
    ScratchDir dir;
    MazeText maze;
    std::map<char, RgbImage> tiles;  // by maze file character
    RgbImage navigator;

    void SetUp() override
    {
        ASSERT_TRUE(dir.valid());
        const std::map<char, const char*> tileFiles = {
            {'s', "Start.bmp"}, {'f', "Finish.bmp"}, {'*', "Wall.bmp"}, {' ', "Empty.bmp"}};
        for (const auto& entry : tileFiles) {
            const std::string from = std::string(MAZE_RUN_DIR) + "/" + entry.second;
            ASSERT_TRUE(copyFile(from, dir.path() + "/" + entry.second)) << from;
            std::string error;
            ASSERT_TRUE(loadBmp(from, &tiles[entry.first], &error)) << error;
        }
        ASSERT_TRUE(copyFile(std::string(MAZE_RUN_DIR) + "/Navigator.bmp", dir.path() + "/Navigator.bmp"));
        std::string error;
        ASSERT_TRUE(loadBmp(dir.path() + "/Navigator.bmp", &navigator, &error)) << error;

        std::string text;
        ASSERT_TRUE(readFile(std::string(MAZE_SOURCE_DIR) + "/assets/maze2.txt", &text));
        ASSERT_TRUE(parseMazeText(text, &maze));
        ASSERT_GE(maze.rows, CELLS);
        ASSERT_GE(maze.cols, CELLS);
        ASSERT_TRUE(writeFile(dir.path() + "/maze2.txt", text));
    }

    // The frame among 0..2 that the block at (x, y) of the picture shows, or -1.
    int navigatorFrameAt(const RgbImage& shot, int x, int y) const
    {
        int found = -1;
        for (int frame = 2; frame >= 0; --frame)
            if (sameBlock(shot, x, y, navigator, frame * TILE, 0, TILE, TILE)) found = frame;
        return found;
    }
};

TEST_F(WindowTest, ShowsTheShippedMazeWithTheNavigatorOnItsPath)
{
    VirtualDisplay display;
    ASSERT_TRUE(display.start(dir.path())) << display.why();

    ChildOptions program;
    program.program = MAZE_EXECUTABLE;
    program.workDir = dir.path();
    program.setEnv = {{"DISPLAY", display.name()}, {"SDL_AUDIODRIVER", "dummy"}};
    program.unsetEnv = {"SDL_VIDEODRIVER"};
    program.stdoutPath = dir.path() + "/stdout.txt";
    program.stderrPath = dir.path() + "/stderr.txt";
    program.stopSignal = SIGTERM;
    ChildProcess walk;
    ASSERT_TRUE(walk.start(program)) << walk.error();

    std::string err;
    const double deadline = monotonicSeconds() + 60.0;
    while (walk.running() && findTraces(err).size() < STEPS_BEFORE_SHOT && monotonicSeconds() < deadline) {
        sleepSeconds(0.05);
        readFile(program.stderrPath, &err);
    }
    ASSERT_TRUE(walk.running()) << "the program ended: " << describeStatus(walk.status()) << "\n" << err;
    ASSERT_GE(findTraces(err).size(), STEPS_BEFORE_SHOT) << "too few steps: " << err;

    std::string why;
    ChildOptions list;
    list.program = XWININFO;
    list.args = {"-root", "-children", "-display", display.name()};
    list.stdoutPath = dir.path() + "/xwininfo.txt";
    list.stderrPath = dir.path() + "/xwininfo.log";
    ASSERT_TRUE(runTool(list, 30.0, &why)) << why;
    std::string listing;
    ASSERT_TRUE(readFile(list.stdoutPath, &listing));
    WindowPlace window;
    ASSERT_TRUE(findProgramWindow(listing, &window, &why)) << why;
    ASSERT_GE(window.x, 0);
    ASSERT_GE(window.y, 0);
    ASSERT_LE(window.x + WINDOW_SIZE, ROOT_WIDTH);
    ASSERT_LE(window.y + WINDOW_SIZE, ROOT_HEIGHT);

    ChildOptions grab;
    grab.program = XWD;
    grab.args = {"-root", "-silent", "-display", display.name(), "-out", dir.path() + "/shot.xwd"};
    grab.stderrPath = dir.path() + "/xwd.log";
    ASSERT_TRUE(runTool(grab, 30.0, &why)) << why;
    // Each step draws before it traces: one more trace names the cell the picture may show.
    readFile(program.stderrPath, &err);
    const size_t tracedAtShot = findTraces(err).size();
    while (walk.running() && findTraces(err).size() <= tracedAtShot && monotonicSeconds() < deadline) {
        sleepSeconds(0.02);
        readFile(program.stderrPath, &err);
    }
    ASSERT_TRUE(walk.running()) << "the program ended during the screenshot: " << describeStatus(walk.status());

    // SIGTERM ends it at once, here in the middle of the walk.
    walk.sendSignal(SIGTERM);
    // The whole case took at most 4.2 s on 2 cores beside 4 busy loops.
    ASSERT_TRUE(walk.waitExit(25.0));
    EXPECT_TRUE(WIFSIGNALED(walk.status()) && WTERMSIG(walk.status()) == SIGTERM) << describeStatus(walk.status());

    ChildOptions convert;
    convert.program = CONVERT;
    convert.args = {"xwd:" + dir.path() + "/shot.xwd", "ppm:" + dir.path() + "/shot.ppm"};
    convert.stderrPath = dir.path() + "/convert.log";
    ASSERT_TRUE(runTool(convert, 60.0, &why)) << why;
    RgbImage shot;
    ASSERT_TRUE(loadPpm(dir.path() + "/shot.ppm", &shot));
    ASSERT_EQ(shot.width, ROOT_WIDTH);
    ASSERT_EQ(shot.height, ROOT_HEIGHT);

    // Outside the window's 600 by 600 pixels the root stays one plain colour.
    const int left = window.x;
    const int top = window.y;
    const int right = left + WINDOW_SIZE;
    const int bottom = top + WINDOW_SIZE;
    const unsigned char* background = shot.at(left > 0 ? 0 : ROOT_WIDTH - 1, top > 0 ? 0 : ROOT_HEIGHT - 1);
    int strayPixels = 0;
    for (int y = 0; y < ROOT_HEIGHT; ++y)
        for (int x = 0; x < ROOT_WIDTH; ++x)
            if ((x < left || x >= right || y < top || y >= bottom) &&
                !std::equal(background, background + 3, shot.at(x, y)))
                ++strayPixels;
    ASSERT_EQ(strayPixels, 0) << "the window is not exactly 600x600 at (" << left << ", " << top << ")";

    // Every visible cell shows its tile, but one: the navigator's, which shows one of frames 0 to 2.
    std::vector<GridCell> navigatorCells;
    std::string wrongCells;
    for (int r = 0; r < CELLS; ++r) {
        for (int c = 0; c < CELLS; ++c) {
            const auto tile = tiles.find(maze.at(r, c));
            ASSERT_NE(tile, tiles.end()) << "unmapped cell " << describeCell(GridCell{r, c});
            if (sameBlock(shot, left + c * TILE, top + r * TILE, tile->second, 0, 0, TILE, TILE)) continue;
            if (navigatorFrameAt(shot, left + c * TILE, top + r * TILE) >= 0)
                navigatorCells.push_back(GridCell{r, c});
            else
                wrongCells += " " + describeCell(GridCell{r, c});
        }
    }
    EXPECT_EQ(wrongCells, "") << "cells showing neither their tile nor a navigator frame";
    ASSERT_EQ(navigatorCells.size(), 1u);
    const std::vector<GridCell> steps = findTraces(err);
    EXPECT_TRUE(std::find(steps.begin(), steps.end(), navigatorCells.front()) != steps.end())
        << "navigator on " << describeCell(navigatorCells.front()) << ", a cell the walk had not entered";
}

}  // namespace
