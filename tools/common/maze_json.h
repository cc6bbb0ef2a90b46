// maze_json.h - maze-check's report as one JSON object, for other programs.
//
// Usage:
//     nlohmann::json report = mazeReportJson("maze2.txt", probe);
//     puts(report.dump().c_str());   // one line
//
// The object holds the facts of the text report (maze_report.h), as
// numbers where the text has numbers:
//     {"file": "maze2.txt", "status": 0,
//      "size": {"rows": 30, "cols": 30},               null when not known
//      "cells": {"start": 1, "wall": 490, "empty": 408, "finish": 1, "unset": 0},
//      "unknown_characters": [{"byte": 35, "shown": "'#'", "count": 3, "line": 2,
//                              "column": 5, "utf8_character": null}],
//      "loader": {"stdout": [], "stderr": []},         the lines it wrote
//      "entry": {"row": 0, "col": 3, "inside": true, "code": "start"},
//      "outcome": {"kind": "finish", "text": "reaches the finish at ..."},
//      "steps": 201, "finish": {"row": 29, "col": 23}, null unless reached
//      "loop_rule_step": null,                         or the step, as in the text
//      "time_seconds": 32.4,
//      "shortest_route": {"cells": 158, "finish": {"row": 29, "col": 23}, "visited": 222},
//      "index_error_source": null}                     or where the character stands
// The outcome's kind is one of "finish", "returns", "index_error_loading",
// "index_error_entry", "no_memory" and "unknown"; its text is the text
// report's outcome line without "outcome: ". "shortest_route" is null where
// no finish can be reached or no record came back.
//
// Limits: the loader's lines are quoted as the loader wrote them; bytes
// that are not UTF-8 are replaced (U+FFFD) as JSON needs text.

#ifndef MAZE_JSON_H
#define MAZE_JSON_H

#include <nlohmann/json.hpp>

#include "maze_probe.h"

// The report of the maze file `name` (as the user gave it) as JSON.
nlohmann::json mazeReportJson(const char* name, const MazeProbe& probe);

#endif  // MAZE_JSON_H
