// fuzz_support.cpp - the fuzz targets' byte reader and check failure.
#include "fuzz_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

ByteReader::ByteReader(const std::uint8_t* data, std::size_t size) : bytes(data), count(size), next(0) {}

// The bounds test keeps next from passing count, so reads past the end give 0 and remaining()
// can't wrap.
std::uint8_t ByteReader::byte()
{
    std::uint8_t value = 0;
    if (next < count) {
        value = bytes[next];
        next++;
    }
    return value;
}

std::uint16_t ByteReader::word()
{
    // The low byte needs its own statement because the operands of | have no fixed evaluation
    // order. Bytes 0x34, 0x12 give 0x1234.
    std::uint16_t low = byte();
    return (std::uint16_t)(low | (std::uint16_t)(byte() << 8));
}

std::uint32_t ByteReader::quad()
{
    std::uint32_t low = word();
    return low | ((std::uint32_t)word() << 16);
}

int ByteReader::inRange(int lo, int hi)
{
    // Widened before subtracting, so the full int range gives a span of 2^32 instead of
    // overflowing.
    std::uint64_t span = (std::uint64_t)((long long)hi - lo) + 1u;
    // The span decides how many bytes are used: one up to 256 values, two up to 65536, otherwise
    // four. For -2 .. 2 the span is 5, and byte 13 gives 13 % 5 = 3, so 1.
    std::uint64_t raw = span <= 256u ? byte() : span <= 65536u ? word() : quad();
    return (int)((long long)lo + (long long)(raw % span));
}

int ByteReader::pick(std::initializer_list<int> choices)
{
    std::size_t index = byte() % choices.size();
    return *(choices.begin() + index);
}

double ByteReader::position()
{
    double value = 0.0;
    // Selectors 4 to 7 reach the default. Exhausted input selects 0 and so yields NaN, not 0.0.
    switch (byte() % 8) {
    case 0: value = std::numeric_limits<double>::quiet_NaN(); break;
    case 1:
        value = (byte() & 1) ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
        break;
    case 2: value = (double)(std::int32_t)quad() * 1024.0; break;  // far beyond int, both signs
    case 3: value = (double)(std::int32_t)quad(); break;
    default:
        // Mostly near the target, with fractions that truncation must drop.
        value = (double)(std::int8_t)byte() + (double)byte() / 256.0;
        break;
    }
    return value;
}

std::size_t ByteReader::remaining() const
{
    return count - next;
}

std::uint32_t fuzzHash(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; i++) {
        hash = (hash ^ data[i]) * 16777619u;
    }
    return hash;
}

void fuzzFail(const char* what)
{
    // Both streams: fuzzing the maze target closes its stderr.
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fprintf(stdout, "fuzz check failed: %s\n", what);
    // abort() need not flush stdio buffers, so without this the stdout message could be lost.
    std::fflush(nullptr);
    std::abort();
}
