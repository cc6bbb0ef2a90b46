// maze_utf8.h - which bytes make a well-formed UTF-8 character, as the
// Unicode standard defines it (its table of well-formed byte sequences),
// and file names shown with every other byte escaped.
//
// Usage:
//     fprintf(stderr, "maze-check: %s: ...\n", escapeMazeName(name).c_str());
//     const int length = mazeUtf8Length(bytes[0]);      // 0: no character begins here
//     bool whole = length > 0;
//     for (int k = 1; k < length && whole; k++) whole = mazeUtf8Continues(bytes[0], k, bytes[k]);
//
// A lead byte C2..DF takes one more byte, E0..EF two, F0..F4 three; every
// byte after the lead is 80..BF, except the second after E0 (A0..BF: no
// overlong form), ED (80..9F: no surrogate), F0 (90..BF: no overlong form)
// and F4 (80..8F: nothing past U+10FFFF). C0, C1 and F5..FF begin nothing.
//
// Limits: bytes only; no decoding to code points, no normalisation.

#ifndef MAZE_UTF8_H
#define MAZE_UTF8_H

#include <cstddef>
#include <string>

// The length of the character `lead` begins, 2 to 4; 1 for ASCII; 0 for a
// byte that begins no character.
int mazeUtf8Length(unsigned char lead);

// True when `byte` may stand at `position` (1 to 3) of the character that
// `lead` begins.
bool mazeUtf8Continues(unsigned char lead, int position, unsigned char byte);

// The length of the well-formed character at bytes[0], within `size` bytes;
// 0 when none stands there.
int mazeUtf8CharacterAt(const unsigned char* bytes, size_t size);

// A file name as the tools show it, escaped as the loader quotes a file's
// bytes, so that no name can forge a line or reach the terminal as a
// control: \" \\ \n \r \t, and \xHH for every other control byte (C0, DEL,
// and the C1 controls U+0080 to U+009F) and every byte of no well-formed
// UTF-8 character (above). Printable ASCII and well-formed UTF-8
// characters stand as they are.
std::string escapeMazeName(const std::string& name);

#endif  // MAZE_UTF8_H
