// page_walk.cpp - hands every step of the program's walk to the page, for
// the whole-maze view: the cell, the step that entered it, its depth on the
// path and whether the loop rule was on; and the step the loop rule refused
// when it switched on.
//
// Usage (from the page, after the maze file is written and before main):
//     Module.pageStep = (row, col, arrival, code, number, depth, loopRuleOn) => { ... };
//     Module.pageLoopRule = (row, col, number) => { ... };  // the refused step
//     Module.ccall('pageWatchWalk', null, [], []);
//     Module.callMain([]);
//
// The step is reported when the walk has entered the cell and before the
// program draws it. Limits: the web build only.

#include <emscripten.h>

#include "maze_walk.h"
#include "page_library.h"

namespace {

void watchLoopRule(int row, int col, long long number)
{
    pageReportLoopRule(row, col, (double)number);
}

void watchStep(const MazeStep& step, size_t depth)
{
    pageReportStep(step.row, step.col, (int)step.arrival, step.code, (double)step.number, (double)depth,
                   step.loopRuleOn ? 1 : 0);
}

}  // namespace

// Has every later walk of this instance report its steps to Module.pageStep.
extern "C" EMSCRIPTEN_KEEPALIVE void pageWatchWalk()
{
    gMazeWalkWatcher = watchStep;
    gMazeLoopRuleWatcher = watchLoopRule;
}
