// captured_output.cpp - a descriptor's output caught in a memory file.

#include "captured_output.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "fuzz_support.h"

namespace {

void flushAll()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
}

// One memory file for each of the standard descriptors, kept for the whole
// process and emptied before each capture: a new one for every input would
// cost a descriptor and a mapping each time.
int memoryFileFor(int fd)
{
    static int memories[3] = {-1, -1, -1};
    fuzzCheck(fd >= 0 && fd < 3, "only the standard descriptors are captured");
    if (memories[fd] < 0) {
        memories[fd] = memfd_create("fuzz-captured-output", MFD_CLOEXEC);
    }
    fuzzCheck(memories[fd] >= 0, "a memory file for captured output can be made");
    return memories[fd];
}

}  // namespace

CapturedOutput::CapturedOutput(int fd) : fd(fd), saved(dup(fd)), memory(memoryFileFor(fd))
{
    flushAll();
    fuzzCheck(ftruncate(memory, 0) == 0 && lseek(memory, 0, SEEK_SET) == 0, "the memory file can be emptied");
    fuzzCheck(dup2(memory, fd) == fd, "the descriptor can be sent to the memory file");
}

CapturedOutput::~CapturedOutput()
{
    finish();
}

std::string CapturedOutput::finish()
{
    std::string bytes;
    if (memory < 0) {
        return bytes;
    }
    flushAll();
    if (saved >= 0) {
        dup2(saved, fd);
        close(saved);
    } else {
        close(fd);
    }
    const off_t size = lseek(memory, 0, SEEK_CUR);
    bytes.resize(size > 0 ? (size_t)size : 0);
    fuzzCheck(size <= 0 || pread(memory, bytes.data(), bytes.size(), 0) == (ssize_t)size,
              "the captured output can be read back");
    memory = -1;
    return bytes;
}
