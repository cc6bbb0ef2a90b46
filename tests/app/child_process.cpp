// child_process.cpp - fork and exec with files for the output streams.

#include "child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

// The inherited environment with the options' changes applied, built before
// fork so the child only calls async-signal-safe functions.
std::vector<std::string> buildEnvironment(const ChildOptions& options)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        bool dropped = false;
        for (const std::string& unset : options.unsetEnv) dropped = dropped || unset == name;
        // Inherited entries that setEnv replaces are dropped too, or the child would see the name
        // twice. A name in both lists ends up set, because setEnv is appended last.
        for (const auto& set : options.setEnv) dropped = dropped || set.first == name;
        if (!dropped) result.push_back(text);
    }
    for (const auto& set : options.setEnv) result.push_back(set.first + "=" + set.second);
    return result;
}

int openOutput(const std::string& path)
{
    const char* name = path.empty() ? "/dev/null" : path.c_str();
    // Close-on-exec applies to this descriptor only; the copies dup2 makes on 1 and 2 lack the
    // flag and survive into the program.
    return open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// Used between fork and exec, where stdio is not async-signal-safe, hence the bare write.
void writeText(int fd, const char* text)
{
    ssize_t ignored = write(fd, text, std::strlen(text));
    (void)ignored;
}

}  // namespace

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void sleepSeconds(double seconds)
{
    if (seconds > 0) {
        timespec span{};
        span.tv_sec = static_cast<time_t>(seconds);
        span.tv_nsec = static_cast<long>((seconds - static_cast<double>(span.tv_sec)) * 1e9);
        // nanosleep stores the unslept remainder back in span, so a signal does not shorten the
        // total sleep.
        while (nanosleep(&span, &span) != 0 && errno == EINTR) {}
    }
}

std::string describeStatus(int waitStatus)
{
    std::string text = "status " + std::to_string(waitStatus);
    if (WIFEXITED(waitStatus))
        text = "exit " + std::to_string(WEXITSTATUS(waitStatus));
    else if (WIFSIGNALED(waitStatus))
        text = "signal " + std::to_string(WTERMSIG(waitStatus));
    return text;
}

ChildProcess::~ChildProcess()
{
    stop(2.0);
}

bool ChildProcess::start(const ChildOptions& options)
{
    lastError.clear();
    std::vector<std::string> argStrings;
    argStrings.push_back(options.program);
    argStrings.insert(argStrings.end(), options.args.begin(), options.args.end());
    std::vector<std::string> envStrings = buildEnvironment(options);
    std::vector<char*> argv;
    std::vector<char*> envp;
    argv.reserve(argStrings.size() + 1);
    envp.reserve(envStrings.size() + 1);
    // argv and envp point into these strings, so neither vector may change before execve. The null
    // entries mark the ends of the arrays.
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int output = openOutput(options.stdoutPath);
    int errors = openOutput(options.stderrPath);
    bool ok = input >= 0 && output >= 0 && errors >= 0;
    if (!ok) {
        lastError = "cannot open the child's streams: " + std::string(std::strerror(errno));
    } else {
        stopSignal = options.stopSignal;
        startTime = monotonicSeconds();
        pid = fork();
        if (pid == 0) {
            // Only async-signal-safe calls from here to exec.
            if (dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(errors, 2) < 0) _exit(127);
            // Clearing the descriptor flags removes close-on-exec, so this one stays open in the
            // program.
            if (options.inheritFd >= 0) fcntl(options.inheritFd, F_SETFD, 0);
            if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0) {
                writeText(2, "child_process: cannot enter the work folder\n");
                _exit(127);
            }
            // Returns only on failure. _exit then ends the child without running exit handlers or
            // flushing stdio buffers copied from the parent.
            execve(argv[0], argv.data(), envp.data());
            writeText(2, "child_process: cannot execute the program\n");
            _exit(127);
        }
        if (pid < 0) {
            lastError = "fork failed: " + std::string(std::strerror(errno));
            ok = false;
        }
        // Lets the same object track a new child after an earlier one was reaped.
        reaped = false;
    }
    // The parent closes its copies whether or not the start worked; the child holds its own.
    if (input >= 0) close(input);
    if (output >= 0) close(output);
    if (errors >= 0) close(errors);
    return ok;
}

bool ChildProcess::reapIfEnded()
{
    // A child can be waited for only once, and its pid may be reused afterwards, so the reaped
    // flag blocks a second waitpid. WNOHANG makes this a poll that returns at once.
    if (pid > 0 && !reaped) {
        int result = waitpid(pid, &waitStatus, WNOHANG);
        if (result == pid) {
            reaped = true;
            elapsed = monotonicSeconds() - startTime;
        }
    }
    return pid > 0 && reaped;
}

bool ChildProcess::waitExit(double timeoutSeconds)
{
    const double deadline = monotonicSeconds() + timeoutSeconds;
    while (pid > 0 && !reapIfEnded() && monotonicSeconds() < deadline) sleepSeconds(0.005);
    // One last check catches a child that ended right at the deadline, and makes a zero timeout a
    // plain poll. A child never started gives false.
    return reapIfEnded();
}

bool ChildProcess::running()
{
    return pid > 0 && !reapIfEnded();
}

void ChildProcess::sendSignal(int signalNumber)
{
    // running() reaps first if it can. A child that ends just after that check stays a zombie
    // holding its pid, so the signal cannot reach an unrelated process.
    if (running()) kill(pid, signalNumber);
}

void ChildProcess::stop(double graceSeconds)
{
    if (running()) {
        kill(pid, stopSignal);
        if (!waitExit(graceSeconds)) {
            // SIGKILL cannot be caught or ignored; the wait that follows is what reaps the child.
            kill(pid, SIGKILL);
            waitExit(10.0);
        }
    }
}
