// Tests of apmatrix: shape, resizing, row and column checks, and the key read
// before a bad row index ends the process.

#include "apmatrix.h"

#include <gtest/gtest.h>

#include "exit_output.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Makes standard input a pipe that holds the given bytes and is closed for
// writing, so that a key read gets them and then the end of input.
void feedStandardInput(const char* bytes)
{
    // ends[0] is the reading end and ends[1] the writing end.
    int ends[2];
    if (pipe(ends) != 0) std::abort();
    const std::string text(bytes);
    // Nothing reads the pipe yet, so the text has to fit into the pipe's own buffer or this write
    // would block. The tests feed two bytes at most.
    if (write(ends[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
    // While a writing end stays open, a read past the last byte waits for more. Closing it turns
    // that wait into the end of input.
    close(ends[1]);
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
}

// At exit, reports on the error stream what the process left unread on
// standard input, which shows how many keys were read before it ended.
void reportUnreadInput()
{
    // Reads the descriptor directly, past the buffering of stdin. Bytes that a buffered read had
    // already pulled in would therefore be absent from the report, even if nobody used them.
    std::string rest;
    char ch = 0;
    while (read(STDIN_FILENO, &ch, 1) == 1) rest += ch;
    std::fprintf(stderr, "unread: %s\n", rest.c_str());
}

// Meant for the statement of a death test, which runs in a child process: the replaced input and
// the exit handler do not reach the test program itself. The handler runs because the child leaves
// through a normal exit.
void feedAndWatchStandardInput(const char* bytes)
{
    feedStandardInput(bytes);
    std::atexit(reportUnreadInput);
}

// Cell (r, c) of the fixture's matrices holds 10 * r + c.
void fill(apmatrix<int>& m)
{
    // Up to ten columns each value names its own cell, so a misplaced one shows where it came
    // from: 23 can only be row 2, column 3.
    for (int r = 0; r < m.rows(); ++r) {
        for (int c = 0; c < m.cols(); ++c) m[r][c] = 10 * r + c;
    }
}

// Gives each test a fresh matrix without cells, one of a single cell and one of 3 by 4, whose
// unequal sides reveal swapped rows and columns.
class ApmatrixTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        one.resize(1, 1);
        fill(one);
        many.resize(3, 4);
        fill(many);
    }

    apmatrix<int> empty;
    apmatrix<int> one;
    apmatrix<int> many;
};

using ApmatrixDeathTest = ApmatrixTest;

// ---- shape and access -------------------------------------------------------------------

TEST_F(ApmatrixTest, DefaultHasNoRowsOrColumns)
{
    EXPECT_EQ(0, empty.rows());
    EXPECT_EQ(0, empty.cols());
}

TEST_F(ApmatrixTest, CellsAreReachedByRowThenColumn)
{
    EXPECT_EQ(3, many.rows());
    EXPECT_EQ(4, many.cols());
    for (int r = 0; r < 3; ++r) {
        ASSERT_EQ(4, many[r].length());
        for (int c = 0; c < 4; ++c) EXPECT_EQ(10 * r + c, many[r][c]);
    }
    many[2][3] = -5;
    // Reading through a const reference selects the const operator[], which must see the value
    // written through the other one.
    const apmatrix<int>& fixed = many;
    EXPECT_EQ(-5, fixed[2][3]);
    EXPECT_EQ(0, one[0][0]);
}

// ---- resizing -----------------------------------------------------------------------------

TEST_F(ApmatrixTest, ResizeKeepsTopLeftBlock)
{
    struct Case {
        int rows;
        int cols;
    };
    // The shapes cover fewer rows with more columns, more rows with fewer columns, no change,
    // growth both ways and shrinking both ways.
    const Case cases[] = {{2, 6}, {4, 2}, {3, 4}, {5, 5}, {1, 1}};
    for (const Case& shape : cases) {
        SCOPED_TRACE(std::to_string(shape.rows) + " by " + std::to_string(shape.cols));
        apmatrix<int> m;
        m.resize(3, 4);
        fill(m);
        m.resize(shape.rows, shape.cols);
        ASSERT_EQ(shape.rows, m.rows());
        ASSERT_EQ(shape.cols, m.cols());
        for (int r = 0; r < shape.rows; ++r) {
            ASSERT_EQ(shape.cols, m[r].length());
            for (int c = 0; c < shape.cols; ++c) {
                // A cell survives only if it lies inside both the old and the new shape; the
                // others must be zero. Growing to 5 by 5 keeps 23 at (2, 3), while (2, 4) and (3,
                // 0) are new and hold 0.
                const bool kept = r < 3 && c < 4;
                EXPECT_EQ(kept ? 10 * r + c : 0, m[r][c]) << "cell " << r << ", " << c;
            }
        }
    }
}

TEST_F(ApmatrixTest, ResizeToNoRowsKeepsColumnCount)
{
    // With no rows left there is no row to ask for its length, so the matrix has to remember the 5
    // columns by itself.
    many.resize(0, 5);
    EXPECT_EQ(0, many.rows());
    EXPECT_EQ(5, many.cols());
    many.resize(2, 0);
    EXPECT_EQ(2, many.rows());
    EXPECT_EQ(0, many.cols());
    EXPECT_EQ(0, many[1].length());
}

TEST_F(ApmatrixTest, CopiesAreDeep)
{
    apmatrix<int> copy(many);
    copy[0][0] = 99;
    // Starts without rows or columns, so the assignment has to take over the shape as well as the
    // values.
    apmatrix<int> assigned;
    assigned = many;
    assigned[1][1] = 77;
    EXPECT_EQ(0, many[0][0]);
    EXPECT_EQ(11, many[1][1]);
    EXPECT_EQ(99, copy[0][0]);
    EXPECT_EQ(77, assigned[1][1]);
    EXPECT_EQ(3, assigned.rows());
    EXPECT_EQ(4, assigned.cols());
}

// ---- failures that end the process -----------------------------------------------------------

TEST_F(ApmatrixDeathTest, BadRowPrintsLineReadsOneKeyAndExitsWithOne)
{
    struct Case {
        apmatrix<int>* m;
        int row;
        const char* line;
    };
    // The reported maximum is the row count minus one, which makes it -1 for the matrix without
    // rows. INT_MAX and -1 check both sides of the range.
    const Case cases[] = {
        {&empty, 0, "Illegal matrix index: 0 max index = -1\n"},
        {&one, 1, "Illegal matrix index: 1 max index = 0\n"},
        {&many, 3, "Illegal matrix index: 3 max index = 2\n"},
        {&many, -1, "Illegal matrix index: -1 max index = 2\n"},
        {&many, INT_MAX, "Illegal matrix index: 2147483647 max index = 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        apmatrix<int>& writable = *c.m;
        const apmatrix<int>& fixed = *c.m;
        // The comma expression sets up the input and then makes the bad access, all within the
        // child process. Of the two bytes "kx" the failing access takes 'k', and the exit handler
        // reports the 'x' that is left.
        EXPECT_EXIT((feedAndWatchStandardInput("kx"), writable[c.row][0] = 1), ::testing::ExitedWithCode(1),
                    exactly(std::string(c.line) + "unread: x\n"));
        // The same through the const operator[]. The process ends before printf is called, so no
        // number is printed.
        EXPECT_EXIT((feedAndWatchStandardInput("kx"), std::printf("%d", fixed[c.row][0])), ::testing::ExitedWithCode(1),
                    exactly(std::string(c.line) + "unread: x\n"));
    }
}

TEST_F(ApmatrixDeathTest, BadRowDoesNotWaitOnClosedOrEmptyInput)
{
    const char* line = "Illegal matrix index: 5 max index = 2\n";
    // Three inputs without a key: a file that ends at once, a pipe closed without a byte, and a
    // closed descriptor on which a read fails. Each must still end with the same line and code 1.
    EXPECT_EXIT((std::freopen("/dev/null", "r", stdin), many[5][0] = 1), ::testing::ExitedWithCode(1), exactly(line));
    EXPECT_EXIT((feedStandardInput(""), many[5][0] = 1), ::testing::ExitedWithCode(1), exactly(line));
    EXPECT_EXIT((close(STDIN_FILENO), many[5][0] = 1), ::testing::ExitedWithCode(1), exactly(line));
}

TEST_F(ApmatrixDeathTest, BadColumnIsTheRowsErrorWithoutKeyRead)
{
    struct Case {
        int row;
        int col;
        const char* line;
    };
    const Case cases[] = {
        {1, 4, "Illegal vector index: 4 max index = 3\n"},
        {0, -1, "Illegal vector index: -1 max index = 3\n"},
        {2, 100, "Illegal vector index: 100 max index = 3\n"},
    };
    // The row index is valid here, so the row's own check fails on the column. Both bytes of "kx"
    // stay unread, which shows that this path does not wait for a key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EXIT((feedAndWatchStandardInput("kx"), many[c.row][c.col] = 1), ::testing::ExitedWithCode(1),
                    exactly(std::string(c.line) + "unread: kx\n"));
    }
}

TEST_F(ApmatrixDeathTest, NegativeShapePrintsLineAndExitsWithOne)
{
    struct Case {
        int rows;
        int cols;
        const char* line;
    };
    // One negative side is enough, even when the other is 0, and the line reports both numbers as
    // they were given.
    const Case cases[] = {
        {-1, 4, "Illegal matrix size: -1 by 4\n"},
        {2, -1, "Illegal matrix size: 2 by -1\n"},
        {0, -7, "Illegal matrix size: 0 by -7\n"},
        {INT_MIN, INT_MIN, "Illegal matrix size: -2147483648 by -2147483648\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EXIT((std::freopen("/dev/null", "r", stdin), many.resize(c.rows, c.cols)), ::testing::ExitedWithCode(1),
                    exactly(c.line));
        // The failing resize ran in the child process, so the matrix here still has its 3 by 4
        // shape for the next case.
        EXPECT_EQ(3, many.rows());
        EXPECT_EQ(4, many.cols());
    }
}

}  // namespace
