// watchdog.h - ends a test process with one clear line when a piece of code
// runs far past the longest it was ever measured to take, so that a loop
// that never ends (a generator, a walk, a tool) fails with a reason and
// says where, instead of waiting for ctest's timeout.
//
//     {
//         Watchdog guard(0.4, "generating a 30 by 30 maze");
//         generateMaze(options, &text);
//     }   // over in time: nothing happens
//
// The first argument is the slowest run of the guarded code measured on 2
// cores with the machine loaded (the test pinned to them with taskset
// beside 4 busy loops, and the suite's other cases running). The limit is
// five times that, and never under MIN_SECONDS: room for a machine five
// times slower than that loaded one. Past it the guard writes
// "watchdog: generating a 30 by 30 maze: still running after 5 s, five times
// the slowest run measured (0.4 s, on 2 loaded cores); ending the test
// process", kills the process's own children (a death test's fork, a
// program it started) and ends the process with status 1.
//
// Limits: header only. One process-wide alarm (SIGALRM, whole seconds):
// guards nest (the inner one's time counts, and the outer one's goes on
// when the inner ends, so an outer guard's limit must cover the inner
// one's), on one thread. A fork does not inherit the alarm; the parent's
// guard ends a child that does not come back. Under the sanitizers, whose
// checks (and the build's unoptimised layers) slow everything down, each
// limit is three times as long, or MAZE_WATCHDOG_SANITIZER_SLOWDOWN times
// where the program's build defines it: its slowest case measured the same
// way in the sanitizer build over the limit's fifth. Tests of this process
// must not use SIGALRM themselves.

#ifndef MAZE_TEST_WATCHDOG_H
#define MAZE_TEST_WATCHDOG_H

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

// The sanitizer build's factor: its own program's, measured, when the build
// gives one (MAZE_WATCHDOG_SANITIZER_SLOWDOWN), else 3.
#ifndef MAZE_WATCHDOG_SANITIZER_SLOWDOWN
#define MAZE_WATCHDOG_SANITIZER_SLOWDOWN 3
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
#define MAZE_WATCHDOG_SLOWDOWN MAZE_WATCHDOG_SANITIZER_SLOWDOWN
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define MAZE_WATCHDOG_SLOWDOWN MAZE_WATCHDOG_SANITIZER_SLOWDOWN
#endif
#endif
#ifndef MAZE_WATCHDOG_SLOWDOWN
#define MAZE_WATCHDOG_SLOWDOWN 1
#endif

class Watchdog {
public:
    // The shortest limit, in seconds, whatever was measured.
    static const unsigned MIN_SECONDS = 5;

    // The limit for code whose slowest measured run took `slowestSeconds`.
    static unsigned limitFor(double slowestSeconds)
    {
        const double five = 5.0 * slowestSeconds;
        const unsigned limit =
            five > MIN_SECONDS ? (unsigned)five + (five > (double)(unsigned)five ? 1 : 0) : MIN_SECONDS;
        return limit * MAZE_WATCHDOG_SLOWDOWN;
    }

    // Starts the guard: `what` names the code in the message (copied), and
    // `slowestSeconds` is its slowest run measured on 2 loaded cores.
    Watchdog(double slowestSeconds, const char* what) : started(std::chrono::steady_clock::now()), outerLeft(alarm(0))
    {
        std::memcpy(outerMessage, message(), sizeof outerMessage);
        const unsigned limit = limitFor(slowestSeconds);
        if (MAZE_WATCHDOG_SLOWDOWN > 1) {
            std::snprintf(message(), MESSAGE_SIZE,
                          "watchdog: %s: still running after %u s, five times the slowest run measured (%.1f s, on 2 "
                          "loaded cores) times %d, the sanitizer build's slowdown measured the same way; ending the "
                          "test process\n",
                          what, limit, slowestSeconds, MAZE_WATCHDOG_SLOWDOWN);
        } else {
            std::snprintf(message(), MESSAGE_SIZE,
                          "watchdog: %s: still running after %u s, five times the slowest run measured (%.1f s, on 2 "
                          "loaded cores); ending the test process\n",
                          what, limit, slowestSeconds);
        }
        std::snprintf(childrenFile(), PATH_SIZE, "/proc/%d/task/%d/children", (int)getpid(), (int)getpid());
        struct sigaction action = {};
        action.sa_handler = onAlarm;
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, nullptr);
        alarm(limit > 0 ? limit : 1);
    }

    // Stops the guard; an outer one gets the rest of its time.
    ~Watchdog()
    {
        alarm(0);
        std::memcpy(message(), outerMessage, sizeof outerMessage);
        if (outerLeft > 0) {
            auto spent = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
            long long left = (long long)outerLeft - spent.count();
            alarm(left > 0 ? (unsigned)left : 1);
        }
    }

    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    static const int MESSAGE_SIZE = 512;
    static const int PATH_SIZE = 64;

    std::chrono::steady_clock::time_point started;
    unsigned outerLeft;
    char outerMessage[MESSAGE_SIZE] = {};

    // The message of the guard running now, and where its process's
    // children are listed: read by the signal handler.
    static inline char messageText[MESSAGE_SIZE] = {};
    static inline char childrenPath[PATH_SIZE] = {};

    static char* message() { return messageText; }
    static char* childrenFile() { return childrenPath; }

    // Async-signal-safe calls only: write, open, read, kill, _exit.
    static void onAlarm(int /*signal*/)
    {
        const char* text = message();
        ssize_t written = write(2, text, std::strlen(text));
        (void)written;
        int file = open(childrenFile(), O_RDONLY);
        if (file >= 0) {
            char pids[4096];
            ssize_t length = read(file, pids, sizeof pids - 1);
            close(file);
            long pid = 0;
            for (ssize_t i = 0; i < length; i++) {
                if (pids[i] >= '0' && pids[i] <= '9') {
                    pid = pid * 10 + (pids[i] - '0');
                } else if (pid > 0) {
                    kill((pid_t)pid, SIGKILL);
                    pid = 0;
                }
            }
            if (pid > 0) {
                kill((pid_t)pid, SIGKILL);
            }
        }
        _exit(1);
    }
};

#endif  // MAZE_TEST_WATCHDOG_H
