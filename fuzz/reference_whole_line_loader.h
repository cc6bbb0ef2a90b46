// reference_whole_line_loader.h - the maze file loader as it was before rows
// were read a character at a time: each line read whole into an apstring
// with getline, then its characters turned into cells. Kept only as the
// reference of the loader's differential checks (the maze tests' and the
// row reader's fuzz target); nothing else may use it.
//
//     Maze maze;
//     referenceLoadFile(maze, "maze2.txt");   // as Maze maze("maze2.txt") did
//
// Limits: a line costs its whole length in memory, which is the fault the
// character-at-a-time loader mends. Its messages for refused counts are the
// old ones; the differential checks compare them only where the counts are
// accepted, and elsewhere by the kind of problem they name. Compiled
// without coverage instrumentation, like the fuzz targets' other checks.

#ifndef REFERENCE_WHOLE_LINE_LOADER_H
#define REFERENCE_WHOLE_LINE_LOADER_H

#include <iosfwd>

#include "maze.h"

// The old Maze::load, on the maze's public grid and position.
void referenceLoad(Maze& maze, std::istream& in, const char* name);

// The old file constructor's loading: "CANNOT OPEN MAZE" when the file
// cannot be opened, otherwise referenceLoad on it.
void referenceLoadFile(Maze& maze, const char* fileName);

#endif  // REFERENCE_WHOLE_LINE_LOADER_H
