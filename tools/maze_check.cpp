// maze_check: tells what the maze program would do with a maze file, at once.
//
// Usage:
//     maze-check FILE
//
//     maze-gen --seed 7 > new.txt && maze-check new.txt
//
// Reads FILE with the program's own loader and walks it with the program's
// own walk, from row 0, column 3, with no window and no pauses, and prints a
// short report on standard output: the size, the cells of each kind, any line
// the loader wrote, whether the entry cell lies inside the grid, the outcome
// (the finish reached and after how many steps, a walk that tries every path
// and returns, or the exact index error line that ends the run), the time the
// program would take, and whether the walk's loop rule had to end a walk that
// would otherwise never end.
//
// Exit status: 0 when the walk would reach a finish; 1 when it would not
// (it returns, or the entry cell lies outside the grid); 2 when the file
// cannot be used (it cannot be opened, the loader refuses its size or ends
// the process while reading it) or the command line is wrong.

#include <cstdio>
#include <cstring>
#include <new>

#include "maze_probe.h"
#include "maze_report.h"

namespace {

const char* const USAGE =
    "usage: maze-check FILE\n"
    "Tells what the maze program would do with the maze file FILE: its size and cells, what the loader\n"
    "says, where the walk from row 0, column 3 ends and after how many steps, and how long the program\n"
    "would take. Exit status 0: the walk reaches a finish; 1: it does not; 2: the file cannot be used.\n";

// Probes the file and prints its report. The texts it gathers are strings,
// so running short of memory throws: it ends here, in one line.
int checkMazeFile(const char* fileName)
{
    int status = MAZE_CHECK_UNUSABLE;
    try {
        MazeProbe probe;
        probeMazeFile(fileName, &probe);
        std::fputs(formatMazeReport(fileName, probe).c_str(), stdout);
        status = mazeCheckStatus(probe);
        if (std::fflush(stdout) != 0) {
            std::fprintf(stderr, "maze-check: cannot write the report\n");
            status = MAZE_CHECK_UNUSABLE;
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "maze-check: not enough memory for the report\n");
        status = MAZE_CHECK_UNUSABLE;
    }
    return status;
}

}  // namespace

int main(int argc, char* argv[])
{
    int status = MAZE_CHECK_UNUSABLE;
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(USAGE, stdout);
        status = 0;
    } else if (argc != 2 || argv[1][0] == '\0' || (argv[1][0] == '-' && argv[1][1] != '\0')) {
        std::fprintf(stderr, "maze-check: give one maze file (see maze-check --help)\n");
    } else {
        status = checkMazeFile(argv[1]);
    }
    return status;
}
