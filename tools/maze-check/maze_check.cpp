// maze_check: tells what the maze program would do with maze files, at once.
//
// Usage:
//     maze-check [--json] [--picture FILE.png [--legend]] MAZE...
//
//     maze-gen --seed 7 > new.txt && maze-check new.txt
//     maze-gen --seed 7 | maze-check --json --picture walk.png -
//     maze-check --picture 'walk-{}.png' a.txt b.txt     # walk-1.png, walk-2.png
//
// Reads each MAZE with the program's own loader and walks it with the
// program's own walk, from row 0, column 3, with no window and no pauses, and
// prints a short report on standard output: the size, the cells of each
// kind, the characters that set no cell, any line the loader wrote, whether
// the entry cell lies inside the grid, the outcome (the finish reached and
// after how many steps beside the shortest route, a walk that tries every
// path and returns, or the exact index error line that ends the run, with
// where its character stands), the slips an author most often makes (rows
// missing, lines after the last row, CR LF or CR line ends, a trailing space;
// maze_findings.h), the time the program would take, and whether the walk's
// loop rule had to end a walk that would otherwise never end.
// "-" is standard input. Each maze is opened once and read through that one
// descriptor by the loader, the file scan and the report; standard input, a
// pipe or a FIFO is copied once into a nameless temporary file (maze_input.h).
// File names are shown escaped (escapeMazeName, maze_utf8.h).
//
// --json prints each report as one JSON object on a line of its own (JSON
// Lines; see maze_json.h), after the maze's picture, with the status and the
// picture as they ended. --picture draws the maze and the walk (see
// maze_picture.h); with several mazes its name must hold "{}", which becomes
// the maze's place on the command line, 1 for the first. Before any maze is
// read, every picture name is checked: one that is a maze file, a symbolic
// link, a folder, a device or a FIFO ends the run in one line, status 2.
// --legend adds a strip under each picture naming its colours and marks.
//
// Exit status: the worst of the mazes: 0 when the walk would reach a finish;
// 1 when it would not (it returns, or the entry cell lies outside the grid);
// 2 when a file cannot be used (it cannot be opened, the loader refuses its
// size or ends the process while reading it, its picture cannot be written)
// or the command line is wrong.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "maze_input.h"
#include "maze_json.h"
#include "maze_output_file.h"
#include "maze_picture.h"
#include "maze_probe.h"
#include "maze_report.h"

namespace {

const char* const USAGE =
    "usage: maze-check [--json] [--picture FILE.png [--legend]] MAZE...\n"
    "Tells what the maze program would do with each maze file: its size and cells, the characters that\n"
    "set no cell, what the loader says, where the walk from row 0, column 3 ends and after how many steps\n"
    "beside the shortest route, rows missing, lines after the last row, CR LF or CR line ends and a\n"
    "trailing space, and how long the program would take. '-' reads standard input.\n"
    "  --json              each report as one JSON object a line\n"
    "  --picture FILE.png  draw the maze and the walk; with several mazes '{}' in FILE becomes 1, 2, ...\n"
    "  --legend            add a strip under the picture naming its colours and marks\n"
    "Exit status, the worst of the mazes: 0 the walk reaches a finish; 1 it does not; 2 a file cannot be\n"
    "used.\n";

struct Options {
    bool json = false;
    bool legend = false;
    const char* picture = nullptr;
    std::vector<const char*> mazes;
};

// False, with one line written, when the command line is wrong.
bool parseOptions(int argc, char* argv[], Options* options)
{
    bool valid = true;
    bool onlyFiles = false;
    for (int k = 1; k < argc && valid; k++) {
        const char* arg = argv[k];
        if (onlyFiles || std::strcmp(arg, "-") == 0 || (arg[0] != '-' && arg[0] != '\0')) {
            options->mazes.push_back(arg);
        } else if (std::strcmp(arg, "--") == 0) {
            onlyFiles = true;
        } else if (std::strcmp(arg, "--json") == 0) {
            options->json = true;
        } else if (std::strcmp(arg, "--legend") == 0) {
            options->legend = true;
        } else if (std::strcmp(arg, "--picture") == 0 && k + 1 < argc && argv[k + 1][0] != '\0') {
            options->picture = argv[++k];
        } else if (std::strcmp(arg, "--picture") == 0) {
            std::fprintf(stderr, "maze-check: --picture needs a file name (see maze-check --help)\n");
            valid = false;
        } else {
            std::fprintf(stderr, "maze-check: unknown option \"%s\" (see maze-check --help)\n", arg);
            valid = false;
        }
    }
    if (valid && options->legend && options->picture == nullptr) {
        std::fprintf(stderr, "maze-check: --legend adds to a picture: give --picture FILE.png too\n");
        valid = false;
    }
    if (valid && options->mazes.empty()) {
        std::fprintf(stderr, "maze-check: give at least one maze file (see maze-check --help)\n");
        valid = false;
    }
    if (valid && options->picture != nullptr && options->mazes.size() > 1 &&
        std::strstr(options->picture, "{}") == nullptr) {
        std::fprintf(stderr, "maze-check: with several mazes the picture's name needs {} for each one's number\n");
        valid = false;
    }
    return valid;
}

// The picture's name for the maze at `place` (1 for the first).
std::string pictureName(const char* pattern, size_t place)
{
    std::string name = pattern;
    const std::string number = std::to_string(place);
    for (size_t at = name.find("{}"); at != std::string::npos; at = name.find("{}", at + number.size())) {
        name.replace(at, 2, number);
    }
    return name;
}

void printError(const char* name, const std::string& why, bool json)
{
    std::fprintf(stderr, "maze-check: %s: %s\n", escapeMazeName(name).c_str(), why.c_str());
    if (json) {
        const nlohmann::json line = {{"file", name}, {"status", MAZE_CHECK_UNUSABLE}, {"error", why}};
        std::puts(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    }
}

// Probes one maze and prints its report (and draws its picture); returns
// its status. The maze is opened once, and the probe's child, the file scan
// and the report all read that one descriptor. The texts it gathers are
// strings, so running short of memory throws: it ends here, in one line.
int checkMaze(const char* name, const Options& options, size_t place)
{
    int status = MAZE_CHECK_UNUSABLE;
    int fd = -1;
    try {
        std::string why;
        fd = openMazeInput(name, &why);
        if (fd < 0) {
            printError(name, why, options.json);
            return status;
        }
        MazeProbe probe;
        // The loader's lines name the file as the report does, escaped.
        const std::string shown = escapeMazeName(name);
        probeMazeDescriptor(fd, shown.c_str(), &probe);
        close(fd);
        fd = -1;
        status = mazeCheckStatus(probe);
        if (!options.json) std::fputs(formatMazeReport(name, probe).c_str(), stdout);
        std::string picture;
        if (options.picture != nullptr) {
            picture = pictureName(options.picture, place);
            std::string pictureWhy;
            // The report comes first on standard output, then the picture's line.
            if (std::fflush(stdout) != 0) status = MAZE_CHECK_UNUSABLE;
            if (!writeMazePicture(picture.c_str(), probe, &pictureWhy, options.legend)) {
                std::fprintf(stderr, "maze-check: %s: %s\n", shown.c_str(), pictureWhy.c_str());
                status = MAZE_CHECK_UNUSABLE;
                picture.clear();
            } else if (!options.json) {
                std::printf("picture: %s\n", escapeMazeName(picture).c_str());
            }
        }
        if (options.json) {
            // Written last, with the status and the picture as they ended.
            nlohmann::json report = mazeReportJson(name, probe);
            report["status"] = status;
            report["picture"] = picture.empty() ? nlohmann::json(nullptr) : nlohmann::json(picture);
            std::puts(report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        }
        // A failed write leaves the stream's error set, whichever flush met it.
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            std::fprintf(stderr, "maze-check: cannot write the report\n");
            status = MAZE_CHECK_UNUSABLE;
        }
    } catch (const std::bad_alloc&) {
        if (fd >= 0) close(fd);
        std::fprintf(stderr, "maze-check: %s: not enough memory for the report\n", escapeMazeName(name).c_str());
        status = MAZE_CHECK_UNUSABLE;
    }
    return status;
}

// One line, and false, when a picture's name is one that must not be
// written: a link, a folder, a device, a FIFO, or one of the mazes. Every
// name that {} gives is checked against every maze before any is read.
bool checkPictureNames(const Options& options)
{
    if (options.picture == nullptr) return true;
    std::vector<MazeOutputInput> inputs;
    for (const char* maze : options.mazes) {
        const MazeFileId id = identifyMazeInput(maze);
        MazeOutputInput input;
        input.name = std::strcmp(maze, "-") == 0 ? "- (standard input)" : escapeMazeName(maze);
        input.known = id.known;
        input.device = id.device;
        input.inode = id.inode;
        inputs.push_back(input);
    }
    for (size_t k = 0; k < options.mazes.size(); k++) {
        const std::string picture = pictureName(options.picture, k + 1);
        const std::string why = refuseMazeOutput(picture.c_str(), escapeMazeName(picture), inputs);
        if (!why.empty()) {
            std::fprintf(stderr, "maze-check: picture %s\n", why.c_str());
            return false;
        }
    }
    return true;
}

// Standard input, output and error are never left closed: a descriptor this
// process opens must not take one of their numbers (a temporary copy taken
// for standard input, a report written into a picture). Standard input
// closed is remembered, so that "-" says so.
bool holdStandardDescriptors()
{
    const bool stdinOpen = fcntl(STDIN_FILENO, F_GETFD) >= 0;
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) >= 0) continue;
        // Standard output closed takes a file whose writes fail, so the run
        // ends as one whose report cannot be written.
        int held = fd == STDOUT_FILENO ? open("/dev/full", O_WRONLY) : -1;
        if (held < 0) held = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
    return stdinOpen;
}

}  // namespace

int main(int argc, char* argv[])
{
    const bool stdinOpen = holdStandardDescriptors();
    int status = MAZE_CHECK_UNUSABLE;
    Options options;
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(USAGE, stdout);
        status = 0;
    } else if (parseOptions(argc, argv, &options)) {
        status = MAZE_CHECK_REACHES_FINISH;
        const size_t stdinUses = (size_t)std::count_if(options.mazes.begin(), options.mazes.end(),
                                                       [](const char* m) { return std::strcmp(m, "-") == 0; });
        if (stdinUses > 1) {
            std::fprintf(stderr, "maze-check: standard input (-) can be read once only\n");
            return MAZE_CHECK_UNUSABLE;
        }
        if (stdinUses == 1 && !stdinOpen) {
            std::fprintf(stderr, "maze-check: -: standard input is closed\n");
            return MAZE_CHECK_UNUSABLE;
        }
        if (!checkPictureNames(options)) return MAZE_CHECK_UNUSABLE;
        // A picture that cannot be written ends in its own line, never in a signal.
        std::signal(SIGXFSZ, SIG_IGN);
        for (size_t k = 0; k < options.mazes.size(); k++) {
            status = std::max(status, checkMaze(options.mazes[k], options, k + 1));
        }
    }
    return status;
}
