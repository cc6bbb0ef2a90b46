// Tests of the Maze walk: order of steps, traces, ends, loops, long paths.

#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "SDL.h"
#include "maze.h"
#include "maze_test_support.h"
#include "walk_cases.h"
#include "walk_model.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

// The trace of the first `count` steps of a model walk.
std::string traceOf(const std::vector<ModelStep>& steps, size_t count)
{
    Cells cells;
    for (size_t i = 0; i < count; i++) {
        cells.push_back({steps[i].row, steps[i].col});
    }
    return walkTrace(cells);
}

// The cells a walk's stderr trace names, in order.
Cells cellsOfTrace(const std::string& err)
{
    Cells cells;
    size_t at = 0;
    int row = 0;
    int col = 0;
    while (at < err.size() && std::sscanf(err.c_str() + at, "Drawing Maze\npos x:%d, pos y:%d", &row, &col) == 2) {
        cells.push_back({row, col});
        at = err.find("Drawing Maze", at + 1);
    }
    return cells;
}

class MazeSolveTest : public ::testing::Test {
protected:
    ScratchDir dir;

    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    // A maze read from a file holding `rows`, walking without pauses.
    Maze* loadMaze(const std::vector<std::string>& rows) { return loadMazeText(mazeText(rows)); }

    Maze* loadMazeText(const std::string& text)
    {
        std::string path = dir.writeFile("maze.txt", text);
        Maze* maze = new Maze(path.c_str());
        maze->setStepDelay(0);
        return maze;
    }
};

TEST_F(MazeSolveTest, WalksAsHandTraced)
{
    for (const WalkCase& tc : HAND_TRACED_WALKS) {
        SCOPED_TRACE(tc.name);
        Maze* maze = loadMaze(tc.rows);
        ASSERT_GE(maze->numCols(), 4);
        const std::string expected = walkTrace(tc.steps);
        if (tc.reachesFinish) {
            EXPECT_EXIT(maze->solve(0, 3, MOVE_DOWN), testing::ExitedWithCode(0), testing::Eq(expected));
        } else {
            testing::internal::CaptureStderr();
            maze->solve(0, 3, MOVE_DOWN);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
            // The position stays on the deepest step; nothing is drawn on
            // the way back.
            EXPECT_EQ(maze->currentRow, tc.steps.back().first);
            EXPECT_EQ(maze->currentCol, tc.steps.back().second);
        }
        delete maze;
    }
}

TEST_F(MazeSolveTest, ArrivalDirectionForbidsOnlyTheStepStraightBack)
{
    // From the middle of a plus sign every neighbour is open; the arrival
    // rules out exactly the one it came from.
    struct ArrivalCase {
        MoveDirection arrival;
        Cells steps;
    };
    const ArrivalCase cases[] = {
        {MOVE_UP, {{1, 1}, {0, 1}, {1, 0}, {1, 2}}},
        {MOVE_DOWN, {{1, 1}, {2, 1}, {1, 0}, {1, 2}}},
        {MOVE_RIGHT, {{1, 1}, {0, 1}, {2, 1}, {1, 2}}},
        {MOVE_LEFT, {{1, 1}, {0, 1}, {2, 1}, {1, 0}}},
    };
    for (const ArrivalCase& tc : cases) {
        SCOPED_TRACE("arrival " + std::to_string(tc.arrival));
        Maze* maze = loadMaze({"* *", "   ", "* *"});
        testing::internal::CaptureStderr();
        maze->solve(1, 1, tc.arrival);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), walkTrace(tc.steps));
        delete maze;
    }
}

TEST_F(MazeSolveTest, OpenRoomCirclesUntilAStepWouldRepeatThenEntersEveryOtherCellOnce)
{
    const int size = 12;
    std::vector<std::string> rows(size, std::string(size, ' '));
    ModelWalk model = modelWalk(rows, 0, 3, MOVE_DOWN, 1000);
    ASSERT_TRUE(model.outOfBudget);
    ASSERT_GT(model.firstRepeat, 0);
    Maze* maze = loadMaze(rows);
    testing::internal::CaptureStderr();
    maze->solve(0, 3, MOVE_DOWN);
    std::string err = testing::internal::GetCapturedStderr();

    Cells steps = cellsOfTrace(err);
    ASSERT_EQ(walkTrace(steps), err);
    ASSERT_GE(steps.size(), (size_t)model.firstRepeat);
    std::vector<int> seen((size_t)size * size, 0);
    for (size_t i = 0; i < steps.size(); i++) {
        SCOPED_TRACE("step " + std::to_string(i));
        int index = steps[i].first * size + steps[i].second;
        if (i < (size_t)model.firstRepeat) {
            EXPECT_EQ(steps[i], std::make_pair(model.steps[i].row, model.steps[i].col));
        } else {
            EXPECT_EQ(seen[index], 0) << "entered again under the loop rule";
        }
        seen[index]++;
    }
    for (int i = 0; i < size * size; i++) {
        EXPECT_GE(seen[i], 1) << "cell " << i / size << "," << i % size << " never entered";
    }
    delete maze;
}

TEST_F(MazeSolveTest, OpenRoomWithAFinishEndsThere)
{
    std::vector<std::string> rows(8, std::string(8, ' '));
    rows[7][0] = 'f';
    Maze* maze = loadMaze(rows);
    EXPECT_EXIT(maze->solve(0, 3, MOVE_DOWN), testing::ExitedWithCode(0), "pos x:7, pos y:0$");
    delete maze;
}

TEST_F(MazeSolveTest, EntryOutsideTheGridEndsTheRunThroughTheGrid)
{
    struct OutsideCase {
        const char* name;
        std::string file;
        std::string err;
    };
    const OutsideCase cases[] = {
        {"no rows", "0 7\n", "Illegal matrix index: 0 max index = -1\n"},
        {"missing maze file", "",  // not written: the name does not exist
         "Illegal matrix index: 0 max index = -1\n"},
        {"refused size", "-2 7\n", "Illegal matrix index: 0 max index = -1\n"},
        {"three columns", "2 3\n* *\n* *\n", "Illegal vector index: 3 max index = 2\n"},
    };
    for (const OutsideCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::string path = tc.file.empty() ? dir.path() + "/absent.txt" : dir.writeFile("maze.txt", tc.file);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Maze maze(path.c_str());
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        maze.setStepDelay(0);
        EXPECT_EXIT(
            {
                std::freopen("/dev/null", "r", stdin);  // the matrix's key read
                maze.solve(0, 3, MOVE_DOWN);
            },
            testing::ExitedWithCode(1), testing::Eq("Drawing Maze\npos x:0, pos y:3" + tc.err));
    }
}

TEST_F(MazeSolveTest, EachStepPausesForTheStepDelay)
{
    Maze* maze = loadMaze({"*** ***", "*** ***", "*******"});
    maze->setStepDelay(MAZE_STEP_DELAY);
    testing::internal::CaptureStderr();
    auto begin = std::chrono::steady_clock::now();
    maze->solve(0, 3, MOVE_DOWN);
    auto elapsed = std::chrono::steady_clock::now() - begin;
    testing::internal::GetCapturedStderr();
    EXPECT_GE(elapsed, std::chrono::milliseconds(2 * MAZE_STEP_DELAY));
    delete maze;

    // The program never sets the delay: a new maze has the 150 ms pause.
    Maze fresh;
    fresh.grid.resize(1, 4);
    for (int c = 0; c < 4; c++) {
        fresh.grid[0][c] = CELL_WALL;
    }
    testing::internal::CaptureStderr();
    begin = std::chrono::steady_clock::now();
    fresh.solve(0, 3, MOVE_DOWN);
    elapsed = std::chrono::steady_clock::now() - begin;
    testing::internal::GetCapturedStderr();
    EXPECT_GE(elapsed, std::chrono::milliseconds(MAZE_STEP_DELAY));
    EXPECT_EQ(MAZE_STEP_DELAY, 150u);
}

// ---------------------------------------------------------------------------
// Loop-free mazes: the walk matches the plain recursive search
// ---------------------------------------------------------------------------

// A perfect maze (every open region a tree) of rooms at odd coordinates,
// opened at the top at (0, 3), with start cells and unset cells sprinkled
// over the walls and `finishes` finish cells in random rooms.
std::vector<std::string> treeMaze(int roomRows, int roomCols, int finishes, unsigned seed)
{
    std::mt19937 random(seed);
    int rows = 2 * roomRows + 1;
    int cols = 2 * roomCols + 1;
    std::vector<std::string> grid(rows, std::string(cols, '*'));
    std::vector<std::pair<int, int>> stack = {{1, 1}};
    grid[1][1] = ' ';
    while (!stack.empty()) {
        auto [r, c] = stack.back();
        std::vector<std::pair<int, int>> next;
        const int moves[4][2] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}};
        // cppcheck-suppress constVariable ; m is a const reference already
        for (const auto& m : moves) {
            int nr = r + m[0];
            int nc = c + m[1];
            if (nr > 0 && nr < rows && nc > 0 && nc < cols && grid[nr][nc] == '*') {
                next.push_back({nr, nc});
            }
        }
        if (next.empty()) {
            stack.pop_back();
            continue;
        }
        auto [nr, nc] = next[random() % next.size()];
        grid[(r + nr) / 2][(c + nc) / 2] = ' ';
        grid[nr][nc] = ' ';
        stack.push_back({nr, nc});
    }
    grid[0][3] = ' ';
    for (int i = 0; i < rows * cols / 10; i++) {
        int r = (int)(random() % rows);
        int c = (int)(random() % cols);
        if (grid[r][c] == '*' && !(r == 0 && c == 3)) {
            grid[r][c] = (random() % 2) != 0 ? 's' : '?';
        }
    }
    for (int i = 0; i < finishes; i++) {
        grid[2 * (random() % roomRows) + 1][2 * (random() % roomCols) + 1] = 'f';
    }
    return grid;
}

TEST_F(MazeSolveTest, LoopFreeMazesWalkExactlyAsTheRecursiveSearch)
{
    for (unsigned seed = 1; seed <= 12; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        int finishes = (int)(seed % 3);  // none, one or two
        std::vector<std::string> rows = treeMaze(9, 11, finishes, seed);
        ModelWalk model = modelWalk(rows, 0, 3, MOVE_DOWN, 100000);
        ASSERT_FALSE(model.outOfBudget);
        const std::string expected = traceOf(model.steps, model.steps.size());
        Maze* maze = loadMaze(rows);
        if (model.finished) {
            EXPECT_EXIT(maze->solve(0, 3, MOVE_DOWN), testing::ExitedWithCode(0), testing::Eq(expected));
        } else {
            testing::internal::CaptureStderr();
            maze->solve(0, 3, MOVE_DOWN);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
        }
        delete maze;
    }
}

TEST_F(MazeSolveTest, RandomMazesTraceAsThePlainRecursionUntilItWouldNeverEnd)
{
    // Many walks end the process: fork without re-running the test binary.
    // No other thread runs in this test.
    GTEST_FLAG_SET(death_test_style, "fast");
    std::mt19937 random(2026);
    for (int i = 0; i < randomMazeCount(300); i++) {
        std::vector<std::string> rows = randomMaze(random);
        std::string described;
        for (const std::string& line : rows) {
            described += "|" + line + "|\n";
        }
        SCOPED_TRACE(described);
        ModelWalk model = modelWalk(rows, 0, 3, MOVE_DOWN, 20000);
        ASSERT_TRUE(!model.outOfBudget || model.firstRepeat >= 0);
        Maze* maze = loadMaze(rows);
        if (!model.outOfBudget && model.finished) {
            EXPECT_EXIT(maze->solve(0, 3, MOVE_DOWN), testing::ExitedWithCode(0),
                        testing::Eq(traceOf(model.steps, model.steps.size())));
        } else if (!model.outOfBudget) {
            testing::internal::CaptureStderr();
            maze->solve(0, 3, MOVE_DOWN);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), traceOf(model.steps, model.steps.size()));
        } else {
            // Endless as defined: the same trace up to the step that would
            // (the trace holds no character special to a regular expression)
            // repeat, then a walk that ends (at a finish or by returning).
            const std::string prefix = traceOf(model.steps, (size_t)model.firstRepeat);
            EXPECT_EXIT(
                {
                    maze->solve(0, 3, MOVE_DOWN);
                    std::exit(0);
                },
                testing::ExitedWithCode(0), testing::ContainsRegex("^" + prefix));
        }
        delete maze;
        if (HasFailure()) {
            break;
        }
    }
}

TEST_F(MazeSolveTest, RunningShortOfMemoryEndsWithOneLineAndStatusOne)
{
#ifdef MAZE_TEST_ASAN
    GTEST_SKIP() << "AddressSanitizer maps its shadow memory up front, so no address-space limit can leave the grid "
                    "room and the walk none";
#else
    // The entry is open and the finish beside it: with its memory the walk
    // would end at once with status 0.
    Maze* maze = loadMazeText("4096 4096\n*** f\n");
    ASSERT_EQ(maze->numRows(), 4096);
    EXPECT_EXIT(
        {
            if (!limitAddressSpaceTo(4u << 20)) {
                std::fprintf(stderr, "no limit");
                std::exit(2);
            }
            maze->solve(0, 3, MOVE_DOWN);
            std::exit(3);
        },
        testing::ExitedWithCode(1),
        testing::Eq("Maze walk: cannot allocate 16777216 bytes for the record of entered cells\n"));
    delete maze;
#endif
}

// ---------------------------------------------------------------------------
// Long corridors on a small stack
// ---------------------------------------------------------------------------

const int kCorridorLength = 20000;

void* walkCorridor(void* maze)
{
    static_cast<Maze*>(maze)->solve(0, 0, MOVE_RIGHT);
    return nullptr;
}

// Runs the walk from (0, 0) on a thread with a 256 KiB stack; the path is
// far longer than a recursion could hold there.
bool walkOnSmallStack(Maze* maze)
{
    pthread_attr_t attributes;
    pthread_t thread;
    bool ran = pthread_attr_init(&attributes) == 0 && pthread_attr_setstacksize(&attributes, size_t{256} * 1024) == 0 &&
               pthread_create(&thread, &attributes, walkCorridor, maze) == 0;
    if (ran) {
        ran = pthread_join(thread, nullptr) == 0;
    }
    pthread_attr_destroy(&attributes);
    return ran;
}

std::string corridorTrace()
{
    Cells steps;
    for (int c = 0; c < kCorridorLength; c++) {
        steps.push_back({0, c});
    }
    return walkTrace(steps);
}

TEST_F(MazeSolveTest, LongCorridorToAFinishOnASmallStack)
{
    std::string row(kCorridorLength, ' ');
    row.back() = 'f';
    Maze* maze = loadMaze({row});
    const std::string expected = corridorTrace();
    EXPECT_EXIT(
        {
            if (!walkOnSmallStack(maze)) {
                std::fprintf(stderr, "no thread");
            }
            std::exit(2);
        },
        testing::ExitedWithCode(0), testing::Eq(expected));
    delete maze;
}

TEST_F(MazeSolveTest, LongCorridorWithoutAFinishReturnsOnASmallStack)
{
    Maze* maze = loadMaze({std::string(kCorridorLength, ' ')});
    testing::internal::CaptureStderr();
    bool ran = walkOnSmallStack(maze);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ran);
    EXPECT_TRUE(err == corridorTrace());  // not EXPECT_EQ: no 600 KB diff
    EXPECT_EQ(maze->currentCol, kCorridorLength - 1);
    delete maze;
}

}  // namespace
