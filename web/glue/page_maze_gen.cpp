// page_maze_gen.cpp - the maze generator as the web page calls it, before
// the program starts: it writes a generated maze as the program's
// "maze2.txt".
//
// Usage (from the page, once the runtime is up and before main runs):
//     const problem = Module.ccall('writeGeneratedMaze', 'string',
//         ['string', 'number', 'number', 'string', 'number'], ['7', 30, 30, 'depth-first', 0]);
//     if (problem === '') Module.callMain([]);
//
// Limits: built into the web page only; the seed is a decimal string, as a
// JavaScript number cannot hold every 64-bit seed.

#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "maze.h"
#include "maze_generator.h"

namespace {

const char* const MAZE_FILE = "/maze2.txt";

// A seed of decimal digits only, 0 to 2^64 - 1.
bool readSeed(const char* text, uint64_t* seed)
{
    bool valid = text != nullptr && *text >= '0' && *text <= '9';
    if (valid) {
        errno = 0;
        char* end = nullptr;
        const unsigned long long parsed = std::strtoull(text, &end, 10);
        valid = errno == 0 && *end == '\0';
        *seed = (uint64_t)parsed;
    }
    return valid;
}

bool writeFile(const std::string& text)
{
    FILE* file = std::fopen(MAZE_FILE, "wb");
    bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file != nullptr) written = (std::fclose(file) == 0) && written;
    return written;
}

}  // namespace

// Generates the maze for these options and writes it to "/maze2.txt". Gives
// "" when written, otherwise one sentence saying why not (a static string).
extern "C" EMSCRIPTEN_KEEPALIVE const char* writeGeneratedMaze(const char* seed, int rows, int cols,
                                                               const char* algorithm, int braid)
{
    MazeGenOptions options;
    options.rows = rows;
    options.cols = cols;
    options.braidPercent = braid;
    const char* problem = "";
    std::string text;
    if (!readSeed(seed, &options.seed)) {
        problem = "the seed is a whole number from 0 to 18446744073709551615";
    } else if (!findMazeAlgorithm(algorithm, &options.algorithm)) {
        problem = "the algorithm is depth-first or kruskal";
    } else if (describeMazeGenProblem(options) != nullptr) {
        problem = describeMazeGenProblem(options);
    } else if (!isMazeSizeAccepted(rows, cols)) {
        problem = "the program cannot read a maze of that size";
    } else if (!generateMaze(options, &text)) {
        problem = "not enough memory for a maze of that size";
    } else if (!writeFile(text)) {
        problem = "cannot write maze2.txt";
    }
    return problem;
}
