// maze_findings.h - the slips maze authors make that the program passes over
// in silence, found by reading the file as the loader reads it: rows missing
// at the end of the file, lines after the last row, line ends of CR LF or of
// CR alone, and a space past the last column at the end of a line.
//
// Usage:
//     MazeFindings found;
//     if (findMazeSlips(fd, &found) && found.rowsRead < found.rows) { ... }
//     fputs(formatMazeFindings(probe).c_str(), stdout);   // the report's lines
//
// The scan follows the loader: two counts, the rest of that line dropped,
// then one line a row (up to a line feed, or the end of the file) for as
// many rows as the counts give. A row line the file does not have reads as
// empty: that row is unset. Lines after the last row are never read. A
// mapped character at a column index past its row ends the load; when it is
// a space and nothing but spaces, tabs and carriage returns follow it on the
// line, it is a trailing space. Line ends are counted over the whole file:
// a line feed alone, a carriage return before a line feed (CR LF) and a
// carriage return alone (CR), which ends no line for the loader.
//
// Limits: streamed through a fixed buffer (maze_byte_stream.h); a file whose
// counts the loader refuses gives its line ends only. Rows and lines in the
// texts are counted from 1, as an editor counts lines; the report's grid
// rows elsewhere count from 0.

#ifndef MAZE_FINDINGS_H
#define MAZE_FINDINGS_H

#include <string>

struct MazeProbe;

struct MazeFindings {
    bool scanned = false;           // the counts were accepted and the rows read
    long long rows = 0;             // the row count of the first line
    long long rowsRead = 0;         // row lines the file has before it ends (all: rows)
    long long lineAfterCounts = 0;  // the file's line where the first row line stands

    // Lines after the last row: how many (a last one without a line feed
    // counts), and the first one's line.
    long long extraLines = 0;
    long long firstExtraLine = 0;

    // Line ends over the whole file, and the first line of each kind.
    long long lf = 0;
    long long crlf = 0;
    long long cr = 0;
    long long firstCrlfLine = 0;
    long long firstCrLine = 0;

    // A space past the last column, ending the load, with only blanks after
    // it: its line, how many spaces stand from it to the line's end, and the
    // row (from 0) and its columns.
    bool trailingSpace = false;
    long long trailingLine = 0;
    long long trailingSpaces = 0;
    long long trailingRow = 0;
    long long trailingCols = 0;
};

// Reads the maze file open as `fd` from its first byte with pread (its
// offset is neither used nor moved); fills *found. False when a read fails.
bool findMazeSlips(int fd, MazeFindings* found);

// The report's lines for what the scan found, each ending in a line feed;
// empty when there is nothing to say.
std::string formatMazeFindings(const MazeProbe& probe);

// "lf", "crlf", "cr", "mixed", or "none" for a file with no line end.
const char* mazeLineEndKind(const MazeFindings& found);

// The loader's reason when it refused the file (its counts, a byte-order
// mark, an empty file): the first line it wrote; empty when it wrote none.
std::string mazeRefusalReason(const MazeProbe& probe);

#endif  // MAZE_FINDINGS_H
