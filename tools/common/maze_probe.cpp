// maze_probe.cpp - the program's loader and walk in a child process, and the
// records and output streams it sends back.

#include "maze_probe.h"

#include <fcntl.h>
#include <poll.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "maze.h"
#include "maze_input.h"
#include "maze_route.h"
#include "maze_unknown.h"

namespace {

// ---------------------------------------------------------------------------
// Records sent from the child, raw: the child is a copy of this process, so
// both sides share the layout.
// ---------------------------------------------------------------------------

struct LoadRecord {
    int rows = 0;
    int cols = 0;
    int entryCode = 0;
    int lastRowOf[4] = {};
    MazeCellCounts counts;
};

struct WalkRecord {
    MazeWalkEnd end;
    long long steps;
    long long loopRuleStep;
    int lastRow;
    int lastCol;
    unsigned long long missingBytes;
    char missingWhat[64];
    int loopRuleRow;
    int loopRuleCol;
    unsigned long long recordBytes;  // the cell record that follows, or 0
};

// ---------------------------------------------------------------------------
// The walk's record, kept by its step function
// ---------------------------------------------------------------------------

// The position of a direction in the walk's order up, down, left, right.
int tryIndexOf(MoveDirection direction)
{
    static const int index[4] = {0, 1, 3, 2};  // MOVE_UP, MOVE_DOWN, MOVE_RIGHT, MOVE_LEFT
    return index[direction];
}

void stepBack(MoveDirection arrival, int& row, int& col)
{
    switch (arrival) {
    case MOVE_UP: row++; break;
    case MOVE_DOWN: row--; break;
    case MOVE_RIGHT: col--; break;
    case MOVE_LEFT: col++; break;
    }
}

// What the step function keeps: the last cell, the last cell before the loop
// rule, and, when there is memory for them, a byte a cell and the current
// path as the arrival of each of its cells.
struct WalkRecorder {
    int rows = 0;
    int cols = 0;
    int lastRow = 0;
    int lastCol = 0;
    int beforeRuleRow = -1;
    int beforeRuleCol = -1;
    unsigned char* cells = nullptr;  // rows * cols; null: no record
    unsigned char* path = nullptr;   // arrivals, the entry's first
    size_t pathSize = 0;
    size_t pathCapacity = 0;
    int topRow = 0;  // the path's last cell
    int topCol = 0;

    WalkRecorder() = default;
    WalkRecorder(const WalkRecorder&) = delete;
    WalkRecorder& operator=(const WalkRecorder&) = delete;
    ~WalkRecorder()
    {
        delete[] cells;
        delete[] path;
    }

    void drop()
    {
        delete[] cells;
        cells = nullptr;
    }

    bool push(MoveDirection arrival)
    {
        if (pathSize == pathCapacity) {
            const size_t larger = pathCapacity == 0 ? 4096 : pathCapacity * 2;
            unsigned char* fresh = new (std::nothrow) unsigned char[larger];
            if (fresh == nullptr) return false;
            if (pathSize > 0) std::memcpy(fresh, path, pathSize);
            delete[] path;
            path = fresh;
            pathCapacity = larger;
        }
        path[pathSize++] = (unsigned char)arrival;
        return true;
    }

    // The walk enters a cell only from a cell of its current path, the
    // deepest one with a direction left to try: so the step's own cell less
    // its arrival is the path cell it came from, and any cells above that
    // one were backed out of. Where a cell stands on the path more than once
    // (a loop before the rule switched on), the one it came from is the
    // deepest whose next try can be this direction.
    void follow(const MazeStep& step)
    {
        if (step.number > 0) {
            int fromRow = step.row;
            int fromCol = step.col;
            stepBack(step.arrival, fromRow, fromCol);
            int popped = -1;
            while (pathSize > 0 &&
                   !(topRow == fromRow && topCol == fromCol && (popped < 0 || tryIndexOf(step.arrival) > popped))) {
                const MoveDirection came = (MoveDirection)path[--pathSize];
                popped = tryIndexOf(came);
                stepBack(came, topRow, topCol);
            }
            if (pathSize == 0) {
                drop();  // not a walk this record can follow
                return;
            }
        }
        if (!push(step.arrival)) {
            drop();
            return;
        }
        topRow = step.row;
        topCol = step.col;
        cells[(size_t)step.row * (size_t)cols + (size_t)step.col] |= MAZE_CELL_ENTERED;
    }

    // Marks the cells of the path as it stood at the last step.
    void markPath()
    {
        int row = topRow;
        int col = topCol;
        for (size_t k = pathSize; k > 0 && cells != nullptr; k--) {
            cells[(size_t)row * (size_t)cols + (size_t)col] |= MAZE_CELL_ON_PATH;
            stepBack((MoveDirection)path[k - 1], row, col);
        }
    }
};

// The checker's step: note where it is, and read the cell through the
// checked grid as the program's step does, so that an entry cell outside the
// grid ends this process with the grid's own error line, as it ends the
// program. The walk itself counts the steps.
bool recordStep(Maze& maze, const MazeStep& step, void* context)
{
    WalkRecorder* record = static_cast<WalkRecorder*>(context);
    record->lastRow = step.row;
    record->lastCol = step.col;
    (void)maze.cell(step.row, step.col);
    if (!step.loopRuleOn) {
        record->beforeRuleRow = step.row;
        record->beforeRuleCol = step.col;
    }
    if (record->cells != nullptr) record->follow(step);
    return true;
}

// The record's first state: each cell's code.
unsigned char* recordCodes(Maze& maze)
{
    const int rows = maze.numRows();
    const int cols = maze.numCols();
    unsigned char* cells = new (std::nothrow) unsigned char[(size_t)rows * (size_t)cols + 1];
    if (cells != nullptr) {
        for (int r = 0; r < rows; r++) {
            for (int c = 0; c < cols; c++) {
                const int code = maze.cell(r, c);
                const bool known = code >= CELL_START && code <= CELL_FINISH;
                cells[(size_t)r * (size_t)cols + (size_t)c] = known ? (unsigned char)code : MAZE_CELL_UNSET_CODE;
            }
        }
    }
    return cells;
}

bool writeAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    bool written = true;
    while (size > 0 && written) {
        const ssize_t n = write(fd, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= (size_t)n;
        } else if (n < 0 && errno == EINTR) {
            // try again
        } else {
            written = false;
        }
    }
    return written;
}

// Counts the cells of each code, and notes the last row holding each one.
MazeCellCounts countCells(Maze& maze, int lastRowOf[4])
{
    MazeCellCounts counts;
    const int rows = maze.numRows();
    const int cols = maze.numCols();
    for (int code = 0; code < 4; code++) lastRowOf[code] = -1;
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < cols; c++) {
            const int code = maze.cell(r, c);
            if (code >= CELL_START && code <= CELL_FINISH) lastRowOf[code] = r;
            switch (code) {
            case CELL_START: counts.start++; break;
            case CELL_WALL: counts.wall++; break;
            case CELL_EMPTY: counts.empty++; break;
            case CELL_FINISH: counts.finish++; break;
            default: counts.unset++; break;
            }
        }
    }
    return counts;
}

// ---------------------------------------------------------------------------
// The child
// ---------------------------------------------------------------------------

// Descriptors the child writes to.
struct ChildEnds {
    int records;
    int out;
    int loadErr;
    int walkErr;
};

void flushStreams()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
}

// The maze file the child loads: by name, or through the descriptor the
// parent opened, named `name` in the loader's lines.
struct ProbeSource {
    const char* path;
    int fd;
    const char* name;
};

[[noreturn]] void runChild(const ProbeSource& source, const ChildEnds& ends)
{
#ifdef __linux__
    // A checker stopped while the walk runs must not leave the walk running.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0) dup2(nothing, STDIN_FILENO);
    dup2(ends.out, STDOUT_FILENO);
    dup2(ends.loadErr, STDERR_FILENO);

    int status = 0;
    {
        const std::unique_ptr<Maze> owned(source.fd >= 0 ? new Maze() : new Maze(source.path));
        Maze& maze = *owned;
        if (source.fd >= 0) {
            MazeReadBuffer buffer(source.fd);
            std::istream in(&buffer);
            maze.load(in, source.name);
        }
        flushStreams();
        LoadRecord loaded{};
        loaded.rows = maze.numRows();
        loaded.cols = maze.numCols();
        loaded.counts = countCells(maze, loaded.lastRowOf);
        loaded.entryCode = CELL_UNSET;
        if (MAZE_ENTRY_ROW < loaded.rows && MAZE_ENTRY_COL < loaded.cols) {
            loaded.entryCode = maze.cell(MAZE_ENTRY_ROW, MAZE_ENTRY_COL);
        }
        if (!writeAll(ends.records, &loaded, sizeof loaded)) status = 3;

        // What the walk writes is told apart from what the loader wrote.
        dup2(ends.walkErr, STDERR_FILENO);
        WalkRecorder record;
        record.rows = loaded.rows;
        record.cols = loaded.cols;
        record.cells = recordCodes(maze);
        const MazeWalkResult result = walkMaze(maze, MAZE_ENTRY_ROW, MAZE_ENTRY_COL, MOVE_DOWN, recordStep, &record);
        flushStreams();
        if (result.end != WALK_FINISH && result.end != WALK_EXHAUSTED) record.drop();
        record.markPath();
        WalkRecord walked{};
        walked.end = result.end;
        walked.steps = result.steps;
        walked.loopRuleStep = result.loopRuleStep;
        walked.lastRow = record.lastRow;
        walked.lastCol = record.lastCol;
        walked.loopRuleRow = result.loopRuleStep >= 0 ? record.beforeRuleRow : -1;
        walked.loopRuleCol = result.loopRuleStep >= 0 ? record.beforeRuleCol : -1;
        const size_t recordBytes = (size_t)loaded.rows * (size_t)loaded.cols;
        walked.recordBytes = record.cells != nullptr ? recordBytes : 0;
        walked.missingBytes = result.missingBytes;
        if (result.missingWhat != nullptr) {
            std::snprintf(walked.missingWhat, sizeof walked.missingWhat, "%s", result.missingWhat);
        }
        if (!writeAll(ends.records, &walked, sizeof walked)) status = 3;
        if (record.cells != nullptr && !writeAll(ends.records, record.cells, recordBytes)) status = 3;
    }
    // The parent's atexit handlers and stream buffers are not this child's.
    _exit(status);
}

// ---------------------------------------------------------------------------
// The parent
// ---------------------------------------------------------------------------

// Reads every descriptor to its end, whichever the child fills first, so
// that a full pipe can never stall it.
bool drainAll(const int fds[4], std::string* texts[4])
{
    struct pollfd polled[4];
    int openCount = 4;
    for (int k = 0; k < 4; k++) {
        polled[k].fd = fds[k];
        polled[k].events = POLLIN;
    }
    bool drained = true;
    char buffer[65536];
    while (openCount > 0 && drained) {
        if (poll(polled, 4, -1) < 0) {
            drained = errno == EINTR;
            continue;
        }
        for (int k = 0; k < 4; k++) {
            if (polled[k].fd < 0 || polled[k].revents == 0) continue;
            const ssize_t n = read(polled[k].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[k]->append(buffer, (size_t)n);
            } else if (n == 0 || errno != EINTR) {
                close(polled[k].fd);
                polled[k].fd = -1;
                openCount--;
            }
        }
    }
    for (int k = 0; k < 4; k++) {
        if (polled[k].fd >= 0) close(polled[k].fd);
    }
    return drained;
}

void readRecords(const std::string& records, MazeProbe* probe)
{
    LoadRecord loaded{};
    if (records.size() >= sizeof(LoadRecord)) {
        std::memcpy(&loaded, records.data(), sizeof loaded);
        probe->loaded = true;
        probe->rows = loaded.rows;
        probe->cols = loaded.cols;
        probe->counts = loaded.counts;
        probe->entryCode = loaded.entryCode;
        for (int code = 0; code < 4; code++) probe->lastRowOf[code] = loaded.lastRowOf[code];
    }
    if (records.size() >= sizeof(LoadRecord) + sizeof(WalkRecord)) {
        WalkRecord walked{};
        std::memcpy(&walked, records.data() + sizeof(LoadRecord), sizeof walked);
        walked.missingWhat[sizeof walked.missingWhat - 1] = '\0';
        probe->walked = true;
        probe->walkEnd = walked.end;
        probe->steps = walked.steps;
        probe->loopRuleStep = walked.loopRuleStep;
        probe->lastRow = walked.lastRow;
        probe->lastCol = walked.lastCol;
        probe->loopRuleRow = walked.loopRuleRow;
        probe->loopRuleCol = walked.loopRuleCol;
        const size_t recordAt = sizeof(LoadRecord) + sizeof(WalkRecord);
        if (walked.recordBytes > 0 && records.size() - recordAt == walked.recordBytes &&
            walked.recordBytes == (size_t)loaded.rows * (size_t)loaded.cols) {
            probe->cellRecord.assign(records.begin() + (long)recordAt, records.end());
        }
        if (walked.end == WALK_NO_MEMORY) {
            probe->noMemory = std::to_string(walked.missingBytes) + " bytes for " + walked.missingWhat;
        }
    }
}

void closePipes(int pipes[4][2])
{
    for (int k = 0; k < 4; k++) {
        for (int side = 0; side < 2; side++) {
            if (pipes[k][side] >= 0) close(pipes[k][side]);
            pipes[k][side] = -1;
        }
    }
}

// What the parent adds from the record and the file itself.
void finishProbe(const ProbeSource& source, MazeProbe* probe)
{
    if (!probe->cellRecord.empty()) {
        const MazeRoute route = findShortestRoute(probe->rows, probe->cols, &probe->cellRecord);
        probe->routeKnown = route.cells != -2;
        probe->routeCells = route.cells;
        probe->routeEndRow = route.endRow;
        probe->routeEndCol = route.endCol;
        probe->routeVisited = route.visited;
    }
    if (source.fd >= 0) {
        scanMazeDescriptor(source.fd, &probe->unknown, &probe->indexErrorSource);
    } else {
        scanMazeFile(source.path, &probe->unknown, &probe->indexErrorSource);
    }
}

bool runProbe(const ProbeSource& source, MazeProbe* probe);

}  // namespace

bool probeMazeFile(const char* path, MazeProbe* probe)
{
    return runProbe(ProbeSource{path, -1, path}, probe);
}

bool probeMazeDescriptor(int fd, const char* name, MazeProbe* probe)
{
    return runProbe(ProbeSource{nullptr, fd, name}, probe);
}

namespace {

bool runProbe(const ProbeSource& source, MazeProbe* probe)
{
    *probe = MazeProbe();
    int pipes[4][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    bool ran = true;
    for (int k = 0; k < 4 && ran; k++) {
        ran = pipe(pipes[k]) == 0;
    }
    // Unwritten output of this process must not be copied into the child.
    flushStreams();
    const pid_t child = ran ? fork() : -1;
    if (!ran || child < 0) {
        probe->failure = std::string("cannot start the probe process: ") + std::strerror(errno);
        closePipes(pipes);
        ran = false;
    } else if (child == 0) {
        for (int k = 0; k < 4; k++) close(pipes[k][0]);
        runChild(source, ChildEnds{pipes[0][1], pipes[1][1], pipes[2][1], pipes[3][1]});
    } else {
        for (int k = 0; k < 4; k++) {
            close(pipes[k][1]);
            pipes[k][1] = -1;
        }
        std::string records;
        std::string* texts[4] = {&records, &probe->loaderOut, &probe->loaderErr, &probe->walkErr};
        const int fds[4] = {pipes[0][0], pipes[1][0], pipes[2][0], pipes[3][0]};
        ran = drainAll(fds, texts);
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        if (!ran) probe->failure = std::string("cannot read the probe process's results: ") + std::strerror(errno);
        probe->exited = WIFEXITED(status);
        probe->exitStatus = probe->exited ? WEXITSTATUS(status) : 0;
        probe->signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        readRecords(records, probe);
        finishProbe(source, probe);
    }
    return ran;
}

}  // namespace
