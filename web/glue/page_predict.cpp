// page_predict.cpp - the page's maze-check: the program's own loader and
// walk run in a page instance of the program that draws nothing, and
// maze-check's own report, estimate and verdict on what they did.
//
// Usage (from the page, in an instance of its own; the maze file written to
// the working folder under the user's name first):
//     Module.pageProbe = { phase(name), loaded(...), walked(...) };  // records, below
//     Module.ccall('pageProbe', null, ['string'], [name]);   // may end the instance (exit)
//     Module.ccall('pageReport', 'string', [...], [...]);    // in the same or a fresh instance
//
// The loader and the walk end the process in some cases by design (a mapped
// character past the last column, an entry cell outside the grid); on the
// desktop maze-check lets a child process end, here the instance ends. So
// pageProbe sends what it learns to the page as it goes: the phase it is in
// (what the streams write belongs to that phase), the load's record and the
// walk's record. pageReport then turns those records back into maze-check's
// MazeProbe, in an instance that is still alive, and formats it.
//
// Limits: the web build only; memory and time are the loader's and the
// walk's own.

#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "maze.h"
#include "maze_findings.h"
#include "maze_probe.h"
#include "maze_report.h"
#include "maze_route.h"
#include "maze_unknown.h"
#include "maze_walk.h"
#include "page_library.h"

namespace {

// ---------------------------------------------------------------------------
// The load and the walk, as maze-check's child runs them
// ---------------------------------------------------------------------------

struct LastStep {
    int row = 0;
    int col = 0;
};

// As the program's step reads it: an entry cell outside the grid ends the
// instance with the grid's own error line.
bool countStep(Maze& maze, const MazeStep& step, void* context)
{
    LastStep* last = static_cast<LastStep*>(context);
    last->row = step.row;
    last->col = step.col;
    (void)maze.cell(step.row, step.col);
    return true;
}

void flushStreams()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
}

// Counts the cells of each code and notes the last row of each, as the
// desktop probe does, and copies the codes for the page's view (-1 for any
// code but the four).
void sendLoadRecord(Maze& maze)
{
    const int rows = maze.numRows();
    const int cols = maze.numCols();
    MazeCellCounts counts;
    int lastRowOf[4] = {-1, -1, -1, -1};
    std::string codes((size_t)rows * (size_t)cols, '\xff');
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < cols; c++) {
            const int code = maze.cell(r, c);
            if (code >= CELL_START && code <= CELL_FINISH) {
                lastRowOf[code] = r;
                codes[(size_t)r * (size_t)cols + (size_t)c] = (char)code;
            }
            switch (code) {
            case CELL_START: counts.start++; break;
            case CELL_WALL: counts.wall++; break;
            case CELL_EMPTY: counts.empty++; break;
            case CELL_FINISH: counts.finish++; break;
            default: counts.unset++; break;
            }
        }
    }
    int entryCode = CELL_UNSET;
    if (MAZE_ENTRY_ROW < rows && MAZE_ENTRY_COL < cols) entryCode = maze.cell(MAZE_ENTRY_ROW, MAZE_ENTRY_COL);
    pageProbeLoaded(rows, cols, (double)counts.start, (double)counts.wall, (double)counts.empty, (double)counts.finish,
                    (double)counts.unset, entryCode, lastRowOf[0], lastRowOf[1], lastRowOf[2], lastRowOf[3],
                    reinterpret_cast<const signed char*>(codes.data()));
}

// The shortest route, as maze-check finds it, over the loaded codes the
// page kept (`codes`: rows * cols, -1 for any code but the four).
void addShortestRoute(const signed char* codes, MazeProbe* probe)
{
    const size_t cells = (size_t)probe->rows * (size_t)probe->cols;
    std::vector<unsigned char> record(cells, MAZE_CELL_UNSET_CODE);
    for (size_t k = 0; k < cells; k++) {
        if (codes[k] >= CELL_START && codes[k] <= CELL_FINISH) record[k] = (unsigned char)codes[k];
    }
    const MazeRoute route = findShortestRoute(probe->rows, probe->cols, &record);
    probe->routeKnown = route.cells != -2;
    probe->routeCells = route.cells;
    probe->routeEndRow = route.endRow;
    probe->routeEndCol = route.endCol;
    probe->routeVisited = route.visited;
}

}  // namespace

// Loads the maze file `name` (relative to the working folder) with the
// program's loader and walks it from row 0, column 3 with the program's
// walk, sending the phases and records to Module.pageProbe. The instance may
// end inside (exit), as the program would.
extern "C" EMSCRIPTEN_KEEPALIVE void pageProbe(const char* name)
{
    pageProbePhase("load");
    Maze maze(name);
    flushStreams();
    sendLoadRecord(maze);
    pageProbePhase("walk");
    LastStep last;
    const MazeWalkResult result = walkMaze(maze, MAZE_ENTRY_ROW, MAZE_ENTRY_COL, MOVE_DOWN, countStep, &last);
    flushStreams();
    pageProbePhase("done");
    pageProbeWalked((int)result.end, (double)result.steps, (double)result.loopRuleStep, last.row, last.col,
                    (double)result.missingBytes, result.missingWhat != nullptr ? result.missingWhat : "");
}

// maze-check's report on the records pageProbe sent, followed by one line
// "summary: <exit status> <estimated seconds> <seconds of pauses>" for the
// page. `loaded` and `walked` say which records arrived; `exitStatus` is the
// instance's, or 0 when pageProbe returned; `codes` is the load record's
// (rows * cols). The maze file `name` must be in this instance's working
// folder too: its unknown characters and the place of an index error are
// read from it, as maze-check reads them.
extern "C" EMSCRIPTEN_KEEPALIVE const char*
pageReport(const char* name, int loaded, int rows, int cols, double start, double wall, double empty, double finish,
           double unset, int entryCode, int last0, int last1, int last2, int last3, int walked, int walkEnd,
           double steps, double loopRuleStep, int lastRow, int lastCol, int exitStatus, const char* loaderOut,
           const char* loaderErr, const char* walkErr, const char* noMemory, const signed char* codes)
{
    static std::string report;
    MazeProbe probe;
    probe.loaderOut = loaderOut;
    probe.loaderErr = loaderErr;
    probe.loaded = loaded != 0;
    probe.rows = rows;
    probe.cols = cols;
    probe.counts.start = (long long)start;
    probe.counts.wall = (long long)wall;
    probe.counts.empty = (long long)empty;
    probe.counts.finish = (long long)finish;
    probe.counts.unset = (long long)unset;
    probe.entryCode = entryCode;
    probe.lastRowOf[0] = last0;
    probe.lastRowOf[1] = last1;
    probe.lastRowOf[2] = last2;
    probe.lastRowOf[3] = last3;
    probe.walked = walked != 0;
    probe.walkEnd = (MazeWalkEnd)walkEnd;
    probe.steps = (long long)steps;
    probe.loopRuleStep = (long long)loopRuleStep;
    probe.lastRow = lastRow;
    probe.lastCol = lastCol;
    probe.walkErr = walkErr;
    probe.noMemory = noMemory;
    probe.exited = true;
    probe.exitStatus = exitStatus;
    scanMazeFile(name, &probe.unknown, &probe.indexErrorSource);
    const int fd = open(name, O_RDONLY);
    if (fd >= 0) {
        findMazeSlips(fd, &probe.findings);
        close(fd);
    }
    if (probe.loaded && probe.walked) addShortestRoute(codes, &probe);
    const double seconds = estimateRunSeconds(probe);
    const double pauses =
        probe.loaded ? 2.0 + (double)(probe.walked ? probe.steps : 1) * MAZE_STEP_DELAY / 1000.0 : 0.0;
    char summary[128];
    std::snprintf(summary, sizeof summary, "summary: %d %.6f %.6f\n", mazeCheckStatus(probe), seconds, pauses);
    report = formatMazeReport(name, probe) + summary;
    return report.c_str();
}
