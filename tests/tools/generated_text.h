// generated_text.h - the maze file text the generator makes for a few
// options, for tests that compare a program's output or input with it.
//
//     std::string text = generatedText(7, 11, MAZE_ALGORITHM_KRUSKAL, 50, 2);
//     std::vector<std::string> rows = rowsOf(text);   // its row lines
//
// A failed generation is a test failure (the text is then empty); one that
// runs past 5 s (five times the slowest measured) ends the test process
// (watchdog.h).
#ifndef GENERATED_TEXT_H
#define GENERATED_TEXT_H

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "maze_generator.h"
#include "watchdog.h"

inline std::string generatedText(int rows, int cols, MazeAlgorithm algorithm, int braid, uint64_t seed)
{
    MazeGenOptions options;
    options.rows = rows;
    options.cols = cols;
    options.algorithm = algorithm;
    options.braidPercent = braid;
    options.seed = seed;
    std::string text;
    // A generator that never ends fails here, in seconds: maze-gen itself
    // takes at most 0.03 s for these sizes, starting up included.
    Watchdog guard(0.03, ("generating a " + std::to_string(rows) + " by " + std::to_string(cols) + " maze").c_str());
    EXPECT_TRUE(generateMaze(options, &text));
    return text;
}

// The row lines of a generated maze file (its rows all have their full
// width), without the counts line.
inline std::vector<std::string> rowsOf(const std::string& text)
{
    std::vector<std::string> rows;
    size_t at = text.find('\n') + 1;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        rows.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return rows;
}

#endif  // GENERATED_TEXT_H
