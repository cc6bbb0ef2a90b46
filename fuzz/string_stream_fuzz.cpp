// string_stream_fuzz.cpp - fuzz target: apstring's stream input and the
// operations after it, differentially against std::string.
//
// The input is a stream's text with a short prefix of choices (how the
// stream buffer hands the text out, and which read and which operations
// follow each step); string_differential.h gives the layout and the rules
// where std::string is not the model. Any difference in text, length,
// capacity, stream state or stream position aborts.
#include <cstddef>
#include <cstdint>

#include "string_differential.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    runStringDifferential(data, size);
    return 0;
}
