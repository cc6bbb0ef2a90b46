// x_window.h - finding a program's window on an X display, and asking it to close, for window tests.
//
// Usage:
//     XWindowInfo window;
//     ASSERT_TRUE(waitForWindow(display.name(), "sprite_demo", 20.0, dir.path(), &window, &why)) << why;
//     // window.x, window.y: its place on the root, wherever the SDL implementation put it
//     ASSERT_TRUE(sendCloseRequest(display.name(), window.id, &why)) << why;
//
// The window is found by its exact title with `xdotool search` and measured with `xwininfo`, so no test
// assumes where a window appears: SDL 1.2 and its compatibility layer over SDL 2 place windows
// differently. The close request is the WM_DELETE_WINDOW message a window manager sends when the
// user clicks the close button, sent by this process's own X connection.
//
// Limits: needs /usr/bin/xdotool and /usr/bin/xwininfo; the first mapped window with the title wins.

#ifndef X_WINDOW_H
#define X_WINDOW_H

#include <string>

struct XWindowInfo {
    unsigned long id = 0;
    int x = 0;  // top-left corner on the root window
    int y = 0;
    int width = 0;
    int height = 0;
};

// Waits up to timeoutSeconds for a mapped window titled exactly `title`, then measures it. Scratch
// files go into folder. False, with *why, when none appears or it cannot be measured.
bool waitForWindow(const std::string& display, const std::string& title, double timeoutSeconds,
                   const std::string& folder, XWindowInfo* window, std::string* why);

// Sends WM_DELETE_WINDOW to the window. False, with *why, when the display cannot be opened or the
// message not sent.
bool sendCloseRequest(const std::string& display, unsigned long window, std::string* why);

// Presses and releases one key (an X keysym name such as "Escape") in the window with xdotool.
bool sendKey(const std::string& display, unsigned long window, const std::string& key, const std::string& folder,
             std::string* why);

#endif  // X_WINDOW_H
