// console_key.cpp - one key from the console without echo (POSIX terminals;
// a web page has none).

#include "console_key.h"

#ifdef __EMSCRIPTEN__

namespace console {

// A web page has no console: its only standard input is the browser's prompt
// dialog, which no user expects after an error line. Nothing to wait for.
int readKey()
{
    return -1;
}

}  // namespace console

#else

#include <cerrno>
#include <termios.h>
#include <unistd.h>

namespace {

// One byte from standard input, retrying only when a signal interrupted the
// wait; -1 at the end of input or on any other error.
int readByte()
{
    unsigned char byte = 0;
    ssize_t got = -1;
    do {
        got = read(STDIN_FILENO, &byte, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? static_cast<int>(byte) : -1;
}

// Reading or changing the controlling terminal from a background process
// group would stop the process; a terminal that is not the controlling one
// (tcgetpgrp fails) is safe to use.
bool mayUseTerminal()
{
    const pid_t owner = tcgetpgrp(STDIN_FILENO);
    return owner < 0 || owner == getpgrp();
}

int readTerminalKey()
{
    int key = -1;
    termios saved{};
    if (mayUseTerminal() && tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
            key = readByte();
            tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        }
    }
    return key;
}

}  // namespace

namespace console {

int readKey()
{
    return isatty(STDIN_FILENO) ? readTerminalKey() : readByte();
}

}  // namespace console

#endif  // __EMSCRIPTEN__
