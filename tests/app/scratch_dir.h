// scratch_dir.h - a fresh temporary folder for one test, and small file helpers.
//
// Usage:
//     ScratchDir dir;                          // /tmp/maze-test-XXXXXX, made now
//     ASSERT_TRUE(dir.valid());
//     ASSERT_TRUE(writeFile(dir.path() + "/maze2.txt", "1 4\n*** \n"));
//     ASSERT_TRUE(copyFile(MAZE_RUN_DIR "/Wall.bmp", dir.path() + "/Wall.bmp"));
//     std::string text;
//     ASSERT_TRUE(readFile(dir.path() + "/stderr.txt", &text));
//
// The folder and everything in it is removed when the object is destroyed.
// Limits: files are read and written whole, in binary; no error detail
// beyond the result.

#ifndef SCRATCH_DIR_H
#define SCRATCH_DIR_H

#include <string>

class ScratchDir {
public:
    // Makes a new folder under $TMPDIR (or /tmp); valid() tells whether it worked.
    ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    // Removes the folder with its contents.
    ~ScratchDir();

    bool valid() const { return !folder.empty(); }
    const std::string& path() const { return folder; }

private:
    std::string folder;
};

// Reads a whole file into *text. False if it cannot be opened or read.
bool readFile(const std::string& path, std::string* text);

// Writes text as the whole content of the file. False on any failure.
bool writeFile(const std::string& path, const std::string& text);

// Copies a file byte for byte. False on any failure.
bool copyFile(const std::string& from, const std::string& to);

#endif  // SCRATCH_DIR_H
