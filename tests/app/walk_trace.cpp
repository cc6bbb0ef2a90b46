// walk_trace.cpp - parsing "Drawing Maze" and "pos x:, pos y:" traces.

#include "walk_trace.h"

#include <cctype>

namespace {

// Turns the printed trace of a walk into grid cells, either strictly or by searching.
// parseWalkTrace accepts only a run of picture lines, each followed by a position, while
// findTraces picks positions out of any text. Both rely on readPosition, and the readers share a
// byte offset that moves past what they matched.
const std::string PICTURE = "Drawing Maze\n";
const std::string ROW_LABEL = "pos x:";
const std::string COL_LABEL = ", pos y:";

bool readNumber(const std::string& text, size_t* at, int* value)
{
    size_t start = *at;
    long long number = 0;
    // Nine digits at most keep the value within an int; a tenth stays unread for the next reader
    // to meet.
    while (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at])) && *at - start < 9) {
        number = number * 10 + (text[*at] - '0');
        ++*at;
    }
    *value = static_cast<int>(number);
    return *at > start;
}

bool readLiteral(const std::string& text, size_t* at, const std::string& literal)
{
    // compare() stops at the end of the text, so a literal cut short there is a mismatch.
    bool ok = text.compare(*at, literal.size(), literal) == 0;
    if (ok) *at += literal.size();
    return ok;
}

// Reads "pos x:R, pos y:C" at *at.
bool readPosition(const std::string& text, size_t* at, GridCell* cell)
{
    // Working on a copy leaves *at on the label when a later part fails, so the caller's error
    // message names the start of the position.
    size_t here = *at;
    bool ok = readLiteral(text, &here, ROW_LABEL) && readNumber(text, &here, &cell->row) &&
              readLiteral(text, &here, COL_LABEL) && readNumber(text, &here, &cell->col);
    if (ok) *at = here;
    return ok;
}

}  // namespace

bool parseWalkTrace(const std::string& text, std::vector<GridCell>* steps, std::string* why)
{
    steps->clear();
    size_t at = 0;
    bool ok = true;
    while (ok && at < text.size()) {
        GridCell cell{0, 0};
        if (!readLiteral(text, &at, PICTURE)) {
            *why = "expected \"Drawing Maze\\n\" at byte " + std::to_string(at) + ": \"" + text.substr(at, 40) + "\"";
            ok = false;
        } else if (!readPosition(text, &at, &cell)) {
            *why = "expected a position trace at byte " + std::to_string(at) + ": \"" + text.substr(at, 40) + "\"";
            ok = false;
        } else {
            // "Drawing Maze\npos x:0, pos y:3" adds {0, 3}; no line end follows, so the next
            // picture line starts right after the 3.
            steps->push_back(cell);
        }
    }
    // Empty text never enters the loop, so it has to be turned down here.
    if (ok && steps->empty()) {
        *why = "no step at all";
        ok = false;
    }
    return ok;
}

std::vector<GridCell> findTraces(const std::string& text)
{
    std::vector<GridCell> cells;
    size_t at = text.find(ROW_LABEL);
    while (at != std::string::npos) {
        GridCell cell{0, 0};
        size_t here = at;
        if (readPosition(text, &here, &cell)) cells.push_back(cell);
        // Searching on from the next byte guarantees progress even when the label had no valid
        // position behind it.
        at = text.find(ROW_LABEL, at + 1);
    }
    return cells;
}

std::string describeCell(const GridCell& cell)
{
    return "(" + std::to_string(cell.row) + ", " + std::to_string(cell.col) + ")";
}
