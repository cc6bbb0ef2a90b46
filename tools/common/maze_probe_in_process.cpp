// maze_probe_in_process.cpp - the probe's load and walk, in this process.

#include "maze_probe_in_process.h"

#include <iostream>

#include "maze_probe_record.h"
#include "maze_route.h"

// Loads a maze and walks it in the calling process. The probe links the steps: the load stores the
// grid size, the entry check reads it and the walk sizes its record from it, so they must run in
// that order.
void loadProbedMaze(std::istream& in, const char* name, Maze* maze, MazeProbe* probe)
{
    maze->load(in, name);
    probe->exited = true;
    probe->exitStatus = 0;
    probe->loaded = true;
    probe->rows = maze->numRows();
    probe->cols = maze->numCols();
    probe->counts = countCells(*maze, probe->lastRowOf);
    probe->entryCode = CELL_UNSET;
    // Needs the sizes set above; reading a cell outside the grid would end the process.
    if (canWalkProbedMaze(*probe)) {
        probe->entryCode = maze->cell(MAZE_ENTRY_ROW, MAZE_ENTRY_COL);
    }
}

// With the entry at row 0, column 3, a 1 by 4 grid passes and a three-column one fails.
bool canWalkProbedMaze(const MazeProbe& probe)
{
    return probe.loaded && MAZE_ENTRY_ROW < probe.rows && MAZE_ENTRY_COL < probe.cols;
}

void walkProbedMaze(Maze& maze, MazeProbe* probe)
{
    WalkRecorder record;
    record.rows = probe->rows;
    record.cols = probe->cols;
    record.cells = recordCodes(maze);
    const MazeWalkResult result = walkMaze(maze, MAZE_ENTRY_ROW, MAZE_ENTRY_COL, MOVE_DOWN, recordStep, &record);
    // Dropping nulls the cells, so markPath marks nothing and cellRecord is left unfilled.
    if (result.end != WALK_FINISH && result.end != WALK_EXHAUSTED) record.drop();
    record.markPath();
    probe->walked = true;
    probe->walkEnd = result.end;
    probe->steps = result.steps;
    probe->loopRuleStep = result.loopRuleStep;
    probe->lastRow = record.lastRow;
    probe->lastCol = record.lastCol;
    // The recorder updates this cell on every step before the rule, so without the rule it merely
    // holds the last step.
    probe->loopRuleRow = result.loopRuleStep >= 0 ? record.beforeRuleRow : -1;
    probe->loopRuleCol = result.loopRuleStep >= 0 ? record.beforeRuleCol : -1;
    if (result.end == WALK_NO_MEMORY) {
        probe->noMemory = std::to_string(result.missingBytes) + " bytes for " +
                          (result.missingWhat != nullptr ? result.missingWhat : "");
    }
    if (record.cells != nullptr) {
        // Copied because the recorder frees its cells on return.
        probe->cellRecord.assign(record.cells, record.cells + (size_t)probe->rows * (size_t)probe->cols);
        const MazeRoute route = findShortestRoute(probe->rows, probe->cols, &probe->cellRecord);
        probe->routeKnown = route.cells != -2;
        probe->routeCells = route.cells;
        probe->routeEndRow = route.endRow;
        probe->routeEndCol = route.endCol;
    }
}
