// Tests of the ways a maze reaches maze-check: a file, standard input, a
// pipe, a process substitution, a FIFO with and without a writer, a device,
// standard input or output closed, and an interrupt while standard input is
// copied.
// Each maze is read once: the report through a pipe holds every line the
// file's report holds (the unknown characters and where the index error
// comes from are read from the same bytes as the loader's).

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "scratch_dir.h"
#include "tool_run.h"

namespace {

// The é moves the f past the row: the report has lines from the file scan
// (two unknown characters, the index error's place) beside the loader's.
const char* const ACCENT = "2 4\n***s\n*\xC3\xA9 f\n";

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(MazeCheckInput, EveryWayInReadsTheMazeOnce)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.valid());
    ASSERT_TRUE(writeFile(dir.path() + "/accent.txt", ACCENT));
    ASSERT_TRUE(writeFile(dir.path() + "/finish.txt", "4 6\n***s**\n*    *\n* **f*\n******\n"));
    ASSERT_EQ(mkfifo((dir.path() + "/fed.fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo((dir.path() + "/idle.fifo").c_str(), 0644), 0);
    const ToolRun file = runTool("exec \"$0\" accent.txt", MAZE_CHECK_EXECUTABLE, {}, dir.path());
    std::vector<std::string> fileLines = splitLines(file.out);
    ASSERT_EQ(file.status, 2);
    ASSERT_NE(file.out.find("\nunknown character 0xC3: "), std::string::npos) << file.out;
    ASSERT_NE(file.out.find("\nindex error from: line 3, character 4"), std::string::npos) << file.out;

    struct WayIn {
        const char* what;
        const char* shell;
        const char* line;
        const char* shown;  // the name the report gives, or null: refused
        std::string error;  // the refusal's line
    };
    const WayIn cases[] = {
        {"standard input from the file", "/bin/sh", "exec \"$0\" - < accent.txt", "-", ""},
        {"standard input from a pipe", "/bin/sh", "cat accent.txt | \"$0\" -", "-", ""},
        {"a process substitution", "/bin/bash", "exec \"$0\" <(cat accent.txt)", "/dev/fd/63", ""},
        {"a FIFO with a writer", "/bin/sh", "cat accent.txt > fed.fifo & exec \"$0\" fed.fifo", "fed.fifo", ""},
        {"a FIFO nothing writes to", "/bin/sh", "exec \"$0\" idle.fifo", nullptr,
         "maze-check: idle.fifo: is a FIFO that nothing wrote to within 5 s\n"},
        {"a device", "/bin/sh", "exec \"$0\" /dev/zero", nullptr,
         "maze-check: /dev/zero: is a device, not a maze file\n"},
        {"standard input closed", "/bin/sh", "exec \"$0\" - <&-", nullptr, "maze-check: -: standard input is closed\n"},
        // The finish is reached, but no report can be written.
        {"standard output closed", "/bin/sh", "exec \"$0\" finish.txt >&-", nullptr,
         "maze-check: cannot write the report\n"},
    };
    for (const WayIn& tc : cases) {
        SCOPED_TRACE(tc.what);
        ToolRunOptions options;
        options.shell = tc.shell;
        options.setEnv = {{"TMPDIR", dir.path()}};
        const ToolRun run = runTool(tc.line, MAZE_CHECK_EXECUTABLE, {}, dir.path(), options);
        ASSERT_TRUE(run.ended)
            << "maze-check still runs after 60 s, where a run takes at most 6 s (the FIFO nothing writes to, "
               "waited on for 5 s) on 2 loaded cores under the sanitizers: it waits on its input";
        EXPECT_EQ(run.status, 2);
        if (tc.shown == nullptr) {
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, tc.error);
            continue;
        }
        std::vector<std::string> expected = fileLines;
        expected[0] = std::string("maze file: ") + tc.shown;
        EXPECT_EQ(splitLines(run.out), expected);
        EXPECT_EQ(run.err, "");
    }
    // No copy is left behind, and nothing else was made.
    std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(dir.path().c_str()), closedir);
    ASSERT_TRUE(folder);
    std::vector<std::string> names;
    for (dirent* entry = readdir(folder.get()); entry != nullptr; entry = readdir(folder.get())) {
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"accent.txt", "fed.fifo", "finish.txt", "idle.fifo"}));
}

// Whether the process holds a descriptor on a file in `folder`.
bool holdsFileIn(pid_t pid, const std::string& folder)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(fds.c_str()), closedir);
    bool found = false;
    for (dirent* entry = listing ? readdir(listing.get()) : nullptr; entry != nullptr && !found;
         entry = readdir(listing.get())) {
        char target[4096];
        const ssize_t n = readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target);
        found = n > 0 && std::string(target, (size_t)n).rfind(folder + "/", 0) == 0;
    }
    return found;
}

TEST(MazeCheckInput, AnInterruptDuringTheCopyLeavesNothingBehind)
{
    ScratchDir dir;
    ScratchDir temporary;
    ASSERT_TRUE(dir.valid() && temporary.valid());
    const std::string feed = dir.path() + "/feed.fifo";
    ASSERT_EQ(mkfifo(feed.c_str(), 0644), 0);
    ChildOptions options;
    options.program = "/bin/sh";
    options.args = {"-c", "exec \"$0\" - < feed.fifo", MAZE_CHECK_EXECUTABLE};
    options.workDir = dir.path();
    options.setEnv = {{"TMPDIR", temporary.path()}};
    options.stderrPath = dir.path() + "/err.txt";
    ChildProcess child;
    ASSERT_TRUE(child.start(options)) << child.error();
    // The writing end, once the child's shell has opened the reading one.
    int writer = -1;
    const double giveUp = monotonicSeconds() + 60.0;
    while (writer < 0 && monotonicSeconds() < giveUp && child.running()) {
        writer = open(feed.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer < 0) sleepSeconds(0.01);
    }
    ASSERT_GE(writer, 0) << "maze-check did not open its standard input in 60 s (it does at once)";
    // A megabyte of a maze's start, and the stream kept open: the copy goes on.
    const std::string start = "4096 4096\n" + std::string(1 << 20, '*');
    fcntl(writer, F_SETFL, 0);
    ASSERT_EQ(write(writer, start.data(), start.size()), (ssize_t)start.size());
    while (!holdsFileIn(child.id(), temporary.path()) && monotonicSeconds() < giveUp && child.running()) {
        sleepSeconds(0.01);
    }
    ASSERT_TRUE(holdsFileIn(child.id(), temporary.path()))
        << "no copy of standard input was seen in 60 s (it is made at once)";
    child.sendSignal(SIGINT);
    EXPECT_TRUE(child.waitExit(60.0)) << "maze-check still runs 60 s after an interrupt, which ends it at once";
    close(writer);
    EXPECT_TRUE(WIFSIGNALED(child.status()) && WTERMSIG(child.status()) == SIGINT) << describeStatus(child.status());
    EXPECT_EQ(listFolder(temporary.path()), FolderListing()) << describeListing(listFolder(temporary.path()));
}

}  // namespace
