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
// bad option, a size below 2 by 4 or one the program's loader refuses (it
// holds up to 4096 by 4096 cells, and fewer in very many short rows), a file
// that cannot be written, or too little memory.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "maze.h"
#include "maze_generator.h"

namespace {

// ---------------------------------------------------------------------------
// Command line
// ---------------------------------------------------------------------------

const char* const USAGE =
    "usage: maze-gen [--rows N] [--cols N] [--seed N] [--algorithm depth-first|kruskal]\n"
    "                [--braid PERCENT] [--output FILE]\n"
    "Writes a random maze for the maze program (default 30 by 30, depth-first, seed from the clock,\n"
    "to standard output). --braid opens that share of the dead ends, which makes loops.\n"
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

bool writeMaze(const std::string& text, const std::string& output)
{
    const bool toStdout = output.empty() || output == "-";
    FILE* file = toStdout ? stdout : std::fopen(output.c_str(), "wb");
    bool written = false;
    if (file == nullptr) {
        std::fprintf(stderr, "maze-gen: cannot write \"%s\": %s\n", output.c_str(), std::strerror(errno));
    } else {
        written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        written = (std::fflush(file) == 0) && written;
        const int savedErrno = errno;
        if (!toStdout) written = (std::fclose(file) == 0) && written;
        if (!written) {
            std::fprintf(stderr, "maze-gen: cannot write \"%s\": %s\n", toStdout ? "standard output" : output.c_str(),
                         std::strerror(savedErrno));
        }
    }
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
        std::fputs(USAGE, stdout);
        status = 0;
    } else {
        if (!request.seedGiven) request.options.seed = seedFromClock();
        const char* problem = describeMazeGenProblem(request.options);
        std::string text;
        if (problem != nullptr) {
            std::fprintf(stderr, "maze-gen: %s\n", problem);
        } else if (!isMazeSizeAccepted(request.options.rows, request.options.cols)) {
            std::fprintf(stderr,
                         "maze-gen: the program cannot read a %d by %d maze: it needs more memory than 4096 by 4096\n",
                         request.options.rows, request.options.cols);
        } else if (!generateMaze(request.options, &text)) {
            std::fprintf(stderr, "maze-gen: not enough memory for a %d by %d maze\n", request.options.rows,
                         request.options.cols);
        } else if (writeMaze(text, request.output)) {
            status = 0;
        }
    }
    return status;
}
