// maze_graph.cpp - parsing generated maze text and measuring its graph.

#include "maze_graph.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

bool MazeGraph::isOpen(int row, int col) const
{
    // The bounds come first and the test short-circuits, so callers can pass a neighbour such as
    // row -1 or row == rows and get false instead of an index outside `lines`.
    return row >= 0 && col >= 0 && row < rows && col < cols && (lines[row][col] == ' ' || lines[row][col] == 'f');
}

bool parseMazeGraph(const std::string& text, MazeGraph* maze, std::string* why)
{
    size_t lineEnd = text.find('\n');
    if (lineEnd == std::string::npos) {
        *why = "no line end after the dimensions";
        return false;
    }
    const std::string first = text.substr(0, lineEnd);
    int used = 0;
    // %n stores how many characters were read but is not counted in the return value, so 2 means
    // both numbers were found. For "9 13 x", `used` is 4 and the comment keeps its leading space.
    // On any failure *maze may be left partly filled.
    if (std::sscanf(first.c_str(), "%d %d%n", &maze->rows, &maze->cols, &used) != 2 || maze->rows <= 0 ||
        maze->cols <= 0) {
        *why = "first line is not two positive counts: " + first;
        return false;
    }
    maze->comment = first.substr((size_t)used);
    maze->lines.clear();
    size_t at = lineEnd + 1;
    for (int r = 0; r < maze->rows; ++r) {
        lineEnd = text.find('\n', at);
        if (lineEnd == std::string::npos) {
            *why = "row " + std::to_string(r) + " has no line end";
            return false;
        }
        std::string line = text.substr(at, lineEnd - at);
        if ((int)line.size() != maze->cols) {
            *why = "row " + std::to_string(r) + " has " + std::to_string(line.size()) + " characters";
            return false;
        }
        if (line.find_first_not_of(" *sf") != std::string::npos) {
            *why = "row " + std::to_string(r) + " holds a character other than \" *sf\"";
            return false;
        }
        maze->lines.push_back(line);
        at = lineEnd + 1;
    }
    // After the loop `at` is one past the last row's line end, so it equals the size only when
    // nothing follows.
    if (at != text.size()) {
        *why = "text after the last row";
        return false;
    }
    return true;
}

GraphCounts countGraph(const MazeGraph& maze)
{
    GraphCounts counts;
    const size_t width = (size_t)maze.cols;
    std::vector<char> seen((size_t)maze.rows * width, 0);
    std::vector<std::pair<int, int>> queue;
    for (int r = 0; r < maze.rows; ++r) {
        for (int c = 0; c < maze.cols; ++c) {
            if (!maze.isOpen(r, c)) continue;
            ++counts.cells;
            // Looking only down and right counts each pair once. A 2 by 2 room has 4 cells, 4
            // joins and 1 region, so loops() gives 4 - 4 + 1 = 1.
            counts.joins += maze.isOpen(r + 1, c) + maze.isOpen(r, c + 1);
            const int open =
                maze.isOpen(r - 1, c) + maze.isOpen(r + 1, c) + maze.isOpen(r, c - 1) + maze.isOpen(r, c + 1);
            if (open == 1) ++counts.deadEnds;
            if (seen[r * width + c]) continue;
            ++counts.regions;
            queue.assign(1, {r, c});
            // Cells are marked when queued, not when taken, so none is queued twice. Cells are
            // taken from the back, which is fine because a region's extent does not depend on the
            // order.
            seen[r * width + c] = 1;
            while (!queue.empty()) {
                auto [row, col] = queue.back();
                queue.pop_back();
                const int next[4][2] = {{row - 1, col}, {row + 1, col}, {row, col - 1}, {row, col + 1}};
                for (const auto& n : next) {
                    if (maze.isOpen(n[0], n[1]) && !seen[n[0] * width + n[1]]) {
                        seen[n[0] * width + n[1]] = 1;
                        queue.push_back({n[0], n[1]});
                    }
                }
            }
        }
    }
    return counts;
}

std::vector<int> pathLengths(const MazeGraph& maze, int row, int col)
{
    std::vector<int> distance((size_t)maze.rows * maze.cols, -1);
    std::deque<std::pair<int, int>> queue{{row, col}};
    // The start is indexed without a check, so it must lie inside the grid, though it need not be
    // open.
    distance[(size_t)row * maze.cols + col] = 0;
    while (!queue.empty()) {
        auto [r, c] = queue.front();
        queue.pop_front();
        const int next[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
        for (const auto& n : next) {
            // A negative distance also means not visited yet. Because the queue is first in, first
            // out, the first distance a cell gets is its shortest, and it is never rewritten.
            if (maze.isOpen(n[0], n[1]) && distance[(size_t)n[0] * maze.cols + n[1]] < 0) {
                distance[(size_t)n[0] * maze.cols + n[1]] = distance[(size_t)r * maze.cols + c] + 1;
                queue.push_back({n[0], n[1]});
            }
        }
    }
    return distance;
}
