// The character-at-a-time loader against the whole-line loader it replaced
// (reference_whole_line_loader.h), on random maze files: both must give the
// same grid, position, output and exit status. Each loader runs in a child
// process of its own, since a mapped character past a row ends the process.

#include <sys/wait.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "forked_child.h"
#include "maze.h"
#include "maze_test_support.h"
#include "reference_whole_line_loader.h"

namespace {

// Bytes no cell takes, and the four that map to cells.
const std::string UNMAPPED_BYTES = std::string(1, '\0') + "\r\t\vSFx#.\xC3\xA9\x80\xFF";
const std::string MAPPED_BYTES = " *fs";

char pick(std::mt19937& random, const std::string& bytes)
{
    return bytes[std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random)];
}

bool chance(std::mt19937& random, int percent)
{
    return std::uniform_int_distribution<int>(0, 99)(random) < percent;
}

int between(std::mt19937& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

// A random maze file: small counts with random white space between them and
// sometimes a comment after, then row lines shorter or longer than the row,
// of mapped and unmapped bytes, sometimes a mapped one past the row, lines
// missing or extra, and a last line with or without its line feed.
std::string randomMazeFile(std::mt19937& random)
{
    const int rows = between(random, 0, 7);
    const int cols = between(random, 0, 9);
    const char* const gaps[] = {" ", "\t", "\n", "  \n\t", "\r\n"};
    std::string text =
        (chance(random, 20) ? " \n" : "") + std::to_string(rows) + gaps[between(random, 0, 4)] + std::to_string(cols);
    if (chance(random, 40)) {
        text += ' ';
        const int comment = chance(random, 10) ? 5000 : between(random, 0, 12);
        for (int i = 0; i < comment; i++) {
            text += chance(random, 50) ? pick(random, MAPPED_BYTES) : pick(random, UNMAPPED_BYTES);
        }
    }
    text += '\n';
    const int lines = chance(random, 20) ? between(random, 0, rows) : rows + between(random, 0, 2);
    const bool overrun = chance(random, 15);
    for (int r = 0; r < lines; r++) {
        const int length = chance(random, 10) ? cols + 300 : between(random, 0, cols + 4);
        for (int c = 0; c < length; c++) {
            const bool mapped = c < cols ? chance(random, 80) : overrun && chance(random, 5);
            text += mapped ? pick(random, MAPPED_BYTES) : pick(random, UNMAPPED_BYTES);
        }
        if (r + 1 < lines || chance(random, 70)) {
            text += '\n';
        }
    }
    return text;
}

// What a loaded maze holds, as text: counts, position and every cell code.
void printMaze(Maze& maze)
{
    std::printf("%d by %d at %d, %d\n", maze.numRows(), maze.numCols(), maze.currentRow, maze.currentCol);
    for (int r = 0; r < maze.numRows(); r++) {
        for (int c = 0; c < maze.numCols(); c++) {
            std::printf("%d ", maze.cell(r, c));
        }
        std::printf("\n");
    }
}

struct LoaderRun {
    std::string out;
    std::string err;
    int status = 0;
};

LoaderRun runLoader(const std::string& folder, const std::string& path, bool reference)
{
    LoaderRun run;
    const std::string outPath = folder + (reference ? "/reference.out" : "/loader.out");
    const std::string errPath = folder + (reference ? "/reference.err" : "/loader.err");
    ForkedChild child = runForked(
        [&] {
            if (reference) {
                Maze maze;
                referenceLoadFile(maze, path.c_str());
                printMaze(maze);
            } else {
                Maze maze(path.c_str());
                printMaze(maze);
            }
        },
        outPath, errPath, 20.0);
    EXPECT_EQ(child.failure, "");
    run.out = fileText(outPath);
    run.err = fileText(errPath);
    run.status = child.status;
    return run;
}

// Escapes a file's bytes for a failure message.
std::string printable(const std::string& text)
{
    std::ostringstream shown;
    for (unsigned char ch : text) {
        if (ch == '\n') {
            shown << "\\n\n";
        } else if (ch >= 0x20 && ch < 0x7F) {
            shown << ch;
        } else {
            shown << "\\x" << std::hex << (int)ch << std::dec;
        }
    }
    return shown.str();
}

TEST(MazeLoaderDifferentialTest, RandomFilesLoadAsWithTheWholeLineLoader)
{
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    // A fixed seed, so that every run compares the same files and a failure
    // comes back with the same seed; the count of overruns below holds for it.
    const std::uint32_t seed = 20261225u;
    std::mt19937 random(seed);
    int overruns = 0;
    const int files = randomMazeCount(240);
    for (int i = 0; i < files; i++) {
        const std::string text = randomMazeFile(random);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", file " + std::to_string(i) + ":\n" +
                     printable(text.substr(0, 400)));
        const std::string path = dir.writeFile("maze.txt", text);
        const LoaderRun reference = runLoader(dir.path(), path, true);
        const LoaderRun loader = runLoader(dir.path(), path, false);
        ASSERT_TRUE(WIFEXITED(reference.status)) << "the reference loader was killed";
        ASSERT_TRUE(WIFEXITED(loader.status)) << "the loader was killed";
        EXPECT_EQ(WEXITSTATUS(loader.status), WEXITSTATUS(reference.status));
        EXPECT_EQ(loader.out, reference.out);
        EXPECT_EQ(loader.err, reference.err);
        if (WEXITSTATUS(reference.status) == 1) {
            overruns++;
        }
        if (HasFailure()) {
            break;
        }
    }
    // The files must reach the row's index error often enough to compare it.
    EXPECT_GE(overruns, files / 40) << "too few files with a mapped character past a row";
}

// A missing file and a file that ends right after the counts: both loaders
// say the same, though neither reads a row.
TEST(MazeLoaderDifferentialTest, FilesWithoutRowsLoadAsWithTheWholeLineLoader)
{
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string cases[] = {"3 4", "2 2 comment without a line end", "0 7\n", "1 0\n\x01\x02"};
    for (const std::string& text : cases) {
        SCOPED_TRACE(printable(text));
        const std::string path = dir.writeFile("maze.txt", text);
        const LoaderRun reference = runLoader(dir.path(), path, true);
        const LoaderRun loader = runLoader(dir.path(), path, false);
        EXPECT_EQ(loader.status, reference.status);
        EXPECT_EQ(loader.out, reference.out);
        EXPECT_EQ(loader.err, reference.err);
    }
    const std::string missing = dir.path() + "/missing.txt";
    const LoaderRun reference = runLoader(dir.path(), missing, true);
    const LoaderRun loader = runLoader(dir.path(), missing, false);
    EXPECT_EQ(loader.out, reference.out);
    EXPECT_EQ(loader.err, reference.err);
}

}  // namespace
