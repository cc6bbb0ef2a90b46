// maze_test_support.h - scratch folders and maze files for the Maze tests.
//
// A ScratchDir is a fresh folder under $TMPDIR (or /tmp) that is removed,
// with everything in it, when the object goes away. writeFile() puts a file
// into it and returns its full path.

#ifndef MAZE_TEST_SUPPORT_H
#define MAZE_TEST_SUPPORT_H

#include <cstddef>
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

// Lets this process map at most `extraBytes` more address space than it
// holds now (RLIMIT_AS), so that larger allocations fail. For a child
// process of a test: the limit cannot be raised again. False if the current
// size cannot be read or the limit cannot be set.
bool limitAddressSpaceTo(size_t extraBytes);

// MAZE_TEST_ASAN is defined in a build with AddressSanitizer, whose shadow
// memory makes address-space limits meaningless and whose allocator keeps
// books of its own.
#if defined(__SANITIZE_ADDRESS__)
#define MAZE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MAZE_TEST_ASAN 1
#endif
#endif

// How many of `full` generated mazes a model comparison walks: a third under
// AddressSanitizer, where every forked walk copies the page tables of its
// shadow memory and the whole count would take half a minute; the other
// builds walk them all.
#ifdef MAZE_TEST_ASAN
constexpr int randomMazeCount(int full)
{
    return full / 3;
}
#else
constexpr int randomMazeCount(int full)
{
    return full;
}
#endif

#endif  // MAZE_TEST_SUPPORT_H
