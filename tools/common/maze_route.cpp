// maze_route.cpp - breadth-first search from the entry over the walk's cells.

#include "maze_route.h"

#include <cstdint>
#include <memory>
#include <new>

#include "maze.h"
#include "maze_probe.h"

namespace {

// The way back from a reached cell, one of the four; NOT_REACHED before.
const unsigned char NOT_REACHED = 0xFF;
const int STEP_ROW[4] = {-1, 1, 0, 0};  // up, down, left, right: the walk's order
const int STEP_COL[4] = {0, 0, -1, 1};

bool mayEnter(unsigned char cell)
{
    const int code = cell & MAZE_CELL_CODE_BITS;
    return code == CELL_EMPTY || code == CELL_FINISH;
}

bool isFinish(unsigned char cell)
{
    return (cell & MAZE_CELL_CODE_BITS) == CELL_FINISH;
}

}  // namespace

MazeRoute findShortestRoute(int rows, int cols, std::vector<unsigned char>* record, const MazeRouteWatcher* watcher)
{
    MazeRouteWatcher watch;
    if (watcher != nullptr) watch = *watcher;
    MazeRoute route;
    std::vector<unsigned char>& cells = *record;
    const size_t count = (size_t)rows * (size_t)cols;
    if (rows <= 0 || cols <= 0 || cells.size() != count) return route;
    for (unsigned char& cell : cells) cell &= (unsigned char)~MAZE_CELL_ON_ROUTE;
    // cppcheck-suppress knownConditionTrueFalse ; the entry row is 0 today, but the rule is the grid's
    if (MAZE_ENTRY_ROW >= rows || MAZE_ENTRY_COL >= cols) return route;

    std::unique_ptr<unsigned char[]> from(new (std::nothrow) unsigned char[count]);
    // Each cell joins the queue once, so it never holds more than the grid.
    std::unique_ptr<uint32_t[]> queue(new (std::nothrow) uint32_t[count]);
    if (!from || !queue) {
        route.cells = -2;
        return route;
    }
    for (size_t k = 0; k < count; k++) from[k] = NOT_REACHED;

    const uint32_t entry = (uint32_t)(MAZE_ENTRY_ROW * cols + MAZE_ENTRY_COL);
    size_t head = 0;
    size_t tail = 0;
    queue[tail++] = entry;
    from[entry] = 4;  // the entry: no way back
    if (watch.reached != nullptr) watch.reached(entry, watch.context);
    long long found = -1;
    while (head < tail && found < 0) {
        const uint32_t at = queue[head++];
        route.visited++;
        if (watch.taken != nullptr) watch.taken(at, watch.context);
        if (isFinish(cells[at])) {
            found = at;
        } else {
            const int row = (int)(at / (uint32_t)cols);
            const int col = (int)(at % (uint32_t)cols);
            for (int d = 0; d < 4; d++) {
                const int r = row + STEP_ROW[d];
                const int c = col + STEP_COL[d];
                if (r < 0 || r >= rows || c < 0 || c >= cols) continue;
                const uint32_t next = (uint32_t)r * (uint32_t)cols + (uint32_t)c;
                if (from[next] == NOT_REACHED && mayEnter(cells[next])) {
                    from[next] = (unsigned char)d;
                    queue[tail++] = next;
                    if (watch.reached != nullptr) watch.reached(next, watch.context);
                }
            }
        }
    }
    if (found >= 0) {
        route.endRow = (int)(found / cols);
        route.endCol = (int)(found % cols);
        route.cells = 0;
        uint32_t at = (uint32_t)found;
        for (;;) {
            cells[at] |= MAZE_CELL_ON_ROUTE;
            route.cells++;
            const unsigned char d = from[at];
            if (d == 4) break;
            const int r = (int)(at / (uint32_t)cols) - STEP_ROW[d];
            const int c = (int)(at % (uint32_t)cols) - STEP_COL[d];
            at = (uint32_t)r * (uint32_t)cols + (uint32_t)c;
        }
    }
    return route;
}
