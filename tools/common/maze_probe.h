// maze_probe.h - runs the maze program's own loader and walk on a maze file
// in a child process, with no window and no pauses, and reports what they
// did.
//
// The loader and the walk end the process by design in some cases: a mapped
// character past the last column (the grid's index error while loading) and
// an entry cell outside the grid (the same error at the walk's first step).
// A child process lets them do exactly that: its standard output and error
// are read back, so every line they write arrives as the program would write
// it, and the probe learns how far the child got from the records it sends
// after the load and after the walk.
//
// Usage:
//     MazeProbe probe;
//     if (!probeMazeFile("maze2.txt", &probe)) { puts(probe.failure.c_str()); }
//     else if (probe.walked && probe.walkEnd == WALK_FINISH) { ... probe.steps ... }
//
// The walk is the program's (walkMaze, maze_walk.h) with a step function
// that counts the steps and reads each cell through the checked grid, as the
// program's step does; it starts where the program starts it: row 0,
// column 3, entered by a step down.
//
// Besides what the loader and the walk did, the probe brings back a record
// of every cell (its code, whether the walk entered it, whether it lies on
// the walk's final path), taken by the walk's own step function in the
// child; the shortest route from the entry to the nearest finish over that
// record (maze_route.h); and, read from the file itself, the characters that
// set no cell and where a character past the last column stands
// (maze_unknown.h).
//
// Limits: POSIX (fork, pipes, poll). The child's standard input is
// /dev/null, so the key wait after a matrix index error returns at once.
// Memory and time are the loader's and the walk's own: a 4096 by 4096 maze
// takes a few hundred megabytes and some seconds.

#ifndef MAZE_PROBE_H
#define MAZE_PROBE_H

#include <string>
#include <vector>

#include "maze_findings.h"
#include "maze_walk.h"

// How many grid cells hold each code after loading.
struct MazeCellCounts {
    long long start = 0;
    long long wall = 0;
    long long empty = 0;
    long long finish = 0;
    long long unset = 0;
};

// One byte value of the row lines that set no cell (an unmapped character).
struct MazeUnknownByte {
    unsigned char byte = 0;
    long long count = 0;    // how often it stands in the row lines the loader reads
    long long line = 0;     // its first place: line of the file, 1-based
    long long column = 0;   // character on that line, 1-based; a UTF-8 character counts once
    std::string character;  // a byte 0x80 and up: the UTF-8 character it is part of there, or empty
};

// Where the mapped character past the last column that ends a load stands.
struct MazeIndexErrorSource {
    bool found = false;
    long long line = 0;       // line of the file, 1-based
    long long character = 0;  // character on the line, 1-based (as an editor counts)
    long long byte = 0;       // byte on the line, 1-based: the column index the loader uses, plus one
    char mapped = ' ';        // the mapped character
    int row = 0;              // the grid row the line fills, 0-based
    int cols = 0;             // the columns that row holds
    // The multi-byte characters before it on the line: how many, the bytes
    // they add beyond one a character, and the first few of them.
    long long multiByteCount = 0;
    long long extraBytes = 0;
    std::vector<std::string> multiByteSamples;
};

// The cell record's bytes: the code, then what the walk did there.
const unsigned char MAZE_CELL_CODE_BITS = 0x07;  // CELL_START..CELL_FINISH, or MAZE_CELL_UNSET_CODE
const unsigned char MAZE_CELL_UNSET_CODE = 4;
const unsigned char MAZE_CELL_ENTERED = 0x08;   // the walk entered it at some step
const unsigned char MAZE_CELL_ON_PATH = 0x10;   // on the path from the entry to the walk's last cell
const unsigned char MAZE_CELL_ON_ROUTE = 0x20;  // on the shortest route (maze_route.h)

struct MazeProbe {
    // The loader.
    std::string loaderOut;  // what it wrote on standard output
    std::string loaderErr;  // what it wrote on standard error
    bool loaded = false;    // false: the process ended while loading
    int rows = 0;
    int cols = 0;
    MazeCellCounts counts;
    int entryCode = CELL_UNSET;  // the entry cell's code, when inside the grid
    // The last row holding each code, CELL_START to CELL_FINISH; -1 where
    // none does. Each picture looks for these rows from the end of the grid.
    int lastRowOf[4] = {-1, -1, -1, -1};

    // The walk from row 0, column 3, when loaded.
    bool walked = false;  // false: the process ended during the walk
    MazeWalkEnd walkEnd = WALK_EXHAUSTED;
    long long steps = 0;          // cells entered, the entry included
    long long loopRuleStep = -1;  // walkMaze's loopRuleStep
    int lastRow = 0;              // the cell of the last step
    int lastCol = 0;
    std::string walkErr;   // what the walk's reads wrote on standard error
    std::string noMemory;  // WALK_NO_MEMORY: "<n> bytes for <what>"
    // The cell of the last step taken before the loop rule switched on (the
    // step loopRuleStep - 1); -1 when the rule never did.
    int loopRuleRow = -1;
    int loopRuleCol = -1;

    // Per cell, row by row: a code and MAZE_CELL_* flags. Empty when the walk
    // did not end normally or the child had no memory for it.
    std::vector<unsigned char> cellRecord;

    // The shortest route from the entry to the nearest finish, in cells, the
    // entry and the finish included; -1 when no finish can be reached.
    // routeKnown is false when no cell record came back.
    bool routeKnown = false;
    long long routeCells = -1;
    int routeEndRow = -1;
    int routeEndCol = -1;
    long long routeVisited = 0;  // cells the route's breadth-first search took from its queue

    // Read from the file: the characters that set no cell, in the order of
    // their first place, and where a mapped character past the last column
    // stands when one ends the load.
    std::vector<MazeUnknownByte> unknown;
    MazeIndexErrorSource indexErrorSource;
    // Read from the file too: rows missing, lines after the last row, line
    // ends and a trailing space (maze_findings.h).
    MazeFindings findings;

    // The child itself.
    bool exited = false;  // ended by exit(); otherwise by a signal
    int exitStatus = 0;   // when exited
    int signal = 0;       // otherwise
    std::string failure;  // probeMazeFile() false: why the child could not run
};

// The entry cell the program walks from.
const int MAZE_ENTRY_ROW = 0;
const int MAZE_ENTRY_COL = 3;

// Loads `path` with the program's loader and walks it in a child process;
// fills *probe. False, with probe->failure set, only when no child could be
// run or its results could not be read (pipes, fork); every end of the
// loader and the walk, including the process ending in them, is a result.
// `path` is opened as the program opens "maze2.txt": relative to the working
// directory.
bool probeMazeFile(const char* path, MazeProbe* probe);

// The same for a maze file already open as `fd` (maze_input.h): the child
// loads it and the file scan reads it from its first byte through that
// descriptor, so both see the same file; `name` stands for the file in the
// loader's lines. The descriptor is left open.
bool probeMazeDescriptor(int fd, const char* name, MazeProbe* probe);

#endif  // MAZE_PROBE_H
