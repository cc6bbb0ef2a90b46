// maze_output_file.h - a file written so that no failure can destroy
// anything: maze-gen's maze and maze-check's pictures.
//
// Usage:
//     std::string why = refuseMazeOutput("walk.png", inputs);   // before any input is read
//     if (!why.empty()) { fprintf(stderr, "maze-check: %s\n", why.c_str()); return 2; }
//     MazeOutputFile out;
//     if (!out.open("walk.png", &why)) ...;
//     fwrite(bytes, 1, size, out.stream());
//     if (!out.commit(&why)) ...;          // the old walk.png is untouched
//
// The bytes go to a new temporary file in the destination's folder (with no
// name at all where the system allows it, O_TMPFILE), which replaces the
// destination by rename only once the whole file was written, flushed to the
// disk and closed without an error. On any failure the temporary file is
// removed and the destination is as it was; nothing but that temporary file
// is ever removed. The new file takes the old one's permission bits, or
// 0666 less the umask.
//
// A destination is refused, before anything is written, when it is a
// symbolic link (the write would go through it to whatever it names), a
// folder, a device, a FIFO or a socket, or the same file (device and inode)
// as one of the inputs.
//
// Limits: POSIX; one file per object; the folder must be writable for the
// temporary file.

#ifndef MAZE_OUTPUT_FILE_H
#define MAZE_OUTPUT_FILE_H

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

// One input, for the check that an output is none of them.
struct MazeOutputInput {
    std::string name;  // as shown to the user
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// Why `path` must not be written: "<path>: not written: it is a symbolic
// link ..." with the path shown as `shownPath`; empty when it may be. A path
// that does not exist yet may be.
std::string refuseMazeOutput(const char* path, const std::string& shownPath,
                             const std::vector<MazeOutputInput>& inputs);

class MazeOutputFile {
public:
    MazeOutputFile() = default;
    MazeOutputFile(const MazeOutputFile&) = delete;
    MazeOutputFile& operator=(const MazeOutputFile&) = delete;
    // Removes the temporary file when commit() did not run or failed.
    ~MazeOutputFile();

    // Makes the temporary file beside `path`. False, with one plain line
    // (naming `shownPath`) in *why, when it cannot be made.
    bool open(const char* path, const std::string& shownPath, std::string* why);

    // Where to write; null before open().
    std::FILE* stream() const { return file; }

    // Flushes, syncs and closes the temporary file and renames it over the
    // destination. False, with one plain line in *why, on any error (the
    // stream's, the disk's, the rename's): the temporary file is then gone
    // and the destination untouched.
    bool commit(std::string* why);

private:
    std::FILE* file = nullptr;
    std::string destination;
    std::string shown;
    std::string folder;
    std::string temporaryName;  // empty while the file has no name
    bool committed = false;

    void discard();
};

#endif  // MAZE_OUTPUT_FILE_H
