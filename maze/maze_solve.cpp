// maze_solve.cpp - the program's walk: every step of walkMaze shown on screen.

#include "maze.h"

#include <cstdio>
#include <cstdlib>

#include "maze_walk.h"

// One step as the program shows it: the picture, the pause, the trace, and
// the end of the process on a finish.
bool Maze::showStep(Maze& maze, const MazeStep& step, void* context)
{
    (void)context;
    maze.currentRow = step.row;
    maze.currentCol = step.col;
    maze.draw(maze.screen);
    if (maze.stepPause != nullptr) {
        maze.stepPause(maze.stepDelay, maze.stepPauseContext);
    } else {
        SDL_Delay(maze.stepDelay);
    }
    std::fprintf(stderr, "pos x:%d, pos y:%d", step.row, step.col);
    // Read through the checked grid: an entry cell outside it ends the
    // process here, after its trace.
    if (maze.cell(step.row, step.col) == CELL_FINISH) {
        std::exit(0);
    }
    return true;
}

void Maze::solve(int row, int col, MoveDirection arrival)
{
    MazeWalkResult result = walkMaze(*this, row, col, arrival, showStep, nullptr);
    if (result.end == WALK_NO_MEMORY) {
        std::fprintf(stderr, "Maze walk: cannot allocate %zu bytes for %s\n", result.missingBytes, result.missingWhat);
        std::exit(1);
    }
}
