// maze_route.h - the shortest route from the walk's entry to the nearest
// finish, over the cells the walk may enter.
//
// Usage:
//     MazeRoute route = findShortestRoute(rows, cols, &probe.cellRecord);
//     if (route.cells > 0) { ... route.endRow, route.endCol ... }
//
// The cells are the walk's: a step stays inside the grid and enters only
// empty and finish cells (never a start, a wall or an unset cell); the
// entry cell, row 0 column 3, counts whatever it holds. The search is
// breadth-first, neighbours in the walk's order (up, down, left, right), so
// of several nearest finishes the one it meets first wins. The route is
// counted in cells, the entry and the finish included, as the walk's steps
// are: a finish entry cell is a route of 1.
//
// Limits: memory is the record's own plus 4 bytes a reachable cell for the
// search's queue and 1 a cell for its way back, taken without throwing; no
// memory gives a route of -2.

#ifndef MAZE_ROUTE_H
#define MAZE_ROUTE_H

#include <vector>

struct MazeRoute {
    long long cells = -1;  // -1: no finish reachable; -2: no memory for the search
    int endRow = -1;
    int endCol = -1;
    long long visited = 0;  // cells the search took from its queue, the finish it stops at included
};

// Watches the search, for a page that shows it step by step: reached(cell)
// when a cell joins the queue (the entry first), taken(cell) when the search
// takes it from the queue to look at its neighbours; cells are row * cols +
// column. Either may be null.
struct MazeRouteWatcher {
    void (*reached)(unsigned cell, void* context) = nullptr;
    void (*taken)(unsigned cell, void* context) = nullptr;
    void* context = nullptr;
};

// Finds the route over `record` (rows * cols bytes, as MazeProbe::cellRecord)
// and sets MAZE_CELL_ON_ROUTE on its cells (clearing it elsewhere). An entry
// cell outside the grid has no route. `watcher`, when given, sees the search.
MazeRoute findShortestRoute(int rows, int cols, std::vector<unsigned char>* record,
                            const MazeRouteWatcher* watcher = nullptr);

#endif  // MAZE_ROUTE_H
