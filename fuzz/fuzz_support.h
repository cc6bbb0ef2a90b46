// fuzz_support.h - what the fuzz targets share: reading their input bytes as
// choices, and failing a check loudly.
//
// The targets turn an input into a sequence of decisions. A ByteReader hands
// the bytes out one choice at a time and gives zeros once they run out, so
// every input, the empty one included, is a complete run.
//
//     ByteReader in(data, size);
//     int depth = in.pick({8, 15, 16, 24, 32});
//     double x = in.position();            // small, huge, negative or NaN
//     fuzzCheck(result == model, "pixelCollide against the scan");
//
// Limits: compiled without coverage instrumentation, like every checking
// file here, so that the fuzzer's feedback comes from the project's code.
// Single-threaded.
#ifndef FUZZ_SUPPORT_H
#define FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>

class ByteReader {
public:
    // Reads from data[0 .. size-1]; the bytes must outlive the reader.
    ByteReader(const std::uint8_t* data, std::size_t size);

    // The next byte, or 0 when none is left.
    std::uint8_t byte();
    // The next two bytes as a little-endian value.
    std::uint16_t word();
    // The next four bytes as a little-endian value.
    std::uint32_t quad();
    // A value in lo .. hi (lo <= hi) from the next byte or bytes.
    int inRange(int lo, int hi);
    // One of the choices, picked by the next byte; the list must not be empty.
    int pick(std::initializer_list<int> choices);
    // A coordinate: mostly small with fractions and signs, sometimes huge,
    // infinite or NaN.
    double position();
    // Bytes not yet handed out.
    std::size_t remaining() const;

private:
    const std::uint8_t* bytes;
    std::size_t count;
    std::size_t next;
};

// Ends the process with abort() after writing "fuzz check failed: <what>" to
// stderr and stdout; the fuzzer records the input as a finding.
[[noreturn]] void fuzzFail(const char* what);

// A hash of an input's bytes (FNV-1a), for a target that samples its inputs
// by their bytes, so that a run picks the same ones every time.
std::uint32_t fuzzHash(const std::uint8_t* data, std::size_t size);

// fuzzFail(what) when ok is false.
inline void fuzzCheck(bool ok, const char* what)
{
    if (!ok) fuzzFail(what);
}

#endif  // FUZZ_SUPPORT_H
