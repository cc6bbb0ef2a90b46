// Tests of the Maze grid and its maze file loader.

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forked_child.h"
#include "maze.h"
#include "maze_test_support.h"
#include "size_cases.h"

#ifdef MAZE_TEST_ASAN
// GCC ships the sanitizer runtime that exports this without the header that
// declares it (only clang's runtime package has allocator_interface.h).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the heap has handed out and not taken back, by whichever allocator
// the build uses.
size_t heapBytesInUse()
{
#ifdef MAZE_TEST_ASAN
    // The sanitizer puts its own allocator in place of malloc, so glibc's statistics would miss
    // these blocks and its runtime is asked instead.
    return __sanitizer_get_current_allocated_bytes();
#else
    // Both fields are needed: uordblks counts the bytes in use inside the arenas, hblkhd the
    // blocks malloc took straight from mmap. A large block usually takes the second way, so
    // without hblkhd a big row could seem to cost nothing.
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The cell codes as one character each: the maze file's own characters, and
// '?' for an unset cell.
char symbolOf(int code)
{
    // An unknown code becomes '!', which no expected grid here contains, so a stray value shows up
    // as a mismatch instead of passing for an unset cell.
    switch (code) {
    case CELL_EMPTY: return ' ';
    case CELL_WALL: return '*';
    case CELL_FINISH: return 'f';
    case CELL_START: return 's';
    case CELL_UNSET: return '?';
    default: return '!';
    }
}

// Reads through cell(), which ends the process on an index outside the grid, so both loop bounds
// come from the maze itself. A row without columns still gives a string: a 2 by 0 grid becomes
// {"", ""}, which keeps it distinct from a grid without rows.
std::vector<std::string> symbolsOf(Maze& maze)
{
    std::vector<std::string> rows;
    for (int r = 0; r < maze.numRows(); r++) {
        std::string row;
        for (int c = 0; c < maze.numCols(); c++) {
            row += symbolOf(maze.cell(r, c));
        }
        rows.push_back(row);
    }
    return rows;
}

// The expected row count is not stored, since it is the size of cells. The column count needs its
// own field because a grid without rows keeps it: "0 5" leaves cells empty but must still report 5
// columns.
struct LoadCase {
    const char* name;
    std::string file;                // the maze file's bytes
    std::vector<std::string> cells;  // expected, one string per row
    int cols;                        // expected column count
    int startRow;                    // expected position; -1: no start cell
    int startCol;
    std::string err;  // expected stderr
};

// Gives each test a scratch folder of its own. Inside a test the cases mostly write the same name,
// maze.txt, one after another, so a case must load its file before the next one is written.
class MazeLoaderTest : public ::testing::Test {
protected:
    ScratchDir dir;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to build
        // paths from an empty folder name.
        ASSERT_FALSE(dir.path().empty());
        // In this style the child of a death test starts the test program afresh and runs the test
        // again up to its EXPECT_EXIT. SetUp and the statements ahead of the EXPECT_EXIT therefore
        // run in the child too and must be repeatable.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(MazeLoaderTest, DefaultMazeIsEmptyWithoutSpritesOrScreen)
{
    Maze maze;
    EXPECT_EQ(maze.numRows(), 0);
    EXPECT_EQ(maze.numCols(), 0);
    EXPECT_EQ(maze.screen, nullptr);
    EXPECT_EQ(maze.startTile, nullptr);
    EXPECT_EQ(maze.finishTile, nullptr);
    EXPECT_EQ(maze.wallTile, nullptr);
    EXPECT_EQ(maze.emptyTile, nullptr);
    EXPECT_EQ(maze.navigator, nullptr);
}

TEST_F(MazeLoaderTest, ReadsGridsAsTheFileGivesThem)
{
    // An unmapped character inside the row uses up its column and leaves the cell unset: "SF\tx.f"
    // fills columns 0 to 4 with '?' and puts the finish in column 5. With several start cells the
    // last in reading order wins, not the one furthest right: 's' at (0, 2) and then at (1, 0)
    // gives position 1, 0.
    const LoadCase cases[] = {
        {"every character", "3 5\n*****\n*s f*\n*****\n", {"*****", "*s f*", "*****"}, 5, 1, 1, ""},
        {"comment after the dimensions",
         "2 3 rows and columns, then the grid\n* *\n*f*\n",
         {"* *", "*f*"},
         3,
         -1,
         -1,
         ""},
        {"dimensions on two lines, rest of the second ignored",
         "2\n\n  3 trailing words\n s*\nf  \n",
         {" s*", "f  "},
         3,
         0,
         1,
         ""},
        {"no rows", "0 5\n*****\n", {}, 5, -1, -1, ""},
        {"no columns", "2 0\n\n\n", {"", ""}, 0, -1, -1, ""},
        {"short row leaves the rest unset", "2 4\n**\n****\n", {"**??", "****"}, 4, -1, -1, ""},
        {"empty row line", "3 2\n**\n\n**\n", {"**", "??", "**"}, 2, -1, -1, ""},
        {"unmapped characters past the last column", "2 3\n* *\t\t\r\n*f*xyz\n", {"* *", "*f*"}, 3, -1, -1, ""},
        {"carriage return line ends", "2 3\r\n* *\r\n*f*\r\n", {"* *", "*f*"}, 3, -1, -1, ""},
        {"unmapped characters inside the row", "1 6\nSF\tx.f\n", {"?????f"}, 6, -1, -1, ""},
        {"two start cells: the later one counts", "2 3\ns *\n* s\n", {"s *", "* s"}, 3, 1, 2, ""},
        {"two start cells in one row: the right one counts", "1 5\ns * s\n", {"s * s"}, 5, 0, 4, ""},
        {"a later row counts before a later column", "2 4\n  s \ns   \n", {"  s ", "s   "}, 4, 1, 0, ""},
        {"file ends before all rows", "4 2\n* \nf*", {"* ", "f*", "??", "??"}, 2, -1, -1, ""},
        {"lines after the last row are not read", "1 2\n *\n*****sssss\n", {" *"}, 2, -1, -1, ""},
        {"no start and no finish", "1 3\n* *\n", {"* *"}, 3, -1, -1, ""},
    };
    for (const LoadCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::string path = dir.writeFile("maze.txt", tc.file);
        // Capturing has to start before the constructor, because that is where the loader prints.
        // googletest allows one capture per stream at a time, so each must be collected before the
        // next case begins.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Maze maze(path.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, tc.err);
        EXPECT_EQ(maze.numRows(), (int)tc.cells.size());
        EXPECT_EQ(maze.numCols(), tc.cols);
        EXPECT_EQ(symbolsOf(maze), tc.cells);
        // Without a start cell the position is not compared here;
        // StreamLoadReadsAsTheFileConstructor compares it between the two ways of loading.
        if (tc.startRow >= 0) {
            EXPECT_EQ(maze.currentRow, tc.startRow);
            EXPECT_EQ(maze.currentCol, tc.startCol);
        }
        EXPECT_EQ(maze.screen, nullptr);
        EXPECT_EQ(maze.navigator, nullptr);
    }
}

TEST_F(MazeLoaderTest, MissingFilePrintsCannotOpenAndLeavesAnEmptyGrid)
{
    const std::string missing = dir.path() + "/no_such_maze.txt";
    // This path leads through a regular file, so the system refuses it with "Not a directory"
    // rather than reporting a missing file. Both strings are named locals because the table below
    // keeps only pointers into them.
    const std::string underAFile = dir.writeFile("plain.txt", "1 4\n") + "/maze.txt";
    struct OpenCase {
        const char* name;
        const char* path;
        const char* reason;  // openFailure() afterwards
    };
    // The first two reasons are the system's own texts for the error. The null name has a text of
    // the loader's, as no open could have failed for it.
    const OpenCase cases[] = {
        {"no such file", missing.c_str(), "No such file or directory"},
        {"a file where a folder should be", underAFile.c_str(), "Not a directory"},
        {"null name", nullptr, "no file name was given"},
    };
    for (const OpenCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Maze maze(tc.path);
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        // A file that cannot be opened is reported on standard output and leaves standard error
        // empty. A file that opens but is refused does the reverse, as
        // RefusedFilesAreExplainedInOneLine checks.
        EXPECT_EQ(out, "CANNOT OPEN MAZE\n");
        EXPECT_EQ(err, "");
        EXPECT_EQ(maze.numRows(), 0);
        EXPECT_EQ(maze.numCols(), 0);
        EXPECT_STREQ(maze.openFailure(), tc.reason);
    }
    // Mode "r" never creates a file, so a successful open here can only mean that the file already
    // existed after the loads above.
    std::FILE* created = std::fopen(missing.c_str(), "r");
    EXPECT_EQ(created, nullptr) << "opening the maze must not create it";
    if (created != nullptr) {
        std::fclose(created);
    }
    // A file that opens has no open failure; a folder has one.
    Maze opened(dir.writeFile("maze.txt", "1 4\n*f *\n").c_str());
    EXPECT_STREQ(opened.openFailure(), "");
    // Captured only to keep the refusal line out of the test's output; its wording is checked with
    // the other refused files.
    testing::internal::CaptureStderr();
    Maze folder(dir.path().c_str());
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(folder.openFailure(), "Is a directory");
    EXPECT_STREQ(Maze().openFailure(), "");
}

// In a child that gives up root first, since root reads a file whatever its
// mode.
TEST_F(MazeLoaderTest, PermissionDeniedIsTheOpenFailure)
{
    std::string path = dir.writeFile("maze.txt", "1 4\n*f *\n");
    // The mode is taken away after the file is written, since the test itself may not be running
    // as root and could not write it afterwards.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    const std::string out = dir.path() + "/out.txt";
    ForkedChild child = runForked(
        [&] {
            const uid_t NOBODY = 65534;
            // The group goes first: once the user id is no longer root's, the process may not
            // change its group. A failure prints a line that the comparison below does not expect,
            // so the test fails rather than loading as root. The change stays in the child, and
            // the test process keeps its rights.
            if (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) {
                std::printf("cannot give up root\n");
                return;
            }
            Maze maze(path.c_str());
            std::printf("%s\n", maze.openFailure());
        },
        out, dir.path() + "/err.txt", 20.0);
    ASSERT_EQ(child.failure, "");
    EXPECT_EQ(fileText(out), "CANNOT OPEN MAZE\nPermission denied\n");
}

// Every line the loader writes about a file it cannot use names the file and
// says what is wrong in plain words; the grid is left empty.
TEST_F(MazeLoaderTest, RefusedFilesAreExplainedInOneLine)
{
    // The two figures in the text agree: 4096 x (4096 + 12) = 16826368. The charge of 12 per row
    // makes a grid of many rows costly even when it has few or no columns.
    const std::string LIMIT = "is more than the loader takes (a grid may cost at most what 4096 by 4096 costs: "
                              "rows x (columns + 12) up to 16826368 cells)";
    const std::string COUNTS_FIRST = "the first line should start with the row and column counts, but it starts with ";
    struct RefusedCase {
        const char* name;
        std::string file;  // its bytes; the folder case loads the scratch folder
        std::string err;   // after the "Maze file \"<path>\": " prefix
    };
    // The quoted start of a file keeps leading line feeds as \n, escapes quotes, backslashes and
    // bytes outside printable ASCII, stops at the end of the first line with content, and is cut
    // after 24 characters. The string with a NUL byte needs its explicit length of 8, or it would
    // end at the NUL. The byte-order mark stands in a literal of its own because a following '3'
    // would be read as part of the last hex escape. In the last case the cost, 100000 x 100012 =
    // 10001200000, does not even fit a 32-bit int.
    const RefusedCase cases[] = {
        {"a folder", "", "cannot be read because it is a directory"},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "3 4\n****\n",
         "starts with a UTF-8 byte-order mark; save the file without one, so that it starts with the row and "
         "column counts"},
        {"empty file", "", "is empty; its first line should hold the row and column counts"},
        {"only white space", " \n\t\r\n",
         "holds only white space; its first line should hold the row and column counts"},
        {"words", "rows cols\n* *\n", COUNTS_FIRST + "\"rows cols\""},
        {"words after blank lines", "\n\n  x 3\n", COUNTS_FIRST + "\"\\n\\n  x 3\""},
        {"bytes outside printable ASCII", std::string("\x01\x80\0ab\"\\\n", 8),
         COUNTS_FIRST + "\"\\x01\\x80\\x00ab\\\"\\\\\""},
        {"a long first line is cut", "abcdefghijklmnopqrstuvwxyz0123\n",
         COUNTS_FIRST + "\"abcdefghijklmnopqrstuvwx\"..."},
        {"a column count that is not a number", "3 x\n", COUNTS_FIRST + "\"3 x\""},
        {"a sign without digits", "- 4\n", COUNTS_FIRST + "\"- 4\""},
        {"one number", "3\n", "ends after the row count; the column count is missing"},
        {"row count past int", "99999999999 3\n***\n", "the row count 99999999999 " + LIMIT},
        {"column count past int", "3 2147483648\n", "the column count 2147483648 " + LIMIT},
        {"row count below int", "-99999999999 3\n", "the row count -99999999999 is negative; a count is 0 or more"},
        {"a count too long to quote is cut, not shown as another number", std::string(30, '0') + "99999999999 3\n",
         "the row count " + std::string(24, '0') + "... " + LIMIT},
        {"negative rows", "-1 4\n****\n", "the row count -1 is negative; a count is 0 or more"},
        {"negative columns", "2 -3\n", "the column count -3 is negative; a count is 0 or more"},
        {"both negative: the rows are named", "-2 -3\n", "the row count -2 is negative; a count is 0 or more"},
        {"grid over the limit", "100000 100000\n", "100000 by 100000 " + LIMIT},
    };
    for (const RefusedCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The folder case is told by its expected message, not by its empty contents, because the
        // empty file case has the same contents and needs a real file.
        std::string path =
            tc.err.rfind("cannot be read because", 0) == 0 ? dir.path() : dir.writeFile("maze.txt", tc.file);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Maze maze(path.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, "");
        // Comparing the whole text also proves that nothing else is written, such as a second
        // complaint about the same file.
        EXPECT_EQ(err, "Maze file \"" + path + "\": " + tc.err + "\n");
        EXPECT_EQ(maze.numRows(), 0);
        EXPECT_EQ(maze.numCols(), 0);
    }
}

// The size table that the web page test reads too: each size is accepted or
// refused here as in the page.
TEST_F(MazeLoaderTest, AcceptsAndRefusesTheSizesOfTheSharedTable)
{
    // The folder macro is a string literal joined to the rest of the path. An empty result has to
    // fail at once, since the loop below would otherwise pass without checking a size.
    const std::vector<SizeCase> cases = readSizeCases(MAZE_SOURCE_DIR "/tests/maze/size_cases.txt");
    ASSERT_FALSE(cases.empty()) << "tests/maze/size_cases.txt is missing or malformed";
    for (const SizeCase& tc : cases) {
        const std::string size = std::to_string(tc.rows) + " by " + std::to_string(tc.cols);
        SCOPED_TRACE(size);
        std::string path = dir.writeFile("maze.txt", sizeCaseText(tc));
        testing::internal::CaptureStderr();
        // The two readings sit directly around the constructor. The path, the trace and the
        // capture are set up before the first, and the captured text is fetched after the second,
        // so their allocations do not count as the loader's.
        const size_t heapBefore = heapBytesInUse();
        Maze maze(path.c_str());
        const size_t heapAfter = heapBytesInUse();
        std::string err = testing::internal::GetCapturedStderr();
        // The size check is tested apart from the loader, against the same table, so the two
        // cannot come to disagree unnoticed.
        EXPECT_EQ(isMazeSizeAccepted(tc.rows, tc.cols), tc.accepted);
        if (!tc.accepted) {
            EXPECT_EQ(err, "Maze file \"" + path + "\": " + size +
                               " is more than the loader takes (a grid may cost at most what 4096 by 4096 "
                               "costs: rows x (columns + 12) up to 16826368 cells)\n");
            EXPECT_EQ(maze.numRows(), 0);
            EXPECT_EQ(maze.numCols(), 0);
            // Refused before anything is allocated: a count of bytes, not a
            // time, so that a busy machine cannot fail it.
            EXPECT_LT(heapAfter, heapBefore + 65536)
                << "a refused size allocated " << heapAfter - heapBefore << " bytes";
            continue;
        }
        EXPECT_EQ(err, "");
        // Fatal checks, because the cells below are indexed by the table's counts and a read
        // outside the grid would end the whole test program.
        ASSERT_EQ(maze.numRows(), tc.rows);
        ASSERT_EQ(maze.numCols(), tc.cols);
        if (tc.cols >= 2 && tc.rows > 0) {
            EXPECT_EQ(maze.cell(0, 0), CELL_WALL);
            EXPECT_EQ(maze.cell(0, 1), CELL_FINISH);
            EXPECT_EQ(maze.cell(0, 2), CELL_UNSET);
            EXPECT_EQ(maze.cell(tc.rows - 1, tc.cols - 1), CELL_UNSET);
        }
    }
}

TEST_F(MazeLoaderTest, NoAcceptedGridCostsMuchMoreThanTheLargestSquare)
{
#ifdef MAZE_TEST_ASAN
    GTEST_SKIP() << "the sanitizer's allocator keeps its own books; mallinfo2 does not see them";
#else
    struct ShapeCase {
        int rows;
        int cols;
    };
    // The square first: the others are measured against it. The rest are
    // the most rows the limit lets through for a few column counts.
    std::vector<ShapeCase> cases = {{4096, 4096}};
    const int columnCounts[] = {0, 1, 64};
    for (int cols : columnCounts) {
        // Division rounds down, which gives the most rows whose cost stays within the limit. With
        // the figures in the loader's message, 0 columns give 16826368 / 12 = 1402197 rows and 64
        // columns give 16826368 / 76 = 221399.
        cases.push_back({(int)(MAZE_MAX_COST / (cols + MAZE_ROW_COST)), cols});
    }
    // The other extreme is a single row as wide as the limit allows: one row's charge is taken off
    // and the rest goes to columns.
    cases.push_back({1, (int)(MAZE_MAX_COST - MAZE_ROW_COST)});
    // Zero means that nothing has been measured yet, so the first case, the square, sets the
    // yardstick.
    size_t squareCost = 0;
    for (const ShapeCase& tc : cases) {
        SCOPED_TRACE(std::to_string(tc.rows) + " by " + std::to_string(tc.cols));
        std::string path = dir.writeFile("maze.txt", std::to_string(tc.rows) + " " + std::to_string(tc.cols) + "\n");
        size_t before = heapBytesInUse();
        // Made with new so that it can be freed inside the loop, and so that the maze object
        // itself counts towards the cost.
        Maze* maze = new Maze(path.c_str());
        size_t cost = heapBytesInUse() - before;
        // A refused grid costs next to nothing and would slip under the bound below, so a refusal
        // has to stop the test here.
        ASSERT_EQ(maze->numRows(), tc.rows) << "refused";
        // Freed before the next case, so no two of these grids are held at once.
        delete maze;
        if (squareCost == 0) {
            squareCost = cost;
            // Checks the measurement itself: the square must show at least the bytes of its cells,
            // or the heap count is missing blocks.
            EXPECT_GE(cost, (size_t)MAZE_MAX_CELLS * sizeof(int));
        }
        // Allows a twentieth over the square, room for allocator rounding and the bookkeeping of
        // each row.
        EXPECT_LE(cost, squareCost + squareCost / 20) << "the grid costs " << cost << " bytes";
    }
#endif
}

TEST_F(MazeLoaderTest, MappedCharacterPastTheLastColumnEndsTheProcess)
{
    struct OverrunCase {
        const char* name;
        std::string file;
        std::string err;
    };
    // The index reported is that of the first mapped character past the row, counted from 0 with
    // the unmapped ones included: in "**xxf" the two 'x' pass at 2 and 3, and 'f' is reported at
    // 4. A row without columns has a maximum index of -1, so its very first mapped character is
    // already too far.
    const OverrunCase cases[] = {
        {"wall", "2 3\n***\n* **\n", "Illegal vector index: 3 max index = 2\n"},
        {"space", "1 2\n**  \n", "Illegal vector index: 2 max index = 1\n"},
        {"finish after unmapped ones", "1 2\n**xxf\n", "Illegal vector index: 4 max index = 1\n"},
        {"any character on a row of no columns", "1 0\ns\n", "Illegal vector index: 0 max index = -1\n"},
    };
    for (const OverrunCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::string path = dir.writeFile("maze.txt", tc.file);
        // The constructor runs in a child process, so its exit does not end the test program. Eq
        // compares the child's whole standard error, where a plain string would be taken as a
        // pattern to search for.
        EXPECT_EXIT({ Maze maze(path.c_str()); }, testing::ExitedWithCode(1), testing::Eq(tc.err));
    }
}

TEST_F(MazeLoaderTest, CellOutsideTheGridEndsTheProcess)
{
    std::string path = dir.writeFile("maze.txt", "2 3\n***\n* *\n");
    Maze maze(path.c_str());
    // A valid row with a bad column gives the vector message, and -1 must be reported as it is,
    // not as a huge unsigned number.
    EXPECT_EXIT(maze.cell(1, 3), testing::ExitedWithCode(1), testing::Eq("Illegal vector index: 3 max index = 2\n"));
    EXPECT_EXIT(maze.cell(0, -1), testing::ExitedWithCode(1), testing::Eq("Illegal vector index: -1 max index = 2\n"));
    // A bad row gives the matrix message instead, even with a valid column. Standard input is
    // turned to /dev/null first, so that a read on this path would meet the end of the input at
    // once and not wait for a key.
    EXPECT_EXIT(
        {
            std::freopen("/dev/null", "r", stdin);
            maze.cell(2, 0);
        },
        testing::ExitedWithCode(1), testing::Eq("Illegal matrix index: 2 max index = 1\n"));
}

// The stream entry point reads exactly what the file constructor reads, also
// over a maze that already holds a grid, a position and a start cell.
TEST_F(MazeLoaderTest, StreamLoadReadsAsTheFileConstructor)
{
    // Good and refused files are mixed on purpose. The last two are over the limit in different
    // ways: 4097 x 4108 = 16830476 is just past it, and 100000000 rows without a single cell still
    // cost 1200000000.
    const char* const texts[] = {
        "3 5\n*****\n*s f*\n*****\n",
        "2\n\n  3 trailing words\n s*\nf  \n",
        "2 3\r\n* *\r\n*f*\r\n",
        "4 2\n* \nf*",
        "2 0\n\n\n",
        "0 5\n*****\n",
        "1 3\n* *\n",
        "",
        "rows cols\n",
        "-1 4\n****\n",
        "4097 4096\n",
        "100000000 0\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string path = dir.writeFile("maze.txt", text);
        testing::internal::CaptureStderr();
        Maze fromFile(path.c_str());
        std::string fileErr = testing::internal::GetCapturedStderr();

        // The first load leaves a 2 by 4 grid with the start at (0, 1). If anything of it survived
        // the second load, also after a refusal, the comparisons with the fresh maze would show
        // it.
        std::istringstream earlier("2 4\n*s**\n*f *\n");
        Maze fromStream;
        fromStream.load(earlier, "earlier");
        std::istringstream in(text);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // The file's path is passed as the source name because the messages quote it; with another
        // name the two error texts could not be equal.
        fromStream.load(in, path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), fileErr);
        EXPECT_EQ(fromStream.numRows(), fromFile.numRows());
        EXPECT_EQ(fromStream.numCols(), fromFile.numCols());
        EXPECT_EQ(symbolsOf(fromStream), symbolsOf(fromFile));
        // Compared even when the text has no start cell: the old position must then give way to
        // the one a newly built maze has.
        EXPECT_EQ(fromStream.currentRow, fromFile.currentRow);
        EXPECT_EQ(fromStream.currentCol, fromFile.currentCol);
    }
}

TEST_F(MazeLoaderTest, StreamLoadStopsAfterTheLastRowAndNamesTheSource)
{
    std::istringstream in("1 2\n *\nrest\n");
    Maze maze;
    maze.load(in, "inline");
    EXPECT_EQ(symbolsOf(maze), std::vector<std::string>{" *"});
    std::string rest;
    // The load must take the last row's line feed but nothing after it, or this read would return
    // an empty line or lose part of "rest". A caller can therefore keep other data behind a maze
    // in the same stream.
    EXPECT_TRUE(std::getline(in, rest));
    EXPECT_EQ(rest, "rest");

    std::istringstream bad("1 -2\n");
    testing::internal::CaptureStderr();
    // A null source name is allowed and shows as empty quotes. The maze still holds the 1 by 2
    // grid from above, so the zero counts below show that a refusal clears it.
    maze.load(bad, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Maze file \"\": the column count -2 is negative; a count is 0 or more\n");
    EXPECT_EQ(maze.numRows(), 0);
    EXPECT_EQ(maze.numCols(), 0);

    // A second maze read from a stream that an earlier read left at its
    // end, or that has failed.
    std::istringstream ended("");
    // A new stream over an empty string does not have this bit until something reads from it, so
    // it is set by hand to stand for a stream already read to its end.
    ended.setstate(std::ios::eofbit);
    std::istringstream failed("1 2\n *\n");
    failed.setstate(std::ios::failbit);
    // Holds pointers because streams cannot be copied into the table.
    struct SpentCase {
        std::istringstream* in;
        const char* err;
    };
    // The two states are told apart: a stream at its end counts as an empty file, while a failed
    // one cannot be read even though its text is a valid maze.
    const SpentCase spent[] = {
        {&ended, "Maze file \"again\": is empty; its first line should hold the row and column counts\n"},
        {&failed, "Maze file \"again\": cannot be read\n"},
    };
    for (const SpentCase& tc : spent) {
        SCOPED_TRACE(tc.err);
        testing::internal::CaptureStderr();
        maze.load(*tc.in, "again");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), tc.err);
        // The load leaves the failure set in the stream instead of clearing it, so the caller can
        // also see it there.
        EXPECT_TRUE(tc.in->fail());
        EXPECT_EQ(maze.numRows(), 0);
    }
}

}  // namespace
