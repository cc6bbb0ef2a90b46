// maze_unknown.h - the characters of a maze file that set no cell, and where
// a character past the last column stands, found by reading the file as the
// loader reads it.
//
// Usage:
//     std::vector<MazeUnknownByte> unknown;
//     MazeIndexErrorSource source;
//     if (scanMazeFile("maze2.txt", &unknown, &source)) {
//         for (const MazeUnknownByte& u : unknown) printf("%d x%lld\n", u.byte, u.count);
//     }
//
// The scan follows the loader: two counts (white space, an optional sign,
// digits), the rest of that line dropped, then one line a row for as many
// rows as the counts accept, each byte at its own column index. A byte other
// than " ", "*", "f" and "s" sets no cell and is counted; the first mapped
// byte at a column index past the row ends the scan, as it ends the load.
// Lines are numbered from 1; columns count characters from 1, a well-formed
// UTF-8 sequence as one character (maze_utf8.h: no overlong form, no
// surrogate, nothing past U+10FFFF); the loader sees each of its bytes
// apart, which is what moves the characters after it. Every byte of a
// sequence that is not well formed is a character of its own, of no valid
// UTF-8 character.
//
// Limits: the file is streamed through a fixed buffer: memory stays the
// same whatever the line lengths. A file the loader refuses (its counts)
// gives no entries.

#ifndef MAZE_UNKNOWN_H
#define MAZE_UNKNOWN_H

#include <vector>

#include "maze_probe.h"

// Reads the maze file at `path`; fills *unknown (in the order of their
// first place) and *source. False when the file cannot be read.
bool scanMazeFile(const char* path, std::vector<MazeUnknownByte>* unknown, MazeIndexErrorSource* source);

// The same for a maze file already open as `fd`, read from its first byte
// with pread (the descriptor's offset is neither used nor moved).
bool scanMazeDescriptor(int fd, std::vector<MazeUnknownByte>* unknown, MazeIndexErrorSource* source);

#endif  // MAZE_UNKNOWN_H
