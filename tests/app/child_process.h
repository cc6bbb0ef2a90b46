// child_process.h - runs a program as a separate process for the tests.
//
// Usage:
//     ChildOptions options;
//     options.program = "/path/to/maze";
//     options.workDir = dir;
//     options.setEnv = {{"SDL_VIDEODRIVER", "dummy"}};
//     options.stderrPath = dir + "/stderr.txt";
//     ChildProcess child;
//     ASSERT_TRUE(child.start(options)) << child.error();
//     ASSERT_TRUE(child.waitExit(20.0));         // false: still running at the deadline
//     EXPECT_TRUE(WIFEXITED(child.status()));
//
// The child's standard input is /dev/null; its standard output and error go
// to the named files (to /dev/null when a name is empty), so a chatty child
// can never block on a full pipe. A ChildProcess that is destroyed while its
// child still runs stops it (the stop signal, then SIGKILL after a grace
// period) and reaps it, so no test leaves a process behind on any path.
//
// Limits: POSIX only; one child per object; not thread-safe.

#ifndef CHILD_PROCESS_H
#define CHILD_PROCESS_H

#include <sys/types.h>

#include <csignal>

#include <string>
#include <utility>
#include <vector>

struct ChildOptions {
    std::string program;                                      // path of the executable
    std::vector<std::string> args;                            // arguments after argv[0]
    std::string workDir;                                      // empty: the test's own folder
    std::vector<std::pair<std::string, std::string>> setEnv;  // added or replaced
    std::vector<std::string> unsetEnv;                        // removed from the inherited environment
    std::string stdoutPath;                                   // empty: /dev/null
    std::string stderrPath;                                   // empty: /dev/null
    int inheritFd = -1;                                       // a descriptor left open in the child
    int stopSignal = SIGKILL;                                 // sent first when the object is destroyed early
};

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Stops and reaps a child that still runs.
    ~ChildProcess();

    // Starts the child. False (with error() telling why) when the output
    // files cannot be opened or fork fails; an exec failure shows as exit
    // status 127 with a line on the child's stderr file.
    bool start(const ChildOptions& options);

    // Waits up to timeoutSeconds for the child to end. True once it has
    // ended (status() is then valid), false if it still runs.
    bool waitExit(double timeoutSeconds);

    // True while the child has been started and has not yet been reaped.
    bool running();

    // Sends a signal to a running child; does nothing otherwise.
    void sendSignal(int signalNumber);

    // Stops a running child: the stop signal, up to graceSeconds to end,
    // then SIGKILL. Reaps it.
    void stop(double graceSeconds);

    // The wait status of the ended child (use WIFEXITED and friends).
    int status() const { return waitStatus; }

    // Seconds from start() until the child was reaped.
    double elapsedSeconds() const { return elapsed; }

    pid_t id() const { return pid; }
    const std::string& error() const { return lastError; }

private:
    pid_t pid = -1;
    bool reaped = false;
    int waitStatus = 0;
    int stopSignal = SIGKILL;
    double startTime = 0.0;
    double elapsed = 0.0;
    std::string lastError;

    bool reapIfEnded();
};

// A wall-clock reading in seconds from a monotonic clock.
double monotonicSeconds();

// Sleeps for the given number of seconds.
void sleepSeconds(double seconds);

// Describes a wait status for failure messages: "exit 1", "signal 2", ...
std::string describeStatus(int waitStatus);

#endif  // CHILD_PROCESS_H
