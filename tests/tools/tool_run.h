// tool_run.h - runs maze-check or maze-gen as users do, through a shell line,
// and looks at a folder as it stands, for the tests of what the tools read
// and write.
//
// Usage:
//     const ToolRun run = runTool("ulimit -f 4; exec \"$0\" \"$@\"", MAZE_CHECK_EXECUTABLE,
//                                 {"--picture", "walk.png", "maze.txt"}, dir.path());
//     EXPECT_EQ(run.status, 2) << run.err;
//     const FolderListing before = listFolder(dir.path());
//
// The shell line runs with /bin/sh (or `shell`) in `dir`; "$0" is the tool
// and "$@" the arguments, so that a case can redirect, close standard input
// or set a limit first. Standard input is /dev/null unless the line says
// otherwise; standard output and error go to files outside `dir`.
//
// Limits: POSIX; a run still going after `seconds` is killed and reported
// (ended false), so a tool that hangs fails its test at once with a reason.

#ifndef TOOL_RUN_H
#define TOOL_RUN_H

#include <map>
#include <string>
#include <utility>
#include <vector>

struct ToolRun {
    bool ended = false;  // false: still running after the time allowed, and killed
    int status = -1;     // the exit status; -1 when ended by a signal
    int signal = 0;      // the signal that ended it, or 0
    std::string out;
    std::string err;
};

struct ToolRunOptions {
    std::string shell = "/bin/sh";
    double seconds = 60.0;
    std::vector<std::pair<std::string, std::string>> setEnv;
};

ToolRun runTool(const std::string& line, const std::string& tool, const std::vector<std::string>& args,
                const std::string& dir, const ToolRunOptions& options = ToolRunOptions());

// What a folder holds, recursively: relative name -> "file <mode> <size>
// <hash of the bytes>", "link -> <target>", "dir <mode>", "fifo", "char <major>,<minor>",
// "block ...", "socket".
typedef std::map<std::string, std::string> FolderListing;
FolderListing listFolder(const std::string& dir);

// The listing's lines, for a failure message.
std::string describeListing(const FolderListing& listing);

#endif  // TOOL_RUN_H
