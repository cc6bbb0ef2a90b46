// maze_input.cpp - one open a maze file, and the copy of a stream that
// cannot be read twice.

#include "maze_input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string lowerReason(int error)
{
    std::string why = std::strerror(error);
    if (!why.empty()) why[0] = (char)std::tolower((unsigned char)why[0]);
    return why;
}

// What a file of this type is, for the line that refuses it; empty for the
// types that can be read.
std::string refusedType(mode_t mode)
{
    std::string why;
    if (S_ISDIR(mode)) {
        why = "is a directory";
    } else if (S_ISCHR(mode) || S_ISBLK(mode)) {
        why = "is a device, not a maze file";
    } else if (S_ISSOCK(mode)) {
        why = "is a socket, not a maze file";
    } else if (!S_ISREG(mode) && !S_ISFIFO(mode)) {
        why = "is not a regular file";
    }
    return why;
}

// A new temporary file with no name, open for reading and writing; -1 with
// *why set when none can be made.
int makeNamelessFile(std::string* why)
{
    const char* folder = std::getenv("TMPDIR");
    const std::string dir = folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
    int fd = -1;
#ifdef O_TMPFILE
    fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    if (fd < 0) {
        std::string name = dir + "/maze-check-XXXXXX";
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        fd = mkstemp(buffer.data());
        // Nameless from here on: nothing is left behind, whatever ends the process.
        if (fd >= 0) unlink(buffer.data());
    }
    if (fd < 0) *why = "cannot make a temporary file for the copy: " + lowerReason(errno);
    return fd;
}

bool writeAll(int fd, const char* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= (size_t)n;
    }
    return true;
}

// Copies what `from` holds up to its end into a nameless file; returns that
// file, or -1 with *why set. `what` names the stream in the messages. With
// `nonBlocking`, `from` was opened so and is waited on with poll; a first
// read that finds the end with nothing written and no writer is refused.
int copyStream(int from, bool nonBlocking, const char* what, std::string* why)
{
    const int to = makeNamelessFile(why);
    if (to < 0) return -1;
    std::vector<char> chunk(65536);
    long long total = 0;
    bool copied = true;
    bool tooLarge = false;
    bool ended = false;
    while (copied && !tooLarge && !ended) {
        const ssize_t n = read(from, chunk.data(), chunk.size());
        if (n > 0) {
            copied = writeAll(to, chunk.data(), (size_t)n);
            total += n;
            tooLarge = total > MAZE_INPUT_COPY_LIMIT;
        } else if (n == 0) {
            ended = true;
        } else if (errno == EINTR) {
            // try again
        } else if (nonBlocking && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd waiting = {from, POLLIN, 0};
            if (poll(&waiting, 1, -1) < 0 && errno != EINTR) copied = false;
        } else {
            copied = false;
        }
    }
    const int error = errno;
    if (tooLarge) {
        *why = std::string(what) + " holds more than 1 GiB (an endless stream?): give it as a file";
    } else if (!copied) {
        *why = std::string("cannot copy ") + what + ": " + lowerReason(error);
    } else if (nonBlocking && total == 0) {
        *why = "is a pipe or FIFO that nothing writes to";
    }
    if (!why->empty()) {
        close(to);
        return -1;
    }
    return to;
}

}  // namespace

MazeFileId identifyMazeInput(const char* name)
{
    MazeFileId id;
    struct stat info = {};
    const bool found = std::strcmp(name, "-") == 0 ? fstat(STDIN_FILENO, &info) == 0 : stat(name, &info) == 0;
    if (found) {
        id.known = true;
        id.device = info.st_dev;
        id.inode = info.st_ino;
    }
    return id;
}

int openMazeInput(const char* name, std::string* why)
{
    why->clear();
    if (std::strcmp(name, "-") == 0) {
        if (fcntl(STDIN_FILENO, F_GETFD) < 0) {
            *why = "standard input is closed";
            return -1;
        }
        return copyStream(STDIN_FILENO, false, "standard input", why);
    }
    // A device or a socket is refused before it is opened: opening one can
    // wait, or do something, on its own.
    struct stat info = {};
    if (stat(name, &info) != 0) {
        *why = lowerReason(errno);
        return -1;
    }
    *why = refusedType(info.st_mode);
    if (!why->empty()) return -1;
    // Without O_NONBLOCK a FIFO's open waits for a writer, for ever if none comes.
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *why = lowerReason(errno);
        return -1;
    }
    // What was opened, which may not be what stat saw a moment before.
    int result = -1;
    if (fstat(fd, &info) != 0) {
        *why = lowerReason(errno);
    } else if (!refusedType(info.st_mode).empty()) {
        *why = refusedType(info.st_mode);
    } else if (S_ISFIFO(info.st_mode)) {
        result = copyStream(fd, true, "the pipe", why);
    } else {
        result = fd;
    }
    if (result != fd) close(fd);
    return result;
}

MazeReadBuffer::MazeReadBuffer(int fd) : fd(fd) {}

MazeReadBuffer::int_type MazeReadBuffer::underflow()
{
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    ssize_t n = -1;
    do {
        n = pread(fd, buffer, sizeof buffer, offset);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return traits_type::eof();
    offset += n;
    setg(buffer, buffer, buffer + n);
    return traits_type::to_int_type(*gptr());
}
