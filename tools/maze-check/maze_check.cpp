// maze_check: tells what the maze program would do with maze files, at once.
//
// Usage:
//     maze-check [--json] [--picture FILE.png] MAZE...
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
// where its character stands), the time the program would take, and whether
// the walk's loop rule had to end a walk that would otherwise never end.
// "-" is standard input, read once into a temporary file (up to 1 GiB).
//
// --json prints each report as one JSON object on a line of its own (JSON
// Lines; see maze_json.h). --picture draws the maze and the walk (see
// maze_picture.h); with several mazes its name must hold "{}", which becomes
// the maze's place on the command line, 1 for the first.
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "maze_json.h"
#include "maze_picture.h"
#include "maze_probe.h"
#include "maze_report.h"

namespace {

const char* const USAGE =
    "usage: maze-check [--json] [--picture FILE.png] MAZE...\n"
    "Tells what the maze program would do with each maze file: its size and cells, the characters that\n"
    "set no cell, what the loader says, where the walk from row 0, column 3 ends and after how many steps\n"
    "beside the shortest route, and how long the program would take. '-' reads standard input.\n"
    "  --json              each report as one JSON object a line\n"
    "  --picture FILE.png  draw the maze and the walk; with several mazes '{}' in FILE becomes 1, 2, ...\n"
    "Exit status, the worst of the mazes: 0 the walk reaches a finish; 1 it does not; 2 a file cannot be\n"
    "used.\n";

struct Options {
    bool json = false;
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

// The reason a maze file cannot be read, in lower case ("no such file or
// directory", "is a directory"); empty when it can.
std::string whyUnreadable(const char* path)
{
    std::string why;
    const int fd = open(path, O_RDONLY);
    struct stat info = {};
    if (fd < 0) {
        why = std::strerror(errno);
    } else if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        why = "is a directory";
    }
    if (fd >= 0) close(fd);
    if (!why.empty()) why[0] = (char)std::tolower((unsigned char)why[0]);
    return why;
}

// A 4096 by 4096 maze is 16 MB; standard input beyond this is not a maze
// file an author means, and a temporary copy of an endless stream would
// fill the disk.
const long long STDIN_LIMIT_BYTES = 1LL << 30;

// Standard input, copied once into a temporary file that the probe's child
// and the file scan can each read; removed by the destructor.
class StdinCopy {
public:
    StdinCopy() = default;
    StdinCopy(const StdinCopy&) = delete;
    StdinCopy& operator=(const StdinCopy&) = delete;
    ~StdinCopy()
    {
        if (!path.empty()) unlink(path.c_str());
    }

    // False, with the reason in *why, when it cannot be copied.
    bool make(std::string* why)
    {
        const char* folder = std::getenv("TMPDIR");
        std::string name = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/maze-check-XXXXXX";
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        const int fd = mkstemp(buffer.data());
        if (fd < 0) {
            *why = std::string("cannot make a temporary file for standard input: ") + std::strerror(errno);
            return false;
        }
        path = buffer.data();
        bool copied = true;
        bool tooLarge = false;
        long long total = 0;
        char chunk[65536];
        ssize_t n = 0;
        while (copied && !tooLarge && (n = read(STDIN_FILENO, chunk, sizeof chunk)) != 0) {
            if (n < 0 && errno == EINTR) continue;
            copied = n > 0 && write(fd, chunk, (size_t)n) == n;
            total += n;
            tooLarge = total > STDIN_LIMIT_BYTES;
        }
        if (close(fd) != 0) copied = false;
        if (tooLarge) {
            *why = "standard input holds more than 1 GiB (an endless stream?): give it as a file";
        } else if (!copied) {
            *why = std::string("cannot copy standard input: ") + std::strerror(errno);
        }
        return copied && !tooLarge;
    }

    std::string path;
};

// `text` with each `from` replaced by `to`.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); !from.empty() && at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void printError(const char* name, const std::string& why, bool json)
{
    std::fprintf(stderr, "maze-check: %s: %s\n", name, why.c_str());
    if (json) {
        const nlohmann::json line = {{"file", name}, {"status", MAZE_CHECK_UNUSABLE}, {"error", why}};
        std::puts(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    }
}

// Probes one maze and prints its report (and draws its picture); returns
// its status. The texts it gathers are strings, so running short of memory
// throws: it ends here, in one line.
int checkMaze(const char* name, const Options& options, size_t place)
{
    int status = MAZE_CHECK_UNUSABLE;
    try {
        StdinCopy input;
        std::string path = name;
        std::string why;
        const bool fromStdin = std::strcmp(name, "-") == 0;
        if (fromStdin) {
            if (!input.make(&why)) {
                printError(name, why, options.json);
                return status;
            }
            path = input.path;
        } else {
            why = whyUnreadable(name);
        }
        if (!why.empty()) {
            printError(name, why, options.json);
            return status;
        }
        MazeProbe probe;
        probeMazeFile(path.c_str(), &probe);
        if (fromStdin) {
            // The loader names the file it was given: the temporary copy.
            probe.loaderOut = replaceAll(probe.loaderOut, path, "-");
            probe.loaderErr = replaceAll(probe.loaderErr, path, "-");
        }
        status = mazeCheckStatus(probe);
        if (options.json) {
            nlohmann::json report = mazeReportJson(name, probe);
            std::string picture;
            if (options.picture != nullptr) picture = pictureName(options.picture, place);
            report["picture"] = picture.empty() ? nlohmann::json(nullptr) : nlohmann::json(picture);
            std::puts(report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
        } else {
            std::fputs(formatMazeReport(name, probe).c_str(), stdout);
        }
        if (options.picture != nullptr) {
            const std::string picture = pictureName(options.picture, place);
            std::string pictureWhy;
            if (!writeMazePicture(picture.c_str(), probe, &pictureWhy)) {
                std::fprintf(stderr, "maze-check: %s: %s\n", name, pictureWhy.c_str());
                status = MAZE_CHECK_UNUSABLE;
            } else if (!options.json) {
                std::printf("picture: %s\n", picture.c_str());
            }
        }
        if (std::fflush(stdout) != 0) {
            std::fprintf(stderr, "maze-check: cannot write the report\n");
            status = MAZE_CHECK_UNUSABLE;
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "maze-check: %s: not enough memory for the report\n", name);
        status = MAZE_CHECK_UNUSABLE;
    }
    return status;
}

}  // namespace

int main(int argc, char* argv[])
{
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
        for (size_t k = 0; k < options.mazes.size(); k++) {
            status = std::max(status, checkMaze(options.mazes[k], options, k + 1));
        }
    }
    return status;
}
