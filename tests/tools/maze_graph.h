// maze_graph.h - a maze file's text read back as a grid, and the graph of its
// open cells, for checking generated mazes independently of the generator.
//
// Usage:
//     MazeGraph maze;
//     std::string why;
//     ASSERT_TRUE(parseMazeGraph(text, &maze, &why)) << why;
//     EXPECT_EQ(maze.at(0, 3), 's');
//     EXPECT_EQ(countGraph(maze).loops(), 0);            // every open region a tree
//     std::vector<int> d = pathLengths(maze, 1, 3);      // -1: not reachable
//
// Open cells are those the walk can step onto: " " and "f". Limits: the
// first line must start with two positive counts; every row line must have
// exactly `cols` characters, each one of " *sf".

#ifndef MAZE_GRAPH_H
#define MAZE_GRAPH_H

#include <string>
#include <vector>

struct MazeGraph {
    int rows = 0;
    int cols = 0;
    std::string comment;             // the first line after the two counts
    std::vector<std::string> lines;  // `rows` lines of `cols` characters

    char at(int row, int col) const { return lines[row][col]; }
    bool isOpen(int row, int col) const;  // inside, and " " or "f"
};

// Reads a maze file's text. False, with the reason in *why, unless it has
// exactly the shape described above and nothing after the last row.
bool parseMazeGraph(const std::string& text, MazeGraph* maze, std::string* why);

// What the open cells form, counted in one pass.
struct GraphCounts {
    long cells = 0;     // open cells
    long joins = 0;     // pairs of open cells side by side
    long regions = 0;   // groups of open cells joined side by side
    long deadEnds = 0;  // open cells with exactly one open neighbour
    // Independent loops; 0 when every region is a tree.
    long loops() const { return joins - cells + regions; }
};
GraphCounts countGraph(const MazeGraph& maze);

// Steps along open cells from (row, col) to every cell, row by row; -1 where
// a cell cannot be reached. The start counts as reachable whatever it holds.
std::vector<int> pathLengths(const MazeGraph& maze, int row, int col);

#endif  // MAZE_GRAPH_H
