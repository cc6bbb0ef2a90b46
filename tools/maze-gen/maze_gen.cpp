// maze_gen: writes a random maze in the maze program's file format.
//
// Usage:
//     maze-gen [--rows N] [--cols N] [--seed N] [--algorithm depth-first|kruskal]
//              [--braid PERCENT] [--output FILE]
//
//     maze-gen --seed 7 > build/run/maze2.txt     # then run the program there
//     maze-gen --rows 21 --cols 41 --algorithm kruskal --braid 30 -o loops.txt
//
// Defaults: 30 by 30 (what the 600 by 600 window shows), a seed taken from
// the clock, depth-first, no braid, standard output. The first line of the
// file holds the dimensions and then, as a comment the loader ignores, the
// command that makes the same maze again, seed included.
//
// Exit status 0 when the maze was written; 1, with one line on stderr, for a
// bad option, a size below 2 by 4 or one the program's loader refuses (the
// loader's rule is the grid's cost: rows x (columns + 12) at most 16826368,
// what 4096 by 4096 costs, so 1000000 by 4 is read and 4097 by 4096 is not;
// the generator also holds at most 16777216 cells, which only 2 or 3 rows
// can reach), a file that cannot be written, or too little memory.
//
// The file is written to a temporary file beside it and renamed over it once
// it is whole: a failed write leaves an existing file as it was. A name that
// is a symbolic link, a folder, a device or a FIFO is refused.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "maze.h"
#include "maze_generator.h"
#include "maze_output_file.h"
#include "maze_utf8.h"

namespace {

// ---------------------------------------------------------------------------
// Command line
// ---------------------------------------------------------------------------

const char* const USAGE =
    "usage: maze-gen [--rows N] [--cols N] [--seed N] [--algorithm depth-first|kruskal]\n"
    "                [--braid PERCENT] [--output FILE]\n"
    "Writes a random maze for the maze program (default 30 by 30, depth-first, seed from the clock,\n"
    "to standard output). --braid opens that share of the dead ends, which makes loops.\n"
    "Size: at least 2 rows and 4 columns, and what the program can read: its grid costs\n"
    "rows x (columns + 12) cells, at most %lld (what 4096 by 4096 costs), so 4096 by 4096,\n"
    "8192 by 2041 and 1000000 by 4 are all made; at most %lld cells in any case.\n"
    "Short forms: -r -c -s -a -b -o; -h or --help prints this.\n";

struct Request {
    MazeGenOptions options;
    bool seedGiven = false;
    bool help = false;
    std::string output;  // empty or "-": standard output
};

bool parseUnsigned(const char* text, unsigned long long limit, unsigned long long* value)
{
    bool valid = false;
    if (text != nullptr && *text >= '0' && *text <= '9') {
        errno = 0;
        char* end = nullptr;
        const unsigned long long parsed = std::strtoull(text, &end, 10);
        if (errno == 0 && *end == '\0' && parsed <= limit) {
            *value = parsed;
            valid = true;
        }
    }
    return valid;
}

enum OptionKind { OPTION_ROWS, OPTION_COLS, OPTION_SEED, OPTION_BRAID, OPTION_ALGORITHM, OPTION_OUTPUT };

struct OptionName {
    OptionKind kind;
    const char* longName;
    const char* shortName;
};

const OptionName OPTIONS[] = {
    {OPTION_ROWS, "--rows", "-r"},   {OPTION_COLS, "--cols", "-c"},           {OPTION_SEED, "--seed", "-s"},
    {OPTION_BRAID, "--braid", "-b"}, {OPTION_ALGORITHM, "--algorithm", "-a"}, {OPTION_OUTPUT, "--output", "-o"},
};

// The option `arg` names ("--rows", "-r" or "--rows=30"), or null; a value
// given after "=" goes to *inlineValue.
const OptionName* findOption(const char* arg, const char** inlineValue)
{
    const OptionName* found = nullptr;
    *inlineValue = nullptr;
    for (const OptionName& option : OPTIONS) {
        const size_t length = std::strlen(option.longName);
        if (std::strcmp(arg, option.longName) == 0 || std::strcmp(arg, option.shortName) == 0) {
            found = &option;
        } else if (std::strncmp(arg, option.longName, length) == 0 && arg[length] == '=') {
            found = &option;
            *inlineValue = arg + length + 1;
        }
    }
    return found;
}

bool applyOption(OptionKind kind, const char* value, Request* request)
{
    unsigned long long number = 0;
    bool valid = true;
    switch (kind) {
    case OPTION_ROWS:
        valid = parseUnsigned(value, 1000000000ULL, &number);
        request->options.rows = (int)number;
        break;
    case OPTION_COLS:
        valid = parseUnsigned(value, 1000000000ULL, &number);
        request->options.cols = (int)number;
        break;
    case OPTION_SEED:
        valid = parseUnsigned(value, UINT64_MAX, &number);
        request->options.seed = (uint64_t)number;
        request->seedGiven = true;
        break;
    case OPTION_BRAID:
        valid = parseUnsigned(value, 100ULL, &number);
        request->options.braidPercent = (int)number;
        break;
    case OPTION_ALGORITHM: valid = findMazeAlgorithm(value, &request->options.algorithm); break;
    case OPTION_OUTPUT: request->output = value; break;
    }
    return valid;
}

// Fills *request from the arguments; false with one line on stderr otherwise.
bool parseArguments(int argc, char* argv[], Request* request)
{
    bool valid = true;
    for (int i = 1; i < argc && valid && !request->help; i++) {
        const char* arg = argv[i];
        const char* value = nullptr;
        const OptionName* option = findOption(arg, &value);
        if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
            request->help = true;
        } else if (option == nullptr) {
            std::fprintf(stderr, "maze-gen: unknown option \"%s\" (see maze-gen --help)\n", arg);
            valid = false;
        } else if (value == nullptr && i + 1 >= argc) {
            std::fprintf(stderr, "maze-gen: %s needs a value (see maze-gen --help)\n", option->longName);
            valid = false;
        } else {
            if (value == nullptr) value = argv[++i];
            valid = applyOption(option->kind, value, request);
            if (!valid) {
                std::fprintf(stderr, "maze-gen: bad value \"%s\" for %s (see maze-gen --help)\n", value,
                             option->longName);
            }
        }
    }
    return valid;
}

// A seed that differs from run to run; it is printed in the file, so the
// maze can still be made again.
uint64_t seedFromClock()
{
    const auto ticks = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(ticks).count();
    return (uint64_t)micros % 1000000000ULL;
}

// ---------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------

bool toStandardOutput(const std::string& output)
{
    return output.empty() || output == "-";
}

// One line, and false, when the output is a name that must not be written:
// a symbolic link, a folder, a device or a FIFO.
bool checkOutput(const std::string& output)
{
    if (toStandardOutput(output)) return true;
    const std::string why = refuseMazeOutput(output.c_str(), "\"" + escapeMazeName(output) + "\"", {});
    if (!why.empty()) std::fprintf(stderr, "maze-gen: %s\n", why.c_str());
    return why.empty();
}

// Standard output, or a temporary file beside the output renamed over it
// once the whole maze is in it: a failed write leaves the old file whole.
bool writeMaze(const std::string& text, const std::string& output)
{
    std::string why;
    bool written = false;
    if (toStandardOutput(output)) {
        written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        written = (std::fflush(stdout) == 0) && written;
        if (!written) why = std::string("cannot write \"standard output\": ") + std::strerror(errno);
    } else {
        MazeOutputFile file;
        written = file.open(output.c_str(), "\"" + escapeMazeName(output) + "\"", &why);
        if (written && std::fwrite(text.data(), 1, text.size(), file.stream()) != text.size()) {
            why = "cannot write \"" + escapeMazeName(output) + "\": " + std::strerror(errno);
            written = false;
        }
        written = written && file.commit(&why);
    }
    if (!written) std::fprintf(stderr, "maze-gen: %s\n", why.c_str());
    return written;
}

}  // namespace

int main(int argc, char* argv[])
{
    Request request;
    int status = 1;
    if (!parseArguments(argc, argv, &request)) {
        status = 1;
    } else if (request.help) {
        std::printf(USAGE, MAZE_MAX_COST, MAZE_GEN_MAX_CELLS);
        status = 0;
    } else {
        // A file that cannot be written ends in its own line, never in a signal.
        std::signal(SIGXFSZ, SIG_IGN);
        if (!request.seedGiven) request.options.seed = seedFromClock();
        const int rows = request.options.rows;
        const int cols = request.options.cols;
        const bool large = rows >= MAZE_GEN_MIN_ROWS && cols >= MAZE_GEN_MIN_COLS && !isMazeSizeAccepted(rows, cols);
        const char* problem = large ? nullptr : describeMazeGenProblem(request.options);
        std::string text;
        if (large) {
            // The loader's own rule, with the figures, so the author sees how far off the size is.
            std::fprintf(stderr,
                         "maze-gen: the program cannot read a %d by %d maze: its grid costs rows x (columns + 12) = "
                         "%lld cells, more than the %lld that 4096 by 4096 costs\n",
                         rows, cols, (long long)rows * ((long long)cols + MAZE_ROW_COST), MAZE_MAX_COST);
        } else if (problem != nullptr) {
            std::fprintf(stderr, "maze-gen: %s\n", problem);
        } else if (!checkOutput(request.output)) {
            status = 1;
        } else if (!generateMaze(request.options, &text)) {
            std::fprintf(stderr, "maze-gen: not enough memory for a %d by %d maze\n", request.options.rows,
                         request.options.cols);
        } else if (writeMaze(text, request.output)) {
            status = 0;
        }
    }
    return status;
}
