// page_tries.cpp - hands every try of the program's walk to the page, for
// its narration and its stack: the cell tried from, the direction and what
// the try met (maze_walk.h's MazeTryResult), in the order the walk makes them.
//
// Usage (from the page, after the maze file is written and before main):
//     Module.pageTry = (row, col, direction, result) => { ... };
//     Module.ccall('pageWatchTries', null, [], []);
//     Module.callMain([]);
//
// direction is a MoveDirection (0 up, 1 down, 2 right, 3 left) and result a
// MazeTryResult (0 outside, 1 back, 2 wall, 3 start, 4 unset, 5 refused,
// 6 closed, 7 open). The tries of a step come after the step's report
// (Module.pageStep) and before the next one's. Limits: the web build only.

#include <emscripten.h>

#include "maze_walk.h"

extern "C" {
// Module.pageTry(row, col, direction, result), in page_tries.js.
void pageReportTry(int row, int col, int direction, int result);
}

namespace {

void watchTry(int row, int col, MoveDirection direction, MazeTryResult result)
{
    pageReportTry(row, col, (int)direction, (int)result);
}

}  // namespace

// Has every later walk of this instance report its tries to Module.pageTry.
extern "C" EMSCRIPTEN_KEEPALIVE void pageWatchTries()
{
    gMazeTryWatcher = watchTry;
}
