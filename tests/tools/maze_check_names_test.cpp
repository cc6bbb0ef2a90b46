// Tests of how maze-check shows file names: a name holding a line feed, an
// ESC, bytes of no UTF-8 character, or 600 bytes gives a report of exactly
// its own lines, with the name escaped in every place it shows (the report's
// first line, the loader's line, the picture's line, the error stream).

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "tool_run.h"

namespace {

const char* const PLAIN = "exec \"$0\" \"$@\"";
const char* const FINISH = "4 6\n***s**\n*    *\n* **f*\n******\n";

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct NameCase {
    const char* what;
    std::string name;   // the file's name, relative to the folder
    std::string shown;  // how the report shows it
};

std::vector<NameCase> nameCases()
{
    const std::string a(200, 'a');
    const std::string b(200, 'b');
    const std::string c(192, 'c');
    return {
        {"a line feed that would forge two lines", "m\nsize: 1 row, 1 column\noutcome: x.txt",
         "m\\nsize: 1 row, 1 column\\noutcome: x.txt"},
        {"an ESC that would colour the terminal", "\x1b[31mred\x1b[0m.txt", "\\x1B[31mred\\x1B[0m.txt"},
        {"bytes of no UTF-8 character beside a real one", "caf\xC3\xA9-\xFF\xC3(\xED\xA0\x80.txt",
         "caf\xC3\xA9-\\xFF\\xC3(\\xED\\xA0\\x80.txt"},
        {"quotes, a backslash, a tab and a C1 control", "q\"\\\t\xC2\x9B.txt", "q\\\"\\\\\\t\\xC2\\x9B.txt"},
        {"600 bytes", a + "/" + b + "/" + c + ".txt", a + "/" + b + "/" + c + ".txt"},
    };
}

// Makes the folders on the way to `name`.
bool makeFolders(const std::string& dir, const std::string& name)
{
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        if (mkdir((dir + "/" + name.substr(0, slash)).c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

TEST(MazeCheckNames, EveryNameIsShownEscapedAndTheReportKeepsItsLines)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.valid());
    ASSERT_TRUE(writeFile(dir.path() + "/plain.txt", FINISH));
    const ToolRun plain = runTool(PLAIN, MAZE_CHECK_EXECUTABLE, {"plain.txt"}, dir.path());
    const std::vector<std::string> plainLines = splitLines(plain.out);
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(plainLines[0], "maze file: plain.txt");
    for (const NameCase& tc : nameCases()) {
        SCOPED_TRACE(tc.what);
        ASSERT_TRUE(makeFolders(dir.path(), tc.name));
        const std::string path = dir.path() + "/" + tc.name;

        // A maze: the report of plain.txt, line for line, but for its name.
        ASSERT_TRUE(writeFile(path, FINISH));
        const ToolRun good =
            runTool(PLAIN, MAZE_CHECK_EXECUTABLE, {"--picture", tc.name + ".png", tc.name}, dir.path());
        EXPECT_EQ(good.status, 0) << good.err;
        std::vector<std::string> expected = plainLines;
        expected[0] = "maze file: " + tc.shown;
        expected.push_back("picture: " + tc.shown + ".png");
        EXPECT_EQ(splitLines(good.out), expected);
        EXPECT_EQ(good.out.back(), '\n');
        EXPECT_EQ(good.err, "");

        // The loader's own line names the file as the report does.
        ASSERT_TRUE(writeFile(path, "-3 4\n"));
        const ToolRun refused = runTool(PLAIN, MAZE_CHECK_EXECUTABLE, {tc.name}, dir.path());
        EXPECT_EQ(refused.status, 2);
        const std::vector<std::string> lines = splitLines(refused.out);
        ASSERT_GE(lines.size(), 5u) << refused.out;
        EXPECT_EQ(lines[0], "maze file: " + tc.shown);
        EXPECT_EQ(lines[4], "loader wrote (standard error): Maze file \"" + tc.shown +
                                "\": the row count -3 is negative; a count is 0 or more");

        // A file that cannot be read: one line on the error stream.
        ASSERT_EQ(unlink(path.c_str()), 0);
        const ToolRun missing = runTool(PLAIN, MAZE_CHECK_EXECUTABLE, {tc.name}, dir.path());
        EXPECT_EQ(missing.status, 2);
        EXPECT_EQ(missing.out, "");
        EXPECT_EQ(missing.err, "maze-check: " + tc.shown + ": no such file or directory\n");
    }
}

}  // namespace
