// Tests of apstring: storage and capacity, checked access, appending, stream
// input and output, concatenation, substrings, search and comparison.

#include "apstring.h"

#include <gtest/gtest.h>

#include "exit_output.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// The sanitizer's allocator gives a null pointer for any buffer over 16 MiB,
// which stands in for memory running out; the normal build limits the
// address space instead (limitAddressSpace).
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    // The memory test's 12 MiB string fits under this 16 MiB bound, while the buffers of about 24
    // MiB that it then asks for do not.
    return "allocator_may_return_null=1:max_allocation_size_mb=16";
}
#endif

namespace {

// ---- helpers ---------------------------------------------------------------------

std::string textOf(const apstring& s)
{
    // The length is passed explicitly because a conversion from c_str() alone would stop at the
    // first NUL inside the text.
    return std::string(s.c_str(), static_cast<std::size_t>(s.length()));
}

// Builds a string byte by byte, so that embedded NULs get in.
apstring fromBytes(const std::string& bytes)
{
    // The constructor from a character pointer measures its text up to the first NUL, so it could
    // not take these bytes. Appending one at a time also leaves a capacity from the doubling
    // steps, not length plus one.
    apstring s;
    for (char ch : bytes) s += ch;
    return s;
}

// The line contract spelled out character by character: one unformatted
// get() per character, each appended on its own.
std::istream& getlineByCharacters(std::istream& is, apstring& s)
{
    // At the end of input get() sets both eofbit and failbit, so a last line without a newline is
    // delivered in s while the stream already counts as failed. The newline itself is consumed but
    // not stored.
    char ch = 0;
    s = "";
    while (is.get(ch) && ch != '\n') s += ch;
    return is;
}

// A stream buffer without a get area: every character goes through
// underflow/uflow, and putting back goes through pbackfail.
class UnbufferedSource : public std::streambuf {
public:
    explicit UnbufferedSource(std::string text) : text_(std::move(text)) {}

protected:
    int_type underflow() override
    {
        // Looks at the current character without moving on, as peek() needs; at the end of the
        // text it gives eof.
        return position_ < text_.size() ? traits_type::to_int_type(text_[position_]) : traits_type::eof();
    }
    // Has to be overridden too: the inherited version takes the character from the get area, and
    // this class has none.
    int_type uflow() override
    {
        return position_ < text_.size() ? traits_type::to_int_type(text_[position_++]) : traits_type::eof();
    }
    int_type pbackfail(int_type ch) override
    {
        // Steps back one position and leaves the stored text unchanged. A plain unget passes eof
        // as ch, so not_eof turns it into a value that does not look like failure. At the very
        // start there is nothing to step back to and eof reports that.
        int_type result = traits_type::eof();
        if (position_ > 0) {
            --position_;
            result = traits_type::not_eof(ch);
        }
        return result;
    }

private:
    std::string text_;
    std::size_t position_ = 0;
};

// A file in the test temporary folder, removed when the test ends.
class TempFile {
public:
    TempFile(const std::string& name, const std::string& contents)
        : path_(::testing::TempDir() + "apstring_test_" + std::to_string(getpid()) + "_" + name)
    {
        // The stream is local to the constructor, so the contents are flushed and the file is
        // closed before a test opens it for reading.
        std::ofstream out(path_, std::ios::binary);
        out << contents;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Lets this process map only headroom bytes more than it has mapped now, so
// that larger allocations fail.  Meant for death tests, whose process ends.
void limitAddressSpace(long headroom)
{
#if !defined(__SANITIZE_ADDRESS__)
    // The first number in statm is the size of the process's address space in pages. Multiplied by
    // the page size and with headroom added, it becomes the new limit.
    long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    // Aborting ends the child by a signal, which cannot be mistaken for the exit code 1 that the
    // memory test expects.
    if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) std::abort();
    std::fclose(statm);
    const rlim_t limit = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE) + headroom);
    const rlimit bound = {limit, limit};
    if (setrlimit(RLIMIT_AS, &bound) != 0) std::abort();
#else
    (void)headroom;
#endif
}

// Spells the bits out in a fixed order so that a failed comparison is readable, for example "fail
// eof " instead of a number.
std::string stateName(std::ios_base::iostate state)
{
    std::string name;
    if (state & std::ios_base::badbit) name += "bad ";
    if (state & std::ios_base::failbit) name += "fail ";
    if (state & std::ios_base::eofbit) name += "eof ";
    return name.empty() ? "good" : name;
}

// The three strings have lengths 0, 1 and 11 and start with capacities 1, 2 and 12, numbers the
// tests below rely on.
class ApstringTest : public ::testing::Test {
protected:
    apstring empty;
    apstring one{"a"};
    apstring many{"hello world"};
};

using ApstringDeathTest = ApstringTest;

// ---- construction and capacity -------------------------------------------------------

TEST_F(ApstringTest, DefaultIsEmptyWithCapacityOne)
{
    EXPECT_EQ(0, empty.length());
    EXPECT_EQ(1, empty.bufferCapacity());
    // Even the empty string owns a buffer of one byte for its terminator, so c_str() can be used
    // without a null check.
    ASSERT_NE(nullptr, empty.c_str());
    EXPECT_STREQ("", empty.c_str());
}

TEST_F(ApstringTest, ConstructorsAllocateExactlyLengthPlusOne)
{
    const char* texts[] = {"", "a", "hello", "a somewhat longer text of forty chars.."};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const apstring s(text);
        const int n = static_cast<int>(std::strlen(text));
        EXPECT_EQ(n, s.length());
        EXPECT_EQ(n + 1, s.bufferCapacity());
        EXPECT_STREQ(text, s.c_str());
        // The text must have been copied; an object that only kept the caller's pointer would fail
        // here.
        EXPECT_NE(text, s.c_str());
    }
}

TEST_F(ApstringTest, CopyHasOwnBufferOfLengthPlusOne)
{
    // The appends first push the capacity well past length plus one: it goes from 12 to 26 to 54
    // while the length reaches 31. A copy with capacity 32 then shows that spare room is not
    // copied along.
    for (int k = 0; k < 20; ++k) many += '!';
    ASSERT_GT(many.bufferCapacity(), many.length() + 1);
    apstring copy(many);
    EXPECT_EQ(textOf(many), textOf(copy));
    EXPECT_EQ(many.length() + 1, copy.bufferCapacity());
    EXPECT_NE(many.c_str(), copy.c_str());
    copy[0] = 'J';
    EXPECT_EQ('h', many[0]);
    EXPECT_EQ('J', copy[0]);
}

TEST_F(ApstringTest, EmbeddedNulSurvivesCopyAssignmentAndGrowth)
{
    // Writing a NUL through operator[] leaves the length at 11, so copying, assigning and growing
    // must go by the length and not by the first terminator they meet.
    many[5] = '\0';
    // The explicit 11 is needed, since a std::string built from the bare literal would end after
    // "hello".
    const std::string expected("hello\0world", 11);
    apstring copied(many);
    apstring assigned;
    assigned = many;
    apstring grown(many);
    for (int k = 0; k < 40; ++k) grown += 'x';
    apstring appended("ab");
    appended += many;
    EXPECT_EQ(expected, textOf(copied));
    EXPECT_EQ(expected, textOf(assigned));
    EXPECT_EQ(expected + std::string(40, 'x'), textOf(grown));
    EXPECT_EQ("ab" + expected, textOf(appended));
    EXPECT_EQ(11, copied.length());
    EXPECT_EQ(12, copied.bufferCapacity());
}

// ---- assignment -------------------------------------------------------------------------

TEST_F(ApstringTest, SelfAssignmentChangesNothing)
{
    // Address and capacity are noted beforehand, since equal text alone would not reveal that the
    // buffer had been replaced.
    const char* buffer = many.c_str();
    const int capacity = many.bufferCapacity();
    apstring& same = many;
    // cppcheck-suppress selfAssignment ; the case under test
    many = same;
    EXPECT_EQ("hello world", textOf(many));
    EXPECT_EQ(capacity, many.bufferCapacity());
    EXPECT_EQ(buffer, many.c_str());
}

TEST_F(ApstringTest, AssignmentKeepsBufferWhenTextFitsElseGrowsExactly)
{
    struct Case {
        const char* start;
        const char* assigned;
        int capacity;
        bool sameBuffer;
    };
    // Text that fits leaves the capacity alone: 11 characters and the terminator just fill 12.
    // Text that does not fit gets its length plus one, so "x" assigned to the empty string gives
    // 2.
    const Case cases[] = {
        {"hello world", "hi", 12, true},
        {"hello world", "hello world", 12, true},
        {"hello world", "", 12, true},
        {"hi", "hello world", 12, false},
        {"", "x", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " <- " + c.assigned);
        apstring fromString(c.start);
        apstring fromChars(c.start);
        const char* stringBuffer = fromString.c_str();
        const char* charsBuffer = fromChars.c_str();
        const apstring source(c.assigned);
        // Assignment from another string and from a character pointer have to follow the same
        // capacity rule, so every case goes through both.
        fromString = source;
        fromChars = c.assigned;
        EXPECT_EQ(c.assigned, textOf(fromString));
        EXPECT_EQ(c.assigned, textOf(fromChars));
        EXPECT_EQ(c.capacity, fromString.bufferCapacity());
        EXPECT_EQ(c.capacity, fromChars.bufferCapacity());
        EXPECT_EQ(c.sameBuffer, fromString.c_str() == stringBuffer);
        EXPECT_EQ(c.sameBuffer, fromChars.c_str() == charsBuffer);
        EXPECT_EQ(c.assigned, textOf(source));
    }
}

TEST_F(ApstringTest, ShorterAssignmentNeverShrinks)
{
    many = "a much longer text than before";
    const int grown = many.bufferCapacity();
    // 30 characters plus the terminator.
    EXPECT_EQ(31, grown);
    many = "x";
    EXPECT_EQ(grown, many.bufferCapacity());
    EXPECT_EQ("x", textOf(many));
}

TEST_F(ApstringTest, AssigningOneCharacter)
{
    // One character and its terminator need 2 bytes. Assignment allocates just that, where
    // appending the same character to an empty string would give 4.
    empty = 'q';
    EXPECT_EQ("q", textOf(empty));
    EXPECT_EQ(2, empty.bufferCapacity());

    const char* buffer = many.c_str();
    many = 'z';
    EXPECT_EQ("z", textOf(many));
    EXPECT_EQ(12, many.bufferCapacity());
    EXPECT_EQ(buffer, many.c_str());

    // A NUL counts as a character here: the length becomes 1, not 0.
    one = '\0';
    EXPECT_EQ(1, one.length());
    EXPECT_EQ('\0', one[0]);
}

TEST_F(ApstringTest, AssignFromPointerIntoOwnBuffer)
{
    const char* buffer = many.c_str();
    // The source "world" lies at offset 6 of the buffer that is being overwritten. The assignment
    // must therefore not release or clobber that memory before the characters have been moved to
    // the front.
    many = many.c_str() + 6;
    EXPECT_EQ("world", textOf(many));
    EXPECT_EQ(12, many.bufferCapacity());
    EXPECT_EQ(buffer, many.c_str());

    // Here source and destination are the same address, and in the next assignment the source is
    // the terminator itself, which gives the empty string.
    many = many.c_str();
    EXPECT_EQ("world", textOf(many));
    many = many.c_str() + many.length();
    EXPECT_EQ("", textOf(many));
}

// ---- checked access --------------------------------------------------------------------

TEST_F(ApstringTest, IndexingReadsAndWritesInPlace)
{
    for (int k = 0; k < many.length(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ("hello world"[k], many[k]);
    }
    const char* buffer = many.c_str();
    many[0] = 'j';
    many[many.length() - 1] = 'D';
    EXPECT_EQ("jello worlD", textOf(many));
    EXPECT_EQ(buffer, many.c_str());

    // Through a const string the index yields a copy of the character, so changing that copy must
    // leave the string as it was.
    const apstring& fixed = many;
    char copy = fixed[1];
    // cppcheck-suppress redundantInitialization ; the read gives a copy, which this write shows
    copy = 'X';
    EXPECT_EQ('X', copy);
    EXPECT_EQ('e', fixed[1]);
}

TEST_F(ApstringDeathTest, BadPositionPrintsLineAndExitsWithOne)
{
    struct Case {
        const apstring* s;
        int k;
        const char* line;
    };
    // Valid positions run from 0 to length minus one. The position of the terminator is therefore
    // refused, 11 in "hello world" and 0 in the empty string, and so are negative ones.
    const Case cases[] = {
        {&empty, 0, "index out of range: 0 string: \n"},
        {&one, 1, "index out of range: 1 string: a\n"},
        {&many, -1, "index out of range: -1 string: hello world\n"},
        {&many, 11, "index out of range: 11 string: hello world\n"},
        {&many, INT_MIN, "index out of range: -2147483648 string: hello world\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const apstring& fixed = *c.s;
        // The fixture's strings are not const themselves, so the cast is legal; it reaches the
        // writable operator[] from the same table.
        apstring& writable = const_cast<apstring&>(*c.s);
        // The write happens in the child process, so the string keeps its text for the next case.
        // The const read below must fail with the same line.
        EXPECT_EXIT(writable[c.k] = 'x', ::testing::ExitedWithCode(1), exactly(c.line));
        EXPECT_EXIT(std::printf("%c", fixed[c.k]), ::testing::ExitedWithCode(1), exactly(c.line));
    }
}

TEST_F(ApstringDeathTest, NullPointerFailsAssertion)
{
    const char* none = nullptr;
    // EXPECT_DEATH looks for this text in what the child wrote to the error stream, and accepts a
    // signal as well as a nonzero exit code.
    EXPECT_DEATH(apstring s(none), "s != 0");
    EXPECT_DEATH(many = none, "s != 0");
}

TEST(ApstringMemoryDeathTest, BufferThatCannotBeAllocatedPrintsLineAndExitsWithOne)
{
    // 12 MiB is 12,582,912 characters. The string is built before a child lowers its limit, and 4
    // MiB of headroom is then far too little for a buffer of twice the size.
    const std::string twelveMiB(12u << 20, 'm');
    apstring text(twelveMiB.c_str());
    ASSERT_EQ(12 << 20, text.length());
    const long headroom = 4 << 20;
    // Appending a longer string asks for the exact size: 2 * 12,582,912 + 1 = 25,165,825 bytes.
    EXPECT_EXIT((limitAddressSpace(headroom), text += text), ::testing::ExitedWithCode(1),
                exactlyBesidesAllocatorWarning("Cannot allocate a string buffer of 25165825 bytes\n"));
    // Appending a single character takes the doubling path, from capacity 12,582,913 to 2 *
    // 12,582,913 + 2 = 25,165,828 bytes.
    EXPECT_EXIT((limitAddressSpace(headroom), text += 'x'), ::testing::ExitedWithCode(1),
                exactlyBesidesAllocatorWarning("Cannot allocate a string buffer of 25165828 bytes\n"));
    // Concatenation builds a new string of exact size, so it asks for the same number of bytes as
    // the self-append.
    EXPECT_EXIT((limitAddressSpace(headroom), (void)(text + text)), ::testing::ExitedWithCode(1),
                exactlyBesidesAllocatorWarning("Cannot allocate a string buffer of 25165825 bytes\n"));
    EXPECT_EQ(12 << 20, text.length());
}

// ---- appending ----------------------------------------------------------------------------

TEST_F(ApstringTest, CharacterAppendsDoubleCapacity)
{
    // Collects each new capacity as it appears, starting with the 1 of an empty string.
    std::vector<int> capacities{empty.bufferCapacity()};
    std::string expected;
    for (int k = 0; k < 200; ++k) {
        const char ch = static_cast<char>('a' + k % 26);
        empty += ch;
        expected += ch;
        if (empty.bufferCapacity() != capacities.back()) {
            // Growth happens on the append that brings the length up to the old capacity.
            EXPECT_EQ(capacities.back(), empty.length());
            capacities.push_back(empty.bufferCapacity());
        }
    }
    // Each step goes from c to 2 * c + 2: 1, 4, 10, 22 and so on. The last growth, at length 190,
    // gives 382, which lasts for the remaining appends up to 200.
    EXPECT_EQ((std::vector<int>{1, 4, 10, 22, 46, 94, 190, 382}), capacities);
    EXPECT_EQ(expected, textOf(empty));
}

TEST_F(ApstringTest, OneCharacterStringAppendDoublesLongerOneFitsExactly)
{
    struct Case {
        const char* added;
        int length;
        int capacity;
    };
    // "abc" starts with capacity 4. A string of one character grows like a single character, to 2
    // * 4 + 2 = 10. Longer ones get the exact fit, 5 + 1 = 6 and 7 + 1 = 8, and an empty one
    // changes nothing.
    const Case cases[] = {
        {"x", 4, 10},
        {"xy", 5, 6},
        {"", 3, 4},
        {"wxyz", 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added);
        apstring fresh("abc");
        ASSERT_EQ(4, fresh.bufferCapacity());
        fresh += apstring(c.added);
        EXPECT_EQ(c.length, fresh.length());
        EXPECT_EQ(c.capacity, fresh.bufferCapacity());
        EXPECT_EQ(std::string("abc") + c.added, textOf(fresh));
    }
    apstring byChar("abc");
    byChar += 'x';
    EXPECT_EQ(10, byChar.bufferCapacity());
    EXPECT_EQ("abcx", textOf(byChar));
}

TEST_F(ApstringTest, AppendingEmptyChangesNothing)
{
    const char* buffer = many.c_str();
    many += empty;
    // Neither operand has any text, so even the minimal capacity of 1 must stay as it is.
    empty += empty;
    EXPECT_EQ("hello world", textOf(many));
    EXPECT_EQ(12, many.bufferCapacity());
    EXPECT_EQ(buffer, many.c_str());
    EXPECT_EQ(0, empty.length());
    EXPECT_EQ(1, empty.bufferCapacity());
}

TEST_F(ApstringTest, AppendingToItselfRepeatsOldText)
{
    apstring ab("ab");
    // The buffer of 3 bytes is too small for 4 characters and a terminator, so it is replaced
    // while it is also the source. The old text has to stay readable until it has been copied
    // twice.
    ab += ab;
    EXPECT_EQ("abab", textOf(ab));
    EXPECT_EQ(5, ab.bufferCapacity());

    // The same with room to spare, so the buffer is reused.
    apstring roomy("abcdefghij");
    // The shorter assignment keeps the 11 bytes, so the append below works in place. It must stop
    // after the old length of 2, because its own output overwrites the terminator that would
    // otherwise end the source.
    roomy = "ab";
    roomy += roomy;
    EXPECT_EQ("abab", textOf(roomy));
    EXPECT_EQ(11, roomy.bufferCapacity());

    one += one;  // a one-character self-append doubles
    EXPECT_EQ("aa", textOf(one));
    EXPECT_EQ(6, one.bufferCapacity());
}

// ---- insertion ---------------------------------------------------------------------------

TEST_F(ApstringTest, InsertionWritesTextWithWidthAndFill)
{
    std::ostringstream out;
    // The width applies to one insertion and then falls back to 0, while the fill character and
    // the left alignment stay set. That is why the empty string at the end comes out as three
    // stars.
    out << many << '|' << std::setw(6) << std::setfill('*') << one << '|' << std::left << std::setw(3) << empty << '|';
    EXPECT_EQ("hello world|*****a|***|", out.str());
    EXPECT_TRUE(out.good());
}

// ---- line input ----------------------------------------------------------------------------

struct LineStep {
    std::string text;
    // The complete state expected after the call, compared by name so that a failure is readable.
    std::ios_base::iostate state;
};

// Reads the steps one after another without clearing the stream in between, so once it has failed,
// every later step must deliver an empty string with the same state.
void expectLines(std::istream& in, const std::vector<LineStep>& steps)
{
    // Starts with text in it so that a getline which appends, or leaves the string alone at the
    // end of input, is noticed.
    apstring line("stale text");
    for (std::size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE("line " + std::to_string(k));
        std::istream& returned = getline(in, line);
        EXPECT_EQ(&in, &returned);
        EXPECT_EQ(steps[k].text, textOf(line));
        EXPECT_EQ(stateName(steps[k].state), stateName(in.rdstate()));
    }
}

TEST(ApstringGetlineTest, StreamStatesOverStringStreams)
{
    const auto good = std::ios_base::goodbit;
    // A last line without a newline reports failbit along with eofbit, although its text is
    // delivered. std::getline would set only eofbit there, so a loop on the stream's state skips
    // such a line here but not with std::string.
    const auto ended = std::ios_base::failbit | std::ios_base::eofbit;
    struct Case {
        const char* name;
        std::string input;
        std::vector<LineStep> steps;
    };
    // Only a newline ends a line, so carriage returns, NULs and bytes above 127 stay in the text.
    // A newline at the very end does not start another line: the next call gives an empty string
    // and a failed stream.
    const Case cases[] = {
        {"last line without newline", "ab\ncd", {{"ab", good}, {"cd", ended}, {"", ended}}},
        {"lone newline", "\n", {{"", good}, {"", ended}}},
        {"empty stream", "", {{"", ended}}},
        {"empty lines", "\n\nx\n", {{"", good}, {"", good}, {"x", good}, {"", ended}}},
        {"carriage return kept", "a\r\nb\r", {{"a\r", good}, {"b\r", ended}}},
        {"nul and high bytes", std::string("a\0b\xff\n", 5), {{std::string("a\0b\xff", 4), good}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.input);
        expectLines(in, c.steps);
        // The same cases over a source without a get area, where characters can be had only one at
        // a time and not by scanning a buffer.
        UnbufferedSource source(c.input);
        std::istream unbuffered(&source);
        expectLines(unbuffered, c.steps);
    }
}

TEST(ApstringGetlineTest, FailedStreamEmptiesStringAndReadsNothing)
{
    std::istringstream in("abc\n");
    // The stream is marked as failed while its text is still unread. The call must empty the
    // string but take nothing, so after clear() the next call still gets "abc".
    in.setstate(std::ios_base::failbit);
    apstring line("old");
    getline(in, line);
    EXPECT_EQ("", textOf(line));
    EXPECT_TRUE(in.fail());
    in.clear();
    getline(in, line);
    EXPECT_EQ("abc", textOf(line));
}

TEST(ApstringGetlineTest, ConsumesExactlyUpToTheNewline)
{
    std::istringstream in("first\nsecond");
    apstring line;
    getline(in, line);
    // The newline is gone and the first character after it is still there, so formatted reads can
    // go on from this point.
    EXPECT_EQ('s', in.peek());
    std::string rest;
    in >> rest;
    EXPECT_EQ("second", rest);
}

TEST(ApstringGetlineTest, ReusesBufferOfLongestLine)
{
    std::istringstream in(std::string(30, 'x') + "\nshort\n");
    apstring line;
    getline(in, line);
    const char* buffer = line.c_str();
    const int capacity = line.bufferCapacity();
    // The capacity is the one that character appends would reach, 1, 4, 10, 22, 46, and not the
    // exact fit of 31.
    EXPECT_EQ(46, capacity);
    getline(in, line);
    EXPECT_EQ("short", textOf(line));
    EXPECT_EQ(capacity, line.bufferCapacity());
    EXPECT_EQ(buffer, line.c_str());
}

// Lines around the capacity steps and the sizes of stream buffers, a last
// line without a newline, and bytes that are not special.
std::string awkwardLines()
{
    // The pairs 3 and 4, 9 and 10, 21 and 22 lie on either side of a capacity step, and 4095 to
    // 4097 and 8191 to 8193 surround common buffer sizes. The two zeros give empty lines.
    const int lengths[] = {0, 1, 3, 4, 9, 10, 21, 22, 100, 4095, 4096, 4097, 0, 8191, 8192, 8193, 20000, 5, 77};
    std::string text;
    // The fixed seed makes every call return the same text, which the tests need because they call
    // this once for each of two streams.
    std::mt19937 random(7);
    for (int length : lengths) {
        // Picks one of eight characters, including a carriage return, a NUL and a byte of 255.
        // There is no newline among them, so every line keeps its planned length.
        for (int k = 0; k < length; ++k) text += " *fs\r\t\0\xff"[random() % 8];
        text += '\n';
    }
    text += "tail without newline";
    return text;
}

// The fast line reader against the contract read character by character:
// the same text, capacity and stream state after every call, and the same
// position in the stream.
void expectSameAsCharacterReads(std::istream& fast, std::istream& slow)
{
    // Both strings live through the whole loop, so their capacities carry over from line to line
    // and have to stay equal all the way.
    apstring fastLine;
    apstring slowLine;
    int count = 0;
    bool more = true;
    while (more) {
        SCOPED_TRACE("line " + std::to_string(count));
        getline(fast, fastLine);
        getlineByCharacters(slow, slowLine);
        EXPECT_EQ(textOf(slowLine), textOf(fastLine));
        EXPECT_EQ(slowLine.bufferCapacity(), fastLine.bufferCapacity());
        EXPECT_EQ(stateName(slow.rdstate()), stateName(fast.rdstate()));
        // count goes up only while both streams are good, so it counts the lines that ended in a
        // newline. The bound of 1000 stops a reader that never reaches the end.
        more = slow.good() && fast.good() && ++count < 1000;
        if (more) {
            // Equal next characters show that both readers stopped at the same place. The check is
            // skipped once a stream has failed, since peek() then reads nothing.
            EXPECT_EQ(slow.peek(), fast.peek());
        }
    }
    // The 19 lengths give 19 finished lines. The tail without a newline makes the 20th call fail
    // and is not counted.
    EXPECT_EQ(19, count);
    // One more call on the failed stream must empty the string, which still holds the tail.
    getline(fast, fastLine);
    EXPECT_EQ("", textOf(fastLine));
    EXPECT_TRUE(fast.fail());
}

TEST(ApstringGetlineTest, MatchesCharacterReadsOverStringStream)
{
    std::istringstream fast(awkwardLines());
    std::istringstream slow(awkwardLines());
    expectSameAsCharacterReads(fast, slow);
}

TEST(ApstringGetlineTest, MatchesCharacterReadsOverFiles)
{
    // Declared before the streams, so it outlives them and the file is removed last.
    const TempFile file("lines.txt", awkwardLines());
    {
        std::ifstream fast(file.path(), std::ios::binary);
        std::ifstream slow(file.path(), std::ios::binary);
        ASSERT_TRUE(fast.is_open());
        expectSameAsCharacterReads(fast, slow);
    }
    {
        // A tiny buffer makes nearly every line span several refills.
        char tiny[7];
        std::ifstream fast;
        // The buffer has to be handed over before open(), since libstdc++ ignores one given to a
        // file that is already open.
        fast.rdbuf()->pubsetbuf(tiny, sizeof tiny);
        fast.open(file.path(), std::ios::binary);
        std::ifstream slow(file.path(), std::ios::binary);
        ASSERT_TRUE(fast.is_open());
        expectSameAsCharacterReads(fast, slow);
    }
}

TEST(ApstringGetlineTest, MatchesCharacterReadsOverUnbufferedSource)
{
    UnbufferedSource fastSource(awkwardLines());
    UnbufferedSource slowSource(awkwardLines());
    std::istream fast(&fastSource);
    std::istream slow(&slowSource);
    expectSameAsCharacterReads(fast, slow);
}

TEST(ApstringGetlineTest, ReadsMazeLikeFile)
{
    const TempFile file("maze.txt", "3 4\n** *\n*  f\n\n");
    std::ifstream in(file.path());
    ASSERT_TRUE(in.is_open());
    int rows = 0;
    int cols = 0;
    in >> rows >> cols;
    apstring line;
    // The two numbers leave the newline after "4" unread, so without this call the first maze row
    // would come out empty.
    getline(in, line);  // the rest of the count line
    EXPECT_EQ("", textOf(line));
    std::vector<std::string> lines;
    while (getline(in, line)) lines.push_back(textOf(line));
    // The third row is empty but ends in a newline, so it counts as a line. The loop stops at the
    // call after it, which finds nothing more.
    EXPECT_EQ((std::vector<std::string>{"** *", "*  f", ""}), lines);
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(3, rows);
    EXPECT_EQ(4, cols);
}

// ---- word input -------------------------------------------------------------------------

TEST(ApstringWordTest, ReadsWordsAndPutsDelimiterBack)
{
    std::istringstream in("  hello world");
    apstring word("previous");
    std::istream& returned = in >> word;
    EXPECT_EQ(&in, &returned);
    EXPECT_EQ("hello", textOf(word));
    EXPECT_TRUE(in.good());
    // The blank that ended the word is still in the stream.
    EXPECT_EQ(' ', in.peek());
    in >> word;
    EXPECT_EQ("world", textOf(word));
    // The word at the end of the input is delivered, yet the stream has failed. Extraction into a
    // std::string would set only eofbit at this point.
    EXPECT_TRUE(in.fail());
    EXPECT_TRUE(in.eof());
    in >> word;
    EXPECT_EQ("", textOf(word));
    EXPECT_TRUE(in.fail());
}

TEST(ApstringWordTest, OnlyWhiteSpaceGivesEmptyAndFails)
{
    std::istringstream in(" \t\n\v\f\r ");
    // Skipping the white space runs into the end of the input, so no word is found and the earlier
    // text must be gone.
    apstring word("previous");
    in >> word;
    EXPECT_EQ("", textOf(word));
    EXPECT_TRUE(in.fail());
}

TEST(ApstringWordTest, EachWhiteSpaceCharacterEndsWord)
{
    // Each of the six white space characters must end the word and stay behind for the next read.
    const char delimiters[] = {' ', '\t', '\n', '\v', '\f', '\r'};
    for (char delimiter : delimiters) {
        SCOPED_TRACE(static_cast<int>(delimiter));
        std::istringstream in(std::string("ab") + delimiter + "cd");
        apstring word;
        in >> word;
        EXPECT_EQ("ab", textOf(word));
        EXPECT_EQ(delimiter, in.peek());
    }
    // Seven bytes belong to the word, among them two control characters, a NUL and two bytes above
    // 127; only the blank ends it. The explicit 9 keeps the literal from being cut at its NUL.
    std::istringstream in(std::string("\xe9t\xe9\x01\x7f\0x y", 9));
    apstring word;
    in >> word;
    EXPECT_EQ(std::string("\xe9t\xe9\x01\x7f\0x", 7), textOf(word));
}

TEST(ApstringWordTest, SkipWhiteSpaceClearedKeepsLeadingBlank)
{
    struct Case {
        const char* input;
        const char* word;
        int next;
    };
    // With skipping switched off, the first character is taken even when it is white space, and
    // after it the next white space ends the word. So "  ab" gives a single blank and leaves the
    // second one, while " ab" gives all three characters.
    const Case cases[] = {
        {" ab", " ab", EOF},
        {"  ab", " ", ' '},
        {"ab cd", "ab", ' '},
        {"\n\tab", "\n", '\t'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        in >> std::noskipws;
        apstring word;
        in >> word;
        EXPECT_EQ(c.word, textOf(word));
        // A word that reached the end has failed the stream, and peek() gives EOF on a failed
        // stream without looking. Clearing first makes the comparison depend on what is really
        // left.
        in.clear();
        EXPECT_EQ(c.next, in.peek());
    }
}

TEST(ApstringWordTest, KeepsBufferAndWorksOnUnbufferedSource)
{
    UnbufferedSource source("  first second");
    std::istream in(&source);
    apstring word("a buffer with plenty of room");
    // Both words are shorter than the starting text, so reading them has no need of a new buffer.
    const char* buffer = word.c_str();
    in >> word;
    EXPECT_EQ("first", textOf(word));
    EXPECT_EQ(buffer, word.c_str());
    EXPECT_EQ(' ', in.peek());
    in >> word;
    EXPECT_EQ("second", textOf(word));
}

TEST(ApstringWordTest, ReadsWordsFromFile)
{
    const TempFile file("words.txt", "  alpha\tbeta\n\ngamma");
    std::ifstream in(file.path());
    ASSERT_TRUE(in.is_open());
    std::vector<std::string> words;
    apstring word;
    while (in >> word) words.push_back(textOf(word));
    EXPECT_EQ((std::vector<std::string>{"alpha", "beta"}), words);
    EXPECT_EQ("gamma", textOf(word));  // the last word ends at the end of the file
    EXPECT_TRUE(in.eof());
}

// ---- concatenation ---------------------------------------------------------------------------

TEST_F(ApstringTest, ConcatenationGivesNewExactStringsAndKeepsOperands)
{
    const apstring ab("ab");
    const apstring cd("cd");
    struct Case {
        const char* name;
        apstring result;
        const char* text;
    };
    const Case cases[] = {
        {"string + string", ab + cd, "abcd"}, {"char + string", 'x' + ab, "xab"},   {"string + char", ab + 'x', "abx"},
        {"string + itself", ab + ab, "abab"}, {"empty + empty", empty + empty, ""}, {"char + empty", 'x' + empty, "x"},
        {"empty + char", empty + 'x', "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, textOf(c.result));
        // Even a single added character gives an exact fit here: ab + 'x' has capacity 4, while ab
        // += 'x' would double from 3 to 8.
        EXPECT_EQ(c.result.length() + 1, c.result.bufferCapacity());
    }
    EXPECT_EQ("ab", textOf(ab));
    EXPECT_EQ("cd", textOf(cd));
    EXPECT_EQ(3, ab.bufferCapacity());
}

// ---- substrings -----------------------------------------------------------------------------

TEST(ApstringSubstrTest, ClampsStartAndCount)
{
    struct Case {
        const char* text;
        int start;
        int count;
        const char* result;
    };
    // A negative start becomes 0 without shortening the count, so (-3, 2) gives "he". The count is
    // then cut to what remains, as in (3, 100), and a count below 1 gives nothing. The INT_MAX
    // rows need a check that does not add start and count, because 1 + INT_MAX overflows an int.
    const Case cases[] = {
        {"hello", 1, 3, "ell"},
        {"hello", -3, 2, "he"},
        {"hello", 3, 100, "lo"},
        {"hello", 0, 5, "hello"},
        {"hello", 5, 1, ""},
        {"hello", 9, 1, ""},
        {"hello", 2, 0, ""},
        {"hello", 2, -4, ""},
        {"hello", 4, 1, "o"},
        {"hello", 1, INT_MAX, "ello"},
        {"hello", INT_MAX, INT_MAX, ""},
        {"hello", INT_MIN, 2, "he"},
        {"hello", INT_MIN, INT_MIN, ""},
        {"", 0, 0, ""},
        {"", 0, 5, ""},
        {"", -1, 3, ""},
        {"", 1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.start) + " " + std::to_string(c.count));
        const apstring s(c.text);
        const apstring part = s.substr(c.start, c.count);
        EXPECT_EQ(c.result, textOf(part));
        // A part is a string of its own with an exact buffer, and taking it leaves the source
        // unchanged.
        EXPECT_EQ(part.length() + 1, part.bufferCapacity());
        EXPECT_EQ(c.text, textOf(s));
    }
}

// ---- search ---------------------------------------------------------------------------------

TEST(ApstringFindTest, FindsLeftmostOccurrenceOrMinusOne)
{
    struct Case {
        const char* text;
        const char* pattern;
        int position;
    };
    // "ana" occurs in "banana" at 1 and 3, and the first counts. An empty pattern is found at 0,
    // even in an empty text. In "aab" the match begun at 0 breaks off, and the search has to
    // resume at 1.
    const Case cases[] = {
        {"banana", "ana", 1},    {"banana", "nan", 2}, {"banana", "", 0},   {"banana", "bananas", -1},
        {"banana", "banana", 0}, {"banana", "a", 1},   {"banana", "na", 2}, {"banana", "nab", -1},
        {"banana", "B", -1},     {"", "", 0},          {"", "a", -1},       {"aab", "ab", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        const apstring s(c.text);
        EXPECT_EQ(c.position, s.find(apstring(c.pattern)));
    }
}

TEST(ApstringFindTest, FindsCharacterOrMinusOne)
{
    struct Case {
        const char* text;
        char ch;
        int position;
    };
    // The terminator is not part of the text, so looking for a NUL gives -1 unless one was put in.
    // The byte 0x80 must be found whether or not char is signed.
    const Case cases[] = {
        {"banana", 'n', 2},   {"banana", 'b', 0}, {"banana", 'a', 1}, {"banana", 'z', -1},
        {"banana", '\0', -1}, {"", 'a', -1},      {"", '\0', -1},     {"\xff\x80", '\x80', 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(static_cast<int>(c.ch)));
        EXPECT_EQ(c.position, apstring(c.text).find(c.ch));
    }
    // A NUL that got into the text is found like any other character.
    EXPECT_EQ(3, fromBytes(std::string("abc\0d", 5)).find('\0'));
    // The pattern holds a NUL as well, so the comparison has to cover all 3 of its bytes; one that
    // ended at the NUL would be satisfied with "b".
    EXPECT_EQ(2, fromBytes(std::string("a\0b\0c", 5)).find(fromBytes(std::string("b\0c", 3))));
}

// ---- comparison -------------------------------------------------------------------------------

// Checks all six operators against the expected order: -1, 0 or 1.
void expectOrder(const apstring& left, const apstring& right, int order)
{
    // All six operators are tested in each case because they must agree: exactly one of less,
    // equal and greater holds.
    EXPECT_EQ(order == 0, left == right);
    EXPECT_EQ(order != 0, left != right);
    EXPECT_EQ(order < 0, left < right);
    EXPECT_EQ(order <= 0, left <= right);
    EXPECT_EQ(order > 0, left > right);
    EXPECT_EQ(order >= 0, left >= right);
}

TEST(ApstringCompareTest, ByteWiseLexicographicOrder)
{
    struct Case {
        std::string left;
        std::string right;
        int order;
    };
    // Bytes compare as unsigned values, so "z" (0x7A) comes before 0x80, which would be negative
    // as a signed char. A string that is the beginning of another sorts first, and a trailing NUL
    // counts: "a" followed by a NUL is greater than "a".
    const Case cases[] = {
        {"abc", "abd", -1},
        {"ab", "abc", -1},
        {"Z", "a", -1},
        {"", "a", -1},
        {"", "", 0},
        {"abc", "abc", 0},
        {"b", "abc", 1},
        {"z", "\x80", -1},
        {"\x80", "\xff", -1},
        {"a", "", 1},
        {"A", "a", -1},
        {"a b", "ab", -1},
        {std::string("a\0b", 3), std::string("a\0c", 3), -1},
        {std::string("a\0", 2), "a", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left + " ? " + c.right);
        const apstring left = fromBytes(c.left);
        const apstring right = fromBytes(c.right);
        expectOrder(left, right, c.order);
        // Swapping the operands must turn the order round, while equal strings stay equal because
        // -0 is 0.
        expectOrder(right, left, -c.order);  // NOLINT(readability-suspicious-call-argument): the reverse order
        EXPECT_EQ(c.left, textOf(left));
        EXPECT_EQ(c.right, textOf(right));
    }
}

// ---- randomised agreement with std::string ---------------------------------------------------

std::string randomText(std::mt19937& random, const std::string& alphabet, int maxLength)
{
    // The + 1 makes maxLength itself possible, and a length of 0 gives an empty string now and
    // then.
    const int length = static_cast<int>(random() % static_cast<unsigned>(maxLength + 1));
    std::string text;
    for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    return text;
}

int sign(int value)
{
    // Reduces a comparison result to -1, 0 or 1, since std::string::compare promises only the sign
    // and not the size of its result.
    return (value > 0) - (value < 0);
}

// Concatenation, substr, both finds and the six comparisons on random
// strings against std::string, whose substr is told the same clamping in
// its own terms: a negative start is 0, and no characters come from a
// start at or past the end or from a count below 1.
void expectAgreementWithStdString(const std::string& alphabet, unsigned seed, int rounds)
{
    // The same seed gives the same sequence of strings, so a round number in a failure message is
    // enough to find the case again.
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        const std::string a = randomText(random, alphabet, 12);
        std::string b = randomText(random, alphabet, 4);
        // Random patterns often do not occur in the text, so in about a third of the rounds b is
        // cut out of a. It may come out empty, which also covers the search for an empty pattern.
        if (random() % 3 == 0 && !a.empty()) {
            const std::size_t from = random() % a.size();
            b = a.substr(from, random() % (a.size() - from + 1));  // a pattern that occurs
        }
        const char ch = alphabet[random() % alphabet.size()];
        // Both numbers run from -4 to 15 while a has at most 12 characters, so starts before the
        // beginning and past the end both come up.
        const int start = static_cast<int>(random() % 20) - 4;
        const int count = static_cast<int>(random() % 20) - 4;
        SCOPED_TRACE("round " + std::to_string(round));
        const apstring sa = fromBytes(a);
        const apstring sb = fromBytes(b);

        EXPECT_EQ(a + b, textOf(sa + sb));
        EXPECT_EQ(ch + a, textOf(ch + sa));
        EXPECT_EQ(a + ch, textOf(sa + ch));

        const std::size_t from = start < 0 ? 0 : static_cast<std::size_t>(start);
        // The guard comes first because std::string::substr throws when the start lies past the
        // end, where apstring gives an empty string.
        const std::string part = from >= a.size() || count < 1 ? "" : a.substr(from, static_cast<std::size_t>(count));
        EXPECT_EQ(part, textOf(sa.substr(start, count)));

        const std::size_t at = a.find(b);
        // std::string reports a missing pattern as npos, which is translated to the -1 that
        // apstring gives.
        EXPECT_EQ(at == std::string::npos ? -1 : static_cast<int>(at), sa.find(sb));
        const std::size_t chAt = a.find(ch);
        EXPECT_EQ(chAt == std::string::npos ? -1 : static_cast<int>(chAt), sa.find(ch));

        // std::string compares its characters as unsigned bytes too, so it is a valid yardstick
        // for the two bytes above 127.
        const int order = sign(a.compare(b));
        EXPECT_EQ(order == 0, sa == sb);
        EXPECT_EQ(order != 0, sa != sb);
        EXPECT_EQ(order < 0, sa < sb);
        EXPECT_EQ(order <= 0, sa <= sb);
        EXPECT_EQ(order > 0, sa > sb);
        EXPECT_EQ(order >= 0, sa >= sb);

        EXPECT_EQ(a, textOf(sa));
        EXPECT_EQ(b, textOf(sb));
    }
}

TEST(ApstringRandomTest, AgreesWithStdString)
{
    // Seven different characters are few enough for short patterns to occur often, and they
    // include both letter cases, a blank and two bytes above 127.
    expectAgreementWithStdString(std::string("abcZ \x80\xff"), 20240611u, 5000);
}

TEST(ApstringRandomTest, AgreesWithStdStringWithEmbeddedNul)
{
    // The explicit 3 keeps the NUL in the alphabet; without it only "ab" would be left.
    expectAgreementWithStdString(std::string("ab\0", 3), 97u, 3000);
}

}  // namespace
