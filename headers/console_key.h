/// \file
/// console_key.h - read one key from the console without echo.
///
/// The matrix reads one key before it ends the process on a bad index, so
/// that a user at a terminal sees the message before the program goes away.
///
///     std::cerr << "something went wrong" << std::endl;
///     console::readKey();       // waits for one key press at a terminal
///
/// Limits:
///   - POSIX only.  At a terminal the key is read in non-canonical mode with
///     echo off, and the terminal's settings are restored afterwards.
///   - When standard input is not a terminal, one byte is read from it.
///   - It never waits on input that is closed or at its end, nor on a terminal
///     that belongs to another (foreground) process group, where reading
///     would stop the process: it returns at once.
///   - Reads the file descriptor directly, bypassing any buffering of
///     std::cin or stdin.
///   - In a web page (an Emscripten build) there is no console: it returns -1
///     at once and never reads.
#ifndef CONSOLE_KEY_H
#define CONSOLE_KEY_H

/// Reading the console without echo.
namespace console {

/// Reads one key (one byte) from standard input without echo.
/// \return the byte's value, 0 to 255, or -1 at the end of input, on a read
///        error, when standard input is closed, or when the terminal cannot
///        be read from the background.
int readKey();

}  // namespace console

#endif  // CONSOLE_KEY_H
