// demo_sheets.cpp - finding the sprite example's sheets beside its executable or in the data folder.

#include "demo_sheets.h"

#include <unistd.h>

#include <climits>

// The order matters: sprite_demo.cpp indexes this array with its SheetIndex values, 0 to 3 for the
// walkers, then 4 for the floor and 5 for the spark.
const char* const DEMO_SHEET_FILES[] = {"WalkerRed.bmp",    "WalkerBlue.bmp", "WalkerGreen.bmp",
                                        "WalkerViolet.bmp", "Floor.bmp",      "Spark.bmp"};
const int DEMO_SHEET_FILE_COUNT = sizeof DEMO_SHEET_FILES / sizeof DEMO_SHEET_FILES[0];

namespace {

// The folder of the running executable: /proc/self/exe resolved, else argv[0]'s folder.
std::string findExecutableFolder(const char* argv0)
{
    char path[PATH_MAX] = {};
    // readlink adds no terminating null, so the string is built from the returned length. A
    // failure gives -1 and falls back to argv[0].
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string executable = length > 0 ? std::string(path, (size_t)length) : std::string(argv0 ? argv0 : "");
    const size_t slash = executable.rfind('/');
    // A bare program name, or an empty one, has no slash and gives the working folder.
    if (slash == std::string::npos) return ".";
    // For "/demo" the slash is at 0, and cutting there would leave an empty name instead of the
    // root.
    return slash == 0 ? "/" : executable.substr(0, slash);
}

bool holdsEverySheet(const std::string& folder)
{
    bool all = true;
    // Stops at the first sheet that is missing or unreadable.
    for (int i = 0; all && i < DEMO_SHEET_FILE_COUNT; ++i)
        all = access(sheetPath(folder, DEMO_SHEET_FILES[i]).c_str(), R_OK) == 0;
    return all;
}

}  // namespace

std::string sheetPath(const std::string& folder, const char* file)
{
    return folder + "/" + file;
}

bool findSheetFolder(const char* argv0, std::string* folder, std::string* looked)
{
    const std::string own = findExecutableFolder(argv0);
    const std::string candidates[] = {own, own + "/../share/maze"};
    // Emptied first, because an empty text is what tells the loop to leave out " and " before the
    // first folder.
    looked->clear();
    for (const std::string& candidate : candidates) {
        if (holdsEverySheet(candidate)) {
            *folder = candidate;
            return true;
        }
        *looked += (looked->empty() ? "" : " and ") + candidate;
    }
    return false;
}
