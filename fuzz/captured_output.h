// captured_output.h - what a piece of code writes to one of the process's
// descriptors (standard error, say), caught in memory instead of a pipe, so
// that a fuzz target can compare messages thousands of times a second.
//
//     CapturedOutput err(2);       // from here on fd 2 goes to memory
//     maze.load(in, "fuzz.txt");
//     std::string said = err.finish();   // fd 2 as it was before
//
// Limits: Linux (memfd_create). The standard descriptors only (0 to 2), one
// capture of each at a time, on one thread; the
// C streams are flushed on both ends, so buffered output lands where it was
// written. A descriptor that was closed before is closed again at the end.
// Compiled without coverage instrumentation.
#ifndef CAPTURED_OUTPUT_H
#define CAPTURED_OUTPUT_H

#include <string>

class CapturedOutput {
public:
    // Sends `fd` to a memory file until finish(); fuzzFail when it cannot.
    explicit CapturedOutput(int fd);
    ~CapturedOutput();

    // Restores the descriptor and returns every byte written to it since the
    // capture began (empty after the first call).
    std::string finish();

    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

private:
    int fd;
    int saved;   // a copy of the descriptor as it was, or -1 when it was closed
    int memory;  // the memory file, or -1 once finished
};

#endif  // CAPTURED_OUTPUT_H
