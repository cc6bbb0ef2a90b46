// Tests of the maze-gen program: its output is the generator's, to standard
// output or a named file, and every bad request is one line and status 1.

#include <sys/wait.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "generated_text.h"
#include "maze_generator.h"
#include "scratch_dir.h"

namespace {

// Runs the maze-gen executable as a child process and checks its exit status, standard output,
// standard error and any file it writes. Each test passes an argument list to the fixture's run(),
// which gathers the results in a ToolRun for the test to compare. Expected mazes come from
// generatedText(), called with the rows, columns, algorithm, braid and seed that the arguments
// should amount to. Accepted requests must leave standard error empty, and refused ones must give
// status 1.
struct ToolRun {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

class MazeGenProgram : public ::testing::Test {
protected:
    ScratchDir dir;

    // A fatal failure here makes GoogleTest skip the test body, so no child is started without a
    // usable scratch directory.
    void SetUp() override { ASSERT_TRUE(dir.valid()); }

    // Both streams go to files in the scratch directory and are read only after the wait. The
    // texts are copied into the result, so a second run in the same test can reuse the two paths.
    // The checks are EXPECT, since ASSERT macros need a function returning void.
    ToolRun run(const std::vector<std::string>& args)
    {
        ChildOptions options;
        options.program = MAZE_GEN_EXECUTABLE;
        options.args = args;
        options.workDir = dir.path();
        options.stdoutPath = dir.path() + "/stdout.txt";
        options.stderrPath = dir.path() + "/stderr.txt";
        ToolRun result;
        ChildProcess child;
        EXPECT_TRUE(child.start(options)) << child.error();
        EXPECT_TRUE(child.waitExit(60.0));
        // WEXITSTATUS has meaning only after a normal exit. A child killed by a signal keeps -1,
        // which matches neither the 0 nor the 1 that the tests expect.
        if (WIFEXITED(child.status())) result.status = WEXITSTATUS(child.status());
        readFile(options.stdoutPath, &result.out);
        readFile(options.stderrPath, &result.err);
        return result;
    }
};

TEST_F(MazeGenProgram, WritesTheGeneratorsMaze)
{
    struct Request {
        std::vector<std::string> args;
        std::string expected;
    };
    // The rows mix long, short and "=" option forms. Omitted options must come out as 30 by 30,
    // depth first, braid 0, and the third seed is the largest 64-bit unsigned value.
    const Request requests[] = {
        {{"--seed", "7"}, generatedText(30, 30, MAZE_ALGORITHM_DEPTH_FIRST, 0, 7)},
        {{"--rows=11", "--cols=21", "-a", "kruskal", "-b", "30", "-s", "5"},
         generatedText(11, 21, MAZE_ALGORITHM_KRUSKAL, 30, 5)},
        {{"-r", "2", "-c", "4", "--algorithm=dfs", "--braid=100", "--seed=18446744073709551615"},
         generatedText(2, 4, MAZE_ALGORITHM_DEPTH_FIRST, 100, 18446744073709551615ULL)},
        {{"-s", "3", "-o", "-"}, generatedText(30, 30, MAZE_ALGORITHM_DEPTH_FIRST, 0, 3)},
    };
    for (const Request& request : requests) {
        // Every request needs at least two arguments, because the second one labels the failure.
        SCOPED_TRACE(request.args[1]);
        const ToolRun result = run(request.args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, request.expected);
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(MazeGenProgram, WritesANamedFile)
{
    const ToolRun result = run({"--seed", "9", "--output", "made.txt"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    std::string text;
    // The relative name given to the program must resolve against the child's working directory,
    // which run() sets to the scratch directory.
    ASSERT_TRUE(readFile(dir.path() + "/made.txt", &text));
    EXPECT_EQ(text, generatedText(30, 30, MAZE_ALGORITHM_DEPTH_FIRST, 0, 9));
}

TEST_F(MazeGenProgram, WithoutASeedPrintsTheOneItTook)
{
    const ToolRun first = run({"-r", "9", "-c", "13"});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string prefix = "9 13 # maze-gen --rows 9 --cols 13 --algorithm depth-first --braid 0 --seed ";
    ASSERT_EQ(first.out.compare(0, prefix.size(), prefix), 0) << first.out;
    // The seed is whatever stands between the prefix and the end of the first line.
    const std::string seed = first.out.substr(prefix.size(), first.out.find('\n') - prefix.size());
    ASSERT_FALSE(seed.empty());
    // Comparing the whole output covers the maze and its header line, so the printed seed must be
    // enough to repeat the run.
    EXPECT_EQ(run({"-r", "9", "-c", "13", "-s", seed}).out, first.out);
}

TEST_F(MazeGenProgram, HelpGoesToStandardOutput)
{
    const ToolRun result = run({"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("usage: maze-gen", 0), 0u) << result.out;
    // The size rule is the loader's: the grid's cost, not a largest side.
    EXPECT_NE(result.out.find("rows x (columns + 12) cells, at most 16826368"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("1000000 by 4"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("up to 4096 by 4096"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
}

TEST_F(MazeGenProgram, TheSizeRuleIsTheGridsCost)
{
    struct Size {
        const char* rows;
        const char* cols;
        std::string refusal;  // empty: made
    };
    // 1000000 x (4 + 12) = 16000000 and 2 x (8388608 + 12) = 16777240 fit under 16826368. 4097 x
    // (4096 + 12) = 16830476 is over by a single row's 4108.
    const Size sizes[] = {
        {"1000000", "4", ""},
        {"2", "8388608", ""},
        {"4097", "4096",
         "maze-gen: the program cannot read a 4097 by 4096 maze: its grid costs rows x (columns + 12) = 16830476 "
         "cells, more than the 16826368 that 4096 by 4096 costs\n"},
        {"4194304", "4",
         "maze-gen: the program cannot read a 4194304 by 4 maze: its grid costs rows x (columns + 12) = 67108864 "
         "cells, more than the 16826368 that 4096 by 4096 costs\n"},
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::string(size.rows) + " by " + size.cols);
        const ToolRun result = run({"-r", size.rows, "-c", size.cols, "-s", "1", "-o", "large.txt"});
        EXPECT_EQ(result.err, size.refusal);
        EXPECT_EQ(result.status, size.refusal.empty() ? 0 : 1);
        std::string text;
        if (size.refusal.empty() && readFile(dir.path() + "/large.txt", &text)) {
            // Successive sizes write the same large.txt, so the leading rows and columns show that
            // the file belongs to this run. The message is cut to 80 characters because the mazes
            // are huge.
            EXPECT_EQ(text.rfind(std::string(size.rows) + " " + size.cols + " ", 0), 0u) << text.substr(0, 80);
        }
    }
}

TEST_F(MazeGenProgram, RefusalsAreOneLineAndStatusOne)
{
    // Several values sit just past a limit: the seed is 2^64, braid is one above 100, and 1 row or
    // 3 columns is one below the 2 by 4 maze made above. On Linux /dev/full opens normally but
    // fails writes with "no space left", so it tests a write error, while the missing folder tests
    // a failed open.
    const std::vector<std::vector<std::string>> refusals = {
        {"--size", "30"},
        {"--rows"},
        {"--rows", "abc"},
        {"--rows", "-5"},
        {"--cols", "12x"},
        {"--cols="},
        {"--seed", "18446744073709551616"},
        {"--braid", "101"},
        {"--algorithm", "wilson"},
        {"--rows", "1"},
        {"--cols", "3"},
        {"--rows", "4097", "--cols", "4096"},
        // Within the cells of 4096 by 4096, but each of the many rows costs the loader more.
        {"--rows", "4194304", "--cols", "4"},
        {"--output", "no/such/folder/maze2.txt"},
        {"--output", "/dev/full"},
    };
    for (const std::vector<std::string>& args : refusals) {
        std::string joined;
        for (const std::string& arg : args) joined += arg + " ";
        SCOPED_TRACE(joined);
        const ToolRun result = run(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("maze-gen: ", 0), 0u) << result.err;
        // The first newline must also be the last character. For empty text both sides wrap to the
        // same value and compare equal, so the prefix check above is what rejects a silent
        // failure.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "not one line: " << result.err;
    }
}

}  // namespace
