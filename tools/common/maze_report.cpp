// maze_report.cpp - the lines of maze-check's report, its time estimate and
// its exit status.

#include "maze_report.h"

#include "maze_findings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Costs of a run
// ---------------------------------------------------------------------------

const double START_PAUSE_SECONDS = 2.0;
const double STEP_PAUSE_SECONDS = MAZE_STEP_DELAY / 1000.0;
// Measured with SDL's dummy video driver on a desktop machine: SDL and the
// window coming up, the tiles loaded, the process ending, plus the loader's
// time per grid cell; then per picture a fixed part (putting the surface on
// screen, the pause running a little over), a part per drawn cell, and a
// part per cell that the picture's look for the last cell of each kind
// passes over. The loader's and the pass's costs per cell come from a 4001
// by 4001 maze with no start cell, so that each picture's pass covers the
// whole grid: with the pauses skipped, 0.10 s of processor time for a walk
// of one step and 1.25 s to 1.39 s for one of 150, the fastest 7.9 ms a
// picture (the estimate takes 8.2 ms; the wall clock
// gives the same on an idle machine; a busy one stretches it to 11 ms).
const double START_UP_SECONDS = 0.03;
const double LOAD_CELL_SECONDS = 0.0000000055;
const double PICTURE_SECONDS = 0.00025;
const double CELL_SECONDS = 0.0000007;
const double SCANNED_CELL_SECONDS = 0.00000000046;
// Only the cells that can show in the 600 by 600 window are drawn.
const int WINDOW_CELLS = 600 / TILE_SIZE;

// The cells each picture passes over to find the last cell of each kind,
// going up from the last row until it has seen all four (the whole grid when
// one kind is missing).
double scannedCells(const MazeProbe& probe)
{
    int firstRow = probe.rows;
    for (int code = 0; code < 4; code++) {
        firstRow = probe.lastRowOf[code] < 0 ? 0 : std::min(firstRow, probe.lastRowOf[code]);
    }
    return (double)(probe.rows - firstRow) * (double)probe.cols;
}

// ---------------------------------------------------------------------------
// What the probe saw
// ---------------------------------------------------------------------------

bool loaderWrote(const MazeProbe& probe)
{
    return !probe.loaderOut.empty() || !probe.loaderErr.empty();
}

// True when the child ended as the containers end a process on a bad index
// (status 1), not by a signal or with another status.
bool endedByIndexError(const MazeProbe& probe)
{
    return probe.exited && probe.exitStatus == 1;
}

bool entryInside(const MazeProbe& probe)
{
    return MAZE_ENTRY_ROW < probe.rows && MAZE_ENTRY_COL < probe.cols;
}

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// As long as the text needs: a line may hold a file name of any length.
std::string format(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string line;
    if (size > 0) {
        std::vector<char> text((size_t)size + 1);
        std::vsnprintf(text.data(), text.size(), pattern, again);
        line.assign(text.data(), (size_t)size);
    }
    va_end(again);
    return line;
}

std::string plural(long long count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A line the code wrote, without its line end, for quoting.
std::string chomp(const std::string& text)
{
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

std::string describeEnd(const MazeProbe& probe)
{
    return probe.exited ? "exit status " + std::to_string(probe.exitStatus) : "signal " + std::to_string(probe.signal);
}

void appendLines(const std::string& prefix, const std::string& text, std::string* report)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        *report += prefix + text.substr(at, end - at) + "\n";
        at = end + 1;
    }
}

const char* describeCode(int code)
{
    const char* kind = "an unset cell (entered all the same)";
    switch (code) {
    case CELL_START: kind = "a start cell"; break;
    case CELL_WALL: kind = "a wall (entered all the same)"; break;
    case CELL_EMPTY: kind = "an empty cell"; break;
    case CELL_FINISH: kind = "a finish"; break;
    default: break;
    }
    return kind;
}

std::string describeGrid(const MazeProbe& probe)
{
    std::string lines;
    if (!probe.loaded) {
        lines = "size: not known: the loader ended the process while reading the rows\n";
    } else {
        const MazeCellCounts& n = probe.counts;
        lines = "size: " + plural(probe.rows, "row", "rows") + ", " + plural(probe.cols, "column", "columns") + "\n";
        lines += format("cells: %lld start, %lld wall, %lld empty, %lld finish, %lld unset\n", n.start, n.wall, n.empty,
                        n.finish, n.unset);
    }
    return lines;
}

// "'#' 3 times, first at line 2, column 5", with the UTF-8 character a byte
// from 0x80 up is part of there.
std::string describeUnknownByte(const MazeUnknownByte& entry)
{
    std::string line = "unknown character " + showMazeByte(entry.byte) + ": " + plural(entry.count, "time", "times") +
                       ", first at line " + std::to_string(entry.line) + ", column " + std::to_string(entry.column);
    if (entry.byte >= 0x80) {
        line += entry.character.empty() ? ", a byte of no valid UTF-8 character"
                                        : ", part of the " + std::to_string(entry.character.size()) +
                                              "-byte UTF-8 character " + entry.character;
    }
    return line + "\n";
}

std::string describeUnknown(const MazeProbe& probe)
{
    std::string lines;
    if (probe.unknown.empty()) {
        lines = probe.loaded ? "unknown characters: none\n" : "";
    } else {
        for (const MazeUnknownByte& entry : probe.unknown) lines += describeUnknownByte(entry);
    }
    return lines;
}

// Where the character past the last column stands, for an author's editor.
std::string describeIndexErrorSource(const MazeProbe& probe)
{
    const MazeIndexErrorSource& at = probe.indexErrorSource;
    std::string line;
    if (!probe.loaded && at.found) {
        line = format("index error from: line %lld, character %lld ('%c', byte %lld of the line): row %d holds only %s",
                      at.line, at.character, at.mapped, at.byte, at.row, plural(at.cols, "column", "columns").c_str());
        if (at.multiByteCount > 0) {
            // "é (2 bytes)", "é (2 bytes) and € (3 bytes)", "é (2 bytes), ü (2 bytes), € (3 bytes) and 4 more"
            const size_t shown = at.multiByteSamples.size();
            const long long more = at.multiByteCount - (long long)shown;
            std::string which;
            for (size_t k = 0; k < shown; k++) {
                const bool last = k + 1 == shown && more <= 0;
                which += (k == 0 ? ""
                          : last ? " and "
                                 : ", ") +
                         at.multiByteSamples[k] + " (" + std::to_string(at.multiByteSamples[k].size()) + " bytes)";
            }
            if (more > 0) which += format(" and %lld more", more);
            line += "; " +
                    std::string(at.multiByteCount == 1 ? "the multi-byte character " : "the multi-byte characters ") +
                    which + " earlier on the line moved it " +
                    (at.extraBytes == 1 ? std::string("one column") : plural(at.extraBytes, "column", "columns")) +
                    " right";
        }
        line += "\n";
    }
    return line;
}

std::string describeLoader(const MazeProbe& probe)
{
    std::string lines;
    if (!loaderWrote(probe)) {
        lines = "loader: wrote nothing\n";
    } else {
        appendLines("loader wrote (standard output): ", probe.loaderOut, &lines);
        appendLines("loader wrote (standard error): ", probe.loaderErr, &lines);
    }
    return lines;
}

std::string describeEntry(const MazeProbe& probe)
{
    std::string line;
    if (probe.loaded) {
        line = format("entry cell (row %d, column %d): %s\n", MAZE_ENTRY_ROW, MAZE_ENTRY_COL,
                      entryInside(probe) ? "inside the grid, " : "outside the grid");
        if (entryInside(probe)) line.insert(line.size() - 1, describeCode(probe.entryCode));
    }
    return line;
}

// "; shortest route 59 cells", beside the walk's steps, with the finish it
// leads to where that is not the one the walk reaches.
std::string describeRoute(const MazeProbe& probe)
{
    std::string text;
    if (probe.routeKnown && probe.routeCells < 0) {
        text = "; no finish can be reached";
    } else if (probe.routeKnown) {
        text = "; shortest route " + plural(probe.routeCells, "cell", "cells");
        if (probe.walkEnd != WALK_FINISH || probe.routeEndRow != probe.lastRow || probe.routeEndCol != probe.lastCol) {
            text += format(", to the finish at row %d, column %d", probe.routeEndRow, probe.routeEndCol);
        }
    }
    return text;
}

std::string describeOutcome(const MazeProbe& probe)
{
    std::string line;
    if (!probe.loaded && endedByIndexError(probe)) {
        line = "outcome: ends while loading, before the start pause, with \"" + chomp(probe.loaderErr) + "\"";
    } else if (!mazeRefusalReason(probe).empty() && !probe.walked && endedByIndexError(probe)) {
        // The loader said why it read no grid; the walk then meets the empty one.
        line = "outcome: refused by the loader (its line above); with no grid, the walk ends with the index error \"" +
               chomp(probe.walkErr) + "\" after 1 step";
    } else if (!probe.loaded) {
        line = "outcome: unknown: the checker's loading ended with " + describeEnd(probe);
    } else if (!probe.walked && endedByIndexError(probe)) {
        line = "outcome: ends with the index error \"" + chomp(probe.walkErr) + "\" after 1 step";
    } else if (!probe.walked) {
        line = "outcome: unknown: the checker's walk ended with " + describeEnd(probe);
    } else if (probe.walkEnd == WALK_FINISH) {
        line = format("outcome: reaches the finish at row %d, column %d after %s", probe.lastRow, probe.lastCol,
                      plural(probe.steps, "step", "steps").c_str()) +
               describeRoute(probe);
    } else if (probe.walkEnd == WALK_NO_MEMORY) {
        line = "outcome: unknown: the walk could not have " + probe.noMemory + " here";
    } else {
        line = "outcome: tries every path and returns after " + plural(probe.steps, "step", "steps") +
               ", without a finish" + describeRoute(probe);
    }
    return line + "\n";
}

// "about 32.4 s", with minutes, hours or days added for long runs.
std::string describeDuration(double seconds)
{
    std::string text = format("about %.1f s", seconds);
    if (seconds >= 2.0 * 86400.0) {
        text += format(", %.1f days", seconds / 86400.0);
    } else if (seconds >= 2.0 * 3600.0) {
        text += format(", %.1f hours", seconds / 3600.0);
    } else if (seconds >= 120.0) {
        text += format(", %.1f minutes", seconds / 60.0);
    }
    return text;
}

std::string describeTime(const MazeProbe& probe)
{
    const double seconds = estimateRunSeconds(probe);
    std::string line = "time: " + describeDuration(seconds);
    if (!probe.loaded) {
        line += " (no pause, no step)\n";
    } else {
        const long long steps = probe.walked ? probe.steps : 1;
        const double other = seconds - START_PAUSE_SECONDS - (double)steps * STEP_PAUSE_SECONDS;
        line += format(" (2 s pause, %s of 150 ms, %.1f s start-up, loading and drawing)\n",
                       plural(steps, "step", "steps").c_str(), other);
    }
    return line;
}

std::string describeLoopRule(const MazeProbe& probe)
{
    std::string line;
    if (!probe.walked) {
        line = "loop rule: not reached\n";
    } else if (probe.loopRuleStep < 0) {
        line = "loop rule: not needed: the walk ends by itself\n";
    } else {
        // Steps are counted from 1, the entry cell, as in the outcome.
        line = format("loop rule: ended a walk that would otherwise never end, at step %lld: that step would "
                      "have entered a cell by the same step as before on the same path, so it was refused, and "
                      "from then on so was every cell entered before\n",
                      probe.loopRuleStep + 1);
    }
    return line;
}

}  // namespace

// ---------------------------------------------------------------------------
// Public interface
// ---------------------------------------------------------------------------

std::string showMazeByte(unsigned char byte)
{
    std::string shown;
    switch (byte) {
    case '\t': shown = "'\\t'"; break;
    case '\r': shown = "'\\r'"; break;
    case '\0': shown = "'\\0'"; break;
    case '\'': shown = "'\\''"; break;
    case '\\': shown = "'\\\\'"; break;
    default:
        if (byte >= 0x20 && byte < 0x7F) {
            shown = std::string("'") + (char)byte + "'";
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", (unsigned)byte);
            shown = hex;
        }
        break;
    }
    return shown;
}

double estimateRunSeconds(const MazeProbe& probe)
{
    double seconds = START_UP_SECONDS;
    if (probe.loaded) {
        const long long steps = probe.walked ? probe.steps : 1;
        const double drawn = (double)std::min(probe.rows, WINDOW_CELLS) * (double)std::min(probe.cols, WINDOW_CELLS);
        const double picture = PICTURE_SECONDS + drawn * CELL_SECONDS + scannedCells(probe) * SCANNED_CELL_SECONDS;
        seconds += (double)probe.rows * (double)probe.cols * LOAD_CELL_SECONDS + START_PAUSE_SECONDS +
                   (double)steps * (STEP_PAUSE_SECONDS + picture);
    }
    return seconds;
}

int mazeCheckStatus(const MazeProbe& probe)
{
    int status = MAZE_CHECK_NO_FINISH;
    // NOLINTNEXTLINE(bugprone-branch-clone): the cases rank in order, and two of them are unusable
    if (!probe.failure.empty() || !probe.loaded || loaderWrote(probe)) {
        status = MAZE_CHECK_UNUSABLE;
    } else if (!probe.walked) {
        // The entry cell outside the grid; any other end is the checker's own failure.
        status = endedByIndexError(probe) ? MAZE_CHECK_NO_FINISH : MAZE_CHECK_UNUSABLE;
    } else if (probe.walkEnd == WALK_FINISH) {
        status = MAZE_CHECK_REACHES_FINISH;
    } else if (probe.walkEnd == WALK_NO_MEMORY) {
        status = MAZE_CHECK_UNUSABLE;
    }
    return status;
}

std::string formatMazeOutcome(const MazeProbe& probe)
{
    const std::string line = describeOutcome(probe);
    const std::string label = "outcome: ";
    return line.substr(label.size(), line.size() - label.size() - 1);
}

std::string formatMazeReport(const char* name, const MazeProbe& probe)
{
    std::string report = "maze file: " + escapeMazeName(name) + "\n";
    if (!probe.failure.empty()) {
        report += "checker: " + probe.failure + "\n";
    } else {
        report += describeGrid(probe);
        report += describeUnknown(probe);
        report += describeLoader(probe);
        report += describeEntry(probe);
        report += describeOutcome(probe);
        report += describeIndexErrorSource(probe);
        report += formatMazeFindings(probe);
        report += describeTime(probe);
        report += describeLoopRule(probe);
    }
    return report;
}
