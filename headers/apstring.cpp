// apstring.cpp - storage, checked access, appending, stream input and output,
// concatenation, substrings, search and comparison of apstring.

// The null-pointer assertions guard a read through the pointer, so they stay
// in release builds too.
#undef NDEBUG
#include <cassert>

#include "apstring.h"

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <istream>
#include <new>
#include <ostream>
#include <streambuf>

namespace {

// ---- buffers ------------------------------------------------------------------

[[noreturn]] void failAllocation(long long bytes)
{
    std::cerr << "Cannot allocate a string buffer of " << bytes << " bytes" << std::endl;
    std::exit(1);
}

// A buffer of the given size, or the process ends: a size past INT_MAX cannot
// be recorded in the capacity, and a failed allocation leaves nothing to use.
char* allocateBuffer(long long bytes)
{
    char* buffer = nullptr;
    if (bytes > INT_MAX) failAllocation(bytes);
    buffer = new (std::nothrow) char[static_cast<std::size_t>(bytes)];
    if (buffer == nullptr) failAllocation(bytes);
    return buffer;
}

// The capacity that appending characters one at a time gives once the length
// has reached newCount, starting from the given capacity: each growth happens
// on the append that brings the length up to the capacity and makes it twice
// the old capacity plus 2.  Stops at INT_MAX, the most a capacity can hold.
int grownCapacity(int capacity, long long newCount)
{
    long long grown = capacity;
    if (newCount + 1 > INT_MAX) failAllocation(newCount + 1);
    while (grown <= newCount) grown = 2 * grown + 2;
    if (grown > INT_MAX) grown = INT_MAX;
    return static_cast<int>(grown);
}

bool isWordSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// Three-way byte-wise comparison of the two texts, bytes as unsigned values.
int compareText(const apstring& lhs, const apstring& rhs)
{
    const int shorter = lhs.length() < rhs.length() ? lhs.length() : rhs.length();
    int order = std::memcmp(lhs.c_str(), rhs.c_str(), static_cast<std::size_t>(shorter));
    if (order == 0) order = (lhs.length() > rhs.length()) - (lhs.length() < rhs.length());
    return order;
}

// Reaches the get area of any stream buffer, so that getline can scan the
// characters already buffered instead of asking for them one by one.  The
// members are protected; a pointer to member formed through a derived class
// is the sanctioned way to call them on a buffer of any type.
class GetArea : public std::streambuf {
public:
    static const char* next(std::streambuf& buffer) { return (buffer.*(&GetArea::gptr))(); }
    static const char* end(std::streambuf& buffer) { return (buffer.*(&GetArea::egptr))(); }
    static void consume(std::streambuf& buffer, int count) { (buffer.*(&GetArea::gbump))(count); }
};

}  // namespace

// ---- construction, assignment, destruction ------------------------------------

apstring::apstring() : charCount(0), capacity(1), chars(allocateBuffer(1))
{
    chars[0] = '\0';
}

apstring::apstring(const char* s) : charCount(0), capacity(1), chars(nullptr)
{
    assert(s != 0);  // NOLINT(modernize-use-nullptr): a failed assertion names "s != 0"
    const std::size_t n = std::strlen(s);
    if (n >= static_cast<std::size_t>(INT_MAX)) failAllocation(static_cast<long long>(n) + 1);
    charCount = static_cast<int>(n);
    capacity = charCount + 1;
    chars = allocateBuffer(capacity);
    std::memcpy(chars, s, n + 1);
}

apstring::apstring(const apstring& other)
    : charCount(other.charCount), capacity(other.charCount + 1), chars(allocateBuffer(capacity))
{
    std::memcpy(chars, other.chars, static_cast<std::size_t>(charCount));
    chars[charCount] = '\0';
}

apstring::apstring(const char* a, int na, const char* b, int nb) : charCount(0), capacity(1), chars(nullptr)
{
    const long long total = static_cast<long long>(na) + nb;
    if (total + 1 > INT_MAX) failAllocation(total + 1);
    charCount = static_cast<int>(total);
    capacity = charCount + 1;
    chars = allocateBuffer(capacity);
    if (na > 0) std::memcpy(chars, a, static_cast<std::size_t>(na));
    if (nb > 0) std::memcpy(chars + na, b, static_cast<std::size_t>(nb));
    chars[charCount] = '\0';
}

apstring::~apstring()
{
    delete[] chars;
}

void apstring::replaceBuffer(int newCapacity)
{
    char* fresh = allocateBuffer(newCapacity);
    std::memcpy(fresh, chars, static_cast<std::size_t>(charCount) + 1);
    delete[] chars;
    chars = fresh;
    capacity = newCapacity;
}

void apstring::assignText(const char* text, int n)
{
    if (capacity < n + 1) {
        // The old buffer goes only after the copy: text may lie inside it.
        char* fresh = allocateBuffer(static_cast<long long>(n) + 1);
        std::memcpy(fresh, text, static_cast<std::size_t>(n));
        delete[] chars;
        chars = fresh;
        capacity = n + 1;
    } else {
        std::memmove(chars, text, static_cast<std::size_t>(n));
    }
    chars[n] = '\0';
    charCount = n;
}

apstring& apstring::operator=(const apstring& other)
{
    if (this != &other) assignText(other.chars, other.charCount);
    return *this;
}

apstring& apstring::operator=(const char* s)
{
    assert(s != 0);  // NOLINT(modernize-use-nullptr): a failed assertion names "s != 0"
    const std::size_t n = std::strlen(s);
    if (n >= static_cast<std::size_t>(INT_MAX)) failAllocation(static_cast<long long>(n) + 1);
    assignText(s, static_cast<int>(n));
    return *this;
}

apstring& apstring::operator=(char ch)
{
    assignText(&ch, 1);
    return *this;
}

// ---- access ---------------------------------------------------------------------

int apstring::length() const
{
    return charCount;
}

const char* apstring::c_str() const
{
    return chars;
}

int apstring::bufferCapacity() const
{
    return capacity;
}

void apstring::failIndex(int k) const
{
    std::cerr << "index out of range: " << k << " string: " << *this << std::endl;
    std::exit(1);
}

char& apstring::operator[](int k)
{
    if (k < 0 || k >= charCount) failIndex(k);
    return chars[k];
}

char apstring::operator[](int k) const
{
    if (k < 0 || k >= charCount) failIndex(k);
    return chars[k];
}

// ---- appending --------------------------------------------------------------------

apstring& apstring::operator+=(const apstring& other)
{
    const int added = other.charCount;
    const long long newCount = static_cast<long long>(charCount) + added;
    if (newCount >= capacity) {
        if (newCount + 1 > INT_MAX) failAllocation(newCount + 1);
        long long wanted = newCount + 1;
        if (added == 1) wanted *= 2;
        if (wanted > INT_MAX) wanted = INT_MAX;
        // Both copies come from buffers that are still intact, which is what
        // lets a string be appended to itself.
        char* fresh = allocateBuffer(wanted);
        std::memcpy(fresh, chars, static_cast<std::size_t>(charCount));
        std::memcpy(fresh + charCount, other.chars, static_cast<std::size_t>(added));
        delete[] chars;
        chars = fresh;
        capacity = static_cast<int>(wanted);
    } else {
        // For s += s the source [0, n) and the target [n, 2n) do not overlap.
        std::memmove(chars + charCount, other.chars, static_cast<std::size_t>(added));
    }
    charCount = static_cast<int>(newCount);
    chars[charCount] = '\0';
    return *this;
}

apstring& apstring::operator+=(char ch)
{
    if (charCount + 1 >= capacity) replaceBuffer(grownCapacity(capacity, static_cast<long long>(charCount) + 1));
    chars[charCount] = ch;
    ++charCount;
    chars[charCount] = '\0';
    return *this;
}

void apstring::appendRun(const char* text, long long count)
{
    if (count > 0) {
        const long long newCount = charCount + count;
        if (newCount >= capacity) replaceBuffer(grownCapacity(capacity, newCount));
        std::memcpy(chars + charCount, text, static_cast<std::size_t>(count));
        charCount = static_cast<int>(newCount);
        chars[charCount] = '\0';
    }
}

// ---- substrings and search ------------------------------------------------------------

apstring apstring::substr(int start, int count) const
{
    if (start < 0) start = 0;
    long long last = static_cast<long long>(start) + count - 1;
    if (last >= charCount) last = charCount - 1;
    int taken = 0;
    if (start < charCount && last >= start) taken = static_cast<int>(last - start + 1);
    return apstring(taken > 0 ? chars + start : chars, taken, nullptr, 0);
}

int apstring::find(const apstring& pattern) const
{
    const int p = pattern.charCount;
    int found = -1;
    for (int k = 0; found < 0 && k <= charCount - p; ++k) {
        if (std::memcmp(chars + k, pattern.chars, static_cast<std::size_t>(p)) == 0) found = k;
    }
    return found;
}

int apstring::find(char ch) const
{
    const void* hit = std::memchr(chars, static_cast<unsigned char>(ch), static_cast<std::size_t>(charCount));
    return hit == nullptr ? -1 : static_cast<int>(static_cast<const char*>(hit) - chars);
}

// ---- stream input and output -------------------------------------------------------

std::ostream& operator<<(std::ostream& os, const apstring& s)
{
    return os << s.c_str();
}

std::istream& operator>>(std::istream& is, apstring& s)
{
    char ch = 0;
    s = "";
    if (is >> ch) {
        s += ch;
        while (is.get(ch) && !isWordSpace(ch)) s += ch;
        // A successful last read means it stopped on white space, which the
        // next read should see; a failed one has nothing to give back.
        if (is) is.putback(ch);
    }
    return is;
}

std::istream& getline(std::istream& is, apstring& s)
{
    typedef std::istream::traits_type Traits;
    std::ios_base::iostate failure = std::ios_base::goodbit;
    s.charCount = 0;
    s.chars[0] = '\0';
    // One sentry stands for the per-character ones: each of them would find
    // the stream good again, since only a failed read stops the loop.
    std::istream::sentry ready(is, true);
    if (ready) {
        try {
            std::streambuf& buffer = *is.rdbuf();
            bool done = false;
            while (!done) {
                const Traits::int_type head = buffer.sgetc();
                const char* begin = GetArea::next(buffer);
                const char* end = GetArea::end(buffer);
                if (Traits::eq_int_type(head, Traits::eof())) {
                    failure = std::ios_base::eofbit | std::ios_base::failbit;
                    done = true;
                } else if (begin != nullptr && begin < end) {
                    std::ptrdiff_t available = end - begin;
                    if (available > INT_MAX) available = INT_MAX;
                    const void* newline = std::memchr(begin, '\n', static_cast<std::size_t>(available));
                    const int run = newline == nullptr ? static_cast<int>(available)
                                                       : static_cast<int>(static_cast<const char*>(newline) - begin);
                    s.appendRun(begin, run);
                    GetArea::consume(buffer, run);
                    if (newline != nullptr) {
                        buffer.sbumpc();
                        done = true;
                    }
                } else {
                    // An unbuffered stream: one character at a time.
                    buffer.sbumpc();
                    if (Traits::eq_int_type(head, Traits::to_int_type('\n'))) {
                        done = true;
                    } else {
                        s += Traits::to_char_type(head);
                    }
                }
            }
        } catch (...) {
            failure |= std::ios_base::badbit;
        }
        if (failure != std::ios_base::goodbit) is.setstate(failure);
    }
    return is;
}

// ---- concatenation ---------------------------------------------------------------

apstring operator+(const apstring& lhs, const apstring& rhs)
{
    return apstring(lhs.chars, lhs.charCount, rhs.chars, rhs.charCount);
}

apstring operator+(char ch, const apstring& str)
{
    return apstring(&ch, 1, str.chars, str.charCount);
}

apstring operator+(const apstring& str, char ch)
{
    return apstring(str.chars, str.charCount, &ch, 1);
}

// ---- comparison --------------------------------------------------------------------

bool operator==(const apstring& lhs, const apstring& rhs)
{
    return compareText(lhs, rhs) == 0;
}

bool operator!=(const apstring& lhs, const apstring& rhs)
{
    return !(lhs == rhs);
}

bool operator<(const apstring& lhs, const apstring& rhs)
{
    return compareText(lhs, rhs) < 0;
}

bool operator<=(const apstring& lhs, const apstring& rhs)
{
    return !(rhs < lhs);
}

bool operator>(const apstring& lhs, const apstring& rhs)
{
    return rhs < lhs;
}

bool operator>=(const apstring& lhs, const apstring& rhs)
{
    return !(lhs < rhs);
}
