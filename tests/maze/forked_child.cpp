// forked_child.cpp - a piece of the test process in a forked child.

#include "forked_child.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

// Forks the test process, runs a callable in the copy and turns its end into a wait status or a
// failure text. startForked yields the pid that waitForked polls and reaps; runForked chains them
// and skips the wait when fork failed, since waitpid and kill give -1 a wider meaning than one
// child. Exit code 125 is shared by both halves as the sign of a failed redirection, so a body
// must not exit with it.
pid_t startForked(const std::function<void()>& body, const std::string& outPath, const std::string& errPath,
                  std::string* failure)
{
    // Text still buffered here would be copied by fork and written twice, once by each process.
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    pid_t pid = fork();
    if (pid < 0) {
        *failure = std::string("fork: ") + std::strerror(errno);
    } else if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
            _exit(125);
        }
        body();
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        // _exit skips the atexit handlers and static destructors inherited from the parent, and
        // stdio's flush with them, hence the flushing by hand above.
        _exit(0);
    }
    return pid;
}

ForkedChild waitForked(pid_t pid, double timeoutSeconds)
{
    ForkedChild result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    pid_t ended = 0;
    while (ended == 0 && std::chrono::steady_clock::now() < deadline) {
        // With WNOHANG, 0 means still running; the pid or -1 ends the loop.
        ended = waitpid(pid, &result.status, WNOHANG);
        if (ended == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        // Reaps the killed child, so no zombie stays behind.
        waitpid(pid, &result.status, 0);
        result.failure = "the child still ran after " + std::to_string(timeoutSeconds) + " s and was killed";
    } else if (ended < 0) {
        result.failure = std::string("waitpid: ") + std::strerror(errno);
    } else if (WIFEXITED(result.status) && WEXITSTATUS(result.status) == 125) {
        result.failure = "the child could not redirect its output";
    }
    return result;
}

ForkedChild runForked(const std::function<void()>& body, const std::string& outPath, const std::string& errPath,
                      double timeoutSeconds)
{
    ForkedChild result;
    pid_t pid = startForked(body, outPath, errPath, &result.failure);
    if (pid > 0) {
        result = waitForked(pid, timeoutSeconds);
    }
    return result;
}

std::string fileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
