// maze_file_reader.h - reads a maze file's text from a stream a character at
// a time, so that no line is ever held whole: the row and column counts with
// a plain message when they are unusable, the rest of a line dropped, and
// one grid row's cells.
//
// Usage (what Maze::load does):
//     int rows = 0, cols = 0;
//     if (readMazeCounts(in, "maze2.txt", rows, cols)) {   // else: one line on stderr
//         grid.resize(rows, cols);                          // every cell set unset
//         dropRestOfLine(in);
//         for (int r = 0; r < rows; r++) {
//             int startCol = readRowCells(in, grid[r]);     // -1: no "s" in the line
//         }
//     }
//
// Limits:
//   - Memory is a few dozen bytes for the counts' message whatever the
//     input; a line of any length costs nothing but the time to read it.
//   - Characters go straight through the stream's buffer: the stream's
//     state is set as line input would leave it (failed at the end of the
//     input), but no sentry runs, so a tied stream is not flushed.
//   - Character positions are counted in int and stop growing at INT_MAX.

#ifndef MAZE_FILE_READER_H
#define MAZE_FILE_READER_H

#include <iosfwd>

#include "apvector.h"

// Reads the row count and then the column count by formatted extraction, as
// `in >> rows >> cols` does, and checks them against isMazeSizeAccepted.
// True when both are usable. Otherwise writes one line, "Maze file
// \"<name>\": " and the problem in plain words, to stderr and returns false;
// the line quotes the first bytes of the input when they are not numbers,
// and on that path up to a line's first bytes more may be read.
bool readMazeCounts(std::istream& in, const char* name, int& rows, int& cols);

// Reads and drops characters up to and including the next line feed, or to
// the end of the input.
void dropRestOfLine(std::istream& in);

// Reads one line (up to a line feed, which is consumed, or the end of the
// input) into `row`: the character at position j sets row[j] to its cell
// code when it maps to one (" " empty, "*" wall, "f" finish, "s" start),
// through the row's checked index, so a mapped character at or past the
// row's length ends the process with the row's index error at that
// character. Other characters change nothing. Returns the position of the
// line's last "s", or -1 without one.
int readRowCells(std::istream& in, apvector<int>& row);

#endif  // MAZE_FILE_READER_H
