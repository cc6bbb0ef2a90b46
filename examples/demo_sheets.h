// demo_sheets.h - where the sprite example finds its sheets, wherever it is started from.
//
// Usage:
//     std::string folder, looked;
//     if (!findSheetFolder(argv[0], &folder, &looked)) { report looked; exit 1; }
//     sheetPath(folder, "Floor.bmp");                     // "<folder>/Floor.bmp"
//
// A folder holds the sheets when every one of the example's six files is there. Two folders are tried,
// in order: the executable's own (the build's run folder, where the build draws them) and the installed
// data folder beside it, "<executable's folder>/../share/maze". The executable is found through
// /proc/self/exe, or through argv[0] where that link cannot be read.
//
// Limits: Linux's /proc for the executable's place; the working folder is never searched.

#ifndef DEMO_SHEETS_H
#define DEMO_SHEETS_H

#include <string>

// The example's image files, the four walker sheets first.
extern const char* const DEMO_SHEET_FILES[];
extern const int DEMO_SHEET_FILE_COUNT;

// True with *folder set to the first folder holding every sheet; false with *looked naming the folders
// tried, joined by " and ".
bool findSheetFolder(const char* argv0, std::string* folder, std::string* looked);

// folder + "/" + file.
std::string sheetPath(const std::string& folder, const char* file);

#endif  // DEMO_SHEETS_H
