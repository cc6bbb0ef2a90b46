// Tests of the maze generator: the shape of every maze, perfect and braided
// mazes, the finish, the loader's reading of the result, and the same bytes
// for the same seed in every build.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maze.h"
#include "maze_generator.h"
#include "maze_graph.h"

namespace {

struct Shape {
    int rows;
    int cols;
    MazeAlgorithm algorithm;
    int braid;
    uint64_t seed;
};

std::string describe(const Shape& s)
{
    return std::to_string(s.rows) + "x" + std::to_string(s.cols) + " " + nameOfMazeAlgorithm(s.algorithm) + " braid " +
           std::to_string(s.braid) + " seed " + std::to_string(s.seed);
}

MazeGenOptions optionsFor(const Shape& s)
{
    MazeGenOptions options;
    options.rows = s.rows;
    options.cols = s.cols;
    options.algorithm = s.algorithm;
    options.braidPercent = s.braid;
    options.seed = s.seed;
    return options;
}

std::string generated(const Shape& s)
{
    std::string text;
    EXPECT_TRUE(generateMaze(optionsFor(s), &text)) << describe(s);
    return text;
}

const MazeAlgorithm DFS = MAZE_ALGORITHM_DEPTH_FIRST;
const MazeAlgorithm KRUSKAL = MAZE_ALGORITHM_KRUSKAL;

// Smallest sizes, both parities of each side, the window's 30 by 30, a wide
// and a tall one, with and without braiding.
const Shape SHAPES[] = {
    {2, 4, DFS, 0, 1},         {2, 4, KRUSKAL, 100, 1}, {3, 5, DFS, 0, 2},          {2, 9, KRUSKAL, 0, 3},
    {9, 4, DFS, 50, 4},        {4, 6, KRUSKAL, 0, 5},   {7, 7, DFS, 100, 6},        {30, 30, DFS, 0, 7},
    {30, 30, KRUSKAL, 0, 7},   {31, 31, DFS, 30, 8},    {31, 31, KRUSKAL, 60, 8},   {30, 30, DFS, 100, 9},
    {5, 120, KRUSKAL, 20, 10}, {121, 6, DFS, 0, 11},    {64, 63, KRUSKAL, 100, 12},
};

// The finish lies at the end of the longest path from the entry's floor cell
// to any floor cell of odd row and column (the corridors' cells, as opposed
// to the openings between them) within one cell of the grid's edge.
void expectFinishIsTheFarthestExit(const MazeGraph& maze)
{
    const std::vector<int> distance = pathLengths(maze, 1, 3);
    int finish = -1;
    int farthestEdge = -1;
    for (int r = 0; r < maze.rows; ++r) {
        for (int c = 0; c < maze.cols; ++c) {
            const int d = distance[(size_t)r * maze.cols + c];
            if (maze.at(r, c) == 'f') finish = d;
            const bool nearEdge = r <= 1 || c <= 1 || r >= maze.rows - 2 || c >= maze.cols - 2;
            const bool corridor = r % 2 == 1 && c % 2 == 1;
            if ((maze.at(r, c) == 'f' || (maze.isOpen(r, c) && corridor)) && nearEdge && d > farthestEdge)
                farthestEdge = d;
        }
    }
    EXPECT_GT(finish, 0) << "the finish cannot be reached from the entry";
    EXPECT_EQ(finish, farthestEdge);
}

TEST(MazeGeneratorTest, EveryMazeHasTheProgramsShapeEntryAndFinish)
{
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(describe(shape));
        MazeGraph maze;
        std::string why;
        ASSERT_TRUE(parseMazeGraph(generated(shape), &maze, &why)) << why;
        EXPECT_EQ(maze.rows, shape.rows);
        EXPECT_EQ(maze.cols, shape.cols);
        EXPECT_EQ(maze.at(0, 3), 's');
        EXPECT_TRUE(maze.isOpen(1, 3)) << "the cell below the entry is closed";
        int starts = 0;
        int finishes = 0;
        for (const std::string& line : maze.lines) {
            for (char ch : line) {
                starts += ch == 's';
                finishes += ch == 'f';
            }
        }
        EXPECT_EQ(starts, 1);
        EXPECT_EQ(finishes, 1);
        // Every open cell belongs to the entry's region.
        EXPECT_EQ(countGraph(maze).regions, 1);
        expectFinishIsTheFarthestExit(maze);
    }
}

TEST(MazeGeneratorTest, PerfectMazesAreTreesAndBraidingMakesLoops)
{
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(describe(shape));
        MazeGraph maze;
        std::string why;
        ASSERT_TRUE(parseMazeGraph(generated(shape), &maze, &why)) << why;
        Shape perfectShape = shape;
        perfectShape.braid = 0;
        MazeGraph perfect;
        ASSERT_TRUE(parseMazeGraph(generated(perfectShape), &perfect, &why)) << why;
        EXPECT_EQ(countGraph(perfect).loops(), 0);
        // Mazes one lattice cell wide or tall have no wall that could close a loop.
        if (shape.braid > 0 && shape.rows >= 4 && shape.cols >= 6) {
            EXPECT_GT(countGraph(maze).loops(), 0);
            // The same seed carves the same perfect maze before braiding; the
            // braid then opens its share of the dead ends (the finish adds one).
            const long before = countGraph(perfect).deadEnds;
            EXPECT_LE(countGraph(maze).deadEnds, before * (100 - shape.braid) / 100 + 2)
                << "dead ends before braiding: " << before;
        }
    }
}

TEST(MazeGeneratorTest, FirstLineRemakesTheMaze)
{
    const Shape shape = {17, 23, KRUSKAL, 40, 18446744073709551615ULL};
    MazeGraph maze;
    std::string why;
    const std::string text = generated(shape);
    ASSERT_TRUE(parseMazeGraph(text, &maze, &why)) << why;
    EXPECT_EQ(maze.comment,
              " # maze-gen --rows 17 --cols 23 --algorithm kruskal --braid 40 --seed 18446744073709551615");

    EXPECT_EQ(generated(shape), text) << "the same options made a different maze";
    Shape other = shape;
    other.seed = 0;
    EXPECT_NE(generated(other), text);
    other = shape;
    other.algorithm = DFS;
    EXPECT_NE(generated(other), text);
}

// FNV-1a, 64 bits: a fixed fingerprint of the bytes.
uint64_t fingerprint(const std::string& text)
{
    uint64_t hash = 0xCBF29CE484222325ULL;
    for (unsigned char ch : text) {
        hash ^= ch;
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

TEST(MazeGeneratorTest, ASeedGivesTheSameBytesInEveryBuild)
{
    // One whole maze, readable, then fingerprints of larger ones. A change
    // here means every maze file made so far would come out differently.
    EXPECT_EQ(generated({7, 11, KRUSKAL, 50, 42}),
              "7 11 # maze-gen --rows 7 --cols 11 --algorithm kruskal --braid 50 --seed 42\n"
              "***s*******\n"
              "*         *\n"
              "* * * * * *\n"
              "* * * *   *\n"
              "* * * *****\n"
              "*   *     *\n"
              "*********f*\n");
    struct Fingerprint {
        Shape shape;
        uint64_t value;
    };
    const Fingerprint fingerprints[] = {
        {{30, 30, DFS, 0, 7}, 13028148882419829528ULL},
        {{30, 30, KRUSKAL, 0, 7}, 16511267714822946909ULL},
        {{31, 31, DFS, 30, 8}, 17043717156252770888ULL},
        {{101, 257, KRUSKAL, 100, 123456789}, 14951713592125272164ULL},
    };
    for (const Fingerprint& f : fingerprints) {
        SCOPED_TRACE(describe(f.shape));
        EXPECT_EQ(fingerprint(generated(f.shape)), f.value);
    }
}

// Writes the text to a fresh file and returns its name.
std::string writeTemporary(const std::string& text)
{
    char name[] = "/tmp/maze-gen-test-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    if (fd >= 0) {
        EXPECT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size());
        close(fd);
    }
    return name;
}

TEST(MazeGeneratorTest, TheProgramsLoaderReadsEveryCell)
{
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(describe(shape));
        const std::string text = generated(shape);
        MazeGraph expected;
        std::string why;
        ASSERT_TRUE(parseMazeGraph(text, &expected, &why)) << why;
        const std::string path = writeTemporary(text);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Maze maze(path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        std::remove(path.c_str());
        ASSERT_EQ(maze.numRows(), shape.rows);
        ASSERT_EQ(maze.numCols(), shape.cols);
        for (int r = 0; r < shape.rows; ++r) {
            for (int c = 0; c < shape.cols; ++c) {
                const char ch = expected.at(r, c);
                const int code = ch == ' ' ? CELL_EMPTY : ch == '*' ? CELL_WALL : ch == 'f' ? CELL_FINISH : CELL_START;
                ASSERT_EQ(maze.cell(r, c), code) << "at " << r << ", " << c;
            }
        }
        EXPECT_EQ(maze.currentRow, 0);
        EXPECT_EQ(maze.currentCol, 3);
    }
}

TEST(MazeGeneratorTest, LargestGridsAreWholeTrees)
{
    // The loader's largest square, and the same number of cells in two rows.
    const Shape shapes[] = {{4096, 4096, DFS, 0, 1}, {2, 8388608, KRUSKAL, 0, 2}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(describe(shape));
        MazeGraph maze;
        std::string why;
        ASSERT_TRUE(parseMazeGraph(generated(shape), &maze, &why)) << why;
        const GraphCounts counts = countGraph(maze);
        EXPECT_EQ(counts.loops(), 0);
        EXPECT_EQ(counts.regions, 1);
    }
}

TEST(MazeGeneratorTest, RefusesWhatNoMazeCanBe)
{
    struct Refusal {
        const char* name;
        MazeGenOptions options;
    };
    std::vector<Refusal> refusals;
    const auto add = [&refusals](const char* name, int rows, int cols, int braid) {
        MazeGenOptions options;
        options.rows = rows;
        options.cols = cols;
        options.braidPercent = braid;
        refusals.push_back({name, options});
    };
    add("one row: no cell below the entry", 1, 30, 0);
    add("three columns: no entry column", 30, 3, 0);
    add("no rows", 0, 30, 0);
    add("negative rows", -5, 30, 0);
    add("one cell more than the loader holds", 4097, 4096, 0);
    add("a product that overflows int", 65536, 65536, 0);
    add("braid above 100", 30, 30, 101);
    add("negative braid", 30, 30, -1);

    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_NE(describeMazeGenProblem(r.options), nullptr);
        std::string text = "untouched";
        EXPECT_FALSE(generateMaze(r.options, &text));
        EXPECT_EQ(text, "untouched");
    }
    MazeGenOptions fine;
    EXPECT_EQ(describeMazeGenProblem(fine), nullptr);
    EXPECT_FALSE(generateMaze(fine, nullptr));
}

TEST(MazeGeneratorTest, AlgorithmNames)
{
    MazeAlgorithm algorithm = KRUSKAL;
    EXPECT_TRUE(findMazeAlgorithm("dfs", &algorithm));
    EXPECT_EQ(algorithm, DFS);
    EXPECT_TRUE(findMazeAlgorithm("kruskal", &algorithm));
    EXPECT_EQ(algorithm, KRUSKAL);
    EXPECT_TRUE(findMazeAlgorithm(nameOfMazeAlgorithm(DFS), &algorithm));
    EXPECT_EQ(algorithm, DFS);
    EXPECT_FALSE(findMazeAlgorithm("wilson", &algorithm));
    EXPECT_FALSE(findMazeAlgorithm("Kruskal", &algorithm));
    EXPECT_FALSE(findMazeAlgorithm(nullptr, &algorithm));
    EXPECT_EQ(algorithm, DFS);
}

}  // namespace
