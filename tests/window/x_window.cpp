// x_window.cpp - window search and measurement through xdotool and xwininfo, and the close request.

#include "x_window.h"

#include "child_process.h"
#include "scratch_dir.h"
#include "virtual_display.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <sstream>

namespace {

const char* const XDOTOOL = "/usr/bin/xdotool";
const char* const XWININFO = "/usr/bin/xwininfo";

// Runs an X tool on the display with its output in folder/name; the output, or false.
bool runXTool(const std::string& display, const std::string& program, const std::vector<std::string>& args,
              const std::string& folder, const std::string& name, std::string* output, std::string* why)
{
    ChildOptions o;
    o.program = program;
    o.args = args;
    o.setEnv = {{"DISPLAY", display}};
    o.stdoutPath = folder + "/" + name + ".out";
    o.stderrPath = folder + "/" + name + ".err";
    // Any exit status but 0, or more than 20 seconds, counts as failure, and output is then left
    // untouched.
    bool ok = runTool(o, 20.0, why);
    if (ok) {
        ok = readFile(o.stdoutPath, output);
    } else {
        std::string errors;
        // The tool's own error text is added to the reason runTool has already put in *why, so the
        // caller sees both.
        if (readFile(o.stderrPath, &errors) && !errors.empty()) *why += ": " + errors;
    }
    return ok;
}

// The number after "label" in xwininfo's report, or false.
bool readField(const std::string& report, const std::string& label, int* value)
{
    // The search is case-sensitive and takes the first match, so "Width:" does not stop at "Border
    // width:".
    const size_t at = report.find(label);
    bool found = at != std::string::npos;
    if (found) {
        // Extraction skips the blanks after the label: "Width: 600" gives 600. Text that is no
        // number gives false.
        std::istringstream in(report.substr(at + label.size()));
        found = static_cast<bool>(in >> *value);
    }
    return found;
}

// Needs window->id set and *why empty on entry. The position is that on the root window, and
// reading stops at the first missing field.
bool measureWindow(const std::string& display, const std::string& folder, XWindowInfo* window, std::string* why)
{
    std::string report;
    bool ok = runXTool(display, XWININFO, {"-id", std::to_string(window->id)}, folder, "xwininfo", &report, why);
    ok = ok && readField(report, "Absolute upper-left X:", &window->x) &&
         readField(report, "Absolute upper-left Y:", &window->y) && readField(report, "Width:", &window->width) &&
         readField(report, "Height:", &window->height);
    if (!ok && why->empty()) *why = "xwininfo gave no geometry: " + report;
    return ok;
}

}  // namespace

// Polls until a visible window matches, then measures it. The title goes into a regular expression
// anchored at both ends, so its special characters keep their regex meaning. The deadline is
// checked only between searches, so a slow one can overrun it.
bool waitForWindow(const std::string& display, const std::string& title, double timeoutSeconds,
                   const std::string& folder, XWindowInfo* window, std::string* why)
{
    const double deadline = monotonicSeconds() + timeoutSeconds;
    bool found = false;
    std::string ids;
    while (!found && monotonicSeconds() < deadline) {
        std::string ignored;
        // xdotool exits 1 while nothing matches; that is a "not yet".
        if (runXTool(display, XDOTOOL, {"search", "--onlyvisible", "--name", "^" + title + "$"}, folder, "search", &ids,
                     &ignored)) {
            // xdotool prints one decimal id a line; strtoul stops at the newline, so "123\n456\n"
            // picks 123. Output without a number gives 0, which counts as not found.
            window->id = std::strtoul(ids.c_str(), nullptr, 10);
            found = window->id != 0;
        }
        if (!found) sleepSeconds(0.1);
    }
    if (!found) *why = "no visible window titled \"" + title + "\" appeared";
    return found && measureWindow(display, folder, window, why);
}

// Sends the message a window manager sends when the user clicks close; the program itself decides
// how to respond.
bool sendCloseRequest(const std::string& display, unsigned long window, std::string* why)
{
    Display* x = XOpenDisplay(display.c_str());
    bool sent = false;
    if (x == nullptr) {
        *why = "cannot open display " + display;
    } else {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        // Format 32 means the data is read as longs, hence data.l.
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the event goes to the client that created the window.
        sent = XSendEvent(x, window, False, NoEventMask, &event) != 0;
        // Flushes the request and waits until the server has processed it. A bad window id
        // surfaces through Xlib's error handler, not in sent.
        XSync(x, False);
        XCloseDisplay(x);
        if (!sent) *why = "XSendEvent failed";
    }
    return sent;
}

// With --window, xdotool sends the key to that window as a synthetic event, whichever window has
// the focus.
bool sendKey(const std::string& display, unsigned long window, const std::string& key, const std::string& folder,
             std::string* why)
{
    std::string output;
    return runXTool(display, XDOTOOL, {"key", "--window", std::to_string(window), key}, folder, "key", &output, why);
}
