// maze_findings.cpp - rows missing, lines after the last row, CR LF and CR
// line ends and trailing spaces, found by reading the file as the loader
// does, and the report's lines for them.

#include "maze_findings.h"

#include <cstdio>

#include "maze.h"
#include "maze_byte_stream.h"
#include "maze_probe.h"

namespace {

// A carriage return is not mapped, so in a CR LF file the one after a full row does not end the
// load in scanRows. With 4 columns, "****" followed by CR LF is an ordinary row.
bool isMapped(int byte)
{
    return byte == ' ' || byte == '*' || byte == 'f' || byte == 's';
}

// The row lines as the loader reads them, stopping where it stops: after
// the last row, or at a mapped byte past a row, which ends the load.
void scanRows(MazeByteStream& in, long long rows, long long cols, MazeFindings* found)
{
    // Turns true at the first mapped byte whose index is cols or more. The inner loop still runs
    // on to the line feed, because the rest of the line decides whether this is a trailing space;
    // the outer loop then stops.
    bool ended = false;
    for (long long row = 0; row < rows && !ended && in.peek() != EOF; row++) {
        // Counted once the row has a byte to read: a bare line feed is a row read, while the end
        // of the file is not.
        found->rowsRead++;
        const long long line = in.line;
        long long index = 0;
        long long spaces = 0;
        bool blankAfter = true;
        for (int byte = in.next(); byte != '\n' && byte != EOF; byte = in.next()) {
            if (ended) {
                spaces += byte == ' ';
                blankAfter = blankAfter && (byte == ' ' || byte == '\t' || byte == '\r');
            } else if (index >= cols && isMapped(byte)) {
                ended = true;
                spaces = byte == ' ';
                // With 4 columns, "****" and two spaces end the load at index 4 and leave spaces
                // at 2. A '*' at index 4, or any byte but a space, tab or carriage return after
                // the spaces, makes this false, and no trailing space is recorded.
                blankAfter = byte == ' ';
            }
            index++;
        }
        if (ended && blankAfter) {
            found->trailingSpace = true;
            found->trailingLine = line;
            found->trailingSpaces = spaces;
            found->trailingRow = row;
            found->trailingCols = cols;
        }
    }
    // Setting rowsRead to rows keeps describeMissingRows silent, and skipping the other branch
    // leaves extraLines at 0.
    if (ended) {
        // The load ends there: the rows after it are neither read nor missing.
        found->rowsRead = rows;
    } else if (found->rowsRead == rows && in.peek() != EOF) {
        found->firstExtraLine = in.line;
        int last = EOF;
        for (int byte = in.next(); byte != EOF; byte = in.next()) {
            found->extraLines += byte == '\n';
            last = byte;
        }
        // Adds a last line that has no line feed: "a", line feed, "b" counts one line feed and one
        // more here, 2 lines.
        found->extraLines += last != '\n';
    }
}

// Every line end of the file, by kind.
void countLineEnds(int fd, MazeFindings* found, bool* failed)
{
    MazeByteStream in(fd);
    int previous = EOF;
    for (int byte = in.next(); byte != EOF; byte = in.next()) {
        if (byte == '\n' && previous == '\r') {
            // next() has already moved in.line past this line feed, so the line that ended is one
            // less. For a CR alone the byte just read is not a line feed, so in.line is still the
            // line of that CR.
            if (found->crlf++ == 0) found->firstCrlfLine = in.line - 1;
        } else if (byte == '\n') {
            found->lf++;
        } else if (previous == '\r') {
            if (found->cr++ == 0) found->firstCrLine = in.line;
        }
        previous = byte;
    }
    // A carriage return is classified by the byte after it, so one that ends the file is settled
    // here. The increment runs only when previous is a carriage return.
    if (previous == '\r' && found->cr++ == 0) found->firstCrLine = in.line;
    *failed = in.failed;
}

std::string count(long long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "row 4", "rows 3 and 4", "rows 3 to 12", counted from 1.
std::string rowSpan(long long first, long long last)
{
    if (first == last) return "row " + std::to_string(first) + " is";
    return "rows " + std::to_string(first) + (last == first + 1 ? " and " : " to ") + std::to_string(last) + " are";
}

std::string describeMissingRows(const MazeFindings& f)
{
    std::string line;
    if (f.scanned && f.rowsRead < f.rows) {
        const std::string where = f.rowsRead == 0
                                      ? "before row 1 of " + std::to_string(f.rows)
                                      : "after row " + std::to_string(f.rowsRead) + " of " + std::to_string(f.rows);
        // rowsRead is a count, so the first missing row, counted from 1, is rowsRead + 1: 9 rows
        // read of 12 gives "rows 10 to 12 are unset".
        line = "rows missing: the file ends " + where + ": " + rowSpan(f.rowsRead + 1, f.rows) + " unset\n";
    }
    return line;
}

std::string describeExtraLines(const MazeFindings& f)
{
    std::string line;
    if (f.scanned && f.extraLines > 0) {
        // With a row count of 0 there is no last row to name.
        const char* after = f.rows == 0 ? "the counts' line" : "the last row";
        line = "extra lines: " + count(f.extraLines, "more line", "more lines") + " after " + after +
               (f.extraLines == 1 ? ", at line " : ", the first at line ") + std::to_string(f.firstExtraLine) +
               "; the program never reads " + (f.extraLines == 1 ? "it" : "them") + "\n";
    }
    return line;
}

std::string describeLineEnds(const MazeFindings& f)
{
    std::string lines;
    // The two kinds are tested separately, so a file that has both gets both texts; plain line
    // feeds get none.
    if (f.crlf > 0) {
        lines += "line ends: CR LF (Windows) on " + count(f.crlf, "line", "lines") + ", the first on line " +
                 std::to_string(f.firstCrlfLine) +
                 ": the loader keeps each carriage return as a character of its line, one that sets no cell\n";
    }
    if (f.cr > 0) {
        lines += "line ends: CR alone (old Mac) at " + count(f.cr, "place", "places") + ", the first on line " +
                 std::to_string(f.firstCrLine) +
                 ": the loader ends a line only at a line feed, so the lines they end run together; save the "
                 "file with LF line ends\n";
    }
    return lines;
}

std::string describeTrailingSpace(const MazeFindings& f)
{
    std::string line;
    if (f.trailingSpace) {
        const bool one = f.trailingSpaces == 1;
        line = "trailing space: line " + std::to_string(f.trailingLine) + " ends in " +
               (one ? std::string("a space") : std::to_string(f.trailingSpaces) + " spaces") +
               " past the last column (row " + std::to_string(f.trailingRow) + " holds " +
               count(f.trailingCols, "column", "columns") + "); " + (one ? "it" : "the first") +
               " is the index error's character: remove " + (one ? "it" : "them") + "\n";
    }
    return line;
}

}  // namespace

// Works in two passes, each with its own stream starting at byte 0: the rows, if the counts are
// accepted, then the line ends of the whole file. readMazeCount can return values up to 2^40, so
// both counts are bounded before they are cast to int. A failed read in either pass makes the
// result false, though *found may be partly filled.
bool findMazeSlips(int fd, MazeFindings* found)
{
    *found = MazeFindings();
    MazeByteStream in(fd);
    long long rows = 0;
    long long cols = 0;
    if (readMazeCount(in, &rows) && readMazeCount(in, &cols) && rows >= 0 && cols >= 0 && rows <= MAZE_MAX_COST &&
        cols <= MAZE_MAX_COST && isMazeSizeAccepted((int)rows, (int)cols)) {
        found->scanned = true;
        found->rows = rows;
        // The rest of the line of the second count.
        int byte = in.next();
        while (byte != '\n' && byte != EOF) byte = in.next();
        found->lineAfterCounts = in.line;
        scanRows(in, rows, cols, found);
    }
    bool failed = false;
    countLineEnds(fd, found, &failed);
    return !in.failed && !failed;
}

const char* mazeLineEndKind(const MazeFindings& found)
{
    const int kinds = (found.lf > 0) + (found.crlf > 0) + (found.cr > 0);
    if (kinds == 0) return "none";
    if (kinds > 1) return "mixed";
    return found.lf > 0 ? "lf" : found.crlf > 0 ? "crlf" : "cr";
}

std::string mazeRefusalReason(const MazeProbe& probe)
{
    // loaderOut is used only when loaderErr is empty.
    const std::string& said = !probe.loaderErr.empty() ? probe.loaderErr : probe.loaderOut;
    std::string reason;
    if (probe.loaded && !said.empty()) {
        // Without a line feed, find gives npos and substr keeps the whole text.
        reason = said.substr(0, said.find('\n'));
        while (!reason.empty() && reason.back() == '\r') reason.pop_back();
    }
    return reason;
}

std::string formatMazeFindings(const MazeProbe& probe)
{
    const MazeFindings& f = probe.findings;
    return describeMissingRows(f) + describeExtraLines(f) + describeLineEnds(f) + describeTrailingSpace(f);
}
