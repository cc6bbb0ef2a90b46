// main.cpp - the maze program: opens its window, reads "maze2.txt" from the
// working directory and shows the navigator walking it from row 0, column 3.
//
// Exit status: 0 when the walk reaches a finish (the walk itself ends the
// process there) or has tried every path; 1 when the video mode cannot be
// set, or when a grid index falls outside the maze (the grid ends the
// process, e.g. for a maze with no rows or fewer than four columns).

#include "maze.h"
#include "video.h"

#include <cstdio>

namespace {

const char* const MAZE_FILE = "maze2.txt";
const Uint32 START_PAUSE_MS = 2000;
const int ENTRY_ROW = 0;
const int ENTRY_COL = 3;

}  // namespace

int main(int argc, char* argv[])
{
    (void)argc;
    (void)argv;

    initVideo();
    if (gScreen == nullptr) {
        // Everything after this point draws on the display surface.
        std::fprintf(stderr, "Cannot open the 600x600 window: %s\n", SDL_GetError());
        return 1;
    }

    Maze maze(MAZE_FILE);
    SDL_Delay(START_PAUSE_MS);
    maze.screen = gScreen;
    maze.loadImages();
    maze.solve(ENTRY_ROW, ENTRY_COL, MOVE_DOWN);
    return 0;
}
