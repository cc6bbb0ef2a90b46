// maze_test_support.h - scratch folders and maze files for the Maze tests.
//
// A ScratchDir is a fresh folder under $TMPDIR (or /tmp) that is removed,
// with everything in it, when the object goes away. writeFile() puts a file
// into it and returns its full path.

#ifndef MAZE_TEST_SUPPORT_H
#define MAZE_TEST_SUPPORT_H

#include <string>
#include <vector>

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // The folder's path; empty if it could not be made.
    const std::string& path() const { return dirPath; }

    // Writes `bytes` to `name` inside the folder; returns the full path.
    std::string writeFile(const std::string& name, const std::string& bytes);

private:
    std::string dirPath;
};

// The maze file text for `rows`: the dimension line "<rows> <cols>", where
// cols is the length of the longest row, then each row and a line feed.
std::string mazeText(const std::vector<std::string>& rows);

// What the walk writes to stderr when it enters `cells` in order: for each
// one "Drawing Maze\n" and then "pos x:<row>, pos y:<col>".
std::string walkTrace(const std::vector<std::pair<int, int>>& cells);

#endif  // MAZE_TEST_SUPPORT_H
