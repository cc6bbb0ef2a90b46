// End-to-end tests of the maze program: the real executable run as a process
// in a fresh folder holding the tiles and a maze file, headless on SDL's
// dummy drivers, with standard input from /dev/null.

#include "child_process.h"
#include "maze_text.h"
#include "scratch_dir.h"
#include "walk_trace.h"

#include "SDL.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const TILE_FILES[] = {"Start.bmp", "Finish.bmp", "Wall.bmp", "Empty.bmp", "Navigator.bmp"};
const double START_PAUSE = 2.0;
const double STEP_PAUSE = 0.15;

struct Outcome {
    bool ended = false;
    int status = 0;
    double seconds = 0.0;
    std::string out;
    std::string err;
};

class ProgramRun : public ::testing::Test {
protected:
    ScratchDir dir;

    void SetUp() override
    {
        ASSERT_TRUE(dir.valid());
        for (const char* tile : TILE_FILES)
            ASSERT_TRUE(copyFile(std::string(MAZE_RUN_DIR) + "/" + tile, dir.path() + "/" + tile)) << tile;
    }

    void writeMaze(const std::string& text) { ASSERT_TRUE(writeFile(dir.path() + "/maze2.txt", text)); }

    ChildOptions options(const std::string& videoDriver = "dummy") const
    {
        ChildOptions o;
        o.program = MAZE_EXECUTABLE;
        o.workDir = dir.path();
        o.setEnv = {{"SDL_VIDEODRIVER", videoDriver}, {"SDL_AUDIODRIVER", "dummy"}};
        o.stdoutPath = dir.path() + "/stdout.txt";
        o.stderrPath = dir.path() + "/stderr.txt";
        return o;
    }

    void collect(const ChildProcess& child, Outcome* outcome) const
    {
        outcome->status = child.status();
        outcome->seconds = child.elapsedSeconds();
        readFile(dir.path() + "/stdout.txt", &outcome->out);
        readFile(dir.path() + "/stderr.txt", &outcome->err);
    }

    // Runs the program to its end; a run still going at the deadline is killed and fails the test.
    Outcome run(const ChildOptions& o, double timeoutSeconds)
    {
        Outcome outcome;
        ChildProcess child;
        EXPECT_TRUE(child.start(o)) << child.error();
        outcome.ended = child.waitExit(timeoutSeconds);
        EXPECT_TRUE(outcome.ended) << "still running after " << timeoutSeconds << " s";
        if (outcome.ended) collect(child, &outcome);
        return outcome;
    }
};

//------------------------------------------------------------------------------------------------------
// Whole transcripts: standard output, the whole standard error stream and the exit status
//------------------------------------------------------------------------------------------------------

struct Transcript {
    const char* name;
    const char* maze;  // nullptr: no maze file at all
    const char* out;
    const char* err;
    int exitCode;
    int pictures;  // steps shown, each followed by the step pause
};

const Transcript TRANSCRIPTS[] = {
    // Down from the entry, a dead end to the left first, then right and down onto the finish.
    {"WalkToFinish",
     "4 6\n"
     "***s**\n"
     "*    *\n"
     "* **f*\n"
     "******\n",
     "",
     "Drawing Maze\npos x:0, pos y:3"
     "Drawing Maze\npos x:1, pos y:3"
     "Drawing Maze\npos x:1, pos y:2"
     "Drawing Maze\npos x:1, pos y:1"
     "Drawing Maze\npos x:2, pos y:1"
     "Drawing Maze\npos x:1, pos y:4"
     "Drawing Maze\npos x:2, pos y:4",
     0, 7},
    // The entry is a wall and the start cell lies elsewhere: the walk still begins at row 0,
    // column 3, never steps onto the start cell, and returns to main when every path is tried.
    {"WalkWithoutFinish",
     "3 5\n"
     "*s***\n"
     "*   *\n"
     "*****\n",
     "",
     "Drawing Maze\npos x:0, pos y:3"
     "Drawing Maze\npos x:1, pos y:3"
     "Drawing Maze\npos x:1, pos y:2"
     "Drawing Maze\npos x:1, pos y:1",
     0, 4},
    // Column 3 does not exist: the finish test of the entry cell fails the row's bounds check.
    {"FewerThanFourColumns",
     "2 3\n"
     "* *\n"
     "* *\n",
     "", "Drawing Maze\npos x:0, pos y:3Illegal vector index: 3 max index = 2\n", 1, 1},
    // Row 0 does not exist: the matrix's own bounds check ends the run.
    {"NoRows", "0 5\n", "", "Drawing Maze\npos x:0, pos y:3Illegal matrix index: 0 max index = -1\n", 1, 1},
    // No maze file: the message, then an empty grid that ends the run like a maze without rows.
    {"MissingFile", nullptr, "CANNOT OPEN MAZE\n",
     "Drawing Maze\npos x:0, pos y:3Illegal matrix index: 0 max index = -1\n", 1, 1},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Transcript& transcript, std::ostream* os)
{
    *os << transcript.name;
}

class TranscriptTest : public ProgramRun, public ::testing::WithParamInterface<Transcript> {};

TEST_P(TranscriptTest, MatchesByteForByte)
{
    const Transcript& t = GetParam();
    if (t.maze != nullptr) writeMaze(t.maze);

    Outcome outcome = run(options(), 60.0);
    ASSERT_TRUE(outcome.ended);

    EXPECT_EQ(outcome.out, t.out);
    EXPECT_EQ(outcome.err, t.err);
    ASSERT_TRUE(WIFEXITED(outcome.status)) << describeStatus(outcome.status);
    EXPECT_EQ(WEXITSTATUS(outcome.status), t.exitCode);
    // The start pause and every step's pause happen before the run can end.
    EXPECT_GE(outcome.seconds, START_PAUSE + STEP_PAUSE * t.pictures - 0.02);
}

INSTANTIATE_TEST_SUITE_P(Runs, TranscriptTest, ::testing::ValuesIn(TRANSCRIPTS),
                         [](const ::testing::TestParamInfo<Transcript>& info) { return info.param.name; });

//------------------------------------------------------------------------------------------------------
// A video mode that cannot be set
//------------------------------------------------------------------------------------------------------

// The error SDL itself gives for a video driver that does not exist.
std::string videoModeError(const char* driver)
{
    const char* saved = std::getenv("SDL_VIDEODRIVER");
    std::string previous = saved != nullptr ? saved : "";
    setenv("SDL_VIDEODRIVER", driver, 1);
    SDL_Surface* screen = SDL_SetVideoMode(600, 600, 32, 0);
    std::string error = screen == nullptr ? SDL_GetError() : "";
    SDL_Quit();
    if (saved != nullptr)
        setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    return error;
}

TEST_F(ProgramRun, VideoModeFailureIsOneLineAndStatusOne)
{
    const char* driver = "no_such_video_driver";
    const std::string sdlError = videoModeError(driver);
    ASSERT_FALSE(sdlError.empty()) << "SDL accepted the video driver " << driver;
    writeMaze("1 4\n***s\n");

    Outcome outcome = run(options(driver), 20.0);
    ASSERT_TRUE(outcome.ended);

    EXPECT_EQ(outcome.out, "");
    ASSERT_FALSE(outcome.err.empty());
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "not exactly one line: " << outcome.err;
    EXPECT_NE(outcome.err.find(sdlError), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("Drawing Maze"), std::string::npos);
    ASSERT_TRUE(WIFEXITED(outcome.status)) << describeStatus(outcome.status);
    EXPECT_EQ(WEXITSTATUS(outcome.status), 1);
    // It gives up at once instead of sitting through the start pause.
    EXPECT_LT(outcome.seconds, START_PAUSE);
}

//------------------------------------------------------------------------------------------------------
// Too little memory for the largest maze
//------------------------------------------------------------------------------------------------------

TEST_F(ProgramRun, ShortOfMemoryEndsWithOneLineAndStatusOne)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot start under an address-space limit of this size";
#else
    // With memory enough the walk takes two steps and ends on the finish.
    writeMaze("4096 4096\n*** f\n");
    const char* const limitsKiB[] = {"90000", "100000", "110000", "120000"};
    std::vector<ChildProcess> children(sizeof limitsKiB / sizeof *limitsKiB);
    for (size_t i = 0; i < children.size(); i++) {
        ChildOptions o = options();
        o.program = "/bin/sh";
        o.args = {"-c", std::string("ulimit -v ") + limitsKiB[i] + " && exec \"$0\"", MAZE_EXECUTABLE};
        o.stderrPath = dir.path() + "/stderr" + std::to_string(i) + ".txt";
        ASSERT_TRUE(children[i].start(o)) << children[i].error();
    }
    const std::string finished = "Drawing Maze\npos x:0, pos y:3Drawing Maze\npos x:0, pos y:4";
    for (size_t i = 0; i < children.size(); i++) {
        SCOPED_TRACE(std::string("ulimit -v ") + limitsKiB[i]);
        ASSERT_TRUE(children[i].waitExit(60.0));
        std::string err;
        ASSERT_TRUE(readFile(dir.path() + "/stderr" + std::to_string(i) + ".txt", &err));
        ASSERT_TRUE(WIFEXITED(children[i].status())) << describeStatus(children[i].status()) << "\n" << err;
        if (WEXITSTATUS(children[i].status()) == 0) {
            EXPECT_EQ(err, finished);
        } else {
            EXPECT_EQ(WEXITSTATUS(children[i].status()), 1);
            // One line: the grid's or the walk's allocation that failed.
            ASSERT_FALSE(err.empty());
            EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
            bool named = err.rfind("Cannot allocate a vector of ", 0) == 0 ||
                         err.rfind("Maze walk: cannot allocate ", 0) == 0 ||
                         err.rfind("Cannot open the 600x600 window: ", 0) == 0;
            EXPECT_TRUE(named) << err;
        }
    }
#endif
}

//------------------------------------------------------------------------------------------------------
// Ctrl-C and kill end the program although it never reads events
//------------------------------------------------------------------------------------------------------

class SignalTest : public ProgramRun, public ::testing::WithParamInterface<int> {};

TEST_P(SignalTest, EndsTheProcessDuringTheStartPause)
{
    const int signalNumber = GetParam();
    writeMaze("3 5\n***s*\n*** *\n***f*\n");

    ChildProcess child;
    ASSERT_TRUE(child.start(options())) << child.error();
    sleepSeconds(0.5);
    ASSERT_TRUE(child.running()) << "ended before the signal: " << describeStatus(child.status());
    child.sendSignal(signalNumber);
    ASSERT_TRUE(child.waitExit(10.0)) << "ignored the signal";

    ASSERT_TRUE(WIFSIGNALED(child.status())) << describeStatus(child.status());
    EXPECT_EQ(WTERMSIG(child.status()), signalNumber);
    EXPECT_LT(child.elapsedSeconds(), START_PAUSE - 0.2);
    std::string err;
    ASSERT_TRUE(readFile(dir.path() + "/stderr.txt", &err));
    EXPECT_EQ(err, "") << "the walk had already begun";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "Interrupt" : "Terminate");
                         });

//------------------------------------------------------------------------------------------------------
// The shipped maze
//------------------------------------------------------------------------------------------------------

// The number of cells on the shortest path from the entry to the finish, the entry included; 0 if none.
int shortestPathCells(const MazeText& maze, GridCell from, GridCell to)
{
    std::map<std::pair<int, int>, int> distance;
    std::deque<GridCell> queue;
    distance[{from.row, from.col}] = 1;
    queue.push_back(from);
    int found = 0;
    while (!queue.empty() && found == 0) {
        GridCell here = queue.front();
        queue.pop_front();
        const int d = distance[{here.row, here.col}];
        if (here == to) found = d;
        const GridCell next[4] = {
            {here.row - 1, here.col}, {here.row + 1, here.col}, {here.row, here.col - 1}, {here.row, here.col + 1}};
        for (const GridCell& n : next) {
            const char c = maze.at(n.row, n.col);
            if ((c == ' ' || c == 'f') && distance.count({n.row, n.col}) == 0) {
                distance[{n.row, n.col}] = d + 1;
                queue.push_back(n);
            }
        }
    }
    return found;
}

TEST_F(ProgramRun, ShippedMazeWalksToItsFinish)
{
    std::string text;
    ASSERT_TRUE(readFile(std::string(MAZE_SOURCE_DIR) + "/assets/maze2.txt", &text));
    MazeText maze;
    ASSERT_TRUE(parseMazeText(text, &maze));
    GridCell finish{-1, -1};
    for (int r = 0; r < maze.rows; ++r)
        for (int c = 0; c < maze.cols; ++c)
            if (maze.at(r, c) == 'f') finish = GridCell{r, c};
    ASSERT_GE(finish.row, 0) << "the shipped maze has no finish";
    writeMaze(text);

    // 32.8 s at most on 2 cores beside 4 busy loops: five times that.
    Outcome outcome = run(options(), 170.0);
    ASSERT_TRUE(outcome.ended);

    EXPECT_EQ(outcome.out, "");
    ASSERT_TRUE(WIFEXITED(outcome.status)) << describeStatus(outcome.status);
    EXPECT_EQ(WEXITSTATUS(outcome.status), 0);
    std::vector<GridCell> steps;
    std::string why;
    ASSERT_TRUE(parseWalkTrace(outcome.err, &steps, &why)) << why;
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), (GridCell{0, 3}));
    EXPECT_EQ(steps.back(), finish) << "ended on " << describeCell(steps.back());
    EXPECT_GE(steps.size(), 100u);
    EXPECT_LE(steps.size(), 300u);
    // Dead ends make the walk turn back: it takes more steps than the shortest way.
    EXPECT_GT(static_cast<int>(steps.size()), shortestPathCells(maze, GridCell{0, 3}, finish));
    std::set<std::pair<int, int>> entered;
    for (const GridCell& step : steps)
        EXPECT_TRUE(entered.insert({step.row, step.col}).second) << "entered twice: " << describeCell(step);
}

}  // namespace
