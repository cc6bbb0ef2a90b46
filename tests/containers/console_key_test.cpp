// Tests of console::readKey on pipes, empty and closed input, and a pseudo
// terminal.

#include "console_key.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Each test replaces standard input; the fixture puts the original back.
class ConsoleKeyTest : public ::testing::Test {
protected:
    void SetUp() override { savedInput = dup(STDIN_FILENO); }
    void TearDown() override
    {
        if (savedInput >= 0) {
            dup2(savedInput, STDIN_FILENO);
            close(savedInput);
        } else {
            close(STDIN_FILENO);
        }
    }

    // Standard input becomes a pipe holding bytes; its writing end stays
    // open only when keepWriter is set (then returned, else -1).
    int feed(const std::string& bytes, bool keepWriter = false)
    {
        int ends[2];
        EXPECT_EQ(0, pipe(ends));
        EXPECT_EQ(static_cast<ssize_t>(bytes.size()), write(ends[1], bytes.data(), bytes.size()));
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
        if (!keepWriter) {
            close(ends[1]);
            ends[1] = -1;
        }
        return ends[1];
    }

    int savedInput = -1;
};

std::string unreadInput()
{
    std::string rest;
    char ch = 0;
    while (read(STDIN_FILENO, &ch, 1) == 1) rest += ch;
    return rest;
}

TEST_F(ConsoleKeyTest, ReadsExactlyOneByteFromPipe)
{
    feed("xy\n");
    EXPECT_EQ('x', console::readKey());
    EXPECT_EQ("y\n", unreadInput());
}

TEST_F(ConsoleKeyTest, GivesByteValuesAsNonNegative)
{
    feed(std::string("\xff\0\x80", 3));
    EXPECT_EQ(255, console::readKey());
    EXPECT_EQ(0, console::readKey());
    EXPECT_EQ(128, console::readKey());
    EXPECT_EQ(-1, console::readKey());
}

TEST_F(ConsoleKeyTest, ReturnsAtOnceWhenInputEndsOrIsClosed)
{
    feed("");
    EXPECT_EQ(-1, console::readKey());

    const int devNull = open("/dev/null", O_RDONLY);
    ASSERT_GE(devNull, 0);
    dup2(devNull, STDIN_FILENO);
    close(devNull);
    EXPECT_EQ(-1, console::readKey());

    close(STDIN_FILENO);
    EXPECT_EQ(-1, console::readKey());
}

TEST_F(ConsoleKeyTest, WaitsForKeyWhileInputIsOpen)
{
    const int writer = feed("", true);
    ASSERT_GE(writer, 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        usleep(200 * 1000);
        const char key = 'w';
        _exit(write(writer, &key, 1) == 1 ? 0 : 1);
    }
    EXPECT_EQ('w', console::readKey());
    close(writer);
    int status = 0;
    EXPECT_EQ(child, waitpid(child, &status, 0));
}

// A pseudo terminal as standard input: the key comes through without echo,
// and the terminal's settings are restored afterwards.
TEST_F(ConsoleKeyTest, TerminalKeyIsReadWithoutEchoAndSettingsRestored)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0) << "no pseudo terminal: errno " << errno;
    ASSERT_EQ(0, grantpt(master));
    ASSERT_EQ(0, unlockpt(master));
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios before{};
    ASSERT_EQ(0, tcgetattr(slave, &before));
    ASSERT_TRUE(before.c_lflag & ECHO);
    ASSERT_TRUE(before.c_lflag & ICANON);
    dup2(slave, STDIN_FILENO);

    // The key is typed once the read is waiting, since the terminal echoes a
    // key when it arrives; in canonical mode, without a line end, it would
    // never be delivered.
    const pid_t typist = fork();
    ASSERT_GE(typist, 0);
    if (typist == 0) {
        usleep(200 * 1000);
        _exit(write(master, "q", 1) == 1 ? 0 : 1);
    }
    EXPECT_EQ('q', console::readKey());
    int status = 0;
    EXPECT_EQ(typist, waitpid(typist, &status, 0));

    termios after{};
    ASSERT_EQ(0, tcgetattr(slave, &after));
    EXPECT_EQ(before.c_lflag, after.c_lflag);
    EXPECT_EQ(before.c_cc[VMIN], after.c_cc[VMIN]);
    EXPECT_EQ(before.c_cc[VTIME], after.c_cc[VTIME]);

    pollfd echoed = {master, POLLIN, 0};
    EXPECT_EQ(0, poll(&echoed, 1, 100)) << "the key was echoed";
    close(slave);
    close(master);
}

}  // namespace
