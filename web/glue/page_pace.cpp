// page_pace.cpp - the program's pauses in the web page (see page_hooks.h):
// each one waits on the controller's promise, so pause, one step and speed
// act between the program's steps and never inside one.

#include "page_hooks.h"
#include "page_library.h"

extern "C" void pagePause(Uint32 milliseconds)
{
    static bool started = false;
    const bool isStart = !started;
    started = true;
    pageWait((int)milliseconds, isStart ? 1 : 0);
}
