// Tests of what maze-check's pictures and maze-gen's -o may write: a table of
// destinations (an input, a {} name that is an input, a symbolic link, a
// folder, a FIFO, a device node, a read-only folder, a full file system, a
// file size limit, an existing file), each with what the folder holds before
// and after, the message and the status; and the JSON line after a picture
// that was not written.

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "generated_text.h"
#include "scratch_dir.h"
#include "tool_run.h"

namespace {

const char* const PLAIN = "exec \"$0\" \"$@\"";
// A file size limit of 2048 bytes. Passing it sends SIGXFSZ, which ends a
// process unless it ignores the signal, as the tools do, to fail the write instead.
const char* const LIMITED = "ulimit -f 4; exec \"$0\" \"$@\"";
const char* const OLD = "the old file's bytes, which must survive\n";

// Tmpfs mounts a case makes, taken down at the end of the case.
class Mounts {
public:
    Mounts() = default;
    Mounts(const Mounts&) = delete;
    Mounts& operator=(const Mounts&) = delete;
    ~Mounts()
    {
        for (const std::string& point : points) umount2(point.c_str(), MNT_DETACH);
    }

    // A tmpfs of `size` at `point`, holding `old` as `name`, then read-only
    // when asked; false (with *skip set) where this process may not mount.
    bool make(const std::string& point, const char* size, const std::string& name, bool readOnly, std::string* skip)
    {
        if (mkdir(point.c_str(), 0755) != 0) return false;
        const std::string options = std::string("size=") + size;
        if (mount("tmpfs", point.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            *skip = "cannot mount a tmpfs here (" + std::string(std::strerror(errno)) + ")";
            return false;
        }
        points.push_back(point);
        if (!writeFile(point + "/" + name, OLD)) return false;
        if (readOnly && mount("tmpfs", point.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) != 0) {
            *skip = "cannot make the tmpfs read-only";
            return false;
        }
        return true;
    }

private:
    std::vector<std::string> points;
};

// Makes the case's destination in `dir`; false with *skip set when this
// machine cannot make it (no right to mount or to make a device node).
typedef std::function<bool(const std::string& dir, Mounts& mounts, std::string* skip)> MakeDestination;

bool oldFile(const std::string& path)
{
    return writeFile(path, OLD);
}

struct DestinationCase {
    const char* what;
    MakeDestination make;
    const char* target;      // the picture's or the maze's file name
    const char* line;        // the shell line that runs the tool
    bool written;            // true: the target is replaced by the new file
    std::string checkError;  // maze-check's standard error; its status is 0 when written, else 2
    std::string genError;    // maze-gen's standard error, or "" where the case is maze-check's only
    bool refusedFirst;       // refused before any maze is read: nothing on standard output
};

const std::vector<DestinationCase>& destinationCases()
{
    static const std::vector<DestinationCase> cases = {
        {"an input", [](const std::string&, Mounts&, std::string*) { return true; }, "maze.txt", PLAIN, false,
         "maze-check: picture maze.txt: not written: it is the maze file maze.txt, which would be overwritten\n", "",
         true},
        {"a {} name that is an input", [](const std::string&, Mounts&, std::string*) { return true; }, "m{}.txt", PLAIN,
         false, "maze-check: picture m1.txt: not written: it is the maze file m1.txt, which would be overwritten\n", "",
         true},
        {"a symbolic link",
         [](const std::string& dir, Mounts&, std::string*) {
             return oldFile(dir + "/pointed.txt") && symlink("pointed.txt", (dir + "/walk.out").c_str()) == 0;
         },
         "walk.out", PLAIN, false,
         "maze-check: picture walk.out: not written: it is a symbolic link, and the write would replace the file "
         "it points to\n",
         "maze-gen: \"walk.out\": not written: it is a symbolic link, and the write would replace the file it "
         "points to\n",
         true},
        {"a folder",
         [](const std::string& dir, Mounts&, std::string*) { return mkdir((dir + "/walk.out").c_str(), 0755) == 0; },
         "walk.out", PLAIN, false, "maze-check: picture walk.out: not written: it is a directory\n",
         "maze-gen: \"walk.out\": not written: it is a directory\n", true},
        {"a FIFO",
         [](const std::string& dir, Mounts&, std::string*) { return mkfifo((dir + "/walk.out").c_str(), 0644) == 0; },
         "walk.out", PLAIN, false, "maze-check: picture walk.out: not written: it is a FIFO\n",
         "maze-gen: \"walk.out\": not written: it is a FIFO\n", true},
        {"a device node (a copy of /dev/full)",
         [](const std::string& dir, Mounts&, std::string* skip) {
             if (mknod((dir + "/walk.out").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) return true;
             *skip = "cannot make a device node here (" + std::string(std::strerror(errno)) + ")";
             return false;
         },
         "walk.out", PLAIN, false, "maze-check: picture walk.out: not written: it is a device\n",
         "maze-gen: \"walk.out\": not written: it is a device\n", true},
        {"a read-only folder",
         [](const std::string& dir, Mounts& mounts, std::string* skip) {
             if (geteuid() == 0) return mounts.make(dir + "/ro", "64k", "walk.out", true, skip);
             return mkdir((dir + "/ro").c_str(), 0755) == 0 && oldFile(dir + "/ro/walk.out") &&
                    chmod((dir + "/ro").c_str(), 0555) == 0;
         },
         "ro/walk.out", PLAIN, false,
         std::string("maze-check: maze.txt: cannot write ro/walk.out: ") +
             (geteuid() == 0 ? "Read-only file system" : "Permission denied") + "\n",
         std::string("maze-gen: cannot write \"ro/walk.out\": ") +
             (geteuid() == 0 ? "Read-only file system" : "Permission denied") + "\n",
         false},
        {"a full file system (a 16 KiB tmpfs)",
         [](const std::string& dir, Mounts& mounts, std::string* skip) {
             return mounts.make(dir + "/full", "16k", "walk.out", false, skip);
         },
         "full/walk.out", PLAIN, false, "maze-check: maze.txt: cannot write full/walk.out: No space left on device\n",
         "maze-gen: cannot write \"full/walk.out\": No space left on device\n", false},
        {"a file size limit (ulimit -f)",
         [](const std::string& dir, Mounts&, std::string*) { return oldFile(dir + "/walk.out"); }, "walk.out", LIMITED,
         false, "maze-check: maze.txt: cannot write walk.out: File too large\n",
         "maze-gen: cannot write \"walk.out\": File too large\n", false},
        {"an existing regular file",
         [](const std::string& dir, Mounts&, std::string*) {
             // Its permission bits are the new file's too.
             return oldFile(dir + "/walk.out") && chmod((dir + "/walk.out").c_str(), 0604) == 0;
         },
         "walk.out", PLAIN, true, "", "", false},
    };
    return cases;
}

// The folder after a run: as before, except the target where it was written.
void expectFolder(const FolderListing& before, const FolderListing& after, const DestinationCase& tc)
{
    FolderListing expected = before;
    if (tc.written) {
        ASSERT_EQ(after.count(tc.target), 1u) << describeListing(after);
        expected[tc.target] = after.at(tc.target);
        EXPECT_NE(after.at(tc.target), before.at(tc.target)) << "the old file is still there";
        EXPECT_EQ(after.at(tc.target).substr(0, 9), before.at(tc.target).substr(0, 9)) << "not the old file's mode";
    }
    EXPECT_EQ(after, expected) << "before:\n" << describeListing(before) << "after:\n" << describeListing(after);
}

class MazeOutputFileTest : public ::testing::Test {
protected:
    // A fresh folder for each case, with the case's destination made in it.
    bool prepare(const DestinationCase& tc, const ScratchDir& dir, Mounts& mounts, std::string* skip)
    {
        // Large enough that neither tool's file fits in 2048 bytes or in 16 KiB.
        return dir.valid() &&
               writeFile(dir.path() + "/maze.txt", generatedText(40, 40, MAZE_ALGORITHM_DEPTH_FIRST, 0, 5)) &&
               writeFile(dir.path() + "/m1.txt", generatedText(9, 9, MAZE_ALGORITHM_KRUSKAL, 0, 1)) &&
               writeFile(dir.path() + "/m2.txt", generatedText(9, 9, MAZE_ALGORITHM_KRUSKAL, 0, 2)) &&
               tc.make(dir.path(), mounts, skip);
    }
};

TEST_F(MazeOutputFileTest, PicturesNeverDestroyAFile)
{
    for (const DestinationCase& tc : destinationCases()) {
        SCOPED_TRACE(tc.what);
        ScratchDir dir;
        Mounts mounts;
        std::string skip;
        if (!prepare(tc, dir, mounts, &skip)) {
            ASSERT_FALSE(skip.empty()) << "the case's folder could not be made";
            std::printf("[ SKIPPED  ] %s: %s\n", tc.what, skip.c_str());
            continue;
        }
        const std::vector<std::string> args = std::string(tc.target) == "m{}.txt"
                                                  ? std::vector<std::string>{"--picture", tc.target, "m2.txt", "m1.txt"}
                                                  : std::vector<std::string>{"--picture", tc.target, "maze.txt"};
        const FolderListing before = listFolder(dir.path());
        const ToolRun run = runTool(tc.line, MAZE_CHECK_EXECUTABLE, args, dir.path());
        ASSERT_TRUE(run.ended) << "maze-check still runs after 60 s, where a run takes under 0.2 s on 2 loaded cores "
                                  "under the sanitizers: it waits on the destination";
        EXPECT_EQ(run.status, tc.written ? 0 : 2) << run.err;
        EXPECT_EQ(run.err, tc.checkError);
        if (tc.refusedFirst) {
            EXPECT_EQ(run.out, "") << "a maze was read before the refusal";
        } else {
            EXPECT_EQ(run.out.rfind("maze file: maze.txt\n", 0), 0u) << run.out;
        }
        EXPECT_EQ(run.out.find("picture: ") != std::string::npos, tc.written) << run.out;
        expectFolder(before, listFolder(dir.path()), tc);
        if (tc.written) {
            std::string png;
            ASSERT_TRUE(readFile(dir.path() + "/" + tc.target, &png));
            EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
        }
    }
}

TEST_F(MazeOutputFileTest, MazeGenNeverDestroysAFile)
{
    const std::string text = generatedText(200, 200, MAZE_ALGORITHM_DEPTH_FIRST, 0, 11);
    for (const DestinationCase& tc : destinationCases()) {
        if (tc.genError.empty() && !tc.written) continue;  // maze-gen reads no maze
        SCOPED_TRACE(tc.what);
        ScratchDir dir;
        Mounts mounts;
        std::string skip;
        if (!prepare(tc, dir, mounts, &skip)) {
            ASSERT_FALSE(skip.empty()) << "the case's folder could not be made";
            std::printf("[ SKIPPED  ] %s: %s\n", tc.what, skip.c_str());
            continue;
        }
        const FolderListing before = listFolder(dir.path());
        const ToolRun run = runTool(tc.line, MAZE_GEN_EXECUTABLE,
                                    {"--rows", "200", "--cols", "200", "--seed", "11", "-o", tc.target}, dir.path());
        ASSERT_TRUE(run.ended) << "maze-gen still runs after 60 s, where a run takes under 0.2 s on 2 loaded cores "
                                  "under the sanitizers: it waits on the destination";
        EXPECT_EQ(run.status, tc.written ? 0 : 1) << run.err;
        EXPECT_EQ(run.err, tc.genError);
        EXPECT_EQ(run.out, "");
        expectFolder(before, listFolder(dir.path()), tc);
        if (tc.written) {
            std::string written;
            ASSERT_TRUE(readFile(dir.path() + "/" + tc.target, &written));
            EXPECT_EQ(written, text);
        }
    }
}

TEST_F(MazeOutputFileTest, JsonLineSaysHowThePictureEnded)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.valid());
    ASSERT_TRUE(writeFile(dir.path() + "/finish.txt", "4 6\n***s**\n*    *\n* **f*\n******\n"));
    // Three columns: the walk ends at its first step, and leaves no record to draw.
    ASSERT_TRUE(writeFile(dir.path() + "/narrow.txt", "2 3\n* *\n* *\n"));
    struct JsonCase {
        const char* what;
        const char* picture;
        const char* maze;
        int status;
        bool drawn;
    };
    const JsonCase cases[] = {
        {"drawn", "walk.png", "finish.txt", 0, true},
        {"its folder is missing", "no/such/walk.png", "finish.txt", 2, false},
        {"a folder in its place", "no", "finish.txt", 2, false},
        {"no record to draw", "walk.png", "narrow.txt", 2, false},
    };
    ASSERT_EQ(mkdir((dir.path() + "/no").c_str(), 0755), 0);
    for (const JsonCase& tc : cases) {
        SCOPED_TRACE(tc.what);
        unlink((dir.path() + "/walk.png").c_str());
        const ToolRun run =
            runTool(PLAIN, MAZE_CHECK_EXECUTABLE, {"--json", "--picture", tc.picture, tc.maze}, dir.path());
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, tc.status) << run.err;
        if (std::string(tc.picture) == "no") {
            // Refused before any maze is read: no report at all.
            EXPECT_EQ(run.out, "");
            continue;
        }
        const nlohmann::json line = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_FALSE(line.is_discarded()) << run.out;
        EXPECT_EQ(line["status"], tc.status);
        EXPECT_EQ(line["picture"], tc.drawn ? nlohmann::json(tc.picture) : nlohmann::json(nullptr));
        struct stat info = {};
        EXPECT_EQ(stat((dir.path() + "/" + tc.picture).c_str(), &info) == 0 && S_ISREG(info.st_mode), tc.drawn);
    }
}

}  // namespace
