// maze_report_fuzz.cpp - fuzz target: maze-check's text report and JSON
// line (maze_report.h, maze_json.h) for a file name and a maze file.
//
// An input is a file name (its first byte gives the length, 1 to 2,033; a
// NUL stands as 0x01, since no path holds one) and the maze file's bytes. The
// file is probed in this process (maze_probe_in_process.h: the loader and
// the walk as the probe's child runs them, the file scan as its parent
// does), and the report and the JSON line are written for it as maze-check
// writes them. Then:
//   - the JSON line is one line that parses with nlohmann-json, and its
//     "file" is the name wherever the name is well-formed UTF-8;
//   - every line of the text report ends in a line feed and holds no
//     control byte, and its file name reads back, unescaped, as the name:
//     the name can neither forge a line nor reach a terminal raw;
//   - every fact the text report gives agrees with the JSON's field for it:
//     size, cells, unknown characters, the loader's lines, the entry cell,
//     the outcome (its kind, text, steps and finish), the shortest route,
//     where an index error comes from, the slips an author makes (rows
//     missing, extra lines, line ends, a trailing space), the time and the
//     loop rule. Lines the checks do not know are left alone, so that new
//     findings may be added.
//   - the scan finds a mapped character past a row exactly where the plain
//     reading (maze_plain.h) does.
// Files whose load or walk ends the process (a character past a row, an
// entry cell outside the grid) cannot run in this process: one in
// 1,024 of them (picked by the input's bytes) is probed by
// probeMazeFile, in a child, and checked the same way. One in 1,024 of
// the others is probed both ways, and both probes must agree. The test
// command's replay (FUZZ_REPLAY) does both for every input.
//
// Grids the loader accepts that cost more than FUZZ_REPORT_COST cells are
// left out: the largest mazes are the tests' job.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "captured_output.h"
#include "fuzz_support.h"
#include "maze.h"
#include "maze_findings.h"
#include "maze_json.h"
#include "maze_plain.h"
#include "maze_probe.h"
#include "maze_probe_in_process.h"
#include "maze_report.h"
#include "maze_unknown.h"

namespace {

using nlohmann::json;

const long long FUZZ_REPORT_COST = 1LL << 16;
// One input in gChildShare runs in the probe's child too: 1024 in a
// campaign, every one in the test command's replay (set at start-up).
unsigned gChildShare = 1024;

int gFile = -1;
std::string gPath;

// ---------------------------------------------------------------------------
// Bytes
// ---------------------------------------------------------------------------

// The length of the well-formed UTF-8 character at text[at], or 0, by the
// Unicode standard's table of well-formed byte sequences.
size_t utf8LengthAt(const std::string& text, size_t at)
{
    const unsigned char lead = (unsigned char)text[at];
    const size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length <= 1 || at + length > text.size()) return length == 1 ? 1 : 0;
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    for (size_t k = 1; k < length; k++) {
        const unsigned char byte = (unsigned char)text[at + k];
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (byte < lo || byte > hi) return 0;
    }
    return length;
}

bool isWellFormedUtf8(const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8LengthAt(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

int hexValue(char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

// A name as the report shows it, read back: \" \\ \n \r \t and \xHH stand
// for their bytes; every other byte stands for itself, and must be
// printable ASCII or part of a well-formed UTF-8 character that is not a C1
// control. False when the shown name breaks those rules.
bool unescapeName(const std::string& shown, std::string* name)
{
    name->clear();
    for (size_t at = 0; at < shown.size();) {
        const unsigned char byte = (unsigned char)shown[at];
        if (byte == '\\') {
            if (at + 1 >= shown.size()) return false;
            const char kind = shown[at + 1];
            const char* simple = std::strchr("\"\\nrt", kind);
            if (simple != nullptr && kind != '\0') {
                *name += kind == 'n' ? '\n' : kind == 'r' ? '\r' : kind == 't' ? '\t' : kind;
                at += 2;
            } else if (kind == 'x' && at + 3 < shown.size() + 0 && hexValue(shown[at + 2]) >= 0 &&
                       hexValue(shown[at + 3]) >= 0) {
                *name += (char)(hexValue(shown[at + 2]) * 16 + hexValue(shown[at + 3]));
                at += 4;
            } else {
                return false;
            }
        } else if (byte >= 0x20 && byte < 0x7F) {
            *name += (char)byte;
            at++;
        } else {
            const size_t length = byte >= 0x80 ? utf8LengthAt(shown, at) : 0;
            const bool c1 = length == 2 && byte == 0xC2 && (unsigned char)shown[at + 1] < 0xA0;
            if (length == 0 || c1) return false;
            name->append(shown, at, length);
            at += length;
        }
    }
    return true;
}

bool startsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// The number after `label` in `text`, as in "after 12 steps"; -1 when absent.
long long numberAfter(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    return std::strtoll(text.c_str() + at + label.size(), nullptr, 10);
}

// ---------------------------------------------------------------------------
// The report against the JSON
// ---------------------------------------------------------------------------

std::vector<std::string> reportLines(const std::string& text)
{
    fuzzCheck(!text.empty() && text.back() == '\n', "the text report ends with a line feed");
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    for (const std::string& line : lines) {
        for (char ch : line) {
            const unsigned char byte = (unsigned char)ch;
            fuzzCheck(byte >= 0x20 && byte != 0x7F, "no line of the text report holds a control byte");
        }
    }
    return lines;
}

json cell(int row, int col)
{
    return json{{"row", row}, {"col", col}};
}

void checkOutcome(const std::string& text, const json& report)
{
    const std::string kind = report["outcome"]["kind"];
    if (isWellFormedUtf8(text)) {
        fuzzCheck(report["outcome"]["text"] == text, "the JSON's outcome text is the text report's");
    }
    const long long steps = numberAfter(text, " after ");
    if (startsWith(text, "reaches the finish at row ")) {
        fuzzCheck(kind == "finish", "a finish reached: the JSON's outcome kind is \"finish\"");
        const int row = (int)numberAfter(text, "at row ");
        const int col = (int)numberAfter(text, ", column ");
        fuzzCheck(report["finish"] == cell(row, col), "the JSON's finish is the text's");
        fuzzCheck(report["steps"] == steps, "a finish reached: the JSON's steps are the text's");
    } else if (startsWith(text, "tries every path and returns after ")) {
        fuzzCheck(kind == "returns", "a walk that returns: the JSON's outcome kind is \"returns\"");
        fuzzCheck(report["steps"] == steps, "a walk that returns: the JSON's steps are the text's");
        fuzzCheck(report["finish"].is_null(), "a walk that returns: the JSON has no finish");
    } else if (startsWith(text, "ends with the index error ")) {
        fuzzCheck(kind == "index_error_entry", "an entry outside the grid: the JSON's kind says so");
        fuzzCheck(report["steps"] == steps, "an entry outside the grid: the JSON's steps are the text's");
    } else if (startsWith(text, "ends while loading")) {
        fuzzCheck(kind == "index_error_loading", "a load ended by an index error: the JSON's kind says so");
    } else if (startsWith(text, "refused by the loader")) {
        fuzzCheck(kind == "refused" && report["outcome"]["reason"].is_string(),
                  "a file the loader refused: the JSON's kind says so, with the reason");
        fuzzCheck(report["steps"] == steps, "a file the loader refused: the JSON's steps are the text's");
    } else {
        fuzzCheck(startsWith(text, "unknown"), "the outcome is one the report knows");
        fuzzCheck(kind == "unknown" || kind == "no_memory", "an unknown outcome: the JSON's kind says so");
    }
    if (text.find("; no finish can be reached") != std::string::npos) {
        fuzzCheck(report["shortest_route"].is_null(), "no finish can be reached: the JSON has no shortest route");
    } else if (text.find("; shortest route ") != std::string::npos) {
        const json& route = report["shortest_route"];
        fuzzCheck(route.is_object() && route["cells"] == numberAfter(text, "; shortest route "),
                  "the JSON's shortest route has the text's cells");
        const size_t other = text.find(", to the finish at row ");
        const json finish =
            other == std::string::npos
                ? report["finish"]
                : cell((int)numberAfter(text, ", to the finish at row "),
                       (int)std::strtoll(text.c_str() + text.find(", column ", other) + 9, nullptr, 10));
        fuzzCheck(route["finish"] == finish, "the JSON's shortest route leads to the text's finish");
    } else {
        fuzzCheck(report["shortest_route"].is_null(), "no route in the text: none in the JSON");
    }
}

void checkAgainstJson(const std::vector<std::string>& lines, const json& report)
{
    size_t unknownSeen = 0;
    struct {
        bool rowsMissing = false;
        long long extraLines = -1;
        bool crlf = false;
        bool cr = false;
        long long trailingLine = -1;
    } findings;
    std::vector<std::string> loaderOut;
    std::vector<std::string> loaderErr;
    bool indexErrorLine = false;
    bool loaderLine = false;
    for (const std::string& line : lines) {
        if (startsWith(line, "size: not known")) {
            fuzzCheck(report["size"].is_null() && report["cells"].is_null(), "size not known: none in the JSON");
        } else if (startsWith(line, "size: ")) {
            fuzzCheck(report["size"]["rows"] == numberAfter(line, "size: ") &&
                          report["size"]["cols"] == numberAfter(line, ", "),
                      "the JSON's size is the text's");
        } else if (startsWith(line, "cells: ")) {
            const json& cells = report["cells"];
            fuzzCheck(cells["start"] == numberAfter(line, "cells: ") && cells["wall"] == numberAfter(line, "start, ") &&
                          cells["empty"] == numberAfter(line, "wall, ") &&
                          cells["finish"] == numberAfter(line, "empty, ") &&
                          cells["unset"] == numberAfter(line, "finish, "),
                      "the JSON's cell counts are the text's");
        } else if (line == "unknown characters: none") {
            fuzzCheck(report["unknown_characters"].empty(), "no unknown characters: none in the JSON");
        } else if (startsWith(line, "unknown character ")) {
            fuzzCheck(unknownSeen < report["unknown_characters"].size(), "every unknown character is in the JSON");
            const json& entry = report["unknown_characters"][unknownSeen++];
            const std::string shown = entry["shown"];
            fuzzCheck(startsWith(line, "unknown character " + shown + ": "), "the JSON shows the text's character");
            fuzzCheck(entry["count"] == numberAfter(line, shown + ": ") &&
                          entry["line"] == numberAfter(line, "first at line ") &&
                          entry["column"] == numberAfter(line, ", column "),
                      "an unknown character's count and first place are the text's");
        } else if (line == "loader: wrote nothing") {
            loaderLine = true;
        } else if (startsWith(line, "loader wrote (standard output): ")) {
            loaderOut.push_back(line.substr(std::strlen("loader wrote (standard output): ")));
        } else if (startsWith(line, "loader wrote (standard error): ")) {
            loaderErr.push_back(line.substr(std::strlen("loader wrote (standard error): ")));
        } else if (startsWith(line, "entry cell (row 0, column 3): ")) {
            const json& entry = report["entry"];
            const bool inside = line.find("inside the grid") != std::string::npos;
            fuzzCheck(entry["inside"] == inside, "the JSON's entry cell is inside where the text's is");
        } else if (startsWith(line, "outcome: ")) {
            checkOutcome(line.substr(std::strlen("outcome: ")), report);
        } else if (startsWith(line, "index error from: ")) {
            indexErrorLine = true;
            const json& at = report["index_error_source"];
            fuzzCheck(at.is_object() && at["line"] == numberAfter(line, ": line ") &&
                          at["character"] == numberAfter(line, ", character ") &&
                          at["byte"] == numberAfter(line, ", byte ") && at["row"] == numberAfter(line, "): row ") &&
                          at["row_columns"] == numberAfter(line, " holds only "),
                      "the JSON's index error source is the text's");
        } else if (startsWith(line, "time: about ")) {
            char shown[64];
            std::snprintf(shown, sizeof shown, "time: about %.1f s", report["time_seconds"].get<double>());
            fuzzCheck(startsWith(line, shown), "the JSON's time is the text's");
        } else if (startsWith(line, "rows missing: ")) {
            findings.rowsMissing = true;
        } else if (startsWith(line, "extra lines: ")) {
            findings.extraLines = numberAfter(line, "extra lines: ");
        } else if (startsWith(line, "line ends: CR LF")) {
            findings.crlf = true;
        } else if (startsWith(line, "line ends: CR alone")) {
            findings.cr = true;
        } else if (startsWith(line, "trailing space: line ")) {
            findings.trailingLine = numberAfter(line, "trailing space: line ");
        } else if (startsWith(line, "loop rule: ")) {
            const long long step = numberAfter(line, ", at step ");
            fuzzCheck(step < 0 ? report["loop_rule_step"].is_null() : report["loop_rule_step"] == step,
                      "the JSON's loop rule step is the text's");
        }
    }
    fuzzCheck(unknownSeen == 0 || unknownSeen == report["unknown_characters"].size(),
              "the JSON's unknown characters are the text's");
    if (loaderLine) {
        fuzzCheck(report["loader"]["stdout"].empty() && report["loader"]["stderr"].empty(),
                  "the loader wrote nothing: the JSON has no loader lines");
    } else if (!loaderOut.empty() || !loaderErr.empty()) {
        fuzzCheck(report["loader"]["stdout"].size() == loaderOut.size() &&
                      report["loader"]["stderr"].size() == loaderErr.size(),
                  "the JSON has the loader's lines the text has");
        for (size_t k = 0; k < loaderErr.size(); k++) {
            if (isWellFormedUtf8(loaderErr[k])) {
                fuzzCheck(report["loader"]["stderr"][k] == loaderErr[k], "the JSON's loader lines are the text's");
            }
        }
    }
    // The slips an author makes: a line in the text exactly where the JSON has the finding.
    const json& found = report["findings"];
    if (found.is_object()) {
        fuzzCheck(findings.rowsMissing == !found["rows_missing"].is_null(), "the JSON's missing rows are the text's");
        fuzzCheck(findings.extraLines < 0
                      ? found["extra_lines"].is_null()
                      : found["extra_lines"].is_object() && found["extra_lines"]["count"] == findings.extraLines,
                  "the JSON's extra lines are the text's");
        fuzzCheck(findings.crlf == (found["line_ends"]["crlf"].get<long long>() > 0) &&
                      findings.cr == (found["line_ends"]["cr"].get<long long>() > 0),
                  "the JSON's line ends are the text's");
        fuzzCheck(findings.trailingLine < 0
                      ? found["trailing_space"].is_null()
                      : found["trailing_space"].is_object() && found["trailing_space"]["line"] == findings.trailingLine,
                  "the JSON's trailing space is the text's");
    }
    fuzzCheck(indexErrorLine || report["index_error_source"].is_null() || !report["size"].is_null(),
              "an index error source in the JSON of a load that ended: the text has it too");
}

void checkReport(const std::string& name, const MazeProbe& probe)
{
    const std::string text = formatMazeReport(name.c_str(), probe);
    const json report = mazeReportJson(name.c_str(), probe);
    const std::string line = report.dump(-1, ' ', false, json::error_handler_t::replace);
    fuzzCheck(line.find('\n') == std::string::npos, "the JSON report is one line");
    json parsed;
    try {
        parsed = json::parse(line);
    } catch (const json::exception& error) {
        std::fprintf(stderr, "parsing the JSON line: %s\n", error.what());
        fuzzFail("the JSON line parses with nlohmann-json");
    }
    fuzzCheck(parsed.is_object() && parsed["status"] == mazeCheckStatus(probe), "the JSON's status is maze-check's");
    if (isWellFormedUtf8(name)) {
        fuzzCheck(parsed["file"] == name, "the JSON's file is the name");
    }
    const std::vector<std::string> lines = reportLines(text);
    const std::string label = "maze file: ";
    fuzzCheck(startsWith(lines[0], label), "the text report opens with the file's name");
    std::string unescaped;
    fuzzCheck(unescapeName(lines[0].substr(label.size()), &unescaped) && unescaped == name,
              "the text report's file name is escaped, and reads back as the name");
    checkAgainstJson(lines, parsed);
}

// ---------------------------------------------------------------------------
// Probes
// ---------------------------------------------------------------------------

// The maze file's bytes in the memory file, read through gPath.
void storeFile(const std::string& bytes)
{
    fuzzCheck(ftruncate(gFile, 0) == 0, "the memory file can be emptied");
    fuzzCheck(bytes.empty() || pwrite(gFile, bytes.data(), bytes.size(), 0) == (ssize_t)bytes.size(),
              "the maze file can be written to the memory file");
}

// The probe in this process, the loader's and the walk's lines caught.
MazeProbe probeInProcess(const std::string& bytes, const char* name)
{
    MazeProbe probe;
    Maze maze;
    {
        std::istringstream in(bytes);
        CapturedOutput out(1);
        CapturedOutput err(2);
        loadProbedMaze(in, name, &maze, &probe);
        probe.loaderErr = err.finish();
        probe.loaderOut = out.finish();
    }
    {
        CapturedOutput err(2);
        walkProbedMaze(maze, &probe);
        probe.walkErr = err.finish();
    }
    scanMazeFile(gPath.c_str(), &probe.unknown, &probe.indexErrorSource);
    findMazeSlips(gFile, &probe.findings);
    return probe;
}

bool sameUnknown(const std::vector<MazeUnknownByte>& a, const std::vector<MazeUnknownByte>& b)
{
    bool same = a.size() == b.size();
    for (size_t k = 0; k < a.size() && same; k++) {
        same = a[k].byte == b[k].byte && a[k].count == b[k].count && a[k].line == b[k].line &&
               a[k].column == b[k].column && a[k].character == b[k].character;
    }
    return same;
}

// The probe in this process against the probe's child, on the same file.
void compareProbes(const MazeProbe& here, const MazeProbe& child)
{
    fuzzCheck(child.failure.empty(), "the probe's child runs");
    fuzzCheck(here.loaded == child.loaded && here.rows == child.rows && here.cols == child.cols,
              "in process and in the child: the same grid");
    fuzzCheck(here.counts.start == child.counts.start && here.counts.wall == child.counts.wall &&
                  here.counts.empty == child.counts.empty && here.counts.finish == child.counts.finish &&
                  here.counts.unset == child.counts.unset && here.entryCode == child.entryCode,
              "in process and in the child: the same cell counts and entry");
    for (int code = 0; code < 4; code++) {
        fuzzCheck(here.lastRowOf[code] == child.lastRowOf[code], "in process and in the child: the same last rows");
    }
    fuzzCheck(here.walked == child.walked && here.walkEnd == child.walkEnd && here.steps == child.steps &&
                  here.loopRuleStep == child.loopRuleStep && here.lastRow == child.lastRow &&
                  here.lastCol == child.lastCol && here.loopRuleRow == child.loopRuleRow &&
                  here.loopRuleCol == child.loopRuleCol,
              "in process and in the child: the same walk");
    fuzzCheck(here.cellRecord == child.cellRecord && here.routeKnown == child.routeKnown &&
                  here.routeCells == child.routeCells && here.routeEndRow == child.routeEndRow &&
                  here.routeEndCol == child.routeEndCol,
              "in process and in the child: the same record and route");
    fuzzCheck(here.loaderOut == child.loaderOut && here.loaderErr == child.loaderErr && here.walkErr == child.walkErr,
              "in process and in the child: the same lines");
    fuzzCheck(here.exited == child.exited && here.exitStatus == child.exitStatus,
              "in process and in the child: the same ending");
    fuzzCheck(sameUnknown(here.unknown, child.unknown), "in process and in the child: the same unknown characters");
}

// The probe's child ends by exit(1) where the containers meet a bad index.
// Under libFuzzer an exit inside the target is reported as a finding of its
// own, and the child's status would be libFuzzer's: this handler, registered
// after libFuzzer's and so run before it, ends a child at once with the
// containers' status. In this process itself it does nothing.
pid_t gParent = 0;

void endChildAsExited()
{
    if (getpid() != gParent) {
        std::fflush(nullptr);
        _exit(1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    gFile = memfd_create("maze-report-fuzz", MFD_CLOEXEC);
    fuzzCheck(gFile >= 0, "a memory file for the maze file can be made");
    gPath = "/proc/self/fd/" + std::to_string(gFile);
#ifdef FUZZ_REPLAY
    gChildShare = 1;
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Registered here, not in LLVMFuzzerInitialize: libFuzzer sets up its own
    // handler after that.
    static const bool childExitHandled = (gParent = getpid(), std::atexit(endChildAsExited) == 0);
    fuzzCheck(childExitHandled, "the child's exit handler is registered");
    // Names up to 128 bytes a byte at a time, then up to 2,033 in steps of 16.
    const size_t nameLength = size == 0 ? 1 : data[0] < 128 ? 1 + data[0] : 1 + (size_t)(data[0] - 128) * 16;
    std::string name;
    for (size_t k = 1; k <= nameLength; k++) {
        const char ch = k < size ? (char)data[k] : 'm';
        name += ch == '\0' ? '\x01' : ch;
    }
    const size_t fileAt = std::min(size, nameLength + 1);
    const std::string bytes((const char*)data + fileAt, size - fileAt);
    const PlainMaze plain = readPlainMaze(bytes);
    const bool accepted = plain.sized && isMazeSizeAccepted(plain.rows, plain.cols);
    const long long cost = accepted ? (long long)plain.rows * ((long long)plain.cols + MAZE_ROW_COST) : 0;
    if (cost > FUZZ_REPORT_COST) {
        return 0;
    }
    storeFile(bytes);
    MazeIndexErrorSource source;
    std::vector<MazeUnknownByte> unknown;
    scanMazeFile(gPath.c_str(), &unknown, &source);
    fuzzCheck(source.found == (accepted && overrunsRow(plain)),
              "the scan finds a character past a row exactly where the loader meets one");
    const bool endsInLoad = source.found;
    const bool endsInWalk = !endsInLoad && !(accepted && plain.rows > MAZE_ENTRY_ROW && plain.cols > MAZE_ENTRY_COL);
    const bool inChild = fuzzHash(data, size) % gChildShare == 0;
    if (endsInLoad || endsInWalk) {
        if (inChild) {
            MazeProbe probe;
            fuzzCheck(probeMazeFile(gPath.c_str(), &probe), "the probe's child runs");
            checkReport(name, probe);
        }
    } else {
        const MazeProbe probe = probeInProcess(bytes, name.c_str());
        checkReport(name, probe);
        if (inChild) {
            MazeProbe child;
            fuzzCheck(probeMazeFile(gPath.c_str(), &child), "the probe's child runs");
            compareProbes(probeInProcess(bytes, gPath.c_str()), child);
        }
    }
    return 0;
}
