// maze_report.h - what maze-check says about a probed maze file: the report,
// the predicted running time and the exit status.
//
// Usage:
//     MazeProbe probe;
//     if (probeMazeFile(path, &probe)) {
//         fputs(formatMazeReport(path, probe).c_str(), stdout);
//         return mazeCheckStatus(probe);
//     }
//
// The report, one fact a line:
//     maze file: maze2.txt
//     size: 30 rows, 30 columns
//     cells: 1 start, 512 wall, 386 empty, 1 finish, 0 unset
//     unknown characters: none
//     loader: wrote nothing
//     entry cell (row 0, column 3): inside the grid, a start cell
//     outcome: reaches the finish at row 29, column 23 after 201 steps; shortest route 59 cells
//     time: about 32.4 s (2 s pause, 201 steps of 150 ms, 0.2 s start-up, loading and drawing)
//     loop rule: not needed: the walk ends by itself
//
// Characters that set no cell take one line each in place of "none"
// ("unknown character '#': 3 times, first at line 2, column 5"); a load
// ended by a character past the last column gets a line after the outcome
// saying where it stands ("index error from: line 4, character 6 ..."), and
// the slips of maze_findings.h follow it ("rows missing: the file ends after
// row 2 of 4: rows 3 and 4 are unset").
//
// Limits: the time is an estimate from fixed costs measured on a desktop
// machine with SDL's dummy video driver; a real display adds its own cost to
// each picture. A matrix index error then waits for a key at a terminal,
// which no estimate can include.

#ifndef MAZE_REPORT_H
#define MAZE_REPORT_H

#include <string>

#include "maze_probe.h"
#include "maze_utf8.h"

// Exit statuses of maze-check.
const int MAZE_CHECK_REACHES_FINISH = 0;
const int MAZE_CHECK_NO_FINISH = 1;
const int MAZE_CHECK_UNUSABLE = 2;

// The report for the maze file `name` (as the user gave it, shown escaped
// by escapeMazeName), one line per fact, each ending in a line feed.
std::string formatMazeReport(const char* name, const MazeProbe& probe);

// MAZE_CHECK_REACHES_FINISH when the program's walk would reach a finish,
// MAZE_CHECK_NO_FINISH when it would not (it returns, or the entry cell lies
// outside the grid), MAZE_CHECK_UNUSABLE when the file cannot be used: it
// cannot be opened, the loader refused it or ended the process while reading
// it, or the probe itself could not finish.
int mazeCheckStatus(const MazeProbe& probe);

// The seconds the program would run on this maze: the 2 s start pause, 150 ms
// a step and an estimate of start-up, loading and drawing (the cells that
// show, and the pass each picture makes over the grid from its last row up
// to the last cell of every kind); start-up alone when the loader ends the
// process.
double estimateRunSeconds(const MazeProbe& probe);

// The report's outcome line without "outcome: " and its line end.
std::string formatMazeOutcome(const MazeProbe& probe);

// A byte as the report shows it: printable ones quoted ('#'), '\t', '\r',
// '\0', '\'' and '\\' as escapes; other control bytes and those from 0x80
// up in hex (0x01, 0xC3).
std::string showMazeByte(unsigned char byte);

#endif  // MAZE_REPORT_H
