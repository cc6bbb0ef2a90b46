// maze_input.h - a maze file as maze-check reads it: opened once, and read
// through that one descriptor by the probe's child, the file scan and the
// report alike, so that a file changed or swapped while it is checked can
// never give a report of two different files.
//
// Usage:
//     std::string why;
//     const int fd = openMazeInput("maze2.txt", &why);   // "-": standard input
//     if (fd < 0) { fprintf(stderr, "maze-check: maze2.txt: %s\n", why.c_str()); }
//     else { probeMazeDescriptor(fd, "maze2.txt", &probe); close(fd); }
//
//     MazeReadBuffer buffer(fd);                          // the file from its first byte
//     std::istream in(&buffer);
//
// What is opened: a regular file is used as it is. Standard input ("-"), a
// pipe, a FIFO and a process substitution (/dev/fd/63) are copied once,
// up to MAZE_INPUT_COPY_LIMIT bytes, into a temporary file in $TMPDIR (or
// /tmp) that has no name from the moment it is open (O_TMPFILE, or a name
// removed at once), so that nothing is left behind whatever ends the
// process. A FIFO is opened without blocking, and one that no writer comes
// to within MAZE_INPUT_WRITER_WAIT_MS is refused instead of waited on for
// ever. A folder, a device and a socket are refused before they are opened.
//
// Limits: POSIX, with Linux's O_TMPFILE where the file system has it.

#ifndef MAZE_INPUT_H
#define MAZE_INPUT_H

#include <sys/types.h>

#include <streambuf>
#include <string>

// A 4096 by 4096 maze is 16 MB; a stream beyond this is not a maze file an
// author means, and a copy of an endless one would fill the disk.
const long long MAZE_INPUT_COPY_LIMIT = 1LL << 30;

// How long a FIFO is waited on for a writer to come (a writer that has come
// is waited on while it writes, as standard input is).
const long long MAZE_INPUT_WRITER_WAIT_MS = 5000;

// A file's device and inode: what makes two names the same file.
struct MazeFileId {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// The file `name` names now ("-": standard input), following symbolic
// links; known false when there is none.
MazeFileId identifyMazeInput(const char* name);

// Opens the maze file `name` ("-": standard input) for reading from its first
// byte with pread. Returns the descriptor, or -1 with the reason in *why in
// lower-case plain words ("no such file or directory", "is a directory",
// "standard input is closed").
int openMazeInput(const char* name, std::string* why);

// A read-only stream buffer over a descriptor, from its first byte, with
// pread: the descriptor's offset is neither used nor moved, so a parent and
// a child may each read the same file from the start.
class MazeReadBuffer : public std::streambuf {
public:
    explicit MazeReadBuffer(int fd);
    MazeReadBuffer(const MazeReadBuffer&) = delete;
    MazeReadBuffer& operator=(const MazeReadBuffer&) = delete;

protected:
    int_type underflow() override;

private:
    int fd;
    off_t offset = 0;
    char buffer[65536];
};

#endif  // MAZE_INPUT_H
