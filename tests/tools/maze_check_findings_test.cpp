// Tests of what maze-check finds that authors get wrong: rows missing at the end of the file, lines
// after the last row, CR LF and CR-only line ends, a trailing space past the last column, and a file
// the loader refuses; each in the text report and in the JSON, from the program run as a process.

#include <sys/wait.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "child_process.h"
#include "scratch_dir.h"

namespace {

using nlohmann::json;

struct CheckRun {
    // Stays -1 when the process did not exit by itself, as when a signal ended it. WEXITSTATUS
    // gives 0 to 255, so -1 can't be mistaken for a real exit status.
    int status = -1;
    std::string out;
    std::string err;
};

// One maze text with what both report forms must say of it. The cases are filled by position from
// braces, so the order of the fields is part of how the table is written. Only the listed lines
// and values are checked; anything else in a report may change without failing a case.
struct Case {
    const char* name;
    std::string text;                              // the maze file
    // Compared from line feed to line feed, so a change of wording anywhere in such a line fails
    // the case.
    std::vector<std::string> lines;                // lines the text report holds, whole
    std::vector<std::string> absent;               // labels no line of the text report starts with
    // The value is compared whole: an object must have exactly the keys given, and a null means
    // that the key is there and holds null, not that it is left out.
    std::vector<std::pair<std::string, json>> at;  // JSON pointer and the value there
};

// The no-slip case takes the whole list as its absent labels, so a kind of finding with a new
// label is checked there only once its label is added here.
const std::vector<std::string> FINDING_LABELS = {"rows missing: ", "extra lines: ", "line ends: ", "trailing space: "};

// GoogleTest builds a new fixture, and so a new folder, for each TEST_F. The cases inside one test
// share the folder and write their files over those of the case before.
class MazeCheckFindings : public ::testing::Test {
protected:
    ScratchDir dir;

    // A fatal failure in SetUp keeps the test body from running, so no case writes to a folder
    // that was not made.
    void SetUp() override { ASSERT_TRUE(dir.valid()); }

    // Runs the program to its end with both output streams sent to files, then reads them back.
    // Nothing has to drain a pipe while the child runs, however long its report is.
    CheckRun check(const std::vector<std::string>& args)
    {
        ChildOptions options;
        options.program = MAZE_CHECK_EXECUTABLE;
        options.args = args;
        // The tests pass the bare name maze.txt, which is found from this folder and is also the
        // name the expected loader lines quote.
        options.workDir = dir.path();
        // Each run uses the same two file names, so the output has to be read into its CheckRun
        // before the next run starts.
        options.stdoutPath = dir.path() + "/stdout.txt";
        options.stderrPath = dir.path() + "/stderr.txt";
        CheckRun run;
        ChildProcess child;
        // EXPECT and not ASSERT: the fatal form returns without a value, which does not compile in
        // a function that returns a CheckRun.
        EXPECT_TRUE(child.start(options)) << child.error();
        EXPECT_TRUE(child.waitExit(60.0)) << "maze-check still running";
        // The exit status has a meaning only when WIFEXITED holds.
        if (WIFEXITED(child.status())) run.status = WEXITSTATUS(child.status());
        readFile(options.stdoutPath, &run.out);
        readFile(options.stderrPath, &run.err);
        return run;
    }
};

// True when the report holds the line whole. The line feed put in front lets the first line match
// like the others, and the one after the line keeps a mere beginning from matching: in "a\nbc\n",
// "bc" is found and "b" is not. A last line without a line feed is not found.
bool hasLine(const std::string& report, const std::string& line)
{
    return ("\n" + report).find("\n" + line + "\n") != std::string::npos;
}

// Like hasLine but open at the end, so it finds a line that starts with the label, whatever
// follows. The same words in the middle of a line don't count.
bool hasLabel(const std::string& report, const std::string& label)
{
    return ("\n" + report).find("\n" + label) != std::string::npos;
}

// The limit is 4096 x (4096 + 12) = 16826368, and this case's size costs 100000 x 100012 =
// 10001200000. The text report shows the reason after a prefix, the JSON alone, so both are
// checked against this one string.
const char* const REFUSED_REASON =
    "Maze file \"maze.txt\": 100000 by 100000 is more than the loader takes (a grid may cost at most what 4096 by "
    "4096 costs: rows x (columns + 12) up to 16826368 cells)";
const char* const BOM_REASON =
    "Maze file \"maze.txt\": starts with a UTF-8 byte-order mark; save the file without one, so that it starts with "
    "the row and column counts";

TEST_F(MazeCheckFindings, NamesEachSlipInTheTextAndTheJson)
{
    const json none = nullptr;
    // The counts follow from the texts. In the first case, "*s f*" and "*   *" hold 4 walls, 4
    // empty cells, a start and a finish, which leaves 10 of the 20 cells unset. After the last
    // row, an empty line counts, and so does a last line without a line feed: "\nnotes\nmore" is 3
    // lines. With CR alone the whole file is one line, so no row is found. The byte-order mark is
    // a literal of its own because a hex escape takes in the hex digits after it: "\xBF2" would be
    // read as one escape.
    const std::vector<Case> cases = {
        {"rows missing",
         "4 5\n*s f*\n*   *\n",
         {"cells: 1 start, 4 wall, 4 empty, 1 finish, 10 unset",
          "rows missing: the file ends after row 2 of 4: rows 3 and 4 are unset"},
         {"extra lines: ", "line ends: "},
         {{"/findings/rows_missing", {{"rows", 4}, {"rows_in_file", 2}}},
          {"/findings/extra_lines", none},
          {"/findings/line_ends/kind", "lf"}}},
        {"one row missing after a last line with no line feed",
         "3 5\n*s f*\n*   *",
         {"rows missing: the file ends after row 2 of 3: row 3 is unset"},
         {"extra lines: "},
         {{"/findings/rows_missing", {{"rows", 3}, {"rows_in_file", 2}}}}},
        {"no row at all",
         "12 5\n",
         {"rows missing: the file ends before row 1 of 12: rows 1 to 12 are unset"},
         {},
         {{"/findings/rows_missing", {{"rows", 12}, {"rows_in_file", 0}}}}},
        {"lines after the last row",
         "2 5\n*s f*\n*****\n\nnotes\nmore",
         {"extra lines: 3 more lines after the last row, the first at line 4; the program never reads them"},
         {"rows missing: "},
         {{"/findings/extra_lines", {{"count", 3}, {"first_line", 4}}}, {"/findings/rows_missing", none}}},
        {"one line after the last row",
         "2 5\n*s f*\n*****\n# the end\n",
         {"extra lines: 1 more line after the last row, at line 4; the program never reads it"},
         {},
         {{"/findings/extra_lines", {{"count", 1}, {"first_line", 4}}}}},
        {"CR-only line ends",
         "2 5\r*s f*\r*****\r",
         {"cells: 0 start, 0 wall, 0 empty, 0 finish, 10 unset", "unknown characters: none",
          "rows missing: the file ends before row 1 of 2: rows 1 and 2 are unset",
          "line ends: CR alone (old Mac) at 3 places, the first on line 1: the loader ends a line only at a line "
          "feed, so the lines they end run together; save the file with LF line ends"},
         {"extra lines: "},
         {{"/findings/line_ends",
           {{"kind", "cr"}, {"lf", 0}, {"crlf", 0}, {"cr", 3}, {"first_crlf_line", none}, {"first_cr_line", 1}}},
          {"/findings/rows_missing", {{"rows", 2}, {"rows_in_file", 0}}}}},
        {"CRLF line ends",
         "2 5\r\n*s f*\r\n*****\r\n",
         {"unknown character '\\r': 2 times, first at line 2, column 6",
          "line ends: CR LF (Windows) on 3 lines, the first on line 1: the loader keeps each carriage return as a "
          "character of its line, one that sets no cell"},
         {"rows missing: ", "extra lines: ", "trailing space: "},
         {{"/findings/line_ends",
           {{"kind", "crlf"}, {"lf", 0}, {"crlf", 3}, {"cr", 0}, {"first_crlf_line", 1}, {"first_cr_line", none}}}}},
        {"CRLF from the second line on",
         "2 5\n*s f*\r\n*****\r\n",
         {"line ends: CR LF (Windows) on 2 lines, the first on line 2: the loader keeps each carriage return as a "
          "character of its line, one that sets no cell"},
         {},
         {{"/findings/line_ends/kind", "mixed"}, {"/findings/line_ends/lf", 1}}},
        {"a trailing space",
         "2 5\n*s f*\n***** \n",
         {"outcome: ends while loading, before the start pause, with \"Illegal vector index: 5 max index = 4\"",
          "index error from: line 3, character 6 (' ', byte 6 of the line): row 1 holds only 5 columns",
          "trailing space: line 3 ends in a space past the last column (row 1 holds 5 columns); it is the index "
          "error's character: remove it"},
         {"rows missing: "},
         {{"/findings/trailing_space", {{"line", 3}, {"spaces", 1}, {"row", 1}, {"row_columns", 5}}},
          {"/outcome/kind", "index_error_loading"},
          {"/status", 2}}},
        {"two trailing spaces before a CR LF",
         "2 5\r\n*s f*  \r\n*****\r\n",
         {"trailing space: line 2 ends in 2 spaces past the last column (row 0 holds 5 columns); the first is the "
          "index error's character: remove them"},
         {},
         {{"/findings/trailing_space", {{"line", 2}, {"spaces", 2}, {"row", 0}, {"row_columns", 5}}}}},
        {"a space past the last column before more text",
         "2 5\n*s f* x\n*****\n",
         {"index error from: line 2, character 6 (' ', byte 6 of the line): row 0 holds only 5 columns"},
         {"trailing space: "},
         {{"/findings/trailing_space", none}}},
        {"a size the loader refuses",
         "100000 100000\n",
         {std::string("loader wrote (standard error): ") + REFUSED_REASON,
          "outcome: refused by the loader (its line above); with no grid, the walk ends with the index error "
          "\"Illegal matrix index: 0 max index = -1\" after 1 step"},
         {"rows missing: ", "extra lines: "},
         {{"/outcome/kind", "refused"}, {"/outcome/reason", REFUSED_REASON}, {"/status", 2}}},
        {"a byte-order mark the loader refuses",
         "\xEF\xBB\xBF"
         "2 5\n*s f*\n*****\n",
         {std::string("loader wrote (standard error): ") + BOM_REASON,
          "outcome: refused by the loader (its line above); with no grid, the walk ends with the index error "
          "\"Illegal matrix index: 0 max index = -1\" after 1 step"},
         {"rows missing: "},
         {{"/outcome/kind", "refused"}, {"/outcome/reason", BOM_REASON}}},
        {"a file with no slip",
         "2 5\n*s f*\n*****\n",
         {"unknown characters: none"},
         FINDING_LABELS,
         {{"/findings",
           {{"rows_missing", none},
            {"extra_lines", none},
            {"line_ends",
             {{"kind", "lf"}, {"lf", 3}, {"crlf", 0}, {"cr", 0}, {"first_crlf_line", none}, {"first_cr_line", none}}},
            {"trailing_space", none}}},
          {"/outcome/kind", "finish"},
          {"/outcome/reason", none}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fatal failure in this loop ends the whole test, so the cases after it are not run; the
        // EXPECT checks let the loop go on.
        ASSERT_TRUE(writeFile(dir.path() + "/maze.txt", c.text));
        const CheckRun text = check({"maze.txt"});
        for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(text.out, line)) << line << "\nin:\n" << text.out;
        for (const std::string& label : c.absent) EXPECT_FALSE(hasLabel(text.out, label)) << label << "\n" << text.out;

        const CheckRun jsonRun = check({"--json", "maze.txt"});
        // Both runs read the same maze.txt, so the form of the report must not change the exit
        // status.
        EXPECT_EQ(jsonRun.status, text.status);
        // The last argument turns exceptions off: output that is not JSON gives a discarded value,
        // and the next check prints it instead of the test ending in a throw.
        const json report = json::parse(jsonRun.out, nullptr, false);
        ASSERT_FALSE(report.is_discarded()) << jsonRun.out;
        for (const auto& [pointer, value] : c.at) {
            const json::json_pointer where(pointer);
            // at() throws on a missing key, so presence is checked first and the failure names the
            // pointer.
            ASSERT_TRUE(report.contains(where)) << pointer << " in " << jsonRun.out;
            EXPECT_EQ(report.at(where), value) << pointer;
        }
        // The JSON's outcome text is the text report's outcome line.
        EXPECT_TRUE(hasLine(text.out, "outcome: " + report.at("/outcome/text"_json_pointer).get<std::string>()));
    }
}

}  // namespace
