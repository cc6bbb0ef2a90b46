// maze_utf8.cpp - the table of well-formed UTF-8 byte sequences.

#include "maze_utf8.h"

#include <cstdio>

// Sorts bytes into well-formed UTF-8 characters and the rest, and uses that to make names
// printable. The length comes from the lead byte alone, 0 meaning that no character can begin
// there, as with 0x80 to 0xC1. Each later byte is then judged against that lead, and a character
// counts only when all its bytes pass. The escaping copies such characters unchanged and spells
// out control and stray bytes.
int mazeUtf8Length(unsigned char lead)
{
    int length = 0;
    if (lead < 0x80) {
        length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    return length;
}

bool mazeUtf8Continues(unsigned char lead, int position, unsigned char byte)
{
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Only the second byte has narrower bounds: they bar overlong forms after 0xE0 and 0xF0,
    // surrogates after 0xED and values past U+10FFFF after 0xF4.
    if (position == 1) {
        switch (lead) {
        case 0xE0: low = 0xA0; break;
        case 0xED: high = 0x9F; break;
        case 0xF0: low = 0x90; break;
        case 0xF4: high = 0x8F; break;
        default: break;
        }
    }
    return position >= 1 && position < mazeUtf8Length(lead) && byte >= low && byte <= high;
}

int mazeUtf8CharacterAt(const unsigned char* bytes, size_t size)
{
    const int length = size > 0 ? mazeUtf8Length(bytes[0]) : 0;
    // Comparing with size first keeps the loop inside the buffer: 0xE2 0x82 at the end wants 3
    // bytes, has 2, and gives 0.
    bool whole = length > 0 && (size_t)length <= size;
    for (int k = 1; k < length && whole; k++) whole = mazeUtf8Continues(bytes[0], k, bytes[k]);
    return whole ? length : 0;
}

std::string escapeMazeName(const std::string& name)
{
    std::string shown;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(name.data());
    size_t at = 0;
    while (at < name.size()) {
        const unsigned char byte = bytes[at];
        const int length = byte >= 0x80 ? mazeUtf8CharacterAt(bytes + at, name.size() - at) : 0;
        // U+0080 to U+009F are control characters too.
        const bool control = length == 2 && byte == 0xC2 && bytes[at + 1] < 0xA0;
        if (length > 0 && !control) {
            shown.append(name, at, (size_t)length);
            at += (size_t)length;
            continue;
        }
        if (byte == '"' || byte == '\\') {
            shown += '\\';
            shown += (char)byte;
        } else if (byte == '\n') {
            shown += "\\n";
        } else if (byte == '\r') {
            shown += "\\r";
        } else if (byte == '\t') {
            shown += "\\t";
        } else if (byte < 0x20 || byte >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", (unsigned)byte);
            shown += hex;
        } else {
            shown += (char)byte;
        }
        // Moving one byte at a time lets a character after a broken lead still be recognised; 0xC2
        // 0x85 comes out as \xC2\x85, its second byte failing as a lead.
        at++;
    }
    return shown;
}
