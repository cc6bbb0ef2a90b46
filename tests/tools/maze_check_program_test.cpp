// Tests of the maze-check program, and of its predictions against the real
// maze program run headless on the same files: the trace length, the end of
// the walk, the index error line, and the time.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "generated_text.h"
#include "maze_generator.h"
#include "maze_probe.h"
#include "maze_report.h"
#include "scratch_dir.h"
#include "walk_cases.h"
#include "walk_model.h"
#include "walk_trace.h"
#include "watchdog.h"

namespace {

const char* const TILE_FILES[] = {"Start.bmp", "Finish.bmp", "Wall.bmp", "Empty.bmp", "Navigator.bmp"};

std::string mazeFileText(const std::vector<std::string>& rows)
{
    size_t cols = 0;
    for (const std::string& row : rows) cols = std::max(cols, row.size());
    std::string text = std::to_string(rows.size()) + " " + std::to_string(cols) + "\n";
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// One maze file in its own folder, probed by the checker and run by the
// real program there.
struct RealRun {
    std::string name;
    ScratchDir dir;
    bool hasFile = true;
    MazeProbe probe;
    ChildProcess program;
    std::string out;
    std::string err;

    std::string mazePath() const { return dir.path() + "/maze2.txt"; }

    // Writes the maze (none for a null text), probes it and starts the program.
    void start(const char* text)
    {
        ASSERT_TRUE(dir.valid());
        for (const char* tile : TILE_FILES)
            ASSERT_TRUE(copyFile(std::string(MAZE_RUN_DIR) + "/" + tile, dir.path() + "/" + tile)) << tile;
        hasFile = text != nullptr;
        if (hasFile) {
            ASSERT_TRUE(writeFile(mazePath(), text));
        }
        ASSERT_TRUE(probeMazeFile(mazePath().c_str(), &probe)) << probe.failure;
        ChildOptions options;
        options.program = MAZE_EXECUTABLE;
        options.workDir = dir.path();
        options.setEnv = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
        options.stdoutPath = dir.path() + "/stdout.txt";
        options.stderrPath = dir.path() + "/stderr.txt";
        ASSERT_TRUE(program.start(options)) << program.error();
    }

    void collect()
    {
        readFile(dir.path() + "/stdout.txt", &out);
        readFile(dir.path() + "/stderr.txt", &err);
    }
};

// Waits for every program at once, so that each one's time is taken when it
// ends, not when its turn to be waited for comes.
void waitForAll(std::vector<std::unique_ptr<RealRun>>& runs, double timeoutSeconds)
{
    const double deadline = monotonicSeconds() + timeoutSeconds;
    bool anyRunning = true;
    while (anyRunning && monotonicSeconds() < deadline) {
        anyRunning = false;
        for (const auto& run : runs) anyRunning = run->program.running() || anyRunning;
        if (anyRunning) sleepSeconds(0.005);
    }
    for (auto& run : runs) {
        EXPECT_FALSE(run->program.running()) << run->name << ": still running after " << timeoutSeconds << " s";
        run->collect();
    }
}

// `text` with every `from` replaced by `to`.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The checker's prediction against what the program did.
void expectPredictionHolds(const RealRun& run)
{
    SCOPED_TRACE(run.name);
    const MazeProbe& p = run.probe;
    const std::vector<GridCell> traces = findTraces(run.err);
    const int status = run.program.status();
    ASSERT_TRUE(WIFEXITED(status)) << describeStatus(status);

    EXPECT_EQ(run.out, p.loaderOut);
    const long long predictedSteps = p.walked ? p.steps : p.loaded ? 1 : 0;
    EXPECT_EQ((long long)traces.size(), predictedSteps);
    if (p.walked) {
        // At a finish the walk ends the process, otherwise main returns: 0 both ways.
        EXPECT_EQ(WEXITSTATUS(status), 0);
        ASSERT_FALSE(traces.empty());
        EXPECT_EQ(traces.back(), (GridCell{p.lastRow, p.lastCol}));
        const std::string ending = "pos x:" + std::to_string(p.lastRow) + ", pos y:" + std::to_string(p.lastCol);
        EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), ending.size())), ending)
            << "the program wrote more after its last step";
    } else {
        EXPECT_EQ(WEXITSTATUS(status), 1);
        // The line that ended the process is the last thing it wrote.
        const std::string& line = p.loaded ? p.walkErr : p.loaderErr;
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), line.size())), line);
    }
    if (p.loaded) {
        // What the loader wrote on stderr comes first, then the walk's trace;
        // the program names its file "maze2.txt", the checker as it was given.
        const std::string loaderErr = replaceAll(p.loaderErr, run.mazePath(), "maze2.txt");
        EXPECT_EQ(run.err.compare(0, loaderErr.size(), loaderErr), 0) << run.err;
    }
}

TEST(MazeCheckAgainstTheProgram, PredictsTraceLengthAndOutcome)
{
    Watchdog watchdog(10.0, "the predictions' generated mazes, probes and runs");
    std::vector<std::unique_ptr<RealRun>> runs;
    const auto add = [&runs](const std::string& name, const char* text) {
        runs.push_back(std::make_unique<RealRun>());
        runs.back()->name = name;
        runs.back()->start(text);
    };

    // Generated mazes, perfect and braided, two of them ended by the loop rule.
    const MazeAlgorithm DFS = MAZE_ALGORITHM_DEPTH_FIRST;
    const MazeAlgorithm KRUSKAL = MAZE_ALGORITHM_KRUSKAL;
    add("generated 5x9", generatedText(5, 9, DFS, 0, 1).c_str());
    add("generated 7x11 braid 50", generatedText(7, 11, KRUSKAL, 50, 2).c_str());
    add("generated 9x9 braid 100", generatedText(9, 9, DFS, 100, 3).c_str());
    add("generated 11x15", generatedText(11, 15, KRUSKAL, 0, 4).c_str());
    add("generated 6x8 braid 60", generatedText(6, 8, DFS, 60, 6).c_str());
    // The walk tests' hand-traced mazes.
    for (const WalkCase& tc : HAND_TRACED_WALKS) add(tc.name, mazeFileText(tc.rows).c_str());
    // Every way a run can end early.
    add("three columns", "2 3\n* *\n* *\n");
    add("no rows", "0 5\n");
    add("no maze file", nullptr);
    add("negative size", "-2 7\n");
    add("a wall past the last column", "2 4\n*** *\n***f\n");
    // Small random mazes with loops, start cells and unset cells; those with
    // long walks are left out to keep the run short.
    std::mt19937 random(2024);
    int randomMazes = 0;
    for (int attempt = 0; attempt < 200 && randomMazes < 12; attempt++) {
        const std::string text = mazeFileText(randomMaze(random));
        ScratchDir scratch;
        ASSERT_TRUE(writeFile(scratch.path() + "/m.txt", text));
        MazeProbe probe;
        ASSERT_TRUE(probeMazeFile((scratch.path() + "/m.txt").c_str(), &probe));
        if (probe.walked && probe.steps <= 40) {
            add("random " + std::to_string(attempt) + ":\n" + text, text.c_str());
            randomMazes++;
        }
    }

    waitForAll(runs, 120.0);
    bool sawLoopRule = false;
    for (const auto& run : runs) {
        expectPredictionHolds(*run);
        sawLoopRule = sawLoopRule || run->probe.loopRuleStep >= 0;
    }
    EXPECT_TRUE(sawLoopRule) << "no maze here needed the loop rule";

    // The hand traces agree with the checker too.
    for (size_t k = 0; k < HAND_TRACED_WALKS.size(); k++) {
        const WalkCase& tc = HAND_TRACED_WALKS[k];
        const MazeProbe& p = runs[5 + k]->probe;
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(p.steps, (long long)tc.steps.size());
        EXPECT_EQ(p.walkEnd, tc.reachesFinish ? WALK_FINISH : WALK_EXHAUSTED);
        EXPECT_EQ(mazeCheckStatus(p), tc.reachesFinish ? 0 : 1);
    }
}

// One pause the program asked for in a run without them: its length, and
// how many of its trace lines it had written before it.
struct Pause {
    unsigned ms = 0;
    size_t tracesBefore = 0;
};

// The pauses the preload recorded in `logPath` (see no_delay_preload.cpp),
// each placed among the trace lines of the run's stderr `err`. False when
// a line of the log cannot be read.
bool readPauses(const std::string& logPath, const std::string& err, std::vector<Pause>* pauses)
{
    std::string log;
    if (access(logPath.c_str(), F_OK) != 0) return true;  // no pause, no file
    if (!readFile(logPath, &log)) return false;
    size_t at = 0;
    while (at < log.size()) {
        const size_t end = log.find('\n', at);
        if (end == std::string::npos) return false;
        unsigned ms = 0;
        long long before = -1;
        if (std::sscanf(log.substr(at, end - at).c_str(), "%u %lld", &ms, &before) != 2 || before < 0 ||
            (size_t)before > err.size()) {
            return false;
        }
        pauses->push_back({ms, findTraces(err.substr(0, (size_t)before)).size()});
        at = end + 1;
    }
    return true;
}

// The time line's account of a run: "time: about 11.6 s (2 s pause, 57 steps
// of 150 ms, 0.1 s start-up, loading and drawing)", or "(no pause, no step)".
struct TimeLine {
    double total = 0.0;
    bool pauses = false;
    double startPause = 0.0;
    long long steps = 0;
    unsigned stepMs = 0;
    double work = 0.0;
};

bool parseTimeLine(const std::string& report, TimeLine* line)
{
    const size_t at = report.find("\ntime: about ");
    if (at == std::string::npos) return false;
    const std::string text = report.substr(at + 1, report.find('\n', at + 1) - at - 1);
    const size_t open = text.find('(');
    if (open == std::string::npos) return false;
    if (std::sscanf(text.c_str(), "time: about %lf s", &line->total) != 1) return false;
    const std::string account = text.substr(open);
    if (account == "(no pause, no step)") {
        line->work = line->total;  // all of it start-up
        return true;
    }
    line->pauses = true;
    char word[16] = {0};
    return std::sscanf(account.c_str(), "(%lf s pause, %lld %15[a-z] of %u ms, %lf s start-up, loading and drawing)",
                       &line->startPause, &line->steps, word, &line->stepMs, &line->work) == 5;
}

// Runs the maze program in `dir` with SDL_Delay preloaded away and waits
// for it; *cpu is its processor time (user and system). With `pauseLog`,
// the pauses it skipped are recorded there. False when it cannot be
// started or is still running after Watchdog::limitFor(slowestSeconds),
// five times the slowest run of its case measured (then killed).
bool runWithoutPauses(const std::string& dir, const std::string& errPath, double slowestSeconds, int* status,
                      double* cpu, const std::string& pauseLog = std::string())
{
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int nothing = open("/dev/null", O_RDWR);
        if (err < 0 || nothing < 0 || chdir(dir.c_str()) != 0) _exit(126);
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("LD_PRELOAD", MAZE_NO_DELAY, 1);
        if (!pauseLog.empty()) setenv("MAZE_PAUSE_LOG", pauseLog.c_str(), 1);
        execl(MAZE_EXECUTABLE, MAZE_EXECUTABLE, (char*)nullptr);
        _exit(127);
    }
    const unsigned seconds = Watchdog::limitFor(slowestSeconds);
    const double deadline = monotonicSeconds() + seconds;
    struct rusage usage = {};
    pid_t done = 0;
    while ((done = wait4(child, status, WNOHANG, &usage)) == 0 && monotonicSeconds() < deadline) sleepSeconds(0.005);
    if (done == 0) {
        kill(child, SIGKILL);
        wait4(child, status, 0, &usage);
        ADD_FAILURE() << "the program still runs after " << seconds << " s, five times the slowest run of its case "
                      << "measured (" << slowestSeconds << " s, on 2 loaded cores)";
        return false;
    }
    *cpu = (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec / 1e6 + (double)usage.ru_stime.tv_sec +
           (double)usage.ru_stime.tv_usec / 1e6;
    return done == child;
}

TEST(MazeCheckAgainstTheProgram, EstimatesTheRunningTime)
{
    // The pauses are most of a run's time, and the estimate's account of
    // them is checked against the program's own: each run has its pauses
    // taken out (SDL_Delay preloaded away) and recorded, with where each
    // fell among the trace lines. The report must give exactly those: one
    // start pause before the walk's first picture, then one pause of the
    // step's length before each step's trace line; and the estimate, less
    // the pauses the program took, must be what the report gives for
    // start-up, loading and drawing. That part is compared with a real run
    // where it is large enough to tell (EstimatesALargeMazeWithoutItsPauses).
    // The whole case took 0.50 s to 0.53 s on 2 cores beside 4 busy loops.
    const double slowest = 0.53;
    Watchdog watchdog(slowest, "the estimate's mazes, probes and runs without pauses");
    struct Case {
        const char* name;
        std::string text;
        bool hasFile;
    };
    const std::vector<Case> cases = {
        {"generated 11x15, to its finish", generatedText(11, 15, MAZE_ALGORITHM_KRUSKAL, 0, 4), true},
        {"generated 9x9 braid 100, ended by the loop rule", generatedText(9, 9, MAZE_ALGORITHM_DEPTH_FIRST, 100, 3),
         true},
        {"a corridor without a finish", "4 5\n*** *\n*** *\n*** *\n*****\n", true},
        {"the entry cell outside the grid", "2 3\n* *\n* *\n", true},
        {"no rows", "0 5\n", true},
        {"a wall past the last column, which ends the load", "2 4\n*** *\n***f\n", true},
        {"no maze file", "", false},
    };
    bool sawLoopRule = false;
    bool sawNoPause = false;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ScratchDir dir;
        ASSERT_TRUE(dir.valid());
        for (const char* tile : TILE_FILES)
            ASSERT_TRUE(copyFile(std::string(MAZE_RUN_DIR) + "/" + tile, dir.path() + "/" + tile)) << tile;
        const std::string mazePath = dir.path() + "/maze2.txt";
        if (tc.hasFile) {
            ASSERT_TRUE(writeFile(mazePath, tc.text));
        }
        MazeProbe probe;
        ASSERT_TRUE(probeMazeFile(mazePath.c_str(), &probe)) << probe.failure;
        sawNoPause = sawNoPause || !probe.loaded;
        sawLoopRule = sawLoopRule || probe.loopRuleStep >= 0;
        const std::string report = formatMazeReport(mazePath.c_str(), probe);
        TimeLine line;
        ASSERT_TRUE(parseTimeLine(report, &line)) << report;

        const std::string logPath = dir.path() + "/pauses.txt";
        const std::string errPath = dir.path() + "/stderr.txt";
        double cpu = 0.0;
        int status = 0;
        ASSERT_TRUE(runWithoutPauses(dir.path(), errPath, slowest, &status, &cpu, logPath));
        ASSERT_TRUE(WIFEXITED(status)) << describeStatus(status);
        std::string err;
        ASSERT_TRUE(readFile(errPath, &err));
        const size_t traces = findTraces(err).size();
        std::vector<Pause> pauses;
        ASSERT_TRUE(readPauses(logPath, err, &pauses)) << "the pause log cannot be read";

        double pausedSeconds = 0.0;
        for (const Pause& pause : pauses) pausedSeconds += pause.ms / 1000.0;
        if (!line.pauses) {
            EXPECT_TRUE(pauses.empty()) << "the report says no pause, the program took " << pauses.size();
            EXPECT_EQ(traces, 0u);
        } else {
            ASSERT_EQ((long long)pauses.size(), 1 + line.steps)
                << "the report says a start pause and " << line.steps << " steps; " << traces << " traced";
            EXPECT_EQ((long long)traces, line.steps);
            EXPECT_EQ(pauses[0].ms, (unsigned)std::lround(line.startPause * 1000.0)) << "the start pause";
            EXPECT_EQ(pauses[0].tracesBefore, 0u) << "the start pause comes before the walk";
            for (size_t k = 1; k < pauses.size(); k++) {
                SCOPED_TRACE("step " + std::to_string(k));
                EXPECT_EQ(pauses[k].ms, line.stepMs);
                EXPECT_EQ(pauses[k].tracesBefore, k - 1) << "a step's pause comes after its picture, before its trace";
            }
        }
        // The estimate is the pauses the program took and the work the
        // report names, shown to a tenth of a second; and that work is what
        // the run without its pauses computed, within 0.1 s, less than one
        // step's pause, so that a pause counted in or left out shows. (Here
        // the estimate's work is 0.030 s to 0.049 s and the runs' processor
        // time 0.013 s to 0.023 s, idle or on 2 cores beside 4 busy loops:
        // the slack is three times the widest gap, 0.033 s.)
        const double estimate = estimateRunSeconds(probe);
        const double work = estimate - pausedSeconds;
        EXPECT_NEAR(work, line.work, 0.05 + 1e-9)
            << "estimate " << estimate << " s, the program's pauses " << pausedSeconds << " s";
        EXPECT_NEAR(work, cpu, 0.1) << "the estimate's start-up, loading and drawing, against the processor time "
                                       "of the run without its pauses";
    }
    EXPECT_TRUE(sawLoopRule) << "no maze here needed the loop rule";
    EXPECT_TRUE(sawNoPause) << "no run here ended before its pauses";
}

// A size by size maze of walls with no start cell, so that every picture's
// look for the last cell of each kind passes over the whole grid, and a
// corridor down from the entry whose walk takes `steps` steps to a finish.
std::string corridorMaze(int size, int steps)
{
    const std::string wall(size, '*');
    std::string open = wall;
    open[3] = ' ';
    std::string finish = wall;
    finish[3] = 'f';
    std::string text = std::to_string(size) + " " + std::to_string(size) + "\n";
    text.reserve((size_t)size * (size_t)(size + 1) + 32);
    for (int r = 0; r < size; r++) {
        text += r < steps - 1 ? open : r == steps - 1 ? finish : wall;
        text += '\n';
    }
    return text;
}

TEST(MazeCheckAgainstTheProgram, EstimatesALargeMazeWithoutItsPauses)
{
    // The pauses are skipped in the real run (SDL_Delay preloaded away), so
    // what is compared is the estimate's own cost of loading and drawing:
    // 150 pictures of a 4001 by 4001 grid, each passing over all its cells.
    Watchdog watchdog(26.6, "the large maze's probe and runs");
    const int steps = 150;
    ScratchDir dir;
    ASSERT_TRUE(dir.valid());
    for (const char* tile : TILE_FILES)
        ASSERT_TRUE(copyFile(std::string(MAZE_RUN_DIR) + "/" + tile, dir.path() + "/" + tile)) << tile;
    const std::string mazePath = dir.path() + "/maze2.txt";
    ASSERT_TRUE(writeFile(mazePath, corridorMaze(4001, steps)));
    MazeProbe probe;
    ASSERT_TRUE(probeMazeFile(mazePath.c_str(), &probe)) << probe.failure;
    ASSERT_TRUE(probe.walked);
    ASSERT_EQ(probe.steps, steps);
    ASSERT_EQ(probe.lastRowOf[CELL_START], -1) << "the pass must cover the whole grid";
    const double estimate = estimateRunSeconds(probe);
    const double pauses = 2.0 + steps * (MAZE_STEP_DELAY / 1000.0);
    // What the estimate adds to the pauses: start-up, loading and drawing.
    const double work = estimate - pauses;

    // The real run's work is the processor time of a run without its
    // pauses: with them gone it computes all along, and a machine busy with
    // other work stretches its wall clock far more than its processor time.
    // Processor time moves too, with the machine and with what shares its
    // memory: 1.16 s to 1.50 s on one machine within minutes, 1.75 s to
    // 1.95 s on another idle and 1.92 s to 2.10 s on it pinned to 2 cores
    // beside 4 busy loops, against an estimate of about 1.27 s. So the two
    // must agree within a factor of three, more than 1.8 times the widest
    // of those, which still tells a drawing cost that is missing (the pass
    // over the grid is most of it: without it the estimate's work is 0.25 s
    // against 1.43 s to 1.59 s measured) or counted once a run instead of
    // once a picture. A run outside it is tried
    // again, up to three times, so that one stretched by a burst of other
    // work does not decide.
    const double factor = 3.0;
    const int attempts = 3;
    std::vector<double> runs;
    bool agrees = false;
    for (int attempt = 0; attempt < attempts && !agrees; attempt++) {
        const std::string errPath = dir.path() + "/stderr.txt";
        double cpu = 0.0;
        int status = 0;
        ASSERT_TRUE(runWithoutPauses(dir.path(), errPath, 26.6, &status, &cpu));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
        std::string err;
        ASSERT_TRUE(readFile(errPath, &err));
        ASSERT_EQ((long long)findTraces(err).size(), steps);
        runs.push_back(cpu);
        agrees = cpu <= factor * work && work <= factor * cpu;
    }
    std::string seen;
    for (double run : runs) seen += " " + std::to_string(run);
    EXPECT_TRUE(agrees) << "the estimate gives " << work << " s of work besides " << pauses
                        << " s of pauses; processor time of each run without pauses (s):" << seen;
}

//------------------------------------------------------------------------------------------------------
// The program
//------------------------------------------------------------------------------------------------------

struct CheckRun {
    int status = -1;
    std::string out;
    std::string err;
};

CheckRun runChecker(const std::vector<std::string>& args, const std::string& workDir)
{
    ChildOptions options;
    options.program = MAZE_CHECK_EXECUTABLE;
    options.args = args;
    options.workDir = workDir;
    options.stdoutPath = workDir + "/check-out.txt";
    options.stderrPath = workDir + "/check-err.txt";
    CheckRun result;
    ChildProcess child;
    EXPECT_TRUE(child.start(options)) << child.error();
    EXPECT_TRUE(child.waitExit(60.0));
    if (WIFEXITED(child.status())) result.status = WEXITSTATUS(child.status());
    readFile(options.stdoutPath, &result.out);
    readFile(options.stderrPath, &result.err);
    return result;
}

TEST(MazeCheckProgram, PrintsTheReportAndExitsWithTheVerdict)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.valid());
    struct FileCase {
        const char* name;
        const char* text;  // nullptr: the file does not exist
        int status;
    };
    const FileCase cases[] = {
        {"finish.txt", "4 6\n***s**\n*    *\n* **f*\n******\n", 0},
        {"no-finish.txt", "3 5\n*s***\n*   *\n*****\n", 1},
        {"narrow.txt", "2 3\n* *\n* *\n", 1},
        {"too-wide.txt", "2 4\n*** *\n***f\n", 2},
        {"negative.txt", "-1 4\n", 2},
    };
    for (const FileCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        if (tc.text != nullptr) {
            ASSERT_TRUE(writeFile(dir.path() + "/" + tc.name, tc.text));
        }
        const CheckRun result = runChecker({tc.name}, dir.path());
        // The same report as the library gives, for the same relative name.
        MazeProbe probe;
        ASSERT_TRUE(probeMazeFile((dir.path() + "/" + tc.name).c_str(), &probe));
        const std::string report = formatMazeReport(tc.name, probe);
        EXPECT_EQ(result.out, replaceAll(report, dir.path() + "/" + tc.name, tc.name));
        EXPECT_EQ(result.status, tc.status);
        EXPECT_EQ(result.err, "");
    }
}

TEST(MazeCheckProgram, ReportsEveryFact)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.valid());
    ASSERT_TRUE(writeFile(dir.path() + "/maze2.txt", "4 6 a room\n*** **\n*   f*\n*    *\n******\n"));
    const CheckRun result = runChecker({"maze2.txt"}, dir.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "maze file: maze2.txt\n"
                          "size: 4 rows, 6 columns\n"
                          "cells: 0 start, 15 wall, 8 empty, 1 finish, 0 unset\n"
                          "unknown characters: none\n"
                          "loader: wrote nothing\n"
                          "entry cell (row 0, column 3): inside the grid, an empty cell\n"
                          "outcome: reaches the finish at row 1, column 4 after 10 steps; shortest route 3 cells\n"
                          "time: about 3.5 s (2 s pause, 10 steps of 150 ms, 0.0 s start-up, loading and drawing)\n"
                          "loop rule: ended a walk that would otherwise never end, at step 9: that step would have "
                          "entered a cell by the same step as before on the same path, so it was refused, and from "
                          "then on so was every cell entered before\n");
}

TEST(MazeCheckProgram, UsageErrorsAreOneLineAndStatusTwo)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.valid());
    ASSERT_TRUE(writeFile(dir.path() + "/a.txt", "1 4\n   f\n"));
    const std::vector<std::vector<std::string>> usages = {
        {}, {"--rows"}, {""}, {"--json"}, {"a.txt", "--picture"}, {"-", "-"}, {"--picture", "p.png", "a.txt", "a.txt"}};
    for (const std::vector<std::string>& args : usages) {
        SCOPED_TRACE(args.size());
        const CheckRun result = runChecker(args, dir.path());
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("maze-check: ", 0), 0u) << result.err;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "not one line: " << result.err;
    }
    const CheckRun help = runChecker({"--help"}, dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: maze-check [--json] [--picture FILE.png [--legend]] MAZE...\n", 0), 0u)
        << help.out;
}

}  // namespace
