// Tests of walkMaze: the walk against its plain recursion, the loop rule,
// and what the step function is told and can do.

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "maze.h"
#include "maze_test_support.h"
#include "maze_walk.h"
#include "walk_model.h"

namespace {

// Records every step, and stops the walk once it holds `budget` steps.
struct Recorder {
    std::vector<MazeStep> steps;
    long long budget = 1000000;
};

bool recordStep(Maze& maze, const MazeStep& step, void* context)
{
    (void)maze;
    Recorder* recorder = static_cast<Recorder*>(context);
    recorder->steps.push_back(step);
    return (long long)recorder->steps.size() < recorder->budget;
}

// A maze whose grid holds `rows` as the loader would read them.
Maze* mazeOf(const std::vector<std::string>& rows, ScratchDir& dir)
{
    std::string path = dir.writeFile("maze.txt", mazeText(rows));
    return new Maze(path.c_str());
}

std::string describe(const std::vector<std::string>& rows, int row, int col, MoveDirection arrival)
{
    std::string text = "entry " + std::to_string(row) + "," + std::to_string(col) + " arrival " +
                       std::to_string(arrival) + ", maze:\n";
    for (const std::string& line : rows) {
        text += "|" + line + "|\n";
    }
    return text;
}

bool enterable(const std::vector<std::string>& rows, int row, int col)
{
    return row >= 0 && row < (int)rows.size() && col >= 0 && col < (int)rows[0].size() &&
           (rows[row][col] == ' ' || rows[row][col] == 'f');
}

// After a walk that tried every path: every enterable neighbour of an entered
// cell was entered too (but the step straight back from the entry), so no
// finish could still be reached.
void expectClosed(const std::vector<std::string>& rows, const std::vector<MazeStep>& steps)
{
    std::set<std::pair<int, int>> entered;
    for (const MazeStep& step : steps) {
        entered.insert({step.row, step.col});
    }
    const int moves[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};  // by MoveDirection
    for (const auto& cell : entered) {
        for (int direction = 0; direction < 4; direction++) {
            int r = cell.first + moves[direction][0];
            int c = cell.second + moves[direction][1];
            bool entryBack = cell.first == steps[0].row && cell.second == steps[0].col &&
                             (direction ^ 1) == steps[0].arrival;  // UP^1 = DOWN, RIGHT^1 = LEFT
            if (enterable(rows, r, c) && !entryBack) {
                EXPECT_EQ(entered.count({r, c}), 1u) << "cell " << r << "," << c << " next to an entered cell";
            }
        }
    }
}

// Compares walkMaze on `rows` with the plain recursion. Where the recursion
// ends, the walks are the same step for step. Where it is endless, the walk
// is the same up to the first step that would enter a (cell, arrival) pair
// already on the path; that step is refused, and every later step enters a
// cell not entered before. Returns true when the recursion was endless.
bool expectWalkMatchesModel(const std::vector<std::string>& rows, int row, int col, MoveDirection arrival)
{
    const long long budget = 20000;
    ModelWalk model = modelWalk(rows, row, col, arrival, budget);
    if (model.outOfBudget && model.firstRepeat < 0) {
        ADD_FAILURE() << "the recursion neither ended nor repeated within the budget";
        return false;
    }
    ScratchDir dir;
    Maze* maze = mazeOf(rows, dir);
    Recorder recorder;
    recorder.budget = budget + 1;
    MazeWalkResult result = walkMaze(*maze, row, col, arrival, recordStep, &recorder);
    const std::vector<MazeStep>& steps = recorder.steps;
    delete maze;

    EXPECT_NE(result.end, WALK_STOPPED) << "the walk did not end";
    EXPECT_EQ(result.steps, (long long)steps.size());
    size_t same = model.outOfBudget ? (size_t)model.firstRepeat : model.steps.size();
    if (!model.outOfBudget) {
        EXPECT_EQ(result.loopRuleStep, -1);
        EXPECT_EQ(steps.size(), model.steps.size());
    } else {
        EXPECT_EQ(result.loopRuleStep, model.firstRepeat);
    }
    for (size_t i = 0; i < steps.size(); i++) {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(steps[i].number, (long long)i);
        EXPECT_EQ(steps[i].loopRuleOn, i >= same && model.outOfBudget);
        if (i < same && i < model.steps.size()) {
            EXPECT_EQ(steps[i].row, model.steps[i].row);
            EXPECT_EQ(steps[i].col, model.steps[i].col);
            EXPECT_EQ(steps[i].arrival, model.steps[i].arrival);
        }
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    if (model.outOfBudget) {
        // Under the rule each cell is entered at most once, and only if it
        // had not been entered before.
        std::set<std::pair<int, int>> before;
        for (size_t i = 0; i < same; i++) {
            before.insert({model.steps[i].row, model.steps[i].col});
        }
        for (size_t i = same; i < steps.size(); i++) {
            EXPECT_TRUE(before.insert({steps[i].row, steps[i].col}).second)
                << "step " << i << " enters " << steps[i].row << "," << steps[i].col << " again";
        }
    }
    bool atFinish = !steps.empty() && rows[steps.back().row][steps.back().col] == 'f';
    EXPECT_EQ(result.end == WALK_FINISH, atFinish);
    if (!model.outOfBudget) {
        EXPECT_EQ(atFinish, model.finished);
    }
    if (result.end == WALK_EXHAUSTED) {
        expectClosed(rows, steps);
    }
    return model.outOfBudget;
}

TEST(MazeWalkTest, RandomMazesWalkAsThePlainRecursionUntilItWouldNeverEnd)
{
    std::mt19937 random(12);
    int endless = 0;
    int ending = 0;
    const int count = randomMazeCount(400);
    for (int i = 0; i < count; i++) {
        std::vector<std::string> rows = randomMaze(random);
        // Mostly the program's entry; some from other cells and arrivals.
        int row = 0;
        int col = 3;
        MoveDirection arrival = MOVE_DOWN;
        if (i % 4 == 3) {
            row = (int)(random() % rows.size());
            col = (int)(random() % rows[0].size());
            arrival = (MoveDirection)(random() % 4);
        }
        SCOPED_TRACE(describe(rows, row, col, arrival));
        if (expectWalkMatchesModel(rows, row, col, arrival)) {
            endless++;
        } else {
            ending++;
        }
        if (HasFailure()) {
            break;
        }
    }
    // Both kinds must be common, or the comparison proves little.
    EXPECT_GT(endless, count / 5);
    EXPECT_GT(ending, count / 5);
}

TEST(MazeWalkTest, HandMadeMazesWalkAsThePlainRecursionUntilItWouldNeverEnd)
{
    const std::vector<std::vector<std::string>> mazes = {
        // An open room: endless almost at once.
        std::vector<std::string>(12, std::string(12, ' ')),
        // A region the entry touches twice, walked from both sides.
        {"** s***", "**  ***", "*******"},
        // A loop re-entered by another step, then left: the plain walk ends.
        {"***  *", "**** f", "***  *", "***  *"},
        // A ring around a wall block, with a finish beyond it.
        {"*** ***", "*     *", "* *** *", "*     *", "*f*****"},
    };
    for (const std::vector<std::string>& rows : mazes) {
        SCOPED_TRACE(describe(rows, 0, 3, MOVE_DOWN));
        expectWalkMatchesModel(rows, 0, 3, MOVE_DOWN);
    }
}

TEST(MazeWalkTest, TheStepFunctionSeesEveryStepAndCanStopTheWalk)
{
    ScratchDir dir;
    Maze* maze = mazeOf({"*** ***", "*** ***", "*** ***", "***f***"}, dir);
    struct StopCase {
        long long budget;
        MazeWalkEnd end;
        long long steps;
    };
    const StopCase cases[] = {{1, WALK_STOPPED, 1}, {3, WALK_STOPPED, 3}, {4, WALK_STOPPED, 4}, {5, WALK_FINISH, 4}};
    for (const StopCase& tc : cases) {
        SCOPED_TRACE("budget " + std::to_string(tc.budget));
        Recorder recorder;
        recorder.budget = tc.budget;
        MazeWalkResult result = walkMaze(*maze, 0, 3, MOVE_DOWN, recordStep, &recorder);
        EXPECT_EQ(result.end, tc.end);
        EXPECT_EQ(result.steps, tc.steps);
        EXPECT_EQ(result.loopRuleStep, -1);
        ASSERT_EQ((long long)recorder.steps.size(), tc.steps);
        for (long long i = 0; i < tc.steps; i++) {
            EXPECT_EQ(recorder.steps[i].row, i);
            EXPECT_EQ(recorder.steps[i].col, 3);
            EXPECT_EQ(recorder.steps[i].arrival, MOVE_DOWN);
            EXPECT_EQ(recorder.steps[i].code, i == 3 ? CELL_FINISH : CELL_EMPTY);
        }
    }
    // The walk leaves the maze as it found it: the position is the step
    // function's business.
    EXPECT_EQ(maze->currentRow, 0);
    EXPECT_EQ(maze->currentCol, 0);
    delete maze;
}

TEST(MazeWalkTest, EntryOutsideTheGridIsReportedWithoutReadingTheGrid)
{
    ScratchDir dir;
    Maze* maze = mazeOf({"* *", "   "}, dir);
    const int entries[][2] = {{0, 3}, {-1, 0}, {2, 0}, {0, -1}};
    for (const auto& entry : entries) {
        SCOPED_TRACE("entry " + std::to_string(entry[0]) + "," + std::to_string(entry[1]));
        Recorder recorder;
        MazeWalkResult result = walkMaze(*maze, entry[0], entry[1], MOVE_DOWN, recordStep, &recorder);
        EXPECT_EQ(result.end, WALK_OUTSIDE);
        EXPECT_EQ(result.steps, 1);
        ASSERT_EQ(recorder.steps.size(), 1u);
        EXPECT_EQ(recorder.steps[0].row, entry[0]);
        EXPECT_EQ(recorder.steps[0].col, entry[1]);
        EXPECT_EQ(recorder.steps[0].code, CELL_UNSET);
    }
    Maze empty;
    Recorder recorder;
    EXPECT_EQ(walkMaze(empty, 0, 3, MOVE_DOWN, recordStep, &recorder).end, WALK_OUTSIDE);
    delete maze;
}

#ifndef MAZE_TEST_ASAN
// Sets the address-space limit on the first step, so that the walk has its
// marks but no room for its path to grow.
bool limitOnFirstStep(Maze& maze, const MazeStep& step, void* context)
{
    (void)maze;
    (void)context;
    if (step.number == 0 && !limitAddressSpaceTo(0)) {
        std::fprintf(stderr, "no limit");
        std::exit(2);
    }
    return true;
}
#endif

TEST(MazeWalkTest, APathThatCannotGrowEndsTheWalkWithoutAnException)
{
#ifdef MAZE_TEST_ASAN
    GTEST_SKIP() << "AddressSanitizer maps its shadow memory up front, so an address-space limit says nothing about "
                    "the walk's own allocations";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no free heap left over from other tests
    // A corridor whose path needs 4 MB: more than a fresh process has spare.
    Maze maze;
    const int length = 16 << 20;
    maze.grid.resize(1, length);
    for (int c = 0; c < length; c++) {
        maze.grid[0][c] = CELL_EMPTY;
    }
    EXPECT_EXIT(
        {
            MazeWalkResult result = walkMaze(maze, 0, 0, MOVE_RIGHT, limitOnFirstStep, nullptr);
            bool refused = result.end == WALK_NO_MEMORY && std::string(result.missingWhat) == "the path" &&
                           result.missingBytes >= 512 && result.steps > 1 && result.steps < length;
            std::fprintf(stderr, "end %d, %zu bytes for %s after %lld steps", (int)result.end, result.missingBytes,
                         result.missingWhat != nullptr ? result.missingWhat : "nothing", result.steps);
            std::exit(refused ? 3 : 4);
        },
        testing::ExitedWithCode(3), testing::ContainsRegex("for the path"));
#endif
}

}  // namespace
