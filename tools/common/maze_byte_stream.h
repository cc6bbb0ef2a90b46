// maze_byte_stream.h - a maze file read one byte at a time, as the loader
// reads it, for the scans that look at its bytes (maze_unknown.h,
// maze_findings.h).
//
// Usage:
//     MazeByteStream in(fd);
//     long long rows = 0, cols = 0;
//     if (readMazeCount(in, &rows) && readMazeCount(in, &cols)) {
//         for (int byte = in.next(); byte != EOF; byte = in.next()) { ... in.line ... }
//     }
//
// The file is read from its first byte with pread through a fixed buffer, so
// the descriptor's offset, which a child sharing it may have moved, does not
// matter, and memory stays the same whatever the line lengths. Lines are
// counted from 1 at each line feed, as the loader's getline ends a line.
//
// Limits: one pass, forward only; a read that fails ends the stream (failed).

#ifndef MAZE_BYTE_STREAM_H
#define MAZE_BYTE_STREAM_H

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>

class MazeByteStream {
public:
    explicit MazeByteStream(int fd) : fd(fd) {}

    // The next byte without taking it, or EOF.
    int peek()
    {
        if (at == filled && !ended) {
            ssize_t n = -1;
            do {
                n = pread(fd, buffer, sizeof buffer, offset);
            } while (n < 0 && errno == EINTR);
            failed = n < 0;
            ended = n <= 0;
            filled = n > 0 ? (size_t)n : 0;
            offset += n > 0 ? n : 0;
            at = 0;
        }
        return at < filled ? buffer[at] : EOF;
    }

    // The next byte, or EOF.
    int next()
    {
        const int byte = peek();
        if (byte != EOF) at++;
        if (byte == '\n') line++;
        return byte;
    }

    long long line = 1;   // of the byte next() returns next
    bool failed = false;  // a read failed

private:
    int fd;
    unsigned char buffer[65536] = {};
    size_t at = 0;
    size_t filled = 0;
    off_t offset = 0;
    bool ended = false;
};

// The white space that formatted extraction skips before a number.
inline bool isMazeCountSpace(int byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

// Reads one count as the loader's formatted extraction does (white space, an
// optional sign, digits), leaving the byte after it; false when none stands
// there. Values are held to 2^40, beyond any size the loader accepts.
inline bool readMazeCount(MazeByteStream& in, long long* value)
{
    while (isMazeCountSpace(in.peek())) in.next();
    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') negative = in.next() == '-';
    bool digits = false;
    long long number = 0;
    while (in.peek() >= '0' && in.peek() <= '9') {
        digits = true;
        number = std::min(number * 10 + (in.next() - '0'), 1LL << 40);
    }
    *value = negative ? -number : number;
    return digits;
}

#endif  // MAZE_BYTE_STREAM_H
