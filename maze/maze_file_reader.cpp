// maze_file_reader.cpp - the maze file's counts, line ends and row cells,
// read from a stream's buffer a character at a time.

#include "maze_file_reader.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <istream>
#include <streambuf>
#include <string>

#include "maze.h"

// ---------------------------------------------------------------------------
// Characters
// ---------------------------------------------------------------------------

namespace {

using Traits = std::char_traits<char>;

// The cell code for a maze file character, or CELL_UNSET if it maps to none.
int codeForCharacter(int ch)
{
    int code = CELL_UNSET;
    switch (ch) {
    case ' ': code = CELL_EMPTY; break;
    case '*': code = CELL_WALL; break;
    case 'f': code = CELL_FINISH; break;
    case 's': code = CELL_START; break;
    default: break;
    }
    return code;
}

// The next character of the line, or end-of-file at a line feed (consumed)
// or at the end of the input, which leaves the stream failed as line input
// does. A stream that is not good gives end-of-file at once.
Traits::int_type nextInLine(std::istream& in, std::streambuf* buffer)
{
    Traits::int_type ch = Traits::eof();
    if (in.good()) {
        ch = buffer->sbumpc();
        if (Traits::eq_int_type(ch, Traits::eof())) {
            in.setstate(std::ios::eofbit | std::ios::failbit);
        } else if (ch == '\n') {
            ch = Traits::eof();
        }
    }
    return ch;
}

}  // namespace

void dropRestOfLine(std::istream& in)
{
    std::streambuf* buffer = in.rdbuf();
    while (!Traits::eq_int_type(nextInLine(in, buffer), Traits::eof())) {}
}

int readRowCells(std::istream& in, apvector<int>& row)
{
    std::streambuf* buffer = in.rdbuf();
    int startCol = -1;
    int j = 0;
    for (Traits::int_type ch = nextInLine(in, buffer); !Traits::eq_int_type(ch, Traits::eof());
         ch = nextInLine(in, buffer)) {
        int code = codeForCharacter(ch);
        if (code != CELL_UNSET) {
            // Checked: a mapped character past the last column ends the run.
            row[j] = code;
        }
        if (code == CELL_START) {
            startCol = j;
        }
        if (j < INT_MAX) {
            j++;
        }
    }
    return startCol;
}

// ---------------------------------------------------------------------------
// The counts and their messages
// ---------------------------------------------------------------------------

namespace {

// How many of the input's first bytes a message quotes.
const size_t QUOTED_BYTES = 24;

// Passes another buffer's characters through one at a time, keeping the
// first QUOTED_BYTES it hands out, so that a message can quote what the
// counts' extraction read. It keeps no buffer of its own: every character
// it has not handed out is still in the source.
class RecordingBuffer : public std::streambuf {
public:
    explicit RecordingBuffer(std::streambuf* source) : source(source) {}

    // The first bytes handed out, then as many more of the source's as fit,
    // up to the end of the first line that holds more than white space.
    std::string firstBytes()
    {
        std::string bytes = seen;
        bool lineHasText = false;
        for (char ch : bytes) {
            lineHasText = lineHasText || std::isspace((unsigned char)ch) == 0;
        }
        while (bytes.size() < QUOTED_BYTES && !(lineHasText && !bytes.empty() && bytes.back() == '\n')) {
            Traits::int_type ch = source->sbumpc();
            if (Traits::eq_int_type(ch, Traits::eof())) {
                break;
            }
            bytes += Traits::to_char_type(ch);
            lineHasText = lineHasText || std::isspace((unsigned char)ch) == 0;
        }
        if (!bytes.empty() && bytes.back() == '\n' && lineHasText) {
            bytes.pop_back();
        }
        return bytes;
    }

    // What was handed out since the last mark().
    const std::string& sinceMark() const { return token; }
    void mark() { token.clear(); }

protected:
    int_type underflow() override { return source->sgetc(); }

    int_type uflow() override
    {
        int_type ch = source->sbumpc();
        if (!Traits::eq_int_type(ch, Traits::eof())) {
            if (seen.size() < QUOTED_BYTES) {
                seen += Traits::to_char_type(ch);
            }
            if (token.size() < QUOTED_BYTES) {
                token += Traits::to_char_type(ch);
            }
        }
        return ch;
    }

private:
    std::streambuf* source;
    std::string seen;
    std::string token;
};

// `bytes` between double quotes, each byte printable: \" \\ \n \r \t, and
// \xHH for any other byte outside printable ASCII.
std::string quoted(const std::string& bytes)
{
    std::string text = "\"";
    for (char ch : bytes) {
        unsigned char byte = (unsigned char)ch;
        if (ch == '"' || ch == '\\') {
            text += '\\';
            text += ch;
        } else if (ch == '\n') {
            text += "\\n";
        } else if (ch == '\r') {
            text += "\\r";
        } else if (ch == '\t') {
            text += "\\t";
        } else if (byte < 0x20 || byte >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            text += hex;
        } else {
            text += ch;
        }
    }
    return text + "\"";
}

// The text of `token` without its leading white space.
std::string trimmed(const std::string& token)
{
    size_t first = 0;
    while (first < token.size() && std::isspace((unsigned char)token[first]) != 0) {
        first++;
    }
    return token.substr(first);
}

// True when `text` is an optional sign and one or more digits.
bool isWholeNumber(const std::string& text)
{
    size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    bool number = digits < text.size();
    for (size_t i = digits; i < text.size() && number; i++) {
        number = std::isdigit((unsigned char)text[i]) != 0;
    }
    return number;
}

// The loader's size limit in words, for the messages that refuse a size.
std::string limitText()
{
    return "(a grid may cost at most what 4096 by 4096 costs: rows x (columns + " + std::to_string(MAZE_ROW_COST) +
           ") up to " + std::to_string(MAZE_MAX_COST) + " cells)";
}

void complain(const char* name, const std::string& problem)
{
    std::fprintf(stderr, "Maze file \"%s\": %s\n", name, problem.c_str());
}

// Says why the extraction of one count (`what`: "row" or "column") failed.
void explainUnreadCount(RecordingBuffer& recorder, bool atEnd, const char* name, const char* what)
{
    const std::string token = trimmed(recorder.sinceMark());
    // A count longer than the quote is cut: "..." keeps its first digits
    // from reading as a number of their own (24 zeros are not 0).
    const std::string shown = token + (recorder.sinceMark().size() >= QUOTED_BYTES ? "..." : "");
    const std::string first = recorder.firstBytes();
    const bool isRow = what[0] == 'r';
    if (isWholeNumber(token) && token[0] == '-') {
        complain(name, std::string("the ") + what + " count " + shown + " is negative; a count is 0 or more");
    } else if (isWholeNumber(token)) {
        complain(name,
                 std::string("the ") + what + " count " + shown + " is more than the loader takes " + limitText());
    } else if (first.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        complain(name, "starts with a UTF-8 byte-order mark; save the file without one, "
                       "so that it starts with the row and column counts");
    } else if (atEnd && token.empty() && trimmed(first).empty()) {
        complain(name, std::string(first.empty() ? "is empty" : "holds only white space") +
                           "; its first line should hold the row and column counts");
    } else if (atEnd && token.empty() && !isRow) {
        complain(name, "ends after the row count; the column count is missing");
    } else {
        complain(name, "the first line should start with the row and column counts, but it starts with " +
                           quoted(first) + (first.size() >= QUOTED_BYTES ? "..." : ""));
    }
}

}  // namespace

bool readMazeCounts(std::istream& in, const char* name, int& rows, int& cols)
{
    if (!in.good()) {
        // A stream left at its end by an earlier read holds nothing more.
        complain(name, in.fail() ? "cannot be read" : "is empty; its first line should hold the row and column counts");
        in.setstate(std::ios::failbit);
        return false;
    }
    RecordingBuffer recorder(in.rdbuf());
    std::istream counts(&recorder);
    counts.flags(in.flags());
    counts.imbue(in.getloc());
    bool usable = false;
    if (!(counts >> rows)) {
        explainUnreadCount(recorder, counts.eof(), name, "row");
    } else if (recorder.mark(), !(counts >> cols)) {
        explainUnreadCount(recorder, counts.eof(), name, "column");
    } else if (rows < 0 || cols < 0) {
        complain(name, std::string("the ") + (rows < 0 ? "row" : "column") + " count " +
                           std::to_string(rows < 0 ? rows : cols) + " is negative; a count is 0 or more");
    } else if (!isMazeSizeAccepted(rows, cols)) {
        complain(name, std::to_string(rows) + " by " + std::to_string(cols) + " is more than the loader takes " +
                           limitText());
    } else {
        usable = true;
    }
    in.setstate(counts.rdstate() & (std::ios::eofbit | std::ios::failbit));
    return usable;
}
