// virtual_display.h - an Xvfb server for one test, and helper programs run to their end.
//
// Usage:
//     VirtualDisplay display;
//     ASSERT_TRUE(display.start(dir.path())) << display.why();   // the first free display from :90
//     options.setEnv = {{"DISPLAY", display.name()}};
//     std::string why;
//     ASSERT_TRUE(runTool(xwdOptions, 30.0, &why)) << why;        // exit status 0 within 30 s
//
// The server's screen is ROOT_WIDTH x ROOT_HEIGHT x 24 with a black root, no window manager and no reset
// when its last client leaves; it is
// stopped (SIGTERM) when the object is destroyed. Xvfb reports its display number once it accepts
// clients, so a started display is ready at once; a display taken by someone else is skipped.
//
// Limits: POSIX only; needs /usr/bin/Xvfb; each object starts at most one server.

#ifndef VIRTUAL_DISPLAY_H
#define VIRTUAL_DISPLAY_H

#include "child_process.h"

#include <string>

const int ROOT_WIDTH = 1024;
const int ROOT_HEIGHT = 768;

class VirtualDisplay {
public:
    // Starts the server, its log in folder. False, with why(), if none could start.
    bool start(const std::string& folder);

    // ":N" once started.
    const std::string& name() const { return display; }
    const std::string& why() const { return failure; }

private:
    ChildProcess server;
    std::string display;
    std::string failure = "no display tried";

    bool tryDisplay(const std::string& folder, int number);
};

// Runs a helper program to its end within timeoutSeconds. False, with *why, when it cannot start,
// does not finish in time or ends with anything but exit status 0.
bool runTool(const ChildOptions& o, double timeoutSeconds, std::string* why);

#endif  // VIRTUAL_DISPLAY_H
