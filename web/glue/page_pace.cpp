// page_pace.cpp - the program's pauses in the web page (see page_hooks.h):
// each one waits on the controller's promise, so pause, one step and speed
// act between the program's steps and never inside one.
//
// A run the page gives up (Run again, another maze, the editor) ends at the
// pause it is held in: the instance exits, its listeners go with it and its
// memory can be collected, instead of a walk suspended for ever.

#include <cstdlib>

#include "page_hooks.h"
#include "page_library.h"

extern "C" void pagePause(Uint32 milliseconds)
{
    static bool started = false;
    const bool isStart = !started;
    started = true;
    if (pageWait((int)milliseconds, isStart ? 1 : 0) != 0) {
        std::exit(0);
    }
}
