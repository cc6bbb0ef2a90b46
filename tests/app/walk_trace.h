// walk_trace.h - reading the maze program's standard error stream back into steps.
//
// Usage:
//     std::vector<GridCell> steps;
//     std::string why;
//     EXPECT_TRUE(parseWalkTrace(stderrText, &steps, &why)) << why;
//     std::vector<GridCell> seen = findTraces(partialText);   // tolerant, for a running program
//
// A complete trace of n steps is "Drawing Maze\n" followed by
// "pos x:R, pos y:C", n times over, with no line end at the very end.
// Limits: only non-negative rows and columns are recognised.

#ifndef WALK_TRACE_H
#define WALK_TRACE_H

#include <string>
#include <vector>

struct GridCell {
    int row;
    int col;
    bool operator==(const GridCell& other) const { return row == other.row && col == other.col; }
};

// Parses a whole trace. False, with the first deviation described in *why,
// unless the text is exactly a sequence of picture-and-position steps.
// *steps receives the positions parsed up to the deviation.
bool parseWalkTrace(const std::string& text, std::vector<GridCell>* steps, std::string* why);

// Every complete "pos x:R, pos y:C" in the text, in order, whatever surrounds them.
std::vector<GridCell> findTraces(const std::string& text);

// "(R, C)" for failure messages.
std::string describeCell(const GridCell& cell);

#endif  // WALK_TRACE_H
