// maze_plain.cpp - the plain reading of a maze file.
#include "maze_plain.h"

#include <sstream>

#include "maze.h"

namespace {

// Any other character, a carriage return included, stays unset.
int codeOf(char ch)
{
    int code = CELL_UNSET;
    if (ch == ' ') {
        code = CELL_EMPTY;
    } else if (ch == '*') {
        code = CELL_WALL;
    } else if (ch == 'f') {
        code = CELL_FINISH;
    } else if (ch == 's') {
        code = CELL_START;
    }
    return code;
}

}  // namespace

PlainMaze readPlainMaze(const std::string& text)
{
    PlainMaze plain;
    std::istringstream in(text);
    int rows = 0;
    int cols = 0;
    // On failure the locals are dropped, so the result keeps its zero counts even if extraction
    // stored a limit value.
    if (in >> rows >> cols) {
        plain.sized = true;
        plain.rows = rows;
        plain.cols = cols;
        // A count that ends the text leaves the stream at its end, where
        // tellg() has nothing to tell.
        std::size_t at = in.eof() ? text.size() : (std::size_t)in.tellg();
        // Row lines start after the counts' line: in "2 3 x\n* \nf" the counts end at 3, the line
        // feed is at 5, and the rows "* " and "f" are cut from 6 on.
        std::size_t lineEnd = text.find('\n', at);
        at = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        // A final line feed adds no empty row, so there may be fewer lines than rows.
        while (rows >= 0 && cols >= 0 && (long long)plain.lines.size() < rows && at < text.size()) {
            lineEnd = text.find('\n', at);
            std::size_t stop = lineEnd == std::string::npos ? text.size() : lineEnd;
            plain.lines.push_back(text.substr(at, stop - at));
            at = stop + 1;
        }
    }
    return plain;
}

int plainCell(const PlainMaze& plain, int row, int col)
{
    // Bounded by the lines alone, not by the counts.
    int code = CELL_UNSET;
    if (row < (int)plain.lines.size() && col < (int)plain.lines[row].size()) {
        code = codeOf(plain.lines[row][col]);
    }
    return code;
}

void plainStart(const PlainMaze& plain, int& row, int& col)
{
    row = 0;
    col = 0;
    for (std::size_t r = 0; r < plain.lines.size(); r++) {
        for (std::size_t c = 0; c < plain.lines[r].size(); c++) {
            // Each later start overwrites the earlier one. Columns past the count are searched
            // too, so the result is sure to lie in the grid only when overrunsRow() is false.
            if (plain.lines[r][c] == 's') {
                row = (int)r;
                col = (int)c;
            }
        }
    }
}

bool overrunsRow(const PlainMaze& plain)
{
    bool overruns = false;
    for (std::size_t r = 0; r < plain.lines.size() && !overruns; r++) {
        const std::string& line = plain.lines[r];
        // A space is mapped too: with 3 columns, "*** " overruns but "***x" does not. Negative
        // counts keep no lines, so the conversion to an unsigned column never sees one.
        for (std::size_t c = plain.cols; c < line.size() && !overruns; c++) {
            overruns = codeOf(line[c]) != CELL_UNSET;
        }
    }
    return overruns;
}
