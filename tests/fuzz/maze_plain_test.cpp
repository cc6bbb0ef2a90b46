// Tests of the plain maze reading the fuzz target compares the loader with,
// and of its prediction of the texts on which loading ends the process.
#include <cerrno>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "maze.h"
#include "maze_plain.h"

namespace {

// What loading a text did in a child process.
struct LoadOutcome {
    bool ended;       // the child ended with status 1
    bool matched;     // it returned, and the grid matched the plain reading
    std::string err;  // the child's standard error
};

// Exit codes of the child besides the loader's own 1.
const int CHILD_MATCHED = 0;
const int CHILD_MISMATCHED = 3;

bool gridMatches(Maze& maze, const PlainMaze& plain)
{
    // Unreadable and negative counts are refused with an empty grid.
    bool refused = !plain.sized || plain.rows < 0 || plain.cols < 0;
    bool same = maze.numRows() == (refused ? 0 : plain.rows) && maze.numCols() == (refused ? 0 : plain.cols);
    for (int r = 0; r < maze.numRows() && same; r++) {
        for (int c = 0; c < maze.numCols() && same; c++) {
            same = maze.cell(r, c) == plainCell(plain, r, c);
        }
    }
    int row = 0;
    int col = 0;
    plainStart(plain, row, col);
    return same && maze.currentRow == row && maze.currentCol == col;
}

// Loads `text` in a child process, so that the loader may end it.
LoadOutcome loadInChild(const std::string& text, const PlainMaze& plain)
{
    LoadOutcome outcome = {false, false, ""};
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        ADD_FAILURE() << "pipe: " << errno;
        return outcome;
    }
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::istringstream in(text);
        Maze maze;
        maze.load(in, "generated");  // may end the process here
        _exit(gridMatches(maze, plain) ? CHILD_MATCHED : CHILD_MISMATCHED);
    }
    close(pipeFds[1]);
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        outcome.err.append(buffer, (size_t)got);
    }
    close(pipeFds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        ADD_FAILURE() << "the child did not exit normally";
        return outcome;
    }
    outcome.ended = WEXITSTATUS(status) == 1;
    outcome.matched = WEXITSTATUS(status) == CHILD_MATCHED;
    return outcome;
}

// A maze text of small, mostly valid counts and rows of mapped and unmapped
// characters around the column count, with the line ends the format allows.
std::string generatedText(std::mt19937& random)
{
    const char alphabet[] = {' ', '*', 'f', 's', 'x', 'S', '\t', '\r', '\0', '\xff'};
    std::uniform_int_distribution<int> small(0, 5);
    std::uniform_int_distribution<int> letter(0, sizeof alphabet - 1);
    int rows = small(random);
    int cols = small(random);
    std::string text;
    switch (random() % 8) {
    case 0: text = std::to_string(rows) + "\n\n " + std::to_string(cols) + " words\n"; break;
    case 1: text = "-" + std::to_string(rows + 1) + " " + std::to_string(cols) + "\n"; break;
    case 2: text = std::to_string(rows) + " x" + std::to_string(cols) + "\n"; break;
    case 3: text = std::to_string(rows) + " " + std::to_string(cols) + "\r\n"; break;
    default: text = std::to_string(rows) + " " + std::to_string(cols) + "\n"; break;
    }
    int lines = small(random) + 1;
    for (int i = 0; i < lines; i++) {
        int length = std::uniform_int_distribution<int>(0, cols + 3)(random);
        for (int j = 0; j < length; j++) {
            // Mostly unmapped past the last column, so both outcomes are common.
            bool past = j >= cols;
            text += past && random() % 3 != 0 ? 'x' : alphabet[letter(random)];
        }
        if (i + 1 < lines || random() % 2 == 0) {
            text += '\n';
        }
    }
    return text;
}

TEST(MazePlainTest, ReadsCountsLinesAndCellsLikeAMazeFile)
{
    struct PlainCase {
        const char* name;
        std::string text;
        bool sized;
        int rows;
        int cols;
        std::vector<std::string> lines;
    };
    const PlainCase cases[] = {
        {"one line of counts", "2 3 comment\n* s\nf\n", true, 2, 3, {"* s", "f"}},
        {"counts on two lines", "2\n\n3 rest\n***\n", true, 2, 3, {"***"}},
        {"counts end the text", "2 3", true, 2, 3, {}},
        {"carriage returns stay in the lines", "1 2\r\n**\r\n", true, 1, 2, {"**\r"}},
        {"lines past the last row are dropped", "1 1\n*\n*\n", true, 1, 1, {"*"}},
        {"negative counts keep no lines", "-1 2\n**\n", true, -1, 2, {}},
        {"unreadable counts", "two 3\n***\n", false, 0, 0, {}},
    };
    for (const PlainCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        PlainMaze plain = readPlainMaze(tc.text);
        EXPECT_EQ(plain.sized, tc.sized);
        EXPECT_EQ(plain.rows, tc.rows);
        EXPECT_EQ(plain.cols, tc.cols);
        EXPECT_EQ(plain.lines, tc.lines);
    }
    PlainMaze plain = readPlainMaze("2 4\ns *f\n  s\n");
    EXPECT_EQ(plainCell(plain, 0, 1), CELL_EMPTY);
    EXPECT_EQ(plainCell(plain, 0, 3), CELL_FINISH);
    EXPECT_EQ(plainCell(plain, 1, 3), CELL_UNSET);
    int row = -1;
    int col = -1;
    plainStart(plain, row, col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 2);
}

// The prediction is what lets the fuzz target run past the one input the
// loader ends the process on; it must agree with the loader both ways.
TEST(MazePlainTest, OverrunPredictionAgreesWithTheLoader)
{
    std::mt19937 random(20261222);
    int ended = 0;
    for (int i = 0; i < 300; i++) {
        std::string text = generatedText(random);
        SCOPED_TRACE(testing::PrintToString(text));
        PlainMaze plain = readPlainMaze(text);
        LoadOutcome outcome = loadInChild(text, plain);
        ASSERT_EQ(outcome.ended, overrunsRow(plain)) << outcome.err;
        if (outcome.ended) {
            EXPECT_EQ(outcome.err.rfind("Illegal vector index: ", 0), 0u) << outcome.err;
            ended++;
        } else {
            EXPECT_TRUE(outcome.matched) << "the loaded grid differs from the plain reading";
        }
    }
    // Both outcomes must be well represented for the agreement to mean much.
    EXPECT_GT(ended, 50);
    EXPECT_LT(ended, 250);
}

}  // namespace
