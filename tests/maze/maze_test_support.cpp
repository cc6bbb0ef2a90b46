// maze_test_support.cpp - scratch folders and maze files for the Maze tests.

#include "maze_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

// The folder, the maze text written into it and the expected trace serve the walk tests, and
// limitAddressSpaceTo makes allocations fail on demand. dirPath is set only once mkdtemp succeeds,
// so an empty path marks failure for callers and destructor alike.
ScratchDir::ScratchDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/maze_test_XXXXXX";
    // mkdtemp overwrites the X characters in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) {
        dirPath = buffer.data();
    }
}

ScratchDir::~ScratchDir()
{
    if (!dirPath.empty()) {
        // With an error code, a failed removal doesn't throw a filesystem_error out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dirPath, ignored);
    }
}

std::string ScratchDir::writeFile(const std::string& name, const std::string& bytes)
{
    std::string fullPath = dirPath + "/" + name;
    // Opening truncates, so a reused name holds only the new bytes; the stream's destructor
    // flushes them before the caller continues.
    std::ofstream out(fullPath, std::ios::binary);
    out << bytes;
    return fullPath;
}

std::string mazeText(const std::vector<std::string>& rows)
{
    size_t cols = 0;
    for (const std::string& row : rows) {
        cols = row.size() > cols ? row.size() : cols;
    }
    // Rows "* *" and "*" give "2 3"; the shorter row is not padded.
    std::string text = std::to_string(rows.size()) + " " + std::to_string(cols) + "\n";
    for (const std::string& row : rows) {
        text += row + "\n";
    }
    return text;
}

std::string walkTrace(const std::vector<std::pair<int, int>>& cells)
{
    std::string trace;
    for (const auto& rc : cells) {
        // No line feed follows the column, so consecutive steps run together as "pos y:3Drawing
        // Maze".
        trace += "Drawing Maze\npos x:" + std::to_string(rc.first) + ", pos y:" + std::to_string(rc.second);
    }
    return trace;
}

bool limitAddressSpaceTo(size_t extraBytes)
{
    bool limited = false;
    unsigned long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm != nullptr) {
        // The first statm field is the total mapped size in pages, the quantity RLIMIT_AS limits.
        if (std::fscanf(statm, "%lu", &pages) == 1) {
            struct rlimit limit {};
            limit.rlim_cur = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + extraBytes;
            limit.rlim_max = limit.rlim_cur;
            limited = setrlimit(RLIMIT_AS, &limit) == 0;
        }
        std::fclose(statm);
    }
    return limited;
}
