// watchdog_listener.cpp - a Watchdog (watchdog.h) over every test case of
// the executable it is compiled into: a case still running after five times
// MAZE_WATCHDOG_SLOWEST_SECONDS, the slowest case of the executable
// measured on 2 loaded cores (1 s unless defined, so 5 s; three times that
// under the sanitizers), ends the process with its name, well before
// ctest's timeout.
//
// For the tests that run generated or user code that could loop: the
// generators, the walk, the tools.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "watchdog.h"

#ifndef MAZE_WATCHDOG_SLOWEST_SECONDS
#define MAZE_WATCHDOG_SLOWEST_SECONDS 1.0
#endif

namespace {

class WatchdogListener : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo& info) override
    {
        std::string name = std::string("the test case ") + info.test_suite_name() + "." + info.name() +
                           " (held to this program's slowest case)";
        guard = std::make_unique<Watchdog>(MAZE_WATCHDOG_SLOWEST_SECONDS, name.c_str());
    }

    void OnTestEnd(const testing::TestInfo& /*info*/) override { guard.reset(); }

private:
    std::unique_ptr<Watchdog> guard;
};

// Appended before main() runs: the listeners own what they are given.
const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new WatchdogListener);
    return true;
}();

}  // namespace
