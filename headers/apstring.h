/// \file
/// apstring.h - a growable, bounds-checked character string.
///
/// apstring owns one heap buffer holding its text followed by a NUL terminator.
/// Every position is checked: a bad one writes one line to std::cerr and ends
/// the process with exit status 1.  Strings read and write themselves on
/// standard character streams.
///
///     apstring name("Wall");
///     name += ".bmp";                    // "Wall.bmp"
///     char first = name[0];              // 'W'
///     apstring line;
///     while (getline(file, line)) { ... } // one line per call, newline dropped
///
/// Capacity rules (observable through bufferCapacity()):
///   - a constructor allocates exactly length + 1 bytes (the default one 1 byte);
///   - an assignment or append that fits reuses the buffer, one that does not
///     gets a buffer of exactly the size needed, except that an append of one
///     character doubles it to 2 * (new length + 1), which keeps reading
///     character by character at amortised constant cost;
///   - nothing ever shrinks the buffer.
///
/// Limits:
///   - Lengths, positions and counts are int; a string holds at most
///     INT_MAX - 1 characters.  Growth beyond that, or a buffer that cannot be
///     allocated, writes "Cannot allocate a string buffer of <n> bytes" to
///     std::cerr and exits with status 1.  A doubling that would pass INT_MAX
///     stops at INT_MAX.
///   - A NUL character may sit inside the text (through operator[], a
///     one-character assignment or append, or stream input).  Copies, growth,
///     substr, find and the comparisons treat it as an ordinary byte, because
///     they all work by length.  c_str() and operator<< naturally stop at it.
///   - A null character pointer fails the assertion "s != 0" in every build.
///   - Not synchronised: one thread at a time per string.
#ifndef APSTRING_H
#define APSTRING_H

#include <iosfwd>

/// \addtogroup containers The containers
/// apstring, apvector and apmatrix: value containers whose every index is
/// checked (`#include <maze/apstring.h>`, `<maze/apvector.h>`,
/// `<maze/apmatrix.h>`), linked as `maze::containers` (CMake) or
/// `maze-containers` (pkg-config). Lengths, positions and counts are ints;
/// an index error or a failed allocation writes one line to std::cerr and
/// ends the process with status 1, so no call here returns a failure.
///@{

/// A growable, bounds-checked character string that owns its buffer; see
/// apstring.h for an example, the capacity rules and the limits.
/// \headerfile apstring.h <maze/apstring.h>
class apstring {
public:
    // ---- construction, assignment, destruction ----------------------------

    /// Empty text, capacity 1.
    apstring();
    /// Copies the NUL-terminated characters of s; capacity is their number + 1.
    /// \param s  the text, copied, not kept; must not be null (assertion
    ///        "s != 0").
    // cppcheck-suppress noExplicitConstructor ; text converts on purpose: s == "wall", s + "x", apstring s = "x"
    apstring(const char* s);
    /// Copies other's text (all of it, by length); capacity is its length + 1,
    /// whatever other's capacity is.
    /// \param other  the string to copy; not changed.
    apstring(const apstring& other);
    /// Releases the buffer.
    ~apstring();

    /// Replaces the text with other's; self-assignment does nothing.  Keeps
    /// the buffer when the text and its terminator fit, else allocates exactly
    /// length + 1 bytes.
    /// \param other  the string to copy; not changed; may be this one.
    /// \return this string.
    apstring& operator=(const apstring& other);
    /// Replaces the text with the NUL-terminated characters of s, by the same
    /// rule.
    /// \param s  the text, copied, not kept; may point into this string's own
    ///        buffer; must not be null (assertion "s != 0").
    /// \return this string.
    apstring& operator=(const char* s);
    /// The text becomes the one character ch (capacity grows to 2 if it was 1).
    /// \param ch  any character, NUL included.
    /// \return this string.
    apstring& operator=(char ch);

    // ---- access ------------------------------------------------------------

    /// \return the number of characters in the text, 0 to INT_MAX - 1.
    int length() const;
    /// \return the text followed by its terminator, owned by the string:
    ///        valid until the string is next assigned, appended to, read into
    ///        or destroyed.
    const char* c_str() const;
    /// For tests and diagnostics (read-only).
    /// \return the size of the buffer in bytes, terminator included.
    int bufferCapacity() const;

    ///@{
    /// Checked access, 0 <= k < length().  Any other k writes
    /// "index out of range: <k> string: <text>" and a line end to std::cerr
    /// and exits with status 1.
    /// \param k  the position, 0 to length() - 1.
    /// \return the character at k (a reference valid as long as c_str()).
    char& operator[](int k);
    char operator[](int k) const;
    ///@}

    // ---- appending -----------------------------------------------------------

    /// Appends other's text as it stood when the call began (so s += s
    /// doubles the text).  Grows to exactly the size needed, or doubles when
    /// other has exactly one character.
    /// \param other  the text to append; not changed; may be this string.
    /// \return this string.
    apstring& operator+=(const apstring& other);
    /// Appends one character; grows to 2 * (new length + 1) when full.
    /// \param ch  any character, NUL included.
    /// \return this string.
    apstring& operator+=(char ch);

    // ---- substrings and search -----------------------------------------------

    /// The characters from start on, at most count of them, as a new string of
    /// capacity length + 1.  Never an index error.
    /// \param start  the first position; a negative one counts as 0 (count
    ///        unchanged); at or past the end gives "".
    /// \param count  the most characters to take; 0 or less gives "".
    /// \return the new string.
    apstring substr(int start, int count) const;
    /// \param pattern  the text to look for; the empty pattern is found at 0,
    ///        even in the empty string.
    /// \return the position of the leftmost occurrence of pattern, or -1.
    int find(const apstring& pattern) const;
    /// \param ch  the character to look for, NUL included.
    /// \return the position of the first ch among positions 0 .. length() - 1,
    ///        or -1.
    int find(char ch) const;

private:
    /// Builds the text a followed by b with a buffer of exactly na + nb + 1
    /// bytes; the concatenation and substring results come from here.
    apstring(const char* a, int na, const char* b, int nb);

    /// Grows the buffer as count one-character appends would, then appends
    /// text[0 .. count-1].  text must not point into this string's buffer.
    void appendRun(const char* text, long long count);
    /// Replaces the buffer by one of newCapacity bytes, keeping the text.
    void replaceBuffer(int newCapacity);
    /// Sets the text to the n characters at text (which may overlap the buffer).
    void assignText(const char* text, int n);
    [[noreturn]] void failIndex(int k) const;

    int charCount;  // characters in the text
    int capacity;   // bytes in the buffer, terminator included
    char* chars;    // owned buffer: the text, then a NUL

    /// \cond friends
    // Documented where they are declared, below the class.
    friend std::istream& getline(std::istream& is, apstring& s);
    friend apstring operator+(const apstring& lhs, const apstring& rhs);
    friend apstring operator+(char ch, const apstring& str);
    friend apstring operator+(const apstring& str, char ch);
    /// \endcond
};

// ---- stream input and output ------------------------------------------------

/// Inserts c_str() exactly as the stream inserts any C string (its width and
/// fill apply), so the text stops at a NUL inside it.
/// \param os  the stream to write to.
/// \param s  the string to write.
/// \return os.
std::ostream& operator<<(std::ostream& os, const apstring& s);

/// Reads one word: empties s (keeping its buffer), takes one character by
/// formatted extraction (which skips leading white space only when the
/// stream's skipws flag is set), then further characters unformatted up to
/// the next blank, tab, newline, vertical tab, form feed or carriage return,
/// which is put back into the stream.  A word that runs to the end of the
/// stream leaves it failed at end of file although s holds the word; when no
/// character can be read s stays empty and the stream is failed.
/// \param is  the stream to read from.
/// \param s  the string that receives the word.
/// \return is, to be tested as usual.
std::istream& operator>>(std::istream& is, apstring& s);

/// Reads one line: empties s (keeping its buffer), then stores every character
/// up to the next newline, which is consumed and not stored.  Nothing else is
/// special (a carriage return is stored).  An empty line leaves the stream
/// good; a last line without a newline is stored whole and leaves the stream failed (failbit|eofbit);
/// at the end of the stream s is empty and the stream failed.  The capacity
/// after the call is the one that one-character appends would give.
/// \param is  the stream to read from.
/// \param s  the string that receives the line.
/// \return is, to be tested as usual (`while (getline(file, line))`).
std::istream& getline(std::istream& is, apstring& s);

// ---- concatenation ------------------------------------------------------------

/// The two texts joined, as a new string of capacity length + 1.
/// \param lhs, rhs  the strings to join; unchanged; may be the same string.
/// \return the joined text.
apstring operator+(const apstring& lhs, const apstring& rhs);
/// ch followed by the text, as a new string of capacity length + 1.
/// \param ch  any character, NUL included.
/// \param str  the string; unchanged.
/// \return the joined text.
apstring operator+(char ch, const apstring& str);
/// The text followed by ch, as a new string of capacity length + 1.
/// \param str  the string; unchanged.
/// \param ch  any character, NUL included.
/// \return the joined text.
apstring operator+(const apstring& str, char ch);

// ---- comparison -------------------------------------------------------------

///@{
/// Byte-wise lexicographic order of the texts, bytes compared as unsigned
/// values, a proper prefix sorting first ("Z" < "a" < "ab" < "abc").
/// \param lhs, rhs  the strings to compare, by length (a NUL inside is an
///        ordinary byte).
/// \return whether the relation holds.
bool operator==(const apstring& lhs, const apstring& rhs);
bool operator!=(const apstring& lhs, const apstring& rhs);
bool operator<(const apstring& lhs, const apstring& rhs);
bool operator<=(const apstring& lhs, const apstring& rhs);
bool operator>(const apstring& lhs, const apstring& rhs);
bool operator>=(const apstring& lhs, const apstring& rhs);
///@}

///@}

#endif  // APSTRING_H
