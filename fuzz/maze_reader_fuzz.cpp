// maze_reader_fuzz.cpp - fuzz target: the streaming row reader against the
// whole-line loader it replaced (reference_whole_line_loader.h).
//
// Each input is a maze file. Maze::load (readMazeCounts, dropRestOfLine and
// readRowCells, maze_file_reader.h) and the reference loader read it from a
// string stream in this process, and must agree on:
//   - the counts and the outcome: both accept the size and fill a grid of
//     the same rows and columns, or both refuse it and leave an empty grid;
//   - every cell's code and the start position;
//   - the message: nothing on standard error where the size is accepted;
//     where it is refused, exactly one line `Maze file "fuzz.txt": ...` of
//     printable ASCII from the reader, of the same kind as the reference's
//     (see checkMessages) and naming the same counts.
// A text whose row lines hold a mapped character past the column count
// makes both loaders end the process (the row's index error) by design. Both
// then read the text up to that character in this process, as above; and
// one such text in 256 (picked by its bytes, so a run is repeatable)
// is loaded whole by each loader in a child process of its own, where both
// must end with the same status and write the same bytes, their message
// included. A child costs a fork, a hundred times the rest of a run; the
// test command's replay (FUZZ_REPLAY) runs every such text in children.
//
// Grids the loaders accept that cost more than FUZZ_READER_COST cells are
// left out: filling them twice would slow every run, and the largest sizes
// are the tests' job. Refused sizes run, whatever they are.
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "captured_output.h"
#include "fuzz_support.h"
#include "maze.h"
#include "maze_plain.h"
#include "reference_whole_line_loader.h"

namespace {

const long long FUZZ_READER_COST = 1LL << 16;
// One overrunning text in gChildShare runs in children too: 256 in a
// campaign, every one in the test command's replay (set at start-up).
unsigned gChildShare = 256;
const char* const NAME = "fuzz.txt";
const std::string PREFIX = std::string("Maze file \"") + NAME + "\": ";

// What a refusal message says, as far as the two loaders can agree on it.
enum MessageKind { MESSAGE_NONE, MESSAGE_NOT_NUMBERS, MESSAGE_NEGATIVE, MESSAGE_TOO_LARGE, MESSAGE_OTHER };

bool startsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The reference's three messages.
MessageKind referenceKind(const std::string& err, int rows, int cols)
{
    MessageKind kind = MESSAGE_OTHER;
    const std::string size = std::to_string(rows) + " by " + std::to_string(cols);
    if (err.empty()) {
        kind = MESSAGE_NONE;
    } else if (err == PREFIX + "the row and column counts are not two integers\n") {
        kind = MESSAGE_NOT_NUMBERS;
    } else if (err == PREFIX + "negative size " + size + "\n") {
        kind = MESSAGE_NEGATIVE;
    } else if (err == PREFIX + size + " needs more memory than a grid of 4096 by 4096\n") {
        kind = MESSAGE_TOO_LARGE;
    }
    return kind;
}

// True when `text` is an optional sign and one or more digits.
bool isWholeNumber(const std::string& text)
{
    size_t at = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    bool number = at < text.size();
    for (size_t i = at; i < text.size() && number; i++) {
        number = text[i] >= '0' && text[i] <= '9';
    }
    return number;
}

// True when `text` is a whole number whose value does not fit in an int:
// what formatted extraction refuses although it reads a number.
bool isOverflowingNumber(const std::string& text)
{
    if (!isWholeNumber(text)) {
        return false;
    }
    size_t at = text[0] == '-' || text[0] == '+' ? 1 : 0;
    while (at + 1 < text.size() && text[at] == '0') {
        at++;
    }
    const std::string digits = text.substr(at);
    const std::string limit = text[0] == '-' ? "2147483648" : "2147483647";
    return digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit);
}

// The counts' token a single-count message names: "the row count <token> is".
bool singleCountToken(const std::string& problem, const std::string& tail, std::string* token)
{
    for (const char* what : {"the row count ", "the column count "}) {
        if (startsWith(problem, what) && endsWith(problem, tail)) {
            *token = problem.substr(std::strlen(what), problem.size() - std::strlen(what) - tail.size());
            return true;
        }
    }
    return false;
}

// The reader's message must be of the reference's kind, and name the same
// counts where the reference names them. One difference is by design: a
// count too long for an int is "not two integers" to the reference and a
// count too large (or negative) to the reader, which quotes it.
void checkMessages(const std::string& err, const std::string& referenceErr, int rows, int cols)
{
    const MessageKind kind = referenceKind(referenceErr, rows, cols);
    fuzzCheck(kind != MESSAGE_OTHER, "the reference loader writes one of its three messages");
    if (kind == MESSAGE_NONE) {
        fuzzCheck(err.empty(), "an accepted size: the reader writes nothing either");
        return;
    }
    fuzzCheck(startsWith(err, PREFIX) && endsWith(err, "\n") && err.find('\n') == err.size() - 1,
              "a refused size: the reader writes one line that names the file");
    for (size_t i = 0; i + 1 < err.size(); i++) {
        fuzzCheck(err[i] >= 0x20 && err[i] < 0x7F, "the reader's message is printable ASCII: it quotes bytes escaped");
    }
    const std::string problem = err.substr(PREFIX.size(), err.size() - PREFIX.size() - 1);
    const std::string negativeTail = " is negative; a count is 0 or more";
    const std::string limitTail = " is more than the loader takes (a grid may cost at most what 4096 by 4096 costs: "
                                  "rows x (columns + " +
                                  std::to_string(MAZE_ROW_COST) + ") up to " + std::to_string(MAZE_MAX_COST) +
                                  " cells)";
    std::string token;
    if (kind == MESSAGE_NEGATIVE) {
        const std::string expected = std::string("the ") + (rows < 0 ? "row" : "column") + " count " +
                                     std::to_string(rows < 0 ? rows : cols) + negativeTail;
        fuzzCheck(problem == expected, "a negative count: the reader names it");
    } else if (kind == MESSAGE_TOO_LARGE) {
        fuzzCheck(problem == std::to_string(rows) + " by " + std::to_string(cols) + limitTail,
                  "a size past the limit: the reader names both counts and the limit");
    } else if (singleCountToken(problem, negativeTail, &token) || singleCountToken(problem, limitTail, &token)) {
        // A count too long to quote ends in "...": its digits are a number's first ones.
        const bool cut = endsWith(token, "...") && isWholeNumber(token.substr(0, token.size() - 3));
        fuzzCheck(cut || isOverflowingNumber(token),
                  "counts that are not two integers: a count named is past an int, or cut with \"...\"");
    } else {
        const bool known = startsWith(problem, "the first line should start with the row and column counts, but it "
                                               "starts with \"") ||
                           problem == "ends after the row count; the column count is missing" ||
                           startsWith(problem, "starts with a UTF-8 byte-order mark;") ||
                           problem == "is empty; its first line should hold the row and column counts" ||
                           problem == "holds only white space; its first line should hold the row and column counts";
        fuzzCheck(known, "counts that are not two integers: the reader says what stands instead");
    }
}

// The two loaders in this process, from a stream each.
void compareInProcess(const std::string& text)
{
    Maze maze;
    std::string err;
    {
        std::istringstream in(text);
        CapturedOutput captured(2);
        maze.load(in, NAME);
        err = captured.finish();
    }
    Maze reference;
    std::string referenceErr;
    int rows = 0;
    int cols = 0;
    {
        std::istringstream in(text);
        in >> rows >> cols;  // the counts as the reference's message shows them
        std::istringstream again(text);
        CapturedOutput captured(2);
        referenceLoad(reference, again, NAME);
        referenceErr = captured.finish();
    }
    fuzzCheck(maze.numRows() == reference.numRows() && maze.numCols() == reference.numCols(),
              "the reader's grid has the reference's rows and columns");
    fuzzCheck(maze.currentRow == reference.currentRow && maze.currentCol == reference.currentCol,
              "the reader's start is the reference's");
    for (int r = 0; r < maze.numRows(); r++) {
        for (int c = 0; c < maze.numCols(); c++) {
            fuzzCheck(maze.cell(r, c) == reference.cell(r, c), "every cell's code is the reference's");
        }
    }
    checkMessages(err, referenceErr, rows, cols);
}

// One loader in a child process, for a text that makes it end the process:
// its status and every byte it wrote to standard error, then its grid.
struct ChildLoad {
    int status = -1;
    std::string output;
};

// The loaders end the process with exit(1) from the row's index check. Under
// libFuzzer an exit inside the target is reported as a finding of its own,
// so the child's own handler, registered last and so run first, ends the
// child at once with that status.
void endChildAsExited()
{
    std::fflush(nullptr);
    _exit(1);
}

ChildLoad loadInChild(const std::string& text, bool useReference)
{
    ChildLoad load;
    CapturedOutput captured(2);
    const pid_t child = fork();
    fuzzCheck(child >= 0, "a child process can be started");
    if (child == 0) {
        std::atexit(endChildAsExited);
        std::istringstream in(text);
        Maze maze;
        if (useReference) {
            referenceLoad(maze, in, NAME);
        } else {
            maze.load(in, NAME);
        }
        std::string shown = "loaded " + std::to_string(maze.numRows()) + " by " + std::to_string(maze.numCols()) +
                            " at " + std::to_string(maze.currentRow) + ", " + std::to_string(maze.currentCol) + ":";
        for (int r = 0; r < maze.numRows(); r++) {
            for (int c = 0; c < maze.numCols(); c++) {
                shown += ' ' + std::to_string(maze.cell(r, c));
            }
        }
        std::fprintf(stderr, "%s\n", shown.c_str());
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {}
    load.status = status;
    load.output = captured.finish();
    return load;
}

void compareInChildren(const std::string& text)
{
    const ChildLoad loaded = loadInChild(text, false);
    const ChildLoad reference = loadInChild(text, true);
    fuzzCheck(WIFEXITED(reference.status), "the reference loader's child exits");
    fuzzCheck(loaded.status == reference.status, "a row overrun: the reader ends as the reference does");
    fuzzCheck(loaded.output == reference.output, "a row overrun: the reader writes what the reference writes");
}

// Where the first mapped character past the column count stands in `text`,
// by the plain reading's row lines, which follow the counts' line.
size_t overrunOffset(const std::string& text, const PlainMaze& plain)
{
    std::istringstream in(text);
    int rows = 0;
    int cols = 0;
    in >> rows >> cols;
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    size_t at = (size_t)in.tellg();
    for (const std::string& line : plain.lines) {
        for (size_t c = (size_t)plain.cols; c < line.size(); c++) {
            if (line[c] == ' ' || line[c] == '*' || line[c] == 'f' || line[c] == 's') {
                return at + c;
            }
        }
        at += line.size() + 1;
    }
    fuzzFail("the plain reading finds the overrunning character again");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
#ifdef FUZZ_REPLAY
    gChildShare = 1;
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text((const char*)data, size);
    const PlainMaze plain = readPlainMaze(text);
    const bool accepted = plain.sized && isMazeSizeAccepted(plain.rows, plain.cols);
    const long long cost = accepted ? (long long)plain.rows * ((long long)plain.cols + MAZE_ROW_COST) : 0;
    if (cost <= FUZZ_READER_COST) {
        if (accepted && overrunsRow(plain)) {
            const size_t at = overrunOffset(text, plain);
            fuzzCheck(at < text.size(), "the overrunning character lies inside the text");
            compareInProcess(text.substr(0, at));
            if (fuzzHash(data, size) % gChildShare == 0) {
                compareInChildren(text);
            }
        } else {
            compareInProcess(text);
        }
    }
    return 0;
}
