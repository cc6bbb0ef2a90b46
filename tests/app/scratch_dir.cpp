// scratch_dir.cpp - temporary folders and whole-file input and output.

#include "scratch_dir.h"

#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Makes a uniquely named temporary folder, removes its tree on destruction and moves whole files
// through strings. This callback hands back the result of remove(), so the first entry that cannot
// be removed ends the tree walk.
int removeEntry(const char* path, const struct stat* /*status*/, int /*type*/, struct FTW* /*walk*/)
{
    return std::remove(path);
}

}  // namespace

ScratchDir::ScratchDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/maze-test-XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) folder = name.data();
}

ScratchDir::~ScratchDir()
{
    // FTW_DEPTH visits contents before their folder, which must be empty to be removed; FTW_PHYS
    // keeps the walk from following symbolic links.
    if (!folder.empty()) nftw(folder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool readFile(const std::string& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    bool ok = in.good() || in.eof();
    if (!in.is_open()) ok = false;
    if (ok) *text = content.str();
    return ok;
}

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes buffered bytes, so a late write error still shows in fail().
    out.close();
    return !out.fail();
}

bool copyFile(const std::string& from, const std::string& to)
{
    std::string content;
    return readFile(from, &content) && writeFile(to, content);
}
