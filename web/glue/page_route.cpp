// page_route.cpp - maze-check's shortest route and its breadth-first search,
// for the page's route and its step-by-step comparison with the walk: the
// route code of tools/common run on the loaded grid, every cell it reaches
// and takes handed to the page, then the route's cells.
//
// Usage (from the page, in an instance of its own):
//     Module.pageRoute = { reached(cell), taken(cell), onRoute(cell), done(cells, endRow, endCol, visited) };
//     Module.ccall('pageShortestRoute', null, ['number', 'number', 'number', 'number'], [rows, cols, codes, watch]);
//
// codes: rows * cols cell codes, row first, -1 for a cell the file did not
// set (as the probe hands them over), in the instance's heap; cells are
// row * cols + column. reached and taken are called only when `watch` is
// nonzero. done's cells is the route's length (-1 no finish reachable, -2
// no memory).
// Limits: the web build only; 2 bytes a cell and the search's own memory.

#include <emscripten.h>

#include <vector>

#include "maze.h"
#include "maze_probe.h"
#include "maze_route.h"

extern "C" {
// Module.pageRoute.reached / taken / onRoute(cell) and done(...), in page_route.js.
void pageRouteReached(unsigned cell);
void pageRouteTaken(unsigned cell);
void pageRouteCell(unsigned cell);
void pageRouteDone(double cells, int endRow, int endCol, double visited);
}

namespace {

void reached(unsigned cell, void* context)
{
    (void)context;
    pageRouteReached(cell);
}

void taken(unsigned cell, void* context)
{
    (void)context;
    pageRouteTaken(cell);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void pageShortestRoute(int rows, int cols, const signed char* codes, int watch)
{
    const size_t count = rows > 0 && cols > 0 ? (size_t)rows * (size_t)cols : 0;
    MazeRoute route;
    if (count > 0) {
        // As the probe's record (page_predict.cpp): a code a cell.
        std::vector<unsigned char> record(count, MAZE_CELL_UNSET_CODE);
        for (size_t k = 0; k < count; k++) {
            if (codes[k] >= CELL_START && codes[k] <= CELL_FINISH) record[k] = (unsigned char)codes[k];
        }
        MazeRouteWatcher watcher;
        watcher.reached = reached;
        watcher.taken = taken;
        route = findShortestRoute(rows, cols, &record, watch != 0 ? &watcher : nullptr);
        for (size_t k = 0; k < count && route.cells > 0; k++) {
            if ((record[k] & MAZE_CELL_ON_ROUTE) != 0) pageRouteCell((unsigned)k);
        }
    }
    pageRouteDone((double)route.cells, route.endRow, route.endCol, (double)route.visited);
}
