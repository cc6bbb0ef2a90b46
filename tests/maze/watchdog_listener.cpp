// watchdog_listener.cpp - a Watchdog (watchdog.h) over every test case of
// the executable it is compiled into: a case still running after
// MAZE_WATCHDOG_SECONDS (20 unless defined; three times that under the
// sanitizers) ends the process with its name, well before ctest's timeout.
//
// For the tests that run generated or user code that could loop: the
// generators, the walk, the tools.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "watchdog.h"

#ifndef MAZE_WATCHDOG_SECONDS
#define MAZE_WATCHDOG_SECONDS 20
#endif

namespace {

class WatchdogListener : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo& info) override
    {
        std::string name = std::string("the test case ") + info.test_suite_name() + "." + info.name();
        guard = std::make_unique<Watchdog>(MAZE_WATCHDOG_SECONDS, name.c_str());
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
