// scoped_watchdog.h - ends a test process with one clear line when a walk
// or a generator on generated input runs far longer than it can when sound.
//
// Usage:
//     TEST(RouteTest, MatchesAPlainSearch)
//     {
//         ScopedWatchdog watchdog(20, "the route test's mazes");
//         ... generate, probe, search ...
//     }
//
// While the object lives, SIGALRM after `seconds` writes "watchdog: <what>
// still running after <n> s: a generator or a walk loops" and ends the
// process with status 1, so a loop fails fast instead of at ctest's
// timeout. The probe's child processes die with it (they ask for that).
// An alarm set before (a watchdog over the whole test case) is put back
// with what is left of its time, and its handler with it.
//
// Limits: whole seconds; one thread; the text is copied (up to 400 bytes).

#ifndef SCOPED_WATCHDOG_H
#define SCOPED_WATCHDOG_H

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

class ScopedWatchdog {
public:
    ScopedWatchdog(unsigned seconds, const char* what) : started(std::chrono::steady_clock::now()), outerLeft(alarm(0))
    {
        std::snprintf(text(), TEXT_SIZE, "watchdog: %s still running after %u s: a generator or a walk loops\n", what,
                      seconds);
        struct sigaction action = {};
        action.sa_handler = onAlarm;
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, &outer);
        alarm(seconds > 0 ? seconds : 1);
    }

    ~ScopedWatchdog()
    {
        alarm(0);
        sigaction(SIGALRM, &outer, nullptr);
        if (outerLeft > 0) {
            const auto spent = std::chrono::steady_clock::now() - started;
            const long long left =
                (long long)outerLeft - std::chrono::duration_cast<std::chrono::seconds>(spent).count();
            alarm(left > 0 ? (unsigned)left : 1);
        }
    }

    ScopedWatchdog(const ScopedWatchdog&) = delete;
    ScopedWatchdog& operator=(const ScopedWatchdog&) = delete;

private:
    static const int TEXT_SIZE = 512;
    std::chrono::steady_clock::time_point started;
    unsigned outerLeft;
    struct sigaction outer = {};

    static char* text()
    {
        static char line[TEXT_SIZE] = {};
        return line;
    }

    static void onAlarm(int /*signal*/)
    {
        const char* line = text();
        ssize_t written = write(STDERR_FILENO, line, std::strlen(line));
        (void)written;
        _exit(1);
    }
};

#endif  // SCOPED_WATCHDOG_H
