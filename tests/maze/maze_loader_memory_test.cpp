// The loader's memory on a maze file with one very long line, fed through a
// pipe (a fifo as the maze file): the peak resident size of the loading
// process may grow by the grid's cost and a small fixed allowance, however
// long the line. Measured in a forked child from /proc/self/status (VmHWM),
// not timed.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forked_child.h"
#include "maze.h"
#include "maze_test_support.h"

namespace {

// Under AddressSanitizer every character read is instrumented: a shorter
// line keeps the case quick and is still far beyond the allowance.
#ifdef MAZE_TEST_ASAN
const long long LONG_LINE_BYTES = 32LL << 20;
#else
const long long LONG_LINE_BYTES = 400LL << 20;
#endif
// The stream's buffer, the standard library's own start-up and the pages
// the child touches first; far below any line held whole.
const long long ALLOWANCE_BYTES = 4LL << 20;
const double DEADLINE_SECONDS = 60.0;

// The peak resident size of this process so far, in bytes; -1 if unknown.
long long peakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string field;
    long long kilobytes = -1;
    while (status >> field) {
        if (field == "VmHWM:") {
            status >> kilobytes;
            break;
        }
    }
    return kilobytes < 0 ? -1 : kilobytes * 1024;
}

// Writes all of `bytes`, then `count` NUL bytes, then `tail` into the fifo
// once a reader has opened it; false with *why when it cannot by the deadline.
bool feedFifo(const std::string& path, const std::string& head, long long count, const std::string& tail,
              std::string* why)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(DEADLINE_SECONDS);
    int fd = -1;
    while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
        fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0 && errno != ENXIO) {
            *why = std::string("open the fifo: ") + std::strerror(errno);
            return false;
        }
        if (fd < 0) {
            usleep(1000);
        }
    }
    if (fd < 0) {
        *why = "no reader opened the fifo";
        return false;
    }
    const std::vector<char> zeros(1 << 20, '\0');
    struct Piece {
        const char* data;
        long long size;
        long long repeat;
    };
    const Piece pieces[] = {{head.data(), (long long)head.size(), 1},
                            {zeros.data(), (long long)zeros.size(), count / (long long)zeros.size()},
                            {zeros.data(), count % (long long)zeros.size(), 1},
                            {tail.data(), (long long)tail.size(), 1}};
    bool fed = true;
    for (const Piece& piece : pieces) {
        for (long long r = 0; r < piece.repeat && fed; r++) {
            long long done = 0;
            while (done < piece.size && fed) {
                struct pollfd ready = {fd, POLLOUT, 0};
                if (std::chrono::steady_clock::now() > deadline || poll(&ready, 1, 1000) < 0) {
                    *why = "the reader stopped reading";
                    fed = false;
                    break;
                }
                ssize_t n = write(fd, piece.data + done, (size_t)(piece.size - done));
                if (n > 0) {
                    done += n;
                } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                    *why = std::string("write to the fifo: ") + std::strerror(errno);
                    fed = false;
                }
            }
        }
    }
    close(fd);
    return fed;
}

TEST(MazeLoaderMemoryTest, AVeryLongLineCostsNoMoreThanTheGrid)
{
    struct LongLineCase {
        const char* name;
        std::string head;  // before the NUL bytes
        std::string tail;  // after them
    };
    const LongLineCase cases[] = {
        {"a row line of NUL bytes", "1 4\n* f*", "\n"},
        {"a comment of NUL bytes after the counts", "1 4 ", "\n* f*\n"},
    };
    std::signal(SIGPIPE, SIG_IGN);
    for (const LongLineCase& tc : cases) {
        SCOPED_TRACE(std::string(tc.name) + ", " + std::to_string(LONG_LINE_BYTES >> 20) + " MB");
        ScratchDir dir;
        ASSERT_FALSE(dir.path().empty());
        const std::string fifo = dir.path() + "/maze2.txt";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
        std::string why;
        pid_t pid = startForked(
            [&] {
                long long before = peakResidentBytes();
                Maze maze(fifo.c_str());
                long long after = peakResidentBytes();
                std::printf("%lld %lld %d %d", before, after, maze.numRows(), maze.numCols());
                for (int c = 0; c < maze.numCols() && maze.numRows() > 0; c++) {
                    std::printf(" %d", maze.cell(0, c));
                }
                std::printf("\n");
            },
            dir.path() + "/out.txt", dir.path() + "/err.txt", &why);
        ASSERT_GT(pid, 0) << why;
        const bool fed = feedFifo(fifo, tc.head, LONG_LINE_BYTES, tc.tail, &why);
        if (!fed) {
            kill(pid, SIGKILL);
        }
        ForkedChild child = waitForked(pid, DEADLINE_SECONDS);
        ASSERT_TRUE(fed) << why;
        ASSERT_EQ(child.failure, "");
        ASSERT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0)
            << "the loader ended the process: " << fileText(dir.path() + "/err.txt");
        long long before = -1;
        long long after = -1;
        int rows = 0;
        int cols = 0;
        int cells[4] = {0, 0, 0, 0};
        const std::string out = fileText(dir.path() + "/out.txt");
        ASSERT_EQ(std::sscanf(out.c_str(), "%lld %lld %d %d %d %d %d %d", &before, &after, &rows, &cols, &cells[0],
                              &cells[1], &cells[2], &cells[3]),
                  8)
            << out;
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(cols, 4);
        EXPECT_EQ(cells[0], CELL_WALL);
        EXPECT_EQ(cells[1], CELL_EMPTY);
        EXPECT_EQ(cells[2], CELL_FINISH);
        EXPECT_EQ(cells[3], CELL_WALL);
        ASSERT_GT(before, 0) << "VmHWM cannot be read";
        const long long gridCost = 1 * (4 + MAZE_ROW_COST) * (long long)sizeof(int);
        EXPECT_LE(after - before, gridCost + ALLOWANCE_BYTES)
            << "the peak resident size grew by " << (after - before) / 1024 << " KB";
    }
}

}  // namespace
