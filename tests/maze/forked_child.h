// forked_child.h - runs a piece of this test process in a forked child, for
// code that may end the process by design (the grid's index error).
//
//     ForkedChild child = runForked([&] { Maze maze(path.c_str()); ... },
//                                   dir + "/out.txt", dir + "/err.txt", 20.0);
//     ASSERT_EQ(child.failure, "");
//     EXPECT_TRUE(WIFEXITED(child.status));
//
// The child's standard output and error go to the two files (created or
// truncated) and its standard input is /dev/null; when `body` returns, the
// child flushes its streams and exits with status 0. A child still running
// at the deadline is killed and reported in `failure`, so no test waits for
// ctest's timeout.
//
// Limits: POSIX; the child is a copy of this process, so `body` must not
// rely on threads of the parent.

#ifndef FORKED_CHILD_H
#define FORKED_CHILD_H

#include <sys/types.h>

#include <functional>
#include <string>

struct ForkedChild {
    int status = 0;       // the wait status (WIFEXITED and friends)
    std::string failure;  // empty when the child ran and ended by itself
};

// Starts `body` in a child; returns its pid, or -1 with *failure set.
pid_t startForked(const std::function<void()>& body, const std::string& outPath, const std::string& errPath,
                  std::string* failure);

// Waits up to timeoutSeconds for the started child, killing it then.
ForkedChild waitForked(pid_t pid, double timeoutSeconds);

// startForked, then waitForked.
ForkedChild runForked(const std::function<void()>& body, const std::string& outPath, const std::string& errPath,
                      double timeoutSeconds);

// The whole content of a file; "" if it cannot be read.
std::string fileText(const std::string& path);

#endif  // FORKED_CHILD_H
