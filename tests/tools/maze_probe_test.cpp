// Tests of the probe: the program's loader and walk run in a child process,
// every way they can end, and what comes back from each.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maze_generator.h"
#include "maze_graph.h"
#include "maze_probe.h"
#include "scratch_dir.h"

namespace {

class MazeProbeTest : public ::testing::Test {
protected:
    ScratchDir dir;

    void SetUp() override { ASSERT_TRUE(dir.valid()); }

    // Probes `text` written as a file; a null text probes a file that does not exist.
    MazeProbe probeText(const char* text)
    {
        const std::string path = dir.path() + "/maze.txt";
        std::remove(path.c_str());
        if (text != nullptr) {
            EXPECT_TRUE(writeFile(path, text));
        }
        MazeProbe probe;
        EXPECT_TRUE(probeMazeFile(path.c_str(), &probe)) << probe.failure;
        return probe;
    }

    // The maze generated for `options` loads without a word from the loader,
    // its entry is a start cell, and the walk from it ends on its finish.
    void expectWalkedToTheFinish(const MazeGenOptions& options)
    {
        std::string text;
        ASSERT_TRUE(generateMaze(options, &text));
        SCOPED_TRACE(text.substr(0, text.find('\n')));
        MazeGraph maze;
        std::string why;
        ASSERT_TRUE(parseMazeGraph(text, &maze, &why)) << why;
        int finishRow = -1;
        int finishCol = -1;
        for (int r = 0; r < maze.rows; ++r) {
            const size_t c = maze.lines[r].find('f');
            if (c != std::string::npos) {
                finishRow = r;
                finishCol = (int)c;
            }
        }

        const MazeProbe probe = probeText(text.c_str());
        ASSERT_TRUE(probe.loaded);
        EXPECT_EQ(probe.loaderOut + probe.loaderErr, "");
        EXPECT_EQ(probe.rows, options.rows);
        EXPECT_EQ(probe.cols, options.cols);
        EXPECT_EQ(probe.entryCode, CELL_START);
        EXPECT_EQ(probe.counts.start, 1);
        EXPECT_EQ(probe.counts.finish, 1);
        EXPECT_EQ(probe.counts.unset, 0);
        ASSERT_TRUE(probe.walked);
        EXPECT_EQ(probe.walkEnd, WALK_FINISH);
        EXPECT_EQ(probe.lastRow, finishRow);
        EXPECT_EQ(probe.lastCol, finishCol);
        if (options.braidPercent == 0) {
            // In a tree the walk enters every cell at most once, the entry
            // first, and never needs the loop rule.
            EXPECT_EQ(probe.loopRuleStep, -1);
            EXPECT_LE(probe.steps, 1 + probe.counts.empty + probe.counts.finish);
        }
    }
};

struct EndCase {
    const char* name;
    const char* file;  // nullptr: no such file
    // What comes back:
    std::string loaderOut;
    std::string loaderErr;  // "<name>" stands for the file's path
    bool loaded;
    bool walked;
    MazeWalkEnd end;
    long long steps;
    int lastRow;
    int lastCol;
    std::string walkErr;
};

const EndCase END_CASES[] = {
    {"walk to the finish", "4 6\n***s**\n*    *\n* **f*\n******\n", "", "", true, true, WALK_FINISH, 7, 2, 4, ""},
    {"every path tried", "3 5\n*s***\n*   *\n*****\n", "", "", true, true, WALK_EXHAUSTED, 4, 1, 1, ""},
    {"entry is a finish", "1 7\n***f***\n", "", "", true, true, WALK_FINISH, 1, 0, 3, ""},
    {"crlf line ends", "2 4\r\n*** \r\n***f\r\n", "", "", true, true, WALK_FINISH, 2, 1, 3, ""},
    {"three columns: the entry lies outside", "2 3\n* *\n* *\n", "", "", true, false, WALK_EXHAUSTED, 0, 0, 0,
     "Illegal vector index: 3 max index = 2\n"},
    {"no rows", "0 5\n", "", "", true, false, WALK_EXHAUSTED, 0, 0, 0, "Illegal matrix index: 0 max index = -1\n"},
    {"no such file", nullptr, "CANNOT OPEN MAZE\n", "", true, false, WALK_EXHAUSTED, 0, 0, 0,
     "Illegal matrix index: 0 max index = -1\n"},
    {"negative size", "-2 7\n", "", "Maze file \"<name>\": negative size -2 by 7\n", true, false, WALK_EXHAUSTED, 0, 0,
     0, "Illegal matrix index: 0 max index = -1\n"},
    {"a wall past the last column", "2 4\n*** *\n***f\n", "", "Illegal vector index: 4 max index = 3\n", false, false,
     WALK_EXHAUSTED, 0, 0, 0, ""},
};

TEST_F(MazeProbeTest, EveryEndOfTheLoaderAndTheWalkComesBack)
{
    for (const EndCase& tc : END_CASES) {
        SCOPED_TRACE(tc.name);
        // Nothing reaches this process's own streams: all of it is the child's.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const MazeProbe probe = probeText(tc.file);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

        std::string loaderErr = tc.loaderErr;
        const size_t name = loaderErr.find("<name>");
        if (name != std::string::npos) loaderErr.replace(name, 6, dir.path() + "/maze.txt");
        EXPECT_EQ(probe.loaderOut, tc.loaderOut);
        EXPECT_EQ(probe.loaderErr, loaderErr);
        EXPECT_EQ(probe.loaded, tc.loaded);
        EXPECT_EQ(probe.walked, tc.walked);
        EXPECT_EQ(probe.walkErr, tc.walkErr);
        EXPECT_TRUE(probe.exited);
        // The containers end the process with status 1; a probe that got to
        // the end reports 0.
        EXPECT_EQ(probe.exitStatus, tc.walked ? 0 : 1);
        if (tc.walked) {
            EXPECT_EQ(probe.walkEnd, tc.end);
            EXPECT_EQ(probe.steps, tc.steps);
            EXPECT_EQ(probe.lastRow, tc.lastRow);
            EXPECT_EQ(probe.lastCol, tc.lastCol);
            EXPECT_EQ(probe.loopRuleStep, -1);
        }
    }
}

TEST_F(MazeProbeTest, CountsEveryKindOfCell)
{
    // '?' and a short line leave cells unset; the entry here is a wall.
    const MazeProbe probe = probeText("3 6 a comment\n*****s\n*f ?\n  **\n");
    ASSERT_TRUE(probe.loaded);
    EXPECT_EQ(probe.rows, 3);
    EXPECT_EQ(probe.cols, 6);
    EXPECT_EQ(probe.counts.start, 1);
    EXPECT_EQ(probe.counts.wall, 8);
    EXPECT_EQ(probe.counts.empty, 3);
    EXPECT_EQ(probe.counts.finish, 1);
    EXPECT_EQ(probe.counts.unset, 5);
    EXPECT_EQ(probe.entryCode, CELL_WALL);
}

TEST_F(MazeProbeTest, TellsWhetherTheLoopRuleEndedTheWalk)
{
    struct LoopCase {
        const char* name;
        const char* file;
        MazeWalkEnd end;
        long long steps;
        int lastRow;
        int lastCol;
        long long loopRuleStep;
    };
    // Traced by hand. In the open 2 by 4 room the walk goes 0,3 1,3 2,3 2,2
    // 1,2 1,1 2,1 2,2 and would then enter 1,2 by a step up again, as on its
    // path already: that step (number 8, counting the entry as 0) is refused,
    // and the walk then takes 2,4 and 1,4 among the cells not entered before.
    const LoopCase cases[] = {
        {"a room without a finish", "4 6\n*** **\n*    *\n*    *\n******\n", WALK_EXHAUSTED, 10, 1, 4, 8},
        {"a finish found under the rule", "4 6\n*** **\n*   f*\n*    *\n******\n", WALK_FINISH, 10, 1, 4, 8},
        {"a finish found before the loop closes", "5 6\n*** **\n*    *\n*    *\n* ****\n*f****\n", WALK_FINISH, 9, 4, 1,
         -1},
        // The entry's left and lower neighbours open into one tree: it is
        // walked once from each side, which ends by itself.
        {"a tree touched twice", "3 6\n** s**\n**  **\n******\n", WALK_EXHAUSTED, 7, 1, 3, -1},
    };
    for (const LoopCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        const MazeProbe probe = probeText(tc.file);
        ASSERT_TRUE(probe.walked);
        EXPECT_EQ(probe.walkEnd, tc.end);
        EXPECT_EQ(probe.steps, tc.steps);
        EXPECT_EQ(probe.lastRow, tc.lastRow);
        EXPECT_EQ(probe.lastCol, tc.lastCol);
        EXPECT_EQ(probe.loopRuleStep, tc.loopRuleStep);
    }
}

TEST_F(MazeProbeTest, GeneratedMazesAreWalkedToTheirFinish)
{
    struct Generated {
        int rows;
        int cols;
        MazeAlgorithm algorithm;
        int braid;
        uint64_t seed;
    };
    const MazeAlgorithm DFS = MAZE_ALGORITHM_DEPTH_FIRST;
    const MazeAlgorithm KRUSKAL = MAZE_ALGORITHM_KRUSKAL;
    const Generated table[] = {
        {2, 4, DFS, 0, 1},          {3, 5, KRUSKAL, 0, 2},    {30, 30, DFS, 0, 1},      {30, 30, DFS, 0, 2},
        {30, 30, KRUSKAL, 0, 3},    {30, 30, DFS, 25, 4},     {30, 30, KRUSKAL, 50, 5}, {30, 30, DFS, 100, 6},
        {30, 30, KRUSKAL, 100, 7},  {31, 31, DFS, 10, 8},     {7, 200, KRUSKAL, 70, 9}, {200, 7, DFS, 40, 10},
        {101, 101, KRUSKAL, 0, 11}, {101, 101, DFS, 100, 12},
    };
    for (const Generated& g : table) {
        MazeGenOptions options;
        options.rows = g.rows;
        options.cols = g.cols;
        options.algorithm = g.algorithm;
        options.braidPercent = g.braid;
        options.seed = g.seed;
        expectWalkedToTheFinish(options);
    }
}

TEST_F(MazeProbeTest, LargestGeneratedMazeIsWalkedToItsFinish)
{
    MazeGenOptions options;
    options.rows = 4096;
    options.cols = 4096;
    options.seed = 13;
    expectWalkedToTheFinish(options);
}

}  // namespace
