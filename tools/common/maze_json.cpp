// maze_json.cpp - the fields of maze-check's JSON report.

#include "maze_json.h"

#include <string>

#include "maze_report.h"

namespace {

using nlohmann::json;

// Turns one MazeProbe into a JSON object that other programs can read. mazeReportJson writes the
// name and status first and stops early when the probe carries a failure text; otherwise it fills
// the remaining keys, partly through the helpers before it. The helpers only read the probe and
// share no state. Most values that do not apply are written as null instead of being left out, so
// the set of keys stays the same from one full report to the next. An exit with status 1 is read
// as an index error, and how far the probe got tells which kind.
bool endedByIndexError(const MazeProbe& probe)
{
    return probe.exited && probe.exitStatus == 1;
}

// Follows the run in order, and the first stage not reached decides: status 1 before loading gives
// "index_error_loading", the same status after loading but before a walk gives
// "index_error_entry". The refusal is tested first because such a probe is loaded too and would
// otherwise fall into a later case. A walk that ended in neither the finish nor a lack of memory
// gives "returns".
const char* outcomeKind(const MazeProbe& probe)
{
    const char* kind = "unknown";
    if (probe.loaded && !mazeRefusalReason(probe).empty()) {
        kind = "refused";
    } else if (!probe.loaded) {
        kind = endedByIndexError(probe) ? "index_error_loading" : "unknown";
    } else if (!probe.walked) {
        kind = endedByIndexError(probe) ? "index_error_entry" : "unknown";
    } else if (probe.walkEnd == WALK_FINISH) {
        kind = "finish";
    } else if (probe.walkEnd == WALK_NO_MEMORY) {
        kind = "no_memory";
    } else {
        kind = "returns";
    }
    return kind;
}

// A code outside the four cases still gets a name, "unset", so the result is never null.
const char* codeName(int code)
{
    const char* name = "unset";
    switch (code) {
    case CELL_START: name = "start"; break;
    case CELL_WALL: name = "wall"; break;
    case CELL_EMPTY: name = "empty"; break;
    case CELL_FINISH: name = "finish"; break;
    default: break;
    }
    return name;
}

json cellAt(int row, int col)
{
    return json{{"row", row}, {"col", col}};
}

// The lines of a text, without their line ends.
json lines(const std::string& text)
{
    // An explicit array, so that an empty text gives [] and not null.
    json list = json::array();
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a line end still counts: "a\n\nb" gives "a", "" and "b". "a\n" gives
        // only "a", because at then equals the size and the loop stops.
        if (end == std::string::npos) end = text.size();
        list.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return list;
}

json unknownCharacters(const MazeProbe& probe)
{
    json list = json::array();
    for (const MazeUnknownByte& entry : probe.unknown) {
        list.push_back({{"byte", entry.byte},
                        {"shown", showMazeByte(entry.byte)},
                        {"count", entry.count},
                        {"line", entry.line},
                        {"column", entry.column},
                        {"utf8_character", entry.character.empty() ? json(nullptr) : json(entry.character)}});
    }
    return list;
}

json indexErrorSource(const MazeProbe& probe)
{
    const MazeIndexErrorSource& at = probe.indexErrorSource;
    // Stays null for a maze that loaded, even if a position was found.
    json source = nullptr;
    if (!probe.loaded && at.found) {
        source = {{"line", at.line},
                  {"character", at.character},
                  {"byte", at.byte},
                  {"shown", showMazeByte((unsigned char)at.mapped)},
                  {"row", at.row},
                  {"row_columns", at.cols},
                  {"multi_byte_characters_before", at.multiByteCount},
                  {"columns_moved", at.extraBytes}};
    }
    return source;
}

json entryCell(const MazeProbe& probe)
{
    json cell = nullptr;
    if (probe.loaded) {
        // Rows and columns count from 0, so a maze of 3 columns has no column 3: inside is then
        // false, and the code is null instead of an entryCode that belongs to no cell.
        const bool inside = MAZE_ENTRY_ROW < probe.rows && MAZE_ENTRY_COL < probe.cols;
        cell = {{"row", MAZE_ENTRY_ROW},
                {"col", MAZE_ENTRY_COL},
                {"inside", inside},
                {"code", inside ? json(codeName(probe.entryCode)) : json(nullptr)}};
    }
    return cell;
}

json route(const MazeProbe& probe)
{
    json shortest = nullptr;
    // Two conditions, since a known result of 0 cells means there is no route to describe.
    if (probe.routeKnown && probe.routeCells > 0) {
        shortest = {{"cells", probe.routeCells},
                    {"finish", cellAt(probe.routeEndRow, probe.routeEndCol)},
                    {"visited", probe.routeVisited}};
    }
    return shortest;
}

// What an author most often gets wrong, each null when it is not there.
json findings(const MazeProbe& probe)
{
    const MazeFindings& f = probe.findings;
    json found;
    // The counts are used only after a scan. With 30 rows declared and 28 read this gives rows 30
    // and rows_in_file 28; with 30 or more read it is null.
    found["rows_missing"] =
        f.scanned && f.rowsRead < f.rows ? json{{"rows", f.rows}, {"rows_in_file", f.rowsRead}} : json(nullptr);
    found["extra_lines"] =
        f.scanned && f.extraLines > 0 ? json{{"count", f.extraLines}, {"first_line", f.firstExtraLine}} : json(nullptr);
    // Always an object, unlike the other findings; only the first-line numbers inside it turn
    // null, each when its own count is 0.
    found["line_ends"] = {{"kind", mazeLineEndKind(f)},
                          {"lf", f.lf},
                          {"crlf", f.crlf},
                          {"cr", f.cr},
                          {"first_crlf_line", f.crlf > 0 ? json(f.firstCrlfLine) : json(nullptr)},
                          {"first_cr_line", f.cr > 0 ? json(f.firstCrLine) : json(nullptr)}};
    found["trailing_space"] = f.trailingSpace ? json{{"line", f.trailingLine},
                                                     {"spaces", f.trailingSpaces},
                                                     {"row", f.trailingRow},
                                                     {"row_columns", f.trailingCols}}
                                              : json(nullptr);
    return found;
}

}  // namespace

json mazeReportJson(const char* name, const MazeProbe& probe)
{
    // The library keeps an object's keys sorted, so the order of the assignments below does not
    // show in the output.
    json report;
    report["file"] = name;
    report["status"] = mazeCheckStatus(probe);
    // A failed check has only file, status and checker_failure, so a reader must look for the last
    // one before relying on any other key.
    if (!probe.failure.empty()) {
        report["checker_failure"] = probe.failure;
        return report;
    }
    const MazeCellCounts& n = probe.counts;
    report["size"] = probe.loaded ? json{{"rows", probe.rows}, {"cols", probe.cols}} : json(nullptr);
    report["cells"] =
        probe.loaded
            ? json{{"start", n.start}, {"wall", n.wall}, {"empty", n.empty}, {"finish", n.finish}, {"unset", n.unset}}
            : json(nullptr);
    report["unknown_characters"] = unknownCharacters(probe);
    report["loader"] = {{"stdout", lines(probe.loaderOut)}, {"stderr", lines(probe.loaderErr)}};
    report["entry"] = entryCell(probe);
    const std::string refusal = mazeRefusalReason(probe);
    report["outcome"] = {{"kind", outcomeKind(probe)},
                         {"text", formatMazeOutcome(probe)},
                         {"reason", refusal.empty() ? json(nullptr) : json(refusal)}};
    // A maze that loaded but was not walked counts as 1 step, one that did not load as 0.
    report["steps"] = probe.walked ? probe.steps : probe.loaded ? 1 : 0;
    // The last cell of a walk is reported as the finish only when the walk ended there by reaching
    // it.
    const bool reached = probe.walked && probe.walkEnd == WALK_FINISH;
    report["finish"] = reached ? cellAt(probe.lastRow, probe.lastCol) : json(nullptr);
    // Counted from 1, the entry, as the text report's loop rule line.
    report["loop_rule_step"] = probe.walked && probe.loopRuleStep >= 0 ? json(probe.loopRuleStep + 1) : json(nullptr);
    report["time_seconds"] = estimateRunSeconds(probe);
    report["shortest_route"] = route(probe);
    report["index_error_source"] = indexErrorSource(probe);
    report["findings"] = findings(probe);
    return report;
}
