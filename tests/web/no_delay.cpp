// no_delay.cpp - an SDL_Delay that returns at once, preloaded (LD_PRELOAD)
// into the desktop program that the web page test compares the page with.
//
// The program's output depends on its maze alone, never on its pauses: with
// them gone the desktop walk of the shipped maze takes a moment instead of
// 32 s, while the page walks with its real pauses in virtual time.
//
// Limits: for the test's own child processes only; SDL's other timing calls
// are untouched.

#include "SDL.h"

extern "C" void SDL_Delay(Uint32 ms)
{
    (void)ms;
}
