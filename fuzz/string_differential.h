// string_differential.h - apstring against std::string on the same stream.
//
// One input drives two runs side by side: the same text read from two
// identical stream buffers, alternately by word (operator>>) and by line
// (getline), into an apstring and into a std::string, followed after each
// read by the same appends, assignments, substrings, searches, comparisons
// and concatenations on both. After every step the texts, the lengths, the
// stream states and positions must agree, and every apstring's capacity
// must be the one its growth rules give.
//
// Input layout: byte 0 picks how the buffers hand out the text (0: one
// character at a time with no get area, n: windows of n bytes); byte 1 is
// the number k of op bytes (mod 16) that follow; every byte after them is
// the stream's text. Step i uses op byte i mod k (k = 0: reads alternate).
// The operations follow the first 48 reads; later reads are still compared.
//
// Where std::string is not the model, the rule stands in for it: a read
// that ends on the end of the stream also sets failbit on the apstring's
// stream; a read on a failed stream empties the apstring; substr clamps
// its arguments; find gives -1 for nothing found.
//
//     runStringDifferential(data, size);   // aborts on the first difference
//
// Limits: compiled without coverage instrumentation; ends the process
// through fuzzCheck() on a difference.
#ifndef STRING_DIFFERENTIAL_H
#define STRING_DIFFERENTIAL_H

#include <cstddef>
#include <cstdint>

void runStringDifferential(const std::uint8_t* data, std::size_t size);

#endif  // STRING_DIFFERENTIAL_H
