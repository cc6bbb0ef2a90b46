// page_pace.cpp - the program's pauses in the web page (see page_hooks.h):
// each one waits on the controller's promise, so pause, one step and speed
// act between the program's steps and never inside one.

#include <emscripten.h>

#include "page_hooks.h"

// page_pace.js: waits on Module.pageDelay(milliseconds, isStart), the
// controller's promise; ASYNCIFY suspends the program until it settles.
extern "C" void pageWait(int milliseconds, int isStart);

extern "C" void pagePause(Uint32 milliseconds)
{
    static bool started = false;
    const bool isStart = !started;
    started = true;
    pageWait((int)milliseconds, isStart ? 1 : 0);
}
