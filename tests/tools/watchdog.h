// watchdog.h - ends a test process with a clear line when a walk or a
// generator on generated input runs far longer than it can when sound.
//
// Usage: including this header arms a watchdog for every test of the
// executable (WATCHDOG_TEST_SECONDS each); a test that may rightly take
// longer, or should fail sooner, narrows or widens it for a scope:
//     TEST(RouteTest, MatchesAPlainSearch)
//     {
//         Watchdog watchdog(20, "the route test's mazes");
//         ... generate, probe, search ...
//     }
//
// When the time is up, SIGALRM writes "watchdog: <what> still running
// after <n> s: a generator or a walk loops" and ends the process with
// status 1, so a loop fails fast instead of at ctest's timeout. The probe's
// child processes die with it (they ask for that).
//
// Limits: one alarm at a time (the process's own); include it in one file
// of an executable only (it registers the per-test listener).

#ifndef WATCHDOG_H
#define WATCHDOG_H

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

// Each test's own limit; the slowest sound test of these takes about 25 s.
const unsigned WATCHDOG_TEST_SECONDS = 60;

namespace watchdog_detail {

inline char* message()
{
    static char text[512] = {};
    return text;
}

inline void onAlarm(int /*signal*/)
{
    const char* text = message();
    ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
    _exit(1);
}

inline void arm(unsigned seconds, const char* what)
{
    std::snprintf(message(), 512, "watchdog: %s still running after %u s: a generator or a walk loops\n", what,
                  seconds);
    struct sigaction action = {};
    action.sa_handler = onAlarm;
    sigaction(SIGALRM, &action, nullptr);
    alarm(seconds);
}

inline std::string& currentTest()
{
    static std::string name;
    return name;
}

inline void armForCurrentTest()
{
    arm(WATCHDOG_TEST_SECONDS, currentTest().c_str());
}

class Listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        currentTest() = std::string(info.test_suite_name()) + "." + info.name();
        armForCurrentTest();
    }
    void OnTestEnd(const ::testing::TestInfo& /*info*/) override { alarm(0); }
};

inline bool registerListener()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new Listener);
    return true;
}

const bool registered = registerListener();

}  // namespace watchdog_detail

class Watchdog {
public:
    Watchdog(unsigned seconds, const char* what) { watchdog_detail::arm(seconds, what); }
    // The test's own limit again, from now.
    ~Watchdog() { watchdog_detail::armForCurrentTest(); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

#endif  // WATCHDOG_H
