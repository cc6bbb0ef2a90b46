// virtual_display.cpp - the Xvfb server and the helper-program runner of the window tests.

#include "virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const XVFB = "/usr/bin/Xvfb";
const int FIRST_DISPLAY = 90;
const int DISPLAY_TRIES = 40;

}  // namespace

bool VirtualDisplay::start(const std::string& folder)
{
    bool ready = false;
    for (int n = FIRST_DISPLAY; !ready && n < FIRST_DISPLAY + DISPLAY_TRIES; ++n) ready = tryDisplay(folder, n);
    return ready;
}

// Xvfb writes the display number to the -displayfd pipe once it is ready,
// and exits without writing when the display is taken. Without -noreset it
// resets whenever its last client leaves, and refuses clients meanwhile: SDL
// opens the display twice while it starts, and the tests' X tools come and go.
bool VirtualDisplay::tryDisplay(const std::string& folder, int number)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        failure = "pipe failed";
        return false;
    }
    ChildOptions o;
    o.program = XVFB;
    o.args = {":" + std::to_string(number),
              "-screen",
              "0",
              std::to_string(ROOT_WIDTH) + "x" + std::to_string(ROOT_HEIGHT) + "x24",
              "-nolisten",
              "tcp",
              "-br",
              "-noreset",
              "-displayfd",
              std::to_string(fds[1])};
    o.stderrPath = folder + "/xvfb-" + std::to_string(number) + ".log";
    o.inheritFd = fds[1];
    o.stopSignal = SIGTERM;
    bool started = server.start(o);
    close(fds[1]);
    std::string written;
    const double deadline = monotonicSeconds() + 20.0;
    bool open = started;
    while (open && written.find('\n') == std::string::npos && monotonicSeconds() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buffer[32];
            ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got > 0) written.append(buffer, static_cast<size_t>(got));
            open = got > 0;
        }
    }
    close(fds[0]);
    const bool ready = written.find('\n') != std::string::npos && server.running();
    if (ready) {
        display = ":" + std::to_string(number);
    } else {
        server.stop(2.0);
        failure = "Xvfb did not start on :" + std::to_string(number) + " (see " + o.stderrPath + ")";
    }
    return ready;
}

bool runTool(const ChildOptions& o, double timeoutSeconds, std::string* why)
{
    ChildProcess tool;
    bool ok = tool.start(o);
    if (!ok) {
        *why = tool.error();
    } else if (!tool.waitExit(timeoutSeconds)) {
        *why = o.program + " did not finish";
        ok = false;
    } else if (!WIFEXITED(tool.status()) || WEXITSTATUS(tool.status()) != 0) {
        *why = o.program + " failed: " + describeStatus(tool.status());
        ok = false;
    }
    return ok;
}
