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
#include "maze_probe_record.h"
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
    // Indexed by cell code, as readRecords copies it.
    int lastRowOf[4] = {};
    MazeCellCounts counts;
};

// Sent in one piece after the walk. The text travels inside the record as a fixed array, so a
// fixed number of bytes describes the whole walk and the cell record starts at a known offset.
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

// A pipe may take part of the data, so the loop moves on by what was accepted and retries after an
// interrupting signal. False means that some of the data was not sent.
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

// The C++ streams go first: when they are synchronised with C stdio, their text passes through its
// buffers, which are flushed after.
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

// Loads the maze, sends a LoadRecord, walks, then sends a WalkRecord and, if there is one, the
// cell record. That order is the format readRecords expects. The process ends here with status 0,
// or 3 when a record could not be written in full.
[[noreturn]] void runChild(const ProbeSource& source, const ChildEnds& ends)
{
#ifdef __linux__
    // A checker stopped while the walk runs must not leave the walk running.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0) dup2(nothing, STDIN_FILENO);
    // From here on what the loader prints goes into pipes, where the parent collects it as text.
    dup2(ends.out, STDOUT_FILENO);
    dup2(ends.loadErr, STDERR_FILENO);

    int status = 0;
    {
        // A named file is loaded by the constructor; for a descriptor the maze starts empty and
        // load() fills it from a stream over that descriptor.
        const std::unique_ptr<Maze> owned(source.fd >= 0 ? new Maze() : new Maze(source.path));
        Maze& maze = *owned;
        if (source.fd >= 0) {
            MazeReadBuffer buffer(source.fd);
            std::istream in(&buffer);
            maze.load(in, source.name);
        }
        // The loader's buffered text must leave before standard error is pointed at the walk's
        // pipe, or it would be counted as the walk's.
        flushStreams();
        LoadRecord loaded{};
        loaded.rows = maze.numRows();
        loaded.cols = maze.numCols();
        loaded.counts = countCells(maze, loaded.lastRowOf);
        // Stands when the grid is too small to contain the entry cell.
        loaded.entryCode = CELL_UNSET;
        if (MAZE_ENTRY_ROW < loaded.rows && MAZE_ENTRY_COL < loaded.cols) {
            loaded.entryCode = maze.cell(MAZE_ENTRY_ROW, MAZE_ENTRY_COL);
        }
        // Sent before the walk starts, so that a crash or kill during the walk still leaves the
        // parent with the maze's size and counts.
        if (!writeAll(ends.records, &loaded, sizeof loaded)) status = 3;

        // What the walk writes is told apart from what the loader wrote.
        dup2(ends.walkErr, STDERR_FILENO);
        WalkRecorder record;
        record.rows = loaded.rows;
        record.cols = loaded.cols;
        // The recorder starts from the cells' codes, and recordStep receives it with the walk's
        // steps. A null here means no cell record is sent.
        record.cells = recordCodes(maze);
        const MazeWalkResult result = walkMaze(maze, MAZE_ENTRY_ROW, MAZE_ENTRY_COL, MOVE_DOWN, recordStep, &record);
        flushStreams();
        // A walk that ended in another way has no complete story to show, so its record is given
        // up before the path is marked.
        if (result.end != WALK_FINISH && result.end != WALK_EXHAUSTED) record.drop();
        record.markPath();
        WalkRecord walked{};
        walked.end = result.end;
        walked.steps = result.steps;
        walked.loopRuleStep = result.loopRuleStep;
        walked.lastRow = record.lastRow;
        walked.lastCol = record.lastCol;
        // The recorder's cell has meaning just when the rule switched on; -1 tells the parent, and
        // later the picture's marks, that there is none.
        walked.loopRuleRow = result.loopRuleStep >= 0 ? record.beforeRuleRow : -1;
        walked.loopRuleCol = result.loopRuleStep >= 0 ? record.beforeRuleCol : -1;
        // One byte per cell. The factors are widened first so that a large grid does not overflow
        // int.
        const size_t recordBytes = (size_t)loaded.rows * (size_t)loaded.cols;
        walked.recordBytes = record.cells != nullptr ? recordBytes : 0;
        walked.missingBytes = result.missingBytes;
        if (result.missingWhat != nullptr) {
            std::snprintf(walked.missingWhat, sizeof walked.missingWhat, "%s", result.missingWhat);
        }
        if (!writeAll(ends.records, &walked, sizeof walked)) status = 3;
        // The raw cells follow the WalkRecord directly, with their length announced in
        // recordBytes.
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
    // The four entries match fds and texts by index. Closing happens here for the whole set, on
    // success and on failure, so the caller must not close these descriptors again.
    struct pollfd polled[4];
    int openCount = 4;
    for (int k = 0; k < 4; k++) {
        polled[k].fd = fds[k];
        polled[k].events = POLLIN;
    }
    bool drained = true;
    char buffer[65536];
    while (openCount > 0 && drained) {
        // Waits without a time limit; a long walk is simply waited for.
        if (poll(polled, 4, -1) < 0) {
            // A signal leaves drained true and polls again; another error ends the loop with
            // false.
            drained = errno == EINTR;
            continue;
        }
        for (int k = 0; k < 4; k++) {
            if (polled[k].fd < 0 || polled[k].revents == 0) continue;
            // A hang-up also sets revents, so data still in the pipe is read first and the end
            // shows as a read of 0.
            const ssize_t n = read(polled[k].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[k]->append(buffer, (size_t)n);
            } else if (n == 0 || errno != EINTR) {
                close(polled[k].fd);
                // poll ignores negative descriptors, which takes a finished pipe out of the set
                // without moving the others.
                polled[k].fd = -1;
                openCount--;
            }
        }
    }
    // Pipes are still open at this point just when poll failed.
    for (int k = 0; k < 4; k++) {
        if (polled[k].fd >= 0) close(polled[k].fd);
    }
    return drained;
}

// Judges how far the child got by the number of bytes received. If it died during the walk, one
// LoadRecord is there: loaded becomes true and walked stays false.
void readRecords(const std::string& records, MazeProbe* probe)
{
    LoadRecord loaded{};
    if (records.size() >= sizeof(LoadRecord)) {
        // Copied out because the string's bytes need not be aligned for the struct.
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
        // The cells are accepted only when the announced length, the bytes received and the grid's
        // size agree: a 10 by 20 maze needs exactly 200. A record cut short is dropped whole, and
        // cellRecord stays empty.
        if (walked.recordBytes > 0 && records.size() - recordAt == walked.recordBytes &&
            walked.recordBytes == (size_t)loaded.rows * (size_t)loaded.cols) {
            probe->cellRecord.assign(records.begin() + (long)recordAt, records.end());
        }
        if (walked.end == WALK_NO_MEMORY) {
            probe->noMemory = std::to_string(walked.missingBytes) + " bytes for " + walked.missingWhat;
        }
    }
}

// Skips ends that are -1, so it also works when creating the pipes stopped halfway, and resets the
// closed ones to -1.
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
    // The route search needs the grid size and cells that readRecords stored, so it is skipped
    // when no complete record arrived.
    if (!probe->cellRecord.empty()) {
        const MazeRoute route = findShortestRoute(probe->rows, probe->cols, &probe->cellRecord);
        // A count of -2 marks a search without an answer.
        probe->routeKnown = route.cells != -2;
        probe->routeCells = route.cells;
        probe->routeEndRow = route.endRow;
        probe->routeEndCol = route.endCol;
        probe->routeVisited = route.visited;
    }
    if (source.fd >= 0) {
        scanMazeDescriptor(source.fd, &probe->unknown, &probe->indexErrorSource);
        findMazeSlips(source.fd, &probe->findings);
    } else {
        scanMazeFile(source.path, &probe->unknown, &probe->indexErrorSource);
        // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, and O_NOCTTY keeps a
        // terminal from becoming the controlling one. If the open fails, the findings stay empty.
        const int fd = open(source.path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            findMazeSlips(fd, &probe->findings);
            close(fd);
        }
    }
}

// True means that the child ran and its output was read to the end, not that it succeeded: a
// crashed loader still gives true, and the caller must look at exited, exitStatus and signal.
bool runProbe(const ProbeSource& source, MazeProbe* probe);

}  // namespace

bool probeMazeFile(const char* path, MazeProbe* probe)
{
    // The -1 selects loading by name, and the path doubles as the name.
    return runProbe(ProbeSource{path, -1, path}, probe);
}

bool probeMazeDescriptor(int fd, const char* name, MazeProbe* probe)
{
    // The fd must not be negative, since its sign decides between descriptor and path.
    return runProbe(ProbeSource{nullptr, fd, name}, probe);
}

namespace {

bool runProbe(const ProbeSource& source, MazeProbe* probe)
{
    *probe = MazeProbe();
    // -1 marks an end that is not open, which closePipes relies on.
    int pipes[4][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    bool ran = true;
    for (int k = 0; k < 4 && ran; k++) {
        ran = pipe(pipes[k]) == 0;
    }
    // Unwritten output of this process must not be copied into the child.
    flushStreams();
    const pid_t child = ran ? fork() : -1;
    if (!ran || child < 0) {
        // errno is read before closePipes can change it.
        probe->failure = std::string("cannot start the probe process: ") + std::strerror(errno);
        closePipes(pipes);
        ran = false;
    } else if (child == 0) {
        // The child just writes, so it gives up the reading ends.
        for (int k = 0; k < 4; k++) close(pipes[k][0]);
        runChild(source, ChildEnds{pipes[0][1], pipes[1][1], pipes[2][1], pipes[3][1]});
    } else {
        for (int k = 0; k < 4; k++) {
            // The parent's copies of the writing ends must go before draining: while one is open,
            // the pipe does not report its end and drainAll would wait forever.
            close(pipes[k][1]);
            pipes[k][1] = -1;
        }
        std::string records;
        // The order must match the pipes handed to ChildEnds: records, standard output, the
        // loader's errors, the walk's errors.
        std::string* texts[4] = {&records, &probe->loaderOut, &probe->loaderErr, &probe->walkErr};
        const int fds[4] = {pipes[0][0], pipes[1][0], pipes[2][0], pipes[3][0]};
        ran = drainAll(fds, texts);
        int status = 0;
        // Waiting comes after draining, because a child blocked on a full pipe could not exit.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        if (!ran) probe->failure = std::string("cannot read the probe process's results: ") + std::strerror(errno);
        probe->exited = WIFEXITED(status);
        probe->exitStatus = probe->exited ? WEXITSTATUS(status) : 0;
        // A child killed by SIGKILL gives exited false, exitStatus 0 and signal 9; one that could
        // not send its records gives exited true, exitStatus 3 and signal 0.
        probe->signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        // What arrived is used even if reading broke off. The records come first because
        // finishProbe works on the size and cells they fill in.
        readRecords(records, probe);
        finishProbe(source, probe);
    }
    return ran;
}

}  // namespace
