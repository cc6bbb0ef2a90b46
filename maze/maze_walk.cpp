// maze_walk.cpp - the depth-first walk of a Maze and its loop rule.
//
// The recursion "enter a cell, then try up, down, left, right, never
// straight back" is unrolled onto a heap stack, so long corridors cannot
// exhaust the call stack. The stack holds only each path cell's arrival, two
// bits: the cell is found by stepping back along it, and where to go on in
// the parent follows from the direction that led to the child.

#include "maze_walk.h"

#include <cstring>
#include <new>

#ifdef __EMSCRIPTEN__
MazeWalkWatcher gMazeWalkWatcher = nullptr;
MazeLoopRuleWatcher gMazeLoopRuleWatcher = nullptr;
MazeTryWatcher gMazeTryWatcher = nullptr;
#endif

namespace {

// ---------------------------------------------------------------------------
// Directions
// ---------------------------------------------------------------------------

const MoveDirection kTryOrder[4] = {MOVE_UP, MOVE_DOWN, MOVE_LEFT, MOVE_RIGHT};

// The position of `direction` in kTryOrder.
int tryIndexOf(MoveDirection direction)
{
    int index = 0;
    switch (direction) {
    case MOVE_UP: index = 0; break;
    case MOVE_DOWN: index = 1; break;
    case MOVE_LEFT: index = 2; break;
    case MOVE_RIGHT: index = 3; break;
    }
    return index;
}

// The step that would lead straight back along `direction`.
MoveDirection reverseOf(MoveDirection direction)
{
    MoveDirection reverse = MOVE_DOWN;
    switch (direction) {
    case MOVE_UP: reverse = MOVE_DOWN; break;
    case MOVE_DOWN: reverse = MOVE_UP; break;
    case MOVE_RIGHT: reverse = MOVE_LEFT; break;
    case MOVE_LEFT: reverse = MOVE_RIGHT; break;
    }
    return reverse;
}

// Moves (row, col) one step along `direction`, or against it when `sign` is -1.
void moveAlong(MoveDirection direction, int sign, int& row, int& col)
{
    switch (direction) {
    case MOVE_UP: row -= sign; break;
    case MOVE_DOWN: row += sign; break;
    case MOVE_LEFT: col -= sign; break;
    case MOVE_RIGHT: col += sign; break;
    }
}

// ---------------------------------------------------------------------------
// The path: the arrival of every cell on it, two bits each
// ---------------------------------------------------------------------------

class ArrivalStack {
public:
    ArrivalStack() = default;
    ~ArrivalStack() { delete[] bits; }
    ArrivalStack(const ArrivalStack&) = delete;
    ArrivalStack& operator=(const ArrivalStack&) = delete;

    // Adds `arrival` on top; false, with the refused size in refusedBytes,
    // when the stack cannot grow.
    bool push(MoveDirection arrival)
    {
        bool pushed = true;
        if (count == capacity * 4) {
            pushed = grow();
        }
        if (pushed) {
            size_t byte = count / 4;
            unsigned shift = (unsigned)(count % 4) * 2;
            bits[byte] = (unsigned char)((bits[byte] & ~(3u << shift)) | ((unsigned)arrival << shift));
            count++;
        }
        return pushed;
    }

    MoveDirection top() const
    {
        size_t last = count - 1;
        return (MoveDirection)((bits[last / 4] >> ((last % 4) * 2)) & 3u);
    }

    void pop() { count--; }
    size_t size() const { return count; }

    size_t refusedBytes = 0;

private:
    unsigned char* bits = nullptr;
    size_t capacity = 0;  // bytes
    size_t count = 0;     // arrivals held

    bool grow()
    {
        size_t larger = capacity == 0 ? 256 : capacity * 2;
        unsigned char* fresh = new (std::nothrow) unsigned char[larger];
        if (fresh == nullptr) {
            refusedBytes = larger;
        } else {
            if (capacity != 0) {
                std::memcpy(fresh, bits, capacity);
            }
            delete[] bits;
            bits = fresh;
            capacity = larger;
        }
        return fresh != nullptr;
    }
};

// ---------------------------------------------------------------------------
// The walk
// ---------------------------------------------------------------------------

// Hands a step to the web page's watcher; nothing on the desktop.
void watchStep(const MazeStep& step, size_t depth)
{
#ifdef __EMSCRIPTEN__
    if (gMazeWalkWatcher != nullptr) gMazeWalkWatcher(step, depth);
#else
    (void)step;
    (void)depth;
#endif
}

// Per cell: bit `arrival` set while (cell, arrival) is on the current path;
// ENTERED once the cell has been entered in this walk.
const unsigned char ENTERED = 0x10;

class Walker {
public:
    Walker(Maze& maze, MazeStepFunction onStep, void* context)
        : maze(maze), onStep(onStep), context(context), rows(maze.numRows()), cols(maze.numCols()), result()
    {
        result.end = WALK_EXHAUSTED;
        result.steps = 0;
        result.loopRuleStep = -1;
        result.missingBytes = 0;
        result.missingWhat = nullptr;
    }
    ~Walker() { delete[] marks; }
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    MazeWalkResult run(int row, int col, MoveDirection arrival)
    {
        if (!isInside(row, col)) {
            MazeStep step = {row, col, arrival, CELL_UNSET, 0, false};
            result.steps = 1;
            watchStep(step, 1);
            result.end = onStep(maze, step, context) ? WALK_OUTSIDE : WALK_STOPPED;
        } else if (allocateMarks() && enter(row, col, arrival, maze.cell(row, col))) {
            walkFrom(row, col);
        }
        return result;
    }

private:
    Maze& maze;
    MazeStepFunction onStep;
    void* context;
    int rows;
    int cols;
    unsigned char* marks = nullptr;
    ArrivalStack path;
    MazeWalkResult result;

    bool isInside(int row, int col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }
    size_t indexOf(int row, int col) const { return (size_t)row * (size_t)cols + (size_t)col; }

    bool allocateMarks()
    {
        size_t cells = (size_t)rows * (size_t)cols;
        marks = new (std::nothrow) unsigned char[cells]();
        if (marks == nullptr) {
            noMemory(cells, "the record of entered cells");
        }
        return marks != nullptr;
    }

    void noMemory(size_t bytes, const char* what)
    {
        result.end = WALK_NO_MEMORY;
        result.missingBytes = bytes;
        result.missingWhat = what;
    }

    // The walk after its entry cell (row, col) has been entered.
    void walkFrom(int row, int col)
    {
        int tryIndex = 0;
        bool going = true;
        while (going) {
            if (tryIndex == 4) {
                MoveDirection came = path.top();
                marks[indexOf(row, col)] &= (unsigned char)~(1u << came);
                path.pop();
                going = path.size() != 0;
                moveAlong(came, -1, row, col);
                tryIndex = tryIndexOf(came) + 1;
            } else {
                MoveDirection direction = kTryOrder[tryIndex];
                tryIndex++;
                int nextRow = row;
                int nextCol = col;
                moveAlong(direction, 1, nextRow, nextCol);
                int code = CELL_UNSET;
                bool open = mayEnter(nextRow, nextCol, direction, code);
#ifdef __EMSCRIPTEN__
                if (gMazeTryWatcher != nullptr) reportTry(row, col, direction, nextRow, nextCol, code, open);
#endif
                if (open) {
                    going = enter(nextRow, nextCol, direction, code);
                    row = nextRow;
                    col = nextCol;
                    tryIndex = 0;
                }
            }
        }
    }

    // The tests of one step, in order: inside the grid, not straight back,
    // an empty or finish cell (read into `code`), and the loop rule.
    bool mayEnter(int row, int col, MoveDirection direction, int& code)
    {
        bool open = isInside(row, col) && direction != reverseOf(path.top());
        if (open) {
            code = maze.cell(row, col);
            open = (code == CELL_EMPTY || code == CELL_FINISH) && !loopRuleRefuses(row, col, direction);
        }
        return open;
    }

    // The try from (row, col) along `direction` into (nextRow, nextCol), by
    // the first of mayEnter's tests that failed, to the web page's watcher.
    // Reads only what mayEnter read: the code it read, and the marks of a
    // cell inside the grid.
    void reportTry(int row, int col, MoveDirection direction, int nextRow, int nextCol, int code, bool open)
    {
        MazeTryResult met = TRY_OPEN;
        if (!isInside(nextRow, nextCol)) {
            met = TRY_OUTSIDE;
        } else if (direction == reverseOf(path.top())) {
            met = TRY_BACK;
        } else if (code == CELL_START) {
            met = TRY_START;
        } else if (code == CELL_WALL) {
            met = TRY_WALL;
        } else if (code != CELL_EMPTY && code != CELL_FINISH) {
            met = TRY_UNSET;
        } else if (!open) {
            bool ownWay = (marks[indexOf(nextRow, nextCol)] & (1u << direction)) != 0;
            met = ownWay ? TRY_REFUSED : TRY_CLOSED;
        }
#ifdef __EMSCRIPTEN__
        gMazeTryWatcher(row, col, direction, met);
#else
        (void)row;
        (void)col;
        (void)met;
#endif
    }

    bool loopRuleRefuses(int row, int col, MoveDirection direction)
    {
        unsigned char mark = marks[indexOf(row, col)];
        bool refused = false;
        if (result.loopRuleStep >= 0) {
            refused = (mark & ENTERED) != 0;
        } else if ((mark & (1u << direction)) != 0) {
            // The pair is on the path: from here the walk would repeat itself.
            result.loopRuleStep = result.steps;
            refused = true;
#ifdef __EMSCRIPTEN__
            if (gMazeLoopRuleWatcher != nullptr) gMazeLoopRuleWatcher(row, col, result.loopRuleStep);
#endif
        }
        return refused;
    }

    // Records the step into (row, col) and reports it. False when the walk
    // ends with it.
    bool enter(int row, int col, MoveDirection arrival, int code)
    {
        bool going = path.push(arrival);
        if (!going) {
            noMemory(path.refusedBytes, "the path");
        } else {
            marks[indexOf(row, col)] |= (unsigned char)(ENTERED | (1u << arrival));
            MazeStep step = {row, col, arrival, code, result.steps, result.loopRuleStep >= 0};
            result.steps++;
            watchStep(step, path.size());
            if (!onStep(maze, step, context)) {
                result.end = WALK_STOPPED;
                going = false;
            } else if (code == CELL_FINISH) {
                result.end = WALK_FINISH;
                going = false;
            }
        }
        return going;
    }
};

}  // namespace

MazeWalkResult walkMaze(Maze& maze, int row, int col, MoveDirection arrival, MazeStepFunction onStep, void* context)
{
    Walker walker(maze, onStep, context);
    return walker.run(row, col, arrival);
}
