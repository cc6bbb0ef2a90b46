// maze_plain.h - a plain reading of a maze file, to check the loader against.
//
// The two counts are read by formatted extraction, the rest of that line is
// dropped, and the row lines are cut from the text at each line feed: no
// container, no size limit, no process exit. A cell is what the character at
// its column maps to (" " empty, "*" wall, "f" finish, "s" start), unset
// where the line is too short or the character maps to nothing.
//
// It also tells in advance whether loading the text ends the process: a
// mapped character at or past the column count in one of the grid's row
// lines is an index outside its row, which ends the process by design. The
// maze fuzz target leaves such texts out, since it must keep running.
//
//     PlainMaze plain = readPlainMaze(text);
//     if (!overrunsRow(plain)) { ... load, then compare cell by cell ... }
//
// Limits: holds the row lines it read (no more lines than the text has).
// The loader's size limit is not modelled here: callers decide which sizes
// they expect to be loaded. Compiled without coverage instrumentation.
#ifndef MAZE_PLAIN_H
#define MAZE_PLAIN_H

#include <string>
#include <vector>

struct PlainMaze {
    bool sized = false;  // both counts were read as integers
    int rows = 0;        // the counts as read (0 when not sized)
    int cols = 0;
    std::vector<std::string> lines;  // row lines 0 .. rows-1 present in the text
};

// Reads `text` as the loader reads a maze file, without any limit. Lines are
// kept only for non-negative counts.
PlainMaze readPlainMaze(const std::string& text);

// The code of cell (row, col) by the plain reading: CELL_UNSET where no
// mapped character stands. Any row and column >= 0.
int plainCell(const PlainMaze& plain, int row, int col);

// The last start cell in reading order, row first; (0, 0) without one.
void plainStart(const PlainMaze& plain, int& row, int& col);

// True when the text has non-negative counts and one of its row lines holds
// a mapped character at a column >= cols: the loader would end the process
// there, provided it accepts the size.
bool overrunsRow(const PlainMaze& plain);

#endif  // MAZE_PLAIN_H
