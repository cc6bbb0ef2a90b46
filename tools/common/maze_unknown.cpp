// maze_unknown.cpp - the bytes of a maze file's rows that set no cell, and
// the place of a mapped byte past the last column, streamed.

#include "maze_unknown.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "maze.h"
#include "maze_byte_stream.h"
#include "maze_utf8.h"

namespace {

bool isMapped(unsigned char byte)
{
    return byte == ' ' || byte == '*' || byte == 'f' || byte == 's';
}

// The rows, byte by byte, as the loader fills them.
class RowScanner {
public:
    RowScanner(int rows, int cols, std::vector<MazeUnknownByte>* unknown, MazeIndexErrorSource* source)
        : rows(rows), cols(cols), unknown(unknown), source(source)
    {
        for (int b = 0; b < 256; b++) table[b].byte = (unsigned char)b;
    }

    // Reads the row lines; stops after the last row, at the end of the file,
    // or at a mapped byte past the row.
    void scan(MazeByteStream& in)
    {
        line = in.line;
        int byte = rows > 0 ? in.next() : EOF;
        while (byte != EOF && !source->found) {
            if (byte == '\n') {
                endSequence();
                row++;
                line = in.line;
                byteIndex = 0;
                column = 0;
                multiByteCount = 0;
                extraBytes = 0;
                samples.clear();
                byte = row < rows ? in.next() : EOF;
            } else {
                takeByte((unsigned char)byte);
                byte = in.next();
            }
        }
        endSequence();
        collect();
    }

private:
    int rows;
    int cols;
    std::vector<MazeUnknownByte>* unknown;
    MazeIndexErrorSource* source;
    MazeUnknownByte table[256];
    long long firstSeen[256] = {};  // the order of first places, for bytes of one character
    long long seen = 0;

    int row = 0;
    long long line = 1;
    long long byteIndex = 0;  // the loader's column index of the next byte
    long long column = 0;     // characters begun on this line
    long long multiByteCount = 0;
    long long extraBytes = 0;
    std::vector<std::string> samples;
    // A UTF-8 sequence being read: its bytes and the length its lead asks for.
    unsigned char sequence[4] = {};
    int sequenceHas = 0;
    int sequenceWants = 0;

    // A byte continues the sequence only where the table of well-formed
    // UTF-8 allows it there; any other byte ends it and is read afresh.
    void takeByte(unsigned char byte)
    {
        if (sequenceHas > 0 && mazeUtf8Continues(sequence[0], sequenceHas, byte)) {
            sequence[sequenceHas++] = byte;
            byteIndex++;
            if (sequenceHas == sequenceWants) endSequence();
        } else {
            endSequence();
            column++;
            if (mazeUtf8Length(byte) > 1) {
                sequence[0] = byte;
                sequenceHas = 1;
                sequenceWants = mazeUtf8Length(byte);
                byteIndex++;
            } else {
                takeSingle(byte);
            }
        }
    }

    // A byte that stands for a character alone.
    void takeSingle(unsigned char byte)
    {
        if (!isMapped(byte)) {
            note(byte, std::string());
        } else if (byteIndex >= cols) {
            source->found = true;
            source->line = line;
            source->character = column;
            source->byte = byteIndex + 1;
            source->mapped = (char)byte;
            source->row = row;
            source->cols = cols;
            source->multiByteCount = multiByteCount;
            source->extraBytes = extraBytes;
            source->multiByteSamples = samples;
        }
        byteIndex++;
    }

    // Ends the sequence being read: whole, its bytes are one character; cut
    // short, each is a byte of no character.
    void endSequence()
    {
        if (sequenceHas == 0) return;
        const bool whole = sequenceHas == sequenceWants;
        const std::string character = whole ? std::string((const char*)sequence, (size_t)sequenceHas) : "";
        for (int k = 0; k < sequenceHas; k++) note(sequence[k], character);
        if (whole) {
            multiByteCount++;
            extraBytes += sequenceHas - 1;
            if (samples.size() < 3) samples.push_back(character);
        } else {
            // The bytes after a broken lead are characters of their own.
            column += sequenceHas - 1;
        }
        sequenceHas = 0;
        sequenceWants = 0;
    }

    void note(unsigned char byte, const std::string& character)
    {
        MazeUnknownByte& entry = table[byte];
        if (entry.count == 0) {
            firstSeen[byte] = seen++;
            entry.line = line;
            entry.column = column;
            entry.character = character;
        }
        entry.count++;
    }

    void collect()
    {
        unknown->clear();
        for (const MazeUnknownByte& entry : table) {
            if (entry.count > 0) unknown->push_back(entry);
        }
        std::sort(unknown->begin(), unknown->end(), [this](const MazeUnknownByte& a, const MazeUnknownByte& b) {
            return firstSeen[a.byte] < firstSeen[b.byte];
        });
    }
};

}  // namespace

bool scanMazeFile(const char* path, std::vector<MazeUnknownByte>* unknown, MazeIndexErrorSource* source)
{
    unknown->clear();
    *source = MazeIndexErrorSource();
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    const bool read = scanMazeDescriptor(fd, unknown, source);
    close(fd);
    return read;
}

bool scanMazeDescriptor(int fd, std::vector<MazeUnknownByte>* unknown, MazeIndexErrorSource* source)
{
    unknown->clear();
    *source = MazeIndexErrorSource();
    MazeByteStream in(fd);
    long long rows = 0;
    long long cols = 0;
    if (readMazeCount(in, &rows) && readMazeCount(in, &cols) && rows >= 0 && cols >= 0 && rows <= MAZE_MAX_COST &&
        cols <= MAZE_MAX_COST && isMazeSizeAccepted((int)rows, (int)cols)) {
        // The rest of the line of the second count.
        int byte = in.next();
        while (byte != '\n' && byte != EOF) byte = in.next();
        RowScanner scanner((int)rows, (int)cols, unknown, source);
        scanner.scan(in);
    }
    return !in.failed;
}
