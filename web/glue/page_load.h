// page_load.h - forced into the web build's compile of the maze loader
// (maze/maze.cpp) after page_hooks.h: every grid row the loader reads goes
// through pageReadRowCells, which reads it exactly as readRowCells does and,
// when the page has asked for it, gives the browser its turn between rows,
// so that reading a 16.8 MB maze holds the page up for a few milliseconds at
// a time instead of half a second. What the loader reads, writes and prints
// is unchanged; only when it runs is.
//
// Usage (program.js does this before main of a run):
//     Module.ccall('pageYieldWhileLoading', null, ['number'], [cells]);
//
// Limits: the web build only; a single row is read without a break, however
// long; a load inside a synchronous call (the prediction's probe) must leave
// it off, since nothing can wait there.

#ifndef PAGE_LOAD_H
#define PAGE_LOAD_H

#include <iosfwd>

#include "apvector.h"

// readRowCells(in, row), then a turn for the browser once about `cells`
// cells (set by pageYieldWhileLoading, 0 never) were read since the last one.
int pageReadRowCells(std::istream& in, apvector<int>& row);

#define readRowCells(in, row) pageReadRowCells(in, row)

#endif  // PAGE_LOAD_H
