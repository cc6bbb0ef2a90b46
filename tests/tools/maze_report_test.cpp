// Tests of maze-check's verdict, time estimate and report lines, from probe
// results made by hand (the probe itself has its own tests).

#include <string>

#include <gtest/gtest.h>

#include "maze_report.h"

namespace {

// A probe of a loaded rows x cols maze whose walk ended with `end`.
MazeProbe walkedProbe(int rows, int cols, MazeWalkEnd end, long long steps)
{
    // The exit status, last position, last rows and loop rule step are not set here and keep the
    // defaults of MazeProbe, so a test whose expectation depends on one of them sets it on the
    // returned copy.
    MazeProbe probe;
    probe.loaded = true;
    probe.rows = rows;
    probe.cols = cols;
    probe.walked = true;
    probe.walkEnd = end;
    probe.steps = steps;
    probe.exited = true;
    return probe;
}

// A probe whose child ended with the grid's index error: while loading, or
// at the walk's first step.
MazeProbe indexErrorProbe(bool loaded, const std::string& line)
{
    MazeProbe probe;
    probe.loaded = loaded;
    probe.exited = true;
    // Status 1 is what the containers end the process with on a bad index. The message then goes
    // to the stream of the phase that failed: the walk's if the maze had loaded, the loader's if
    // not.
    probe.exitStatus = 1;
    (loaded ? probe.walkErr : probe.loaderErr) = line;
    return probe;
}

// Status 0 means a finish is reached, 1 that the maze was walked or entered without reaching one,
// and 2 that there is no verdict on the maze.
TEST(MazeReportTest, ExitStatusSaysWhetherAFinishIsReached)
{
    struct StatusCase {
        const char* name = nullptr;
        MazeProbe probe;
        int status = 0;
    };
    // This probe and the refused one carry the same kind of walk error as an entry outside the
    // grid, which gives 1. Only what the loader wrote tells them apart and turns the status into
    // 2.
    MazeProbe cannotOpen = indexErrorProbe(true, "Illegal matrix index: 0 max index = -1\n");
    cannotOpen.loaderOut = "CANNOT OPEN MAZE\n";
    MazeProbe refused = indexErrorProbe(true, "Illegal matrix index: 0 max index = -1\n");
    refused.loaderErr = "Maze file \"m\": negative size -1 by 4\n";
    // The walk end still says WALK_FINISH, so the expected 2 shows that it counts for nothing once
    // walked is false.
    MazeProbe crashed = walkedProbe(3, 5, WALK_FINISH, 1);
    crashed.walked = false;
    crashed.exited = false;
    crashed.signal = 11;
    // Only status 1 belongs to an index error; a child that ended by itself with 86 gives no
    // verdict.
    MazeProbe otherStatus = indexErrorProbe(true, "");
    otherStatus.exitStatus = 86;
    MazeProbe noChild;
    noChild.failure = "cannot start the probe process";
    const StatusCase cases[] = {
        {"finish reached", walkedProbe(3, 5, WALK_FINISH, 4), 0},
        {"finish reached under the loop rule", walkedProbe(3, 5, WALK_FINISH, 9), 0},
        {"every path tried", walkedProbe(3, 5, WALK_EXHAUSTED, 4), 1},
        {"entry outside the grid", indexErrorProbe(true, "Illegal vector index: 3 max index = 2\n"), 1},
        {"index error while loading", indexErrorProbe(false, "Illegal vector index: 4 max index = 3\n"), 2},
        {"file cannot be opened", cannotOpen, 2},
        {"size refused", refused, 2},
        {"walk without memory", walkedProbe(3, 5, WALK_NO_MEMORY, 0), 2},
        {"probe killed by a signal", crashed, 2},
        {"probe ended with another status", otherStatus, 2},
        {"no probe process", noChild, 2},
    };
    for (const StatusCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(mazeCheckStatus(tc.probe), tc.status);
    }
}

// A walked probe whose last row of each kind, start to finish, is given.
MazeProbe withLastRows(MazeProbe probe, int start, int wall, int empty, int finish)
{
    // The order must follow the cell codes 0 to 3, since the loop uses the code as the index. A
    // row of -1 stands for a kind that the maze lacks.
    const int rows[4] = {start, wall, empty, finish};
    for (int code = 0; code < 4; code++) probe.lastRowOf[code] = rows[code];
    return probe;
}

TEST(MazeReportTest, TimeIsThePausesPlusStartUpLoadingAndDrawing)
{
    // With 201 steps the pauses alone take 2.0 + 201 * 0.15 = 32.15 s, so the small maze must come
    // out between 32.15 and 32.65 s.
    const int steps = 201;
    const double small = estimateRunSeconds(withLastRows(walkedProbe(30, 30, WALK_FINISH, steps), 0, 29, 28, 29));
    EXPECT_GT(small, 2.0 + steps * 0.15);
    EXPECT_LT(small, 2.0 + steps * 0.15 + 0.5);

    // Only the cells the 600 by 600 window can show are drawn: with every
    // kind in its last row, a huge maze costs its loading and little more.
    const double huge =
        estimateRunSeconds(withLastRows(walkedProbe(4096, 4096, WALK_FINISH, steps), 4095, 4095, 4095, 4095));
    // Both mazes have the same number of steps, so the pauses cancel out and the difference is
    // mainly the loading of 4096 * 4096 = 16777216 cells against 900.
    EXPECT_GT(huge - small, 0.05);
    EXPECT_LT(huge - small, 1.0);
    // A start cell in its first row makes every picture pass over the whole
    // grid: several milliseconds a step.
    const double topStart =
        estimateRunSeconds(withLastRows(walkedProbe(4096, 4096, WALK_FINISH, steps), 0, 4095, 4095, 4095));
    // Size and steps are equal in both, so subtracting removes pauses and loading, and dividing by
    // the steps leaves the extra cost of one picture: 5 to 20 ms, or about 1 to 4 s over 201
    // steps.
    EXPECT_GT((topStart - huge) / steps, 0.005);
    EXPECT_LT((topStart - huge) / steps, 0.02);
    // A kind that is missing means the same whole pass.
    EXPECT_DOUBLE_EQ(
        estimateRunSeconds(withLastRows(walkedProbe(4096, 4096, WALK_FINISH, steps), -1, 4095, 4095, 4095)), topStart);

    // An index error at the entry still shows one step; one while loading
    // ends the run before the start pause.
    EXPECT_NEAR(estimateRunSeconds(indexErrorProbe(true, "x\n")), 2.15, 0.05);
    // Anything under 0.5 s proves that the 2 s start pause was left out.
    EXPECT_LT(estimateRunSeconds(indexErrorProbe(false, "x\n")), 0.5);
}

// The report line that starts with `label`, without its line end.
std::string lineOf(const std::string& report, const std::string& label)
{
    // The line feed before the label ties the match to the start of a line, so the report's very
    // first line can't be found this way. A missing line gives an empty string, which the tests
    // also use to check that a line is absent.
    const size_t at = report.find("\n" + label);
    // For "a\nb: 1\n" and the label "b:", at is 1 and the next line feed is at 6, so 6 - 1 - 1 = 4
    // characters are taken from position 2: "b: 1".
    return at == std::string::npos ? "" : report.substr(at + 1, report.find('\n', at + 1) - at - 1);
}

TEST(MazeReportTest, LinesForEachEnd)
{
    MazeProbe loopRule = walkedProbe(30, 30, WALK_FINISH, 352);
    loopRule.lastRow = 23;
    loopRule.lastCol = 29;
    // The probe counts the entry as step 0 while the report counts from 1, so 150 here is shown as
    // step 151.
    loopRule.loopRuleStep = 150;
    std::string report = formatMazeReport("m.txt", loopRule);
    EXPECT_EQ(lineOf(report, "outcome:"), "outcome: reaches the finish at row 23, column 29 after 352 steps");
    // rfind with position 0 can match only at the very start, which makes this a prefix test; the
    // wording after the colon is left open.
    EXPECT_EQ(
        lineOf(report, "loop rule:").rfind("loop rule: ended a walk that would otherwise never end, at step 151:", 0),
        0u)
        << report;

    // A count of one also checks the singular "1 step".
    report = formatMazeReport("m.txt", walkedProbe(3, 5, WALK_EXHAUSTED, 1));
    EXPECT_EQ(lineOf(report, "outcome:"), "outcome: tries every path and returns after 1 step, without a finish");
    EXPECT_EQ(lineOf(report, "loop rule:"), "loop rule: not needed: the walk ends by itself");

    // The helper sets no step count, yet the outcome must say 1 step, because the walk fails on
    // entering its first cell. With 3 columns the valid indexes are 0 to 2, so the entry's column
    // 3 lies just outside.
    MazeProbe outside = indexErrorProbe(true, "Illegal vector index: 3 max index = 2\n");
    outside.rows = 2;
    outside.cols = 3;
    report = formatMazeReport("m.txt", outside);
    EXPECT_EQ(lineOf(report, "entry cell"), "entry cell (row 0, column 3): outside the grid");
    EXPECT_EQ(lineOf(report, "outcome:"),
              "outcome: ends with the index error \"Illegal vector index: 3 max index = 2\" after 1 step");
    EXPECT_EQ(lineOf(report, "loop rule:"), "loop rule: not reached");

    report = formatMazeReport("m.txt", indexErrorProbe(false, "Illegal vector index: 4 max index = 3\n"));
    EXPECT_EQ(lineOf(report, "size:"), "size: not known: the loader ended the process while reading the rows");
    EXPECT_EQ(lineOf(report, "loader wrote"), "loader wrote (standard error): Illegal vector index: 4 max index = 3");
    EXPECT_EQ(lineOf(report, "outcome:"), "outcome: ends while loading, before the start pause, with \"Illegal "
                                          "vector index: 4 max index = 3\"");
    // Without a loaded grid there is no entry cell to describe, so the line is left out
    // altogether.
    EXPECT_EQ(lineOf(report, "entry cell"), "");

    MazeProbe crashed = walkedProbe(3, 5, WALK_FINISH, 1);
    crashed.walked = false;
    crashed.exited = false;
    crashed.signal = 9;
    EXPECT_EQ(lineOf(formatMazeReport("m.txt", crashed), "outcome:"),
              "outcome: unknown: the checker's walk ended with signal 9");

    // 4843051 steps of about 150.9 ms each (the pause, and 900 cells drawn).
    const MazeProbe longWalk = withLastRows(walkedProbe(4096, 4096, WALK_FINISH, 4843051), 4095, 4095, 4095, 4095);
    // The pauses come to 4843051 * 0.15 = 726457.65 s and drawing adds roughly 4300 s. That makes
    // about 730700 s, and divided by 86400 it gives the 8.5 days. Only the leading digits are
    // compared, so small changes in the drawing cost pass.
    const std::string time = lineOf(formatMazeReport("m.txt", longWalk), "time:");
    EXPECT_EQ(time.rfind("time: about 7307", 0), 0u) << time;
    EXPECT_NE(time.find(" s, 8.5 days (2 s pause, 4843051 steps of 150 ms, "), std::string::npos) << time;
}

TEST(MazeReportTest, RouteStandsBesideTheSteps)
{
    // The known flag separates two cases that both carry -1 cells: true means that no finish can
    // be reached and the report says so, false means that nothing is known and the route is not
    // mentioned. The cell count includes the entry, so an entry that is itself a finish gives 1.
    struct RouteCase {
        const char* name;
        MazeWalkEnd end;
        bool known;
        long long cells;
        int endRow, endCol;
        const char* outcome;
    };
    const RouteCase cases[] = {
        {"to the finish the walk reaches", WALK_FINISH, true, 59, 29, 23,
         "outcome: reaches the finish at row 29, column 23 after 201 steps; shortest route 59 cells"},
        {"to a nearer finish", WALK_FINISH, true, 12, 3, 5,
         "outcome: reaches the finish at row 29, column 23 after 201 steps; shortest route 12 cells, to the finish at "
         "row 3, column 5"},
        {"the entry is the finish", WALK_FINISH, true, 1, 29, 23,
         "outcome: reaches the finish at row 29, column 23 after 201 steps; shortest route 1 cell"},
        {"none reachable", WALK_EXHAUSTED, true, -1, -1, -1,
         "outcome: tries every path and returns after 201 steps, without a finish; no finish can be reached"},
        {"no record came back", WALK_FINISH, false, -1, -1, -1,
         "outcome: reaches the finish at row 29, column 23 after 201 steps"},
    };
    for (const RouteCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        MazeProbe probe = walkedProbe(30, 30, tc.end, 201);
        // The walk ends at row 29, column 23 in every case. The route's end is named only where it
        // differs from this, as with the finish at row 3, column 5.
        probe.lastRow = 29;
        probe.lastCol = 23;
        probe.routeKnown = tc.known;
        probe.routeCells = tc.cells;
        probe.routeEndRow = tc.endRow;
        probe.routeEndCol = tc.endCol;
        EXPECT_EQ(lineOf(formatMazeReport("m.txt", probe), "outcome:"), tc.outcome);
        // The outcome text is also available alone, and both forms must stay the same apart from
        // the label.
        EXPECT_EQ("outcome: " + formatMazeOutcome(probe), tc.outcome);
    }
}

TEST(MazeReportTest, UnknownCharactersAndTheIndexErrorsPlace)
{
    MazeProbe probe = walkedProbe(3, 5, WALK_FINISH, 4);
    EXPECT_EQ(lineOf(formatMazeReport("m.txt", probe), "unknown characters:"), "unknown characters: none");
    // With entries present, the single summary line gives way to one line per byte value. The
    // counts 2 and 1 cover "times" and "time".
    MazeUnknownByte tab;
    tab.byte = '\t';
    tab.count = 2;
    tab.line = 3;
    tab.column = 1;
    MazeUnknownByte lead;
    lead.byte = 0xE2;
    lead.count = 1;
    lead.line = 4;
    lead.column = 7;
    lead.character = "\xE2\x82\xAC";
    // The copy keeps the count and place of the lead byte. 0xFF occurs in no valid UTF-8 sequence,
    // so there is no character to show with it.
    MazeUnknownByte broken = lead;
    broken.byte = 0xFF;
    broken.character = "";
    probe.unknown = {tab, lead, broken};
    const std::string report = formatMazeReport("m.txt", probe);
    EXPECT_EQ(lineOf(report, "unknown characters:"), "");
    EXPECT_EQ(lineOf(report, "unknown character '\\t'"), "unknown character '\\t': 2 times, first at line 3, column 1");
    EXPECT_EQ(
        lineOf(report, "unknown character 0xE2"),
        "unknown character 0xE2: 1 time, first at line 4, column 7, part of the 3-byte UTF-8 character \xE2\x82\xAC");
    EXPECT_EQ(lineOf(report, "unknown character 0xFF"),
              "unknown character 0xFF: 1 time, first at line 4, column 7, a byte of no valid UTF-8 character");

    MazeProbe ended = indexErrorProbe(false, "Illegal vector index: 9 max index = 5\n");
    // This is a reference, so the assignments below fill in the probe itself.
    MazeIndexErrorSource& at = ended.indexErrorSource;
    at.found = true;
    at.line = 5;
    at.character = 5;
    at.byte = 10;
    at.mapped = '*';
    at.row = 3;
    at.cols = 6;
    at.multiByteCount = 4;
    // The three samples take 1, 1 and 2 bytes beyond their first, and the fourth character, which
    // is only counted, takes 1: 5 in all, the shift to the right that the report gives.
    at.extraBytes = 5;
    at.multiByteSamples = {"\xC3\xA9", "\xC3\xBC", "\xE2\x82\xAC"};
    EXPECT_EQ(lineOf(formatMazeReport("m.txt", ended), "index error from:"),
              "index error from: line 5, character 5 ('*', byte 10 of the line): row 3 holds only 6 columns; the "
              "multi-byte characters \xC3\xA9 (2 bytes), \xC3\xBC (2 bytes), \xE2\x82\xAC (3 bytes) and 1 more "
              "earlier on the line moved it 5 columns right");
}

TEST(MazeReportTest, BytesAreShownPrintable)
{
    // Printable bytes stand in quotes, and the quote and backslash are escaped so that the result
    // can be read only one way. Bytes without a short escape, and those from 0x7F up, appear as
    // two upper-case hex digits.
    const std::pair<unsigned char, const char*> cases[] = {
        {'#', "'#'"},     {'F', "'F'"},   {'\t', "'\\t'"}, {'\r', "'\\r'"}, {'\0', "'\\0'"}, {'\'', "'\\''"},
        {'\\', "'\\\\'"}, {0x01, "0x01"}, {0x7F, "0x7F"},  {0xC3, "0xC3"},  {0xFF, "0xFF"},
    };
    for (const auto& [byte, shown] : cases) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(showMazeByte(byte), shown);
    }
}

}  // namespace
