// no_delay_preload.cpp - an SDL_Delay that returns at once in the main
// thread, preloaded (LD_PRELOAD) into the maze program where a test compares
// maze-check's time estimate with a real run: its pauses with the ones the
// program asked for, and the rest with the run's processor time.
//
// With MAZE_PAUSE_LOG naming a file, each pause skipped is appended to it as
// one line, "<milliseconds> <bytes written to stderr so far>", so that a
// test sees how many pauses the program took, how long each would have
// been, and which of its trace lines each came before.
//
// Only the program's own pauses go: SDL's own threads (its event thread)
// wait in SDL_Delay too, and without their waits they would spin and count
// in the run's processor time.
//
// Limits: Linux (the main thread is the one whose id is the process's);
// for the test's own child processes only; the stderr offset is only known
// when stderr is a file; SDL's other timing calls (the navigator's frame
// clock) are untouched.

#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "SDL.h"

namespace {

void recordPause(Uint32 ms)
{
    const char* path = std::getenv("MAZE_PAUSE_LOG");
    if (path == nullptr || *path == '\0') return;
    const int log = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) return;
    const off_t written = lseek(STDERR_FILENO, 0, SEEK_CUR);
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%u %lld\n", (unsigned)ms, (long long)written);
    if (length > 0 && write(log, line, (size_t)length) != length) {
        // A short line shows in the test as a pause it cannot read.
    }
    close(log);
}

}  // namespace

extern "C" void SDL_Delay(Uint32 ms)
{
    if (syscall(SYS_gettid) == getpid()) {
        recordPause(ms);
        return;
    }
    struct timespec wait = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0) {}
}
