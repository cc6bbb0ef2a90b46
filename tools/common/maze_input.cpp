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
#include <ctime>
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
// A file with no name in `dir`, where the system has them; -1 otherwise.
int openNamelessFile(const std::string& dir)
{
#ifdef O_TMPFILE
    return open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
    (void)dir;
    return -1;
#endif
}

int makeNamelessFile(std::string* why)
{
    const char* folder = std::getenv("TMPDIR");
    const std::string dir = folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
    int fd = openNamelessFile(dir);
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

// Milliseconds on a clock that only goes forward.
long long nowMilliseconds()
{
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// Copies what `from` holds up to its end into a nameless file; returns that
// file, or -1 with *why set. `what` names the stream in the messages. A
// FIFO or pipe (`isFifo`, opened without blocking) is waited on with poll:
// for as long as a writer writes, but only MAZE_INPUT_WRITER_WAIT_MS for
// one to come, since until one has, its reads say it ends at once.
int copyStream(int from, bool isFifo, const char* what, std::string* why)
{
    const int to = makeNamelessFile(why);
    if (to < 0) return -1;
    std::vector<char> chunk(65536);
    long long total = 0;
    bool copied = true;
    bool tooLarge = false;
    bool ended = false;
    bool noWriter = false;
    bool writerSeen = !isFifo;
    const long long giveUpAt = nowMilliseconds() + MAZE_INPUT_WRITER_WAIT_MS;
    int error = 0;
    while (copied && !tooLarge && !ended && !noWriter) {
        const ssize_t n = read(from, chunk.data(), chunk.size());
        if (n == 0 && !writerSeen) {
            // No writer yet (a pipe whose writer is alive would have said
            // "try again"): wait a while for one to open the FIFO.
            struct pollfd waiting = {from, POLLIN, 0};
            const long long left = giveUpAt - nowMilliseconds();
            const int ready = left > 0 ? poll(&waiting, 1, (int)left) : 0;
            if (ready < 0 && errno != EINTR) {
                copied = false;
                error = errno;
            }
            noWriter = ready == 0;
            writerSeen = ready > 0;
        } else if (n > 0) {
            writerSeen = true;
            copied = writeAll(to, chunk.data(), (size_t)n);
            error = errno;
            total += n;
            tooLarge = total > MAZE_INPUT_COPY_LIMIT;
        } else if (n == 0) {
            ended = true;
        } else if (errno == EINTR) {
            // try again
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            writerSeen = true;
            struct pollfd waiting = {from, POLLIN, 0};
            if (poll(&waiting, 1, -1) < 0 && errno != EINTR) {
                copied = false;
                error = errno;
            }
        } else {
            copied = false;
            error = errno;
        }
    }
    if (tooLarge) {
        *why = std::string(what) + " holds more than 1 GiB (an endless stream?): give it as a file";
    } else if (!copied) {
        *why = std::string("cannot copy ") + what + ": " + lowerReason(error);
    } else if (noWriter) {
        *why = "is a FIFO that nothing wrote to within " + std::to_string(MAZE_INPUT_WRITER_WAIT_MS / 1000) + " s";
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

MazeReadBuffer::MazeReadBuffer(int fd) : fd(fd), buffer() {}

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
