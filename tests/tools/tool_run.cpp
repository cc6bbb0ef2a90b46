// tool_run.cpp - a tool run through a shell line, and a folder's listing.

#include "tool_run.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "child_process.h"
#include "scratch_dir.h"

ToolRun runTool(const std::string& line, const std::string& tool, const std::vector<std::string>& args,
                const std::string& dir, const ToolRunOptions& options)
{
    ScratchDir logs;
    ChildOptions child;
    child.program = options.shell;
    child.args = {"-c", line, tool};
    child.args.insert(child.args.end(), args.begin(), args.end());
    child.workDir = dir;
    child.setEnv = options.setEnv;
    child.stdoutPath = logs.path() + "/out.txt";
    child.stderrPath = logs.path() + "/err.txt";
    ToolRun run;
    ChildProcess process;
    if (!logs.valid() || !process.start(child)) {
        run.err = "the tool could not be started: " + process.error();
        return run;
    }
    run.ended = process.waitExit(options.seconds);
    if (!run.ended) process.stop(1.0);
    if (run.ended && WIFEXITED(process.status())) run.status = WEXITSTATUS(process.status());
    if (run.ended && WIFSIGNALED(process.status())) run.signal = WTERMSIG(process.status());
    readFile(child.stdoutPath, &run.out);
    readFile(child.stderrPath, &run.err);
    return run;
}

namespace {

// FNV-1a: enough to tell whether a file's bytes changed.
std::string hashOf(const std::string& bytes)
{
    unsigned long long hash = 1469598103934665603ULL;
    for (char ch : bytes) {
        hash ^= (unsigned char)ch;
        hash *= 1099511628211ULL;
    }
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", hash);
    return text;
}

void listInto(const std::string& dir, const std::string& prefix, FolderListing* listing)
{
    std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(dir.c_str()), closedir);
    if (!folder) {
        (*listing)[prefix + "?"] = "cannot be listed";
        return;
    }
    for (dirent* entry = readdir(folder.get()); entry != nullptr; entry = readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = dir + "/" + name;
        struct stat info = {};
        if (lstat(path.c_str(), &info) != 0) continue;
        std::string what;
        if (S_ISREG(info.st_mode)) {
            std::string bytes;
            readFile(path, &bytes);
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", (unsigned)(info.st_mode & 07777));
            what = std::string("file ") + mode + " " + std::to_string(info.st_size) + " " + hashOf(bytes);
        } else if (S_ISLNK(info.st_mode)) {
            char target[4096];
            const ssize_t n = readlink(path.c_str(), target, sizeof target);
            what = "link -> " + std::string(target, n > 0 ? (size_t)n : 0);
        } else if (S_ISDIR(info.st_mode)) {
            what = "dir";
            listInto(path, prefix + name + "/", listing);
        } else if (S_ISFIFO(info.st_mode)) {
            what = "fifo";
        } else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
            what = std::string(S_ISCHR(info.st_mode) ? "char " : "block ") + std::to_string(major(info.st_rdev)) + "," +
                   std::to_string(minor(info.st_rdev));
        } else {
            what = "socket";
        }
        (*listing)[prefix + name] = what;
    }
}

}  // namespace

FolderListing listFolder(const std::string& dir)
{
    FolderListing listing;
    listInto(dir, "", &listing);
    return listing;
}

std::string describeListing(const FolderListing& listing)
{
    std::string text;
    for (const auto& [name, what] : listing) text += "  " + name + ": " + what + "\n";
    return text;
}
