// watchdog.h - ends a test process with a clear line when a walk or a
// generator on generated input runs far longer than it can when sound.
//
// Usage:
//     TEST(RouteTest, MatchesAPlainSearch)
//     {
//         Watchdog watchdog(20, "the route test's mazes");
//         ... generate, probe, search ...
//     }
//
// While the object lives, SIGALRM after `seconds` writes "watchdog: <what>
// still running after <n> s: a generator or a walk loops" and ends the
// process with status 1, so a loop fails fast instead of at ctest's
// timeout. The probe's child processes die with it (they ask for that).
//
// Limits: one watchdog at a time (it owns the process's alarm); the text
// must outlive the object.

#ifndef WATCHDOG_H
#define WATCHDOG_H

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

class Watchdog {
public:
    Watchdog(unsigned seconds, const char* what)
    {
        std::snprintf(message(), 256, "watchdog: %s still running after %u s: a generator or a walk loops\n", what,
                      seconds);
        struct sigaction action = {};
        action.sa_handler = onAlarm;
        sigaction(SIGALRM, &action, &previous);
        alarm(seconds);
    }
    ~Watchdog()
    {
        alarm(0);
        sigaction(SIGALRM, &previous, nullptr);
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    struct sigaction previous = {};

    static char* message()
    {
        static char text[256] = {};
        return text;
    }

    static void onAlarm(int /*signal*/)
    {
        const char* text = message();
        ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
        (void)ignored;
        _exit(1);
    }
};

#endif  // WATCHDOG_H
