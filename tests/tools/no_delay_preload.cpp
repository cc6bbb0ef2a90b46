// no_delay_preload.cpp - an SDL_Delay that returns at once in the main
// thread, preloaded (LD_PRELOAD) into the maze program where a test compares
// maze-check's time estimate, less its pauses, with a real run.
//
// Only the program's own pauses go: SDL's own threads (its event thread)
// wait in SDL_Delay too, and without their waits they would spin and count
// in the run's processor time.
//
// Limits: Linux (the main thread is the one whose id is the process's);
// for the test's own child processes only; SDL's other timing calls (the
// navigator's frame clock) are untouched.

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "SDL.h"

extern "C" void SDL_Delay(Uint32 ms)
{
    if (syscall(SYS_gettid) == getpid()) return;
    struct timespec wait = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0) {}
}
