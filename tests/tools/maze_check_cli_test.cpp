// Tests of maze-check's command line as authors use it: several mazes in
// one run, standard input, files that cannot be read, the lines on unknown
// characters and on where an index error comes from, the JSON report
// against the text report, and the picture's file names.

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "child_process.h"
#include "generated_text.h"
#include "maze_generator.h"
#include "scratch_dir.h"
#include "watchdog.h"

namespace {

// The slowest maze-check run of these cases, on 2 cores beside 4 busy loops.
const double CLI_SLOWEST_SECONDS = 8.0;

// The status stays -1 when the process did not exit by itself, for instance when a signal ended
// it, so such a run matches none of the codes 0, 1 and 2 that the cases expect.
struct CheckRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs maze-check in `dir`; `stdinText`, when given, is its standard input.
CheckRun runChecker(const std::vector<std::string>& args, const std::string& dir, const char* stdinText = nullptr)
{
    ChildOptions options;
    options.program = MAZE_CHECK_EXECUTABLE;
    options.args = args;
    if (stdinText != nullptr) {
        // ChildProcess gives no standard input of its own: a shell redirects it.
        EXPECT_TRUE(writeFile(dir + "/stdin.txt", stdinText));
        // After -c and the script, sh takes the next word as $0 and the following ones as $1, $2
        // and so on. The program's path and arguments thus travel as parameters and need no
        // escaping: for the arguments finish.txt and - the script reads exec "$0" "$1" "$2" <
        // stdin.txt. With exec the checker replaces the shell, so the status collected below is
        // its own.
        std::string command = "exec \"$0\"";
        for (size_t k = 0; k < args.size(); k++) command += " \"$" + std::to_string(k + 1) + "\"";
        options.program = "/bin/sh";
        // The redirection names stdin.txt without a folder, which works because the child's work
        // directory is set to dir below.
        options.args = {"-c", command + " < stdin.txt", MAZE_CHECK_EXECUTABLE};
        options.args.insert(options.args.end(), args.begin(), args.end());
    }
    options.workDir = dir;
    // Both names are fixed, so runs that share a folder must follow one another; each run's text
    // is copied into its CheckRun before the next one starts.
    options.stdoutPath = dir + "/check-out.txt";
    options.stderrPath = dir + "/check-err.txt";
    CheckRun result;
    ChildProcess child;
    // The ASSERT macros return without a value and do not compile in a function that returns a
    // CheckRun, so failures here are recorded and the function carries on.
    EXPECT_TRUE(child.start(options)) << child.error();
    // No case took more than 7.5 s on 2 cores beside 4 busy loops (20.4 s
    // in the sanitizer build, whose limit is three times as long).
    EXPECT_TRUE(child.waitExit(Watchdog::limitFor(CLI_SLOWEST_SECONDS)))
        << "maze-check still runs after " << Watchdog::limitFor(CLI_SLOWEST_SECONDS)
        << " s, five times the slowest case measured (" << CLI_SLOWEST_SECONDS << " s, on 2 loaded cores)";
    if (WIFEXITED(child.status())) result.status = WEXITSTATUS(child.status());
    readFile(options.stdoutPath, &result.out);
    readFile(options.stderrPath, &result.err);
    return result;
}

std::vector<std::string> splitLines(const std::string& text)
{
    // A final newline adds no empty entry: "a\nb\n" and "a\nb" both give two lines. A carriage
    // return stays at the end of its line.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The reports of one run, split where each begins ("maze file: ...").
std::vector<std::vector<std::string>> splitReports(const std::string& out)
{
    std::vector<std::vector<std::string>> reports;
    for (const std::string& line : splitLines(out)) {
        // With position 0, rfind can match only at the very start of the line, which makes it a
        // starts-with test. Lines ahead of the first heading belong to no report and are dropped,
        // so each report holds at least its heading.
        if (line.rfind("maze file: ", 0) == 0) reports.emplace_back();
        if (!reports.empty()) reports.back().push_back(line);
    }
    return reports;
}

// The report's line that starts with `label`, or "".
std::string lineOf(const std::vector<std::string>& report, const std::string& label)
{
    // The first matching line wins and comes back whole, label included. An empty result therefore
    // means the line is absent, which several checks below rely on.
    for (const std::string& line : report) {
        if (line.rfind(label, 0) == 0) return line;
    }
    return "";
}

// Each case has a scratch folder of its own that holds the mazes, the captured output and the
// pictures. Since runs are given that folder as work directory, the command lines use bare file
// names, and those same names appear in the reports.
class MazeCheckCli : public ::testing::Test {
protected:
    ScratchDir dir;
    // A fatal failure in SetUp keeps the test body from running, so no case starts without a valid
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.valid()); }
    void write(const std::string& name, const std::string& text)
    {
        // A fatal check inside a helper leaves only the helper: the case is marked failed but
        // carries on without the file.
        ASSERT_TRUE(writeFile(dir.path() + "/" + name, text));
    }
};

// The first line gives the rows, then the columns. Here the s stands in row 0, column 3, and the f
// in row 2, column 4, both counted from 0.
const char* const FINISH = "4 6\n***s**\n*    *\n* **f*\n******\n";
const char* const NO_FINISH = "3 5\n*s***\n*   *\n*****\n";
// The counts line promises 4 columns but the first row has 5 characters, one more than fits.
const char* const TOO_WIDE = "2 4\n*** *\n***f\n";

TEST_F(MazeCheckCli, SeveralMazesReportInTurnAndExitWithTheWorst)
{
    write("finish.txt", FINISH);
    write("no-finish.txt", NO_FINISH);
    write("too-wide.txt", TOO_WIDE);
    struct RunCase {
        std::vector<std::string> files;
        int status;
    };
    // The highest status wins wherever its file stands: finish.txt alone gives 0, the maze without
    // an f raises the run to 1, and a row too wide or a missing file raises it to 2. The two
    // orders of finish.txt and no-finish.txt show that the last file does not simply decide.
    const RunCase cases[] = {
        {{"finish.txt", "finish.txt"}, 0},
        {{"finish.txt", "no-finish.txt"}, 1},
        {{"no-finish.txt", "finish.txt"}, 1},
        {{"too-wide.txt", "finish.txt", "no-finish.txt"}, 2},
        {{"finish.txt", "missing.txt", "finish.txt"}, 2},
    };
    for (const RunCase& tc : cases) {
        SCOPED_TRACE(tc.files[0] + " " + tc.files[1]);
        const CheckRun all = runChecker(tc.files, dir.path());
        EXPECT_EQ(all.status, tc.status);
        // Each file's report as it would be alone, in the order given.
        std::string alone;
        // A missing file adds nothing to standard output, so for finish.txt, missing.txt,
        // finish.txt the expected text is the same report twice.
        for (const std::string& file : tc.files) alone += runChecker({file}, dir.path()).out;
        EXPECT_EQ(all.out, alone);
    }
}

TEST_F(MazeCheckCli, ReadsStandardInputOnce)
{
    write("finish.txt", FINISH);
    const CheckRun file = runChecker({"finish.txt"}, dir.path());
    const CheckRun piped = runChecker({"-"}, dir.path(), FINISH);
    EXPECT_EQ(piped.status, 0);
    // Only the heading may differ between the two ways of reading, so the expected text is the
    // file's report from its first newline on, behind a heading that names "-".
    EXPECT_EQ(piped.out, "maze file: -" + file.out.substr(file.out.find('\n')));
    EXPECT_EQ(piped.err, "");
    // With a file beside it, and a loader message naming it as "-".
    const CheckRun both = runChecker({"finish.txt", "-"}, dir.path(), "-3 4\n");
    // The negative row count makes the second maze fail with 2, which outranks the 0 of finish.txt
    // beside it.
    EXPECT_EQ(both.status, 2);
    const std::vector<std::vector<std::string>> reports = splitReports(both.out);
    ASSERT_EQ(reports.size(), 2u) << both.out;
    EXPECT_EQ(reports[1][0], "maze file: -");
    // When the loader's line is missing, lineOf gives an empty string and the search for the
    // quoted name fails as well, so this checks both the line and the name in it.
    EXPECT_NE(lineOf(reports[1], "loader wrote (standard error): ").find("\"-\""), std::string::npos) << both.out;
    EXPECT_EQ(both.out.find("maze-check-"), std::string::npos) << "the temporary file's name shows";
}

TEST_F(MazeCheckCli, AnEndlessStandardInputIsRefusedInOneLine)
{
    // Past 1 GiB the copy stops, and nothing of it is left behind.
    ChildOptions options;
    options.program = "/bin/sh";
    // The limit of 1 GiB is 1073741824 bytes, so this input passes it by about 26 million, yet
    // still ends should the checker read on. A pipeline's status is that of its last command, so
    // the checker's code is what counts, even when head is cut short by a closed pipe.
    options.args = {"-c", "head -c 1100000000 /dev/zero | exec \"$0\" -", MAZE_CHECK_EXECUTABLE};
    options.workDir = dir.path();
    // TMPDIR points into the scratch folder so that a temporary copy made there would turn up in
    // the listing at the end of this case.
    options.setEnv = {{"TMPDIR", dir.path()}};
    options.stdoutPath = dir.path() + "/out.txt";
    options.stderrPath = dir.path() + "/err.txt";
    ChildProcess child;
    ASSERT_TRUE(child.start(options)) << child.error();
    ASSERT_TRUE(child.waitExit(Watchdog::limitFor(CLI_SLOWEST_SECONDS)))
        << "maze-check still runs after " << Watchdog::limitFor(CLI_SLOWEST_SECONDS)
        << " s, five times the slowest case measured (" << CLI_SLOWEST_SECONDS << " s, on 2 loaded cores)";
    EXPECT_TRUE(WIFEXITED(child.status()) && WEXITSTATUS(child.status()) == 2) << describeStatus(child.status());
    std::string err;
    ASSERT_TRUE(readFile(options.stderrPath, &err));
    EXPECT_EQ(err, "maze-check: -: standard input holds more than 1 GiB (an endless stream?): give it as a file\n");
    const std::string listing = dir.path();
    // The folder is closed on every way out of the case, a fatal check included; the deleter is
    // not called when opendir gave null.
    std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(listing.c_str()), closedir);
    ASSERT_TRUE(folder);
    for (dirent* entry = readdir(folder.get()); entry != nullptr; entry = readdir(folder.get()))
        EXPECT_NE(std::string(entry->d_name).rfind("maze-check-", 0), 0u) << entry->d_name << " left behind";
}

TEST_F(MazeCheckCli, AFileThatCannotBeReadIsOneLine)
{
    // On Linux a directory can be opened for reading and refuses only at the read itself, so this
    // case differs from a name that does not exist.
    ASSERT_EQ(mkdir((dir.path() + "/folder.txt").c_str(), 0755), 0);
    write("locked.txt", FINISH);
    // The mode is taken away after the text is written, since mode 0 would keep an ordinary user
    // from opening the file for writing too.
    ASSERT_EQ(chmod((dir.path() + "/locked.txt").c_str(), 0), 0);
    struct OpenCase {
        const char* name;
        const char* why;
    };
    std::vector<OpenCase> cases = {{"missing.txt", "no such file or directory"}, {"folder.txt", "is a directory"}};
    // The superuser reads a file whatever its mode.
    if (geteuid() != 0) cases.push_back({"locked.txt", "permission denied"});
    for (const OpenCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        const CheckRun result = runChecker({tc.name}, dir.path());
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, std::string("maze-check: ") + tc.name + ": " + tc.why + "\n");
    }
}

TEST_F(MazeCheckCli, NamesUnknownCharactersAndWhereAnIndexErrorComesFrom)
{
    // A hash and a capital F set no cell; the rows end in CR LF.
    write("unknown.txt", "3 5\r\n**s**\r\n* #F*\r\n*f  *\r\n");
    const CheckRun unknown = runChecker({"unknown.txt"}, dir.path());
    const std::vector<std::string> report = splitLines(unknown.out);
    const std::vector<std::string> expected = {
        "unknown character '\\r': 3 times, first at line 2, column 6",
        "unknown character '#': 1 time, first at line 3, column 3",
        "unknown character 'F': 1 time, first at line 3, column 4",
    };
    // The three lines on unknown characters come after the report's first three, at indexes 3 to
    // 5. The size check is fatal because the iterators below would otherwise run past the end.
    ASSERT_GE(report.size(), 6u) << unknown.out;
    EXPECT_EQ(std::vector<std::string>(report.begin() + 3, report.begin() + 6), expected) << unknown.out;
    // The counts add up to the grid, 1 + 8 + 3 + 1 + 2 = 15 = 3 by 5. The # and the F each leave
    // their cell unset, while the three carriage returns stand in column 6, outside the grid, and
    // count for no cell.
    EXPECT_EQ(lineOf(report, "cells: "), "cells: 1 start, 8 wall, 3 empty, 1 finish, 2 unset");

    // The é fits in characters; its second byte pushes the f past the row.
    write("accent.txt", "2 4\n***s\n*\xC3\xA9 f\n");
    const CheckRun accent = runChecker({"accent.txt"}, dir.path());
    EXPECT_EQ(accent.status, 2);
    const std::vector<std::string> lines = splitLines(accent.out);
    EXPECT_EQ(lineOf(lines, "index error from: "),
              "index error from: line 3, character 4 ('f', byte 5 of the line): row 1 holds only 4 columns; the "
              "multi-byte character \xC3\xA9 (2 bytes) earlier on the line moved it one column right")
        << accent.out;
    EXPECT_EQ(lineOf(lines, "unknown character 0xC3"),
              "unknown character 0xC3: 1 time, first at line 3, column 2, part of the 2-byte UTF-8 character \xC3\xA9");
    EXPECT_EQ(lineOf(lines, "outcome: "),
              "outcome: ends while loading, before the start pause, with \"Illegal vector index: 4 max index = 3\"");
}

// The JSON report, field by field, against the text report of the same file.
void expectJsonMatchesText(const nlohmann::json& json, const std::vector<std::string>& text, int status)
{
    // These checks come first and are fatal, because the lookups below use operator[] on a const
    // object, which in nlohmann::json must not be given a key that is absent. A new top-level key
    // read below belongs in this list.
    const char* const KEYS[] = {
        "file",    "status", "size",   "cells",          "unknown_characters", "loader",         "entry",
        "outcome", "steps",  "finish", "loop_rule_step", "time_seconds",       "shortest_route", "index_error_source",
        "picture"};
    for (const char* key : KEYS) ASSERT_TRUE(json.contains(key)) << "no \"" << key << "\" in " << json.dump();
    // The caller passes a report from splitReports, whose first line is the heading, so text[0]
    // exists.
    EXPECT_EQ("maze file: " + json["file"].get<std::string>(), text[0]);
    EXPECT_EQ(json["status"], status);
    const std::string size = lineOf(text, "size: ");
    // Size and cells go together: without a size the cells must be null too, and with one the
    // counts are read from cells directly.
    if (json["size"].is_null()) {
        EXPECT_EQ(size, "size: not known: the loader ended the process while reading the rows");
        EXPECT_TRUE(json["cells"].is_null());
    } else {
        const int rows = json["size"]["rows"];
        const int cols = json["size"]["cols"];
        // The singular is tied to exactly 1: the file that starts with "1 4" must give "size: 1
        // row, 4 columns".
        EXPECT_EQ(size, "size: " + std::to_string(rows) + (rows == 1 ? " row, " : " rows, ") + std::to_string(cols) +
                            (cols == 1 ? " column" : " columns"));
        const nlohmann::json& n = json["cells"];
        EXPECT_EQ(lineOf(text, "cells: "), "cells: " + std::to_string(n["start"].get<long long>()) + " start, " +
                                               std::to_string(n["wall"].get<long long>()) + " wall, " +
                                               std::to_string(n["empty"].get<long long>()) + " empty, " +
                                               std::to_string(n["finish"].get<long long>()) + " finish, " +
                                               std::to_string(n["unset"].get<long long>()) + " unset");
    }
    std::vector<std::string> unknownLines;
    for (const std::string& line : text) {
        if (line.rfind("unknown character ", 0) == 0) unknownLines.push_back(line);
    }
    // Fatal, because the loop pairs the two lists by index; it also makes both sides agree on the
    // order of the characters.
    ASSERT_EQ(json["unknown_characters"].size(), unknownLines.size());
    for (size_t k = 0; k < unknownLines.size(); k++) {
        const nlohmann::json& u = json["unknown_characters"][k];
        const long long count = u["count"];
        std::string line = "unknown character " + u["shown"].get<std::string>() + ": " + std::to_string(count) +
                           (count == 1 ? " time" : " times") + ", first at line " +
                           std::to_string(u["line"].get<long long>()) + ", column " +
                           std::to_string(u["column"].get<long long>());
        // Only the beginning is compared, as the text line may go on: for accent.txt it adds which
        // UTF-8 character the byte is part of.
        EXPECT_EQ(unknownLines[k].substr(0, line.size()), line);
    }
    std::vector<std::string> loaderLines;
    for (const char* stream : {"stdout", "stderr"}) {
        // Each JSON element is converted to a new std::string, hence a copy and not a reference.
        // The fourth letter tells the streams apart: o in stdout, e in stderr.
        for (const std::string line : json["loader"][stream])
            loaderLines.push_back(std::string("loader wrote (standard ") + (stream[3] == 'o' ? "output" : "error") +
                                  "): " + line);
    }
    // With both streams empty the text report still has to carry a line that says so, and the
    // search below looks for that one instead.
    if (loaderLines.empty()) loaderLines.push_back("loader: wrote nothing");
    for (const std::string& line : loaderLines)
        EXPECT_NE(std::find(text.begin(), text.end(), line), text.end()) << line;
    if (!json["entry"].is_null()) {
        // The position is compared with the length of "entry cell (row 0, column 3)", 28
        // characters, so the inside or outside remark must follow directly on a cell that is
        // always row 0, column 3. A missing remark gives npos and fails.
        EXPECT_EQ(
            lineOf(text, "entry cell ").find(json["entry"]["inside"] ? ": inside the grid, " : ": outside the grid"),
            std::string("entry cell (row 0, column 3)").size());
    }
    const std::string outcome = lineOf(text, "outcome: ");
    EXPECT_EQ(outcome, "outcome: " + json["outcome"]["text"].get<std::string>());
    const std::string kind = json["outcome"]["kind"];
    const long long steps = json["steps"];
    // The steps the text gives: the walk's, or the one step an entry cell
    // outside the grid ends at.
    if (kind == "finish" || kind == "returns" || kind == "index_error_entry" || kind == "refused") {
        // The number is searched for together with the words on both sides, so 12 steps cannot
        // pass for 112 steps.
        EXPECT_NE(outcome.find(" after " + std::to_string(steps) + (steps == 1 ? " step" : " steps")),
                  std::string::npos)
            << outcome << " against \"steps\": " << steps;
    }
    if (kind == "finish") {
        const std::string at = "at row " + std::to_string(json["finish"]["row"].get<int>()) + ", column " +
                               std::to_string(json["finish"]["col"].get<int>());
        EXPECT_NE(outcome.find("reaches the finish " + at), std::string::npos) << outcome;
    } else {
        EXPECT_TRUE(json["finish"].is_null());
    }
    if (json["shortest_route"].is_null()) {
        EXPECT_EQ(outcome.find("shortest route"), std::string::npos) << outcome;
    } else {
        const long long cells = json["shortest_route"]["cells"];
        EXPECT_NE(outcome.find("; shortest route " + std::to_string(cells) + (cells == 1 ? " cell" : " cells")),
                  std::string::npos)
            << outcome;
    }
    char about[64];
    // The seconds are rounded to one decimal as in the text, so 12.34 looks for "time: about 12.3
    // s"; whatever follows on that line is not compared.
    std::snprintf(about, sizeof about, "time: about %.1f s", json["time_seconds"].get<double>());
    EXPECT_EQ(lineOf(text, "time: ").rfind(about, 0), 0u) << about;
    const std::string loopRule = lineOf(text, "loop rule: ");
    if (json["loop_rule_step"].is_null()) {
        EXPECT_EQ(loopRule.find(" at step "), std::string::npos) << loopRule;
    } else {
        // The colon closes the number, so step 12 does not match a line that says step 120.
        EXPECT_NE(loopRule.find(" at step " + std::to_string(json["loop_rule_step"].get<long long>()) + ":"),
                  std::string::npos)
            << loopRule;
    }
    const std::string source = lineOf(text, "index error from: ");
    if (json["index_error_source"].is_null()) {
        EXPECT_EQ(source, "");
    } else {
        const nlohmann::json& s = json["index_error_source"];
        const std::string place = "index error from: line " + std::to_string(s["line"].get<long long>()) +
                                  ", character " + std::to_string(s["character"].get<long long>()) + " (";
        EXPECT_EQ(source.rfind(place, 0), 0u) << source;
        EXPECT_NE(source.find("byte " + std::to_string(s["byte"].get<long long>()) + " of the line): row " +
                              std::to_string(s["row"].get<int>()) + " holds only " +
                              std::to_string(s["row_columns"].get<int>())),
                  std::string::npos)
            << source;
    }
}

TEST_F(MazeCheckCli, JsonReportHoldsWhatTheTextReportSays)
{
    // Declared first and so destroyed last, the guard spans the whole case: the generated maze and
    // all twelve runs of the checker.
    Watchdog watchdog(0.6, "the JSON test's generated maze and checks");
    // One of each outcome, loader line and extra line of the text report.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"finish.txt", FINISH},
        {"no-finish.txt", NO_FINISH},
        {"room.txt", "4 6 a room\n*** **\n*   f*\n*    *\n******\n"},
        {"braided.txt", generatedText(15, 21, MAZE_ALGORITHM_KRUSKAL, 80, 9)},
        {"unknown.txt", "3 5\r\n**s**\r\n* #F*\r\n*f  *\r\n"},
        {"accent.txt", "2 4\n***s\n*\xC3\xA9 f\n"},
        {"narrow.txt", "2 3\n* *\n* *\n"},
        {"negative.txt", "-1 4\n"},
        {"entry-finish.txt", "1 4\n***f\n"},
    };
    std::vector<std::string> names;
    for (const auto& [name, text] : files) {
        write(name, text);
        names.push_back(name);
    }
    // Both runs get the names in the same order, with the option put in front for one of them.
    // That order is what lets files[k], objects[k] and reports[k] be compared as one maze.
    std::vector<std::string> jsonArgs = names;
    jsonArgs.insert(jsonArgs.begin(), "--json");
    const CheckRun json = runChecker(jsonArgs, dir.path());
    const CheckRun text = runChecker(names, dir.path());
    EXPECT_EQ(json.status, text.status);
    const std::vector<std::string> objects = splitLines(json.out);
    const std::vector<std::vector<std::string>> reports = splitReports(text.out);
    // Splitting by lines works only while each JSON object stays on a single line. Both counts are
    // checked fatally before the loop uses one index for all the lists.
    ASSERT_EQ(objects.size(), files.size()) << "not one object a line:\n" << json.out;
    ASSERT_EQ(reports.size(), files.size());
    for (size_t k = 0; k < files.size(); k++) {
        SCOPED_TRACE(files[k].first);
        // The last argument turns exceptions off: malformed text gives a discarded value, so the
        // check below can show the offending line.
        const nlohmann::json parsed = nlohmann::json::parse(objects[k], nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << objects[k];
        // The shared run only tells the worst status of all the files, so each maze is run once
        // more alone to get the status its own object must hold.
        expectJsonMatchesText(parsed, reports[k], runChecker({names[k]}, dir.path()).status);
    }
    // A file that cannot be read is an object too, beside its line.
    const CheckRun missing = runChecker({"--json", "missing.txt"}, dir.path());
    const nlohmann::json error = nlohmann::json::parse(missing.out, nullptr, false);
    ASSERT_FALSE(error.is_discarded()) << missing.out;
    EXPECT_EQ(error["error"], "no such file or directory");
    EXPECT_EQ(error["status"], 2);
}

TEST_F(MazeCheckCli, PicturesAreNamedOnePerMaze)
{
    write("finish.txt", FINISH);
    write("no-finish.txt", NO_FINISH);
    const CheckRun one = runChecker({"--picture", "walk.png", "finish.txt"}, dir.path());
    EXPECT_EQ(one.status, 0);
    EXPECT_NE(one.out.find("\npicture: walk.png\n"), std::string::npos) << one.out;
    std::string png;
    ASSERT_TRUE(readFile(dir.path() + "/walk.png", &png));
    // The eight bytes every PNG starts with. None of them is zero, so comparing with a C string
    // covers them all.
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");

    const CheckRun several = runChecker({"--json", "--picture", "w-{}.png", "finish.txt", "no-finish.txt"}, dir.path());
    // no-finish.txt brings the run to 1, and its picture is still expected below.
    EXPECT_EQ(several.status, 1);
    const std::vector<std::string> objects = splitLines(several.out);
    ASSERT_EQ(objects.size(), 2u);
    // The {} in the pattern becomes the maze's place on the command line, counted from 1.
    EXPECT_EQ(nlohmann::json::parse(objects[0])["picture"], "w-1.png");
    EXPECT_EQ(nlohmann::json::parse(objects[1])["picture"], "w-2.png");
    for (const char* name : {"w-1.png", "w-2.png"}) EXPECT_TRUE(readFile(dir.path() + "/" + name, &png)) << name;

    // A maze whose walk cannot be drawn: one line, and status 2.
    write("narrow.txt", "2 3\n* *\n* *\n");
    const CheckRun narrow = runChecker({"--picture", "n.png", "narrow.txt"}, dir.path());
    EXPECT_EQ(narrow.status, 2);
    EXPECT_EQ(narrow.err.rfind("maze-check: narrow.txt: no picture", 0), 0u) << narrow.err;
}

// The height in a PNG's header, or -1.
long pngHeight(const std::string& png)
{
    // The height ends at byte 24: 8 bytes of signature, 4 of chunk length, 4 of chunk type, 4 of
    // width, then 4 of height. Shorter data is refused before any index is used.
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return -1;
    long height = 0;
    // PNG stores numbers with the highest byte first: 00 00 01 2C gives 1 * 256 + 44 = 300.
    // Without the cast, a byte such as C8 would count as -56 where char is signed.
    for (int k = 20; k < 24; k++) height = height * 256 + (unsigned char)png[k];
    return height;
}

TEST_F(MazeCheckCli, LegendAddsAStripUnderThePictureAndNeedsOne)
{
    write("finish.txt", FINISH);
    ASSERT_EQ(runChecker({"--picture", "plain.png", "finish.txt"}, dir.path()).status, 0);
    const CheckRun legend = runChecker({"--picture", "legend.png", "--legend", "finish.txt"}, dir.path());
    EXPECT_EQ(legend.status, 0) << legend.err;
    std::string plain;
    std::string withLegend;
    ASSERT_TRUE(readFile(dir.path() + "/plain.png", &plain));
    ASSERT_TRUE(readFile(dir.path() + "/legend.png", &withLegend));
    // A legend file that is no PNG gives -1 and fails here too, since -1 cannot exceed the plain
    // height plus 100.
    EXPECT_GT(pngHeight(withLegend), pngHeight(plain) + 100) << "a strip of thirteen entries";

    const CheckRun alone = runChecker({"--legend", "finish.txt"}, dir.path());
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(alone.err, "maze-check: --legend adds to a picture: give --picture FILE.png too\n");
    // The option is refused before any maze is reported, so standard output stays empty although
    // finish.txt itself is readable.
    EXPECT_EQ(alone.out, "");
}

}  // namespace
