// maze.h - a maze read from a text file, drawn with tile sprites and walked
// by a depth-first navigator.
//
// A Maze holds a grid of cell codes (one int per cell, row first), the
// navigator's position, the five tile sprites and the surface it draws on.
// It reads the grid from a maze file, draws every cell's tile with the
// navigator on its cell, and walks from an entry cell until it stands on a
// finish, which ends the process with status 0.
//
// Usage:
//     Maze maze("maze2.txt");          // prints "CANNOT OPEN MAZE" if missing
//     std::istringstream text("1 4\n*s *\n");
//     maze.load(text, "inline");        // or read the same format from a stream
//     maze.screen = SDL_SetVideoMode(600, 600, 32, flags);
//     maze.loadImages();               // after the video mode is set
//     maze.solve(0, 3, MOVE_DOWN);     // exit(0) at a finish, else returns
//
// Maze file: the row count and the column count (white space between them,
// line ends included), the rest of that line ignored, then one line per row:
//     " " empty   "*" wall   "f" finish   "s" start
// Any other character leaves its cell unset; so does a row line shorter
// than the column count, or a missing row line.
//
// Limits:
//   - A maze costs at most what a 4096 by 4096 grid costs (about 64 MB):
//     each row is charged its cells and MAZE_ROW_COST cells more for its own
//     allocation, so one row of 16777216 columns fits and 16777216 rows of
//     one column do not, on every platform. A larger, negative or
//     unreadable size leaves an empty grid and writes one line to stderr.
//   - Lines are read a character at a time, never held whole: a line of
//     any length costs no memory beyond the grid.
//   - A mapped character past the last column ends the process through the
//     grid's index error, as does any read of a cell outside the grid.
//   - The walk (maze_walk.h) takes every step of the plain depth-first walk
//     until it would repeat itself forever, then refuses cells it entered
//     before; it keeps its path on the heap, so neither loops nor long
//     corridors can make it run forever or exhaust the call stack.
//   - Single-threaded: nothing here locks anything.
//
// Fields are public, like the sprite's: main() sets `screen`, and the walk
// and the renderer share the position and the tiles. Nothing but the
// loader resizes `grid`.

#ifndef MAZE_H
#define MAZE_H

#include <iosfwd>

#include "SDL.h"
#include "apmatrix.h"

class Sprite;
struct MazeStep;

// What the walk calls instead of SDL_Delay for the pause after each step's
// picture; `context` is the one given to Maze::setStepPause.
typedef void (*MazePauseFunction)(Uint32 milliseconds, void* context);

// The codes held by the grid. Any other value marks a cell the maze file did
// not set; the loader uses CELL_UNSET for those.
enum CellCode {
    CELL_UNSET = -1,
    CELL_START = 0,  // "s": never stepped onto by the walk
    CELL_WALL = 1,   // "*"
    CELL_EMPTY = 2,  // " "
    CELL_FINISH = 3  // "f": the process ends when the walk stands on it
};

// The direction of the step by which the walk entered a cell.
enum MoveDirection {
    MOVE_UP = 0,     // to row - 1
    MOVE_DOWN = 1,   // to row + 1
    MOVE_RIGHT = 2,  // to column + 1
    MOVE_LEFT = 3    // to column - 1
};

// Width and height in pixels of every tile and navigator frame; the cell at
// row r, column c is drawn at x = c * TILE_SIZE, y = r * TILE_SIZE.
const int TILE_SIZE = 20;

// The cells of the largest square grid the loader accepts, 4096 by 4096.
const long long MAZE_MAX_CELLS = 4096LL * 4096LL;

// What a grid row is charged besides its cells, in cells: its own vector
// and the heap's smallest share of its array. A fixed charge, the same on
// every platform, so that the desktop program and the web page accept the
// same sizes: on 64-bit hosts a row's real cost is at most this (16 bytes
// of vector, a 32-byte smallest heap block), on 32-bit ones less.
const long long MAZE_ROW_COST = 12;

// The loader accepts rows by cols when rows * (cols + MAZE_ROW_COST), the
// grid's cost in cells, is at most this: the cost of 4096 by 4096.
const long long MAZE_MAX_COST = 4096LL * (4096LL + MAZE_ROW_COST);

// True when the loader accepts a grid of rows by cols: neither is negative
// and the grid's cost is at most MAZE_MAX_COST. The maze tools ask it before
// they make a maze the program could not read.
bool isMazeSizeAccepted(int rows, int cols);

// The pause after each step's picture, in milliseconds.
const Uint32 MAZE_STEP_DELAY = 150;

class Maze {
public:
    // The surface the walk draws on; not owned. Null until set by the caller.
    SDL_Surface* screen;
    // The navigator's cell: the last start cell in the file after loading
    // (meaningless if there is none), then the cell most recently entered.
    int currentRow;
    int currentCol;
    // Cell codes, m[row][col].
    apmatrix<int> grid;
    // The tiles, created by loadImages() and owned by the maze; null before.
    Sprite* startTile;
    Sprite* finishTile;
    Sprite* wallTile;
    Sprite* emptyTile;
    Sprite* navigator;  // 8 frames; frames 0..2 are shown, by the clock

    // An empty grid (0 by 0), no sprites, no screen.
    Maze();

    // Reads the maze file `fileName` (relative to the working directory).
    // A file that cannot be opened (or a null name) prints "CANNOT OPEN MAZE"
    // on stdout, nothing else, and leaves an empty grid; openFailure() then
    // tells the system's reason. A folder, unreadable, negative or oversized
    // dimensions write one line to stderr, "Maze file \"<name>\": " and the
    // problem in plain words, and leave an empty grid. Does not create the
    // sprites.
    explicit Maze(const char* fileName);

    // Reads a maze file's text from `in` in place of the current grid, as the
    // file constructor reads its file: the same format, limits and messages,
    // with `name` standing for the file in those messages (null reads as "").
    // The position becomes that of the last start cell, (0, 0) without one.
    // Unreadable, negative or oversized dimensions write one line to stderr
    // and leave an empty grid; a stream that is already failed reads as
    // unreadable. Reads no further than the last row line (when the counts
    // are refused, at most a few dozen bytes of the first line more); the
    // stream is not closed. Each line is read a character at a time and
    // never held, so the grid is all the memory a load takes, whatever the
    // lines' lengths. The sprites and the screen are left as they are.
    void load(std::istream& in, const char* name);

    // Why the last file load read no maze file: the system's text for the
    // reason the file could not be opened ("No such file or directory",
    // "Permission denied", "Is a directory" for a folder), "no file name was
    // given" for a null name, and "" when the file was opened (or the maze
    // was never loaded from a file). Lets tools and the page say what the
    // program's own "CANNOT OPEN MAZE" leaves out.
    const char* openFailure() const;

    // Releases the grid and the five sprites.
    ~Maze();

    Maze(const Maze&) = delete;
    Maze& operator=(const Maze&) = delete;

    // The code at (row, col), read through the bounds-checked grid: an index
    // outside the grid writes the container's error line and ends the
    // process with status 1.
    int cell(int row, int col);

    // The grid's row and column counts.
    int numRows();
    int numCols();

    // Creates the five tile sprites from "Start.bmp", "Finish.bmp",
    // "Wall.bmp", "Empty.bmp" (20x20, 1 frame) and "Navigator.bmp" (20x20,
    // 8 frames) in the working directory, replacing any created before.
    // Needs the video mode set (sprites convert to the display format). A
    // missing image leaves its sprite without a sheet, which draws nothing.
    void loadImages();

    // Writes "Drawing Maze\n" to stderr, draws every cell's tile at
    // (c * TILE_SIZE, r * TILE_SIZE) on `target` with the navigator instead
    // of the tile on its cell, and updates the whole surface on screen.
    // Unset cells are left as they were. Each tile sprite is left on the
    // last cell of its kind in row order, the navigator on its cell with
    // frame (SDL_GetTicks() / 30) % 3. Only cells whose tile (or its shadow)
    // can touch the target are blitted, so a step costs the visible cells
    // and one pass over the codes at most. A null target, or a maze without
    // sprites, gets the trace and nothing else.
    void draw(SDL_Surface* target);

    // Walks from (row, col), entered as if by the step `arrival`, with
    // walkMaze (maze_walk.h). Entering a cell sets the position, draws on
    // `screen`, pauses, writes "pos x:<row>, pos y:<col>" (no line end) to
    // stderr and calls exit(0) if the cell is a finish. From each cell the
    // neighbours are tried depth first in the order up, down, left, right,
    // never straight back, and only empty or finish cells, under the walk's
    // loop rule. Returns when every path has been tried. The entry cell is
    // entered whatever it holds; if it lies outside the grid the process
    // ends through the grid's index error. If the walk's own storage cannot
    // be had, writes "Maze walk: cannot allocate <n> bytes for <what>" and
    // a line end to stderr and exits with status 1.
    void solve(int row, int col, MoveDirection arrival);

    // The pause after each step's picture; MAZE_STEP_DELAY unless changed.
    // Only tests change it.
    void setStepDelay(Uint32 milliseconds);

    // Has the walk call pause(delay, context) for that pause instead of
    // SDL_Delay(delay); a null pause puts SDL_Delay back. Only tests use it,
    // to see what a step has done by the time it pauses.
    void setStepPause(MazePauseFunction pause, void* context);

private:
    Uint32 stepDelay;
    MazePauseFunction stepPause;
    void* stepPauseContext;

    int lastOpenError;  // errno of the last file load; 0 when it opened

    void releaseImages();
    void loadFile(const char* fileName);
    // Draws the navigator if (row, col) is its cell, else the tile of `code`.
    void drawCell(SDL_Surface* target, int row, int col, int code);
    void placeTilesOnLastCells();
    static bool showStep(Maze& maze, const MazeStep& step, void* context);
};

#endif  // MAZE_H
