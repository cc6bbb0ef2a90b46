// The maze program's web page in a real browser: the page from the web build,
// served from 127.0.0.1 by web/server/serve.js, opened in headless Chromium with a
// virtual-time budget (which fast-forwards the walk's pauses) long enough for
// the whole walk. Chromium writes the page's DOM when the budget is spent.
// Each case runs the desktop program on the same maze beside it (without its
// pauses, which change nothing it writes): the page's #trace must hold that
// program's standard error stream byte for byte and its #status the same
// exit status. For the shipped maze a screenshot of the
// page must show every visible cell's tile.

#include "child_process.h"
#include "maze_generator.h"
#include "maze_text.h"
#include "rgb_image.h"
#include "scratch_dir.h"
#include "size_cases.h"
#include "walk_trace.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>

namespace {

// The real ImageMagick: a convert found earlier on PATH may be something else.
const char* const CONVERT = "/usr/bin/convert";
const char* const TILE_FILES[] = {"Start.bmp", "Finish.bmp", "Wall.bmp", "Empty.bmp", "Navigator.bmp"};
// The shipped maze's walk takes 2 s and 201 steps of 150 ms: about 32 s of virtual time.
const int VIRTUAL_TIME_BUDGET_MS = 120000;
const double BROWSER_TIMEOUT_S = 150.0;
const double PROGRAM_TIMEOUT_S = 150.0;
const int BROWSER_WIDTH = 1280;
const int BROWSER_HEIGHT = 720;
const int TILE = 20;
const int CELLS = 600 / TILE;

// Replaces window.prompt before the page's own scripts run and marks the
// document when anything calls it: the page must never ask for input.
const char* const PROMPT_PROBE =
    "<script>window.prompt = function () {"
    " document.documentElement.setAttribute('data-prompted', 'yes'); return null; };</script>\n";

// Copies every file of the built page (its modules, the program and its data) into the folder `site`.
// Returns the name of the file that could not be copied, or "" when all were.
std::string copyPageFiles(const std::string& site)
{
    DIR* folder = opendir(MAZE_WEB_DIR);
    if (folder == nullptr) return MAZE_WEB_DIR;
    std::string failed;
    int copied = 0;
    while (const dirent* entry = readdir(folder)) {
        const std::string from = std::string(MAZE_WEB_DIR) + "/" + entry->d_name;
        struct stat info {};
        if (stat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (!copyFile(from, site + "/" + entry->d_name)) {
            failed = entry->d_name;
            break;
        }
        ++copied;
    }
    closedir(folder);
    return copied == 0 && failed.empty() ? std::string(MAZE_WEB_DIR) + " (empty)" : failed;
}

//------------------------------------------------------------------------------------------------------
// Reading the serialised page
//------------------------------------------------------------------------------------------------------

// Text with the character references that Chromium writes in text content turned back into characters.
std::string decodeEntities(const std::string& html)
{
    const std::map<std::string, std::string> entities = {{"&amp;", "&"},   {"&lt;", "<"},  {"&gt;", ">"},
                                                         {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", "\xC2\xA0"}};
    std::string text;
    size_t i = 0;
    while (i < html.size()) {
        bool replaced = false;
        if (html[i] == '&') {
            for (const auto& entity : entities) {
                if (html.compare(i, entity.first.size(), entity.first) == 0) {
                    text += entity.second;
                    i += entity.first.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) text += html[i++];
    }
    return text;
}

// The text content of the element with the given id, which holds text, or text in spans (a stream
// view's blocks). False when there is none.
bool elementText(const std::string& dom, const std::string& id, std::string* text)
{
    const size_t attribute = dom.find(" id=\"" + id + "\"");
    const size_t open = attribute == std::string::npos ? std::string::npos : dom.find('>', attribute);
    if (open == std::string::npos) return false;
    // The element's own text and its spans' (a stream view's blocks), up to its closing tag.
    std::string inner;
    size_t at = open + 1;
    int depth = 0;
    for (;;) {
        const size_t tag = dom.find('<', at);
        if (tag == std::string::npos) return false;
        inner += dom.substr(at, tag - at);
        if (dom.compare(tag, 6, "<span ") == 0) {
            depth++;
        } else if (dom.compare(tag, 7, "</span>") == 0 && depth > 0) {
            depth--;
        } else {
            break;
        }
        const size_t end = dom.find('>', tag);
        if (end == std::string::npos) return false;
        at = end + 1;
    }
    *text = decodeEntities(inner);
    return true;
}

//------------------------------------------------------------------------------------------------------
// The server and the browser
//------------------------------------------------------------------------------------------------------

// web/server/serve.js on a free port of 127.0.0.1, stopped with the object.
class PageServer {
public:
    // Starts the server on the folder and waits for its "serving ... at URL" line. False, with why(), if it
    // does not come.
    bool start(const std::string& root, const std::string& logFolder)
    {
        ChildOptions o;
        o.program = MAZE_NODE;
        o.args = {std::string(MAZE_SOURCE_DIR) + "/web/server/serve.js", root, "0"};
        o.stdoutPath = logFolder + "/server.out";
        o.stderrPath = logFolder + "/server.err";
        o.stopSignal = SIGTERM;
        bool started = server.start(o);
        std::string said;
        // Five times the slowest case measured on 2 cores beside 4 busy loops (12.7 s).
        const double deadline = monotonicSeconds() + 65.0;
        while (started && server.running() && said.find('\n') == std::string::npos && monotonicSeconds() < deadline) {
            sleepSeconds(0.02);
            readFile(o.stdoutPath, &said);
        }
        const size_t at = said.find(" at http://127.0.0.1:");
        if (at != std::string::npos && said.find('\n') != std::string::npos && server.running()) {
            address = said.substr(at + 4, said.find('\n') - at - 4);
        } else {
            std::string error;
            readFile(o.stderrPath, &error);
            failure = "the server did not start: " + (started ? error : server.error());
        }
        return !address.empty();
    }

    // The page's address, "http://127.0.0.1:PORT/".
    const std::string& url() const { return address; }
    const std::string& why() const { return failure; }

private:
    ChildProcess server;
    std::string address;
    std::string failure;
};

struct PageView {
    std::string dom;
    std::string why;  // empty when Chromium ran to its end
};

// Opens the URL in headless Chromium with a fresh profile in the folder, waits out the virtual-time
// budget and gives the page's DOM; also writes a screenshot when a path is given.
PageView openInBrowser(const std::string& url, const std::string& folder, const std::string& screenshot)
{
    ChildOptions o;
    o.program = MAZE_CHROMIUM;
    o.args = {"--headless",
              "--disable-gpu",
              "--disable-quic",
              "--no-first-run",
              "--disable-background-networking",
              "--disable-component-update",
              "--disable-sync",
              "--disable-dev-shm-usage",
              "--user-data-dir=" + folder + "/profile",
              "--force-device-scale-factor=1",
              "--force-color-profile=srgb",
              "--hide-scrollbars",
              "--window-size=" + std::to_string(BROWSER_WIDTH) + "," + std::to_string(BROWSER_HEIGHT),
              "--virtual-time-budget=" + std::to_string(VIRTUAL_TIME_BUDGET_MS)};
    // Chromium refuses to run as root inside its sandbox.
    if (geteuid() == 0) o.args.push_back("--no-sandbox");
    if (!screenshot.empty()) o.args.push_back("--screenshot=" + screenshot);
    o.args.push_back("--dump-dom");
    o.args.push_back(url);
    o.stdoutPath = folder + "/dom.html";
    o.stderrPath = folder + "/chromium.log";
    o.stopSignal = SIGTERM;

    PageView view;
    ChildProcess browser;
    if (!browser.start(o)) {
        view.why = browser.error();
    } else if (!browser.waitExit(BROWSER_TIMEOUT_S)) {
        browser.stop(5.0);
        view.why = "Chromium still ran after " + std::to_string(BROWSER_TIMEOUT_S) + " s";
    } else if (!WIFEXITED(browser.status()) || WEXITSTATUS(browser.status()) != 0) {
        std::string log;
        readFile(o.stderrPath, &log);
        view.why = "Chromium failed: " + describeStatus(browser.status()) + "\n" + log;
    }
    readFile(o.stdoutPath, &view.dom);
    return view;
}

//------------------------------------------------------------------------------------------------------
// The cases
//------------------------------------------------------------------------------------------------------

struct PageCase {
    const char* name;
    const char* maze;               // nullptr: the maze shipped with the page, or the generated one
    const char* query = nullptr;    // the generator's options in the address, for a generated maze
    bool clickNewMaze = false;      // the page's "New maze" button is clicked once, with 5 as the random seed
    const char* refusal = nullptr;  // the page's message when the generator refuses the address's options
};

// The generated maze of the cases below, as maze-gen makes it.
const char* const GENERATED_QUERY = "?seed=5&rows=7&cols=11&algorithm=kruskal&braid=50";
std::string generatedMaze()
{
    MazeGenOptions options;
    options.seed = 5;
    options.rows = 7;
    options.cols = 11;
    options.algorithm = MAZE_ALGORITHM_KRUSKAL;
    options.braidPercent = 50;
    std::string text;
    generateMaze(options, &text);
    return text;
}

// Put after the page's script, and a module script too, so that it runs after the page's: with no
// seed in the address yet, a random number source that gives 5, and a click on "New maze".
const char* const NEW_MAZE_CLICK = "<script type=\"module\">if (!location.search.includes('seed=')) {"
                                   " crypto.getRandomValues = function (values) { values[0] = 5; return values; };"
                                   " document.getElementById('new-maze').click(); }</script>\n";

const PageCase PAGE_CASES[] = {
    {"ShippedMaze", nullptr},
    // Down from the entry, a dead end to the left first, then right and down onto the finish.
    {"WalkToFinish", "4 6\n***s**\n*    *\n* **f*\n******\n"},
    // Every path tried, no finish: main returns.
    {"WalkWithoutFinish", "3 5\n*s***\n*   *\n*****\n"},
    // The entry row does not exist: the matrix's index error, which waits for a key on a desktop.
    {"NoRows", "0 5\n"},
    // A wall character one column past the end of the second row: the row's index error while loading.
    {"MappedCharacterPastLastColumn", "2 5\n***s*\n*** **\n"},
    // Made in the page by the generator from the seed in the address.
    {"GeneratedFromSeed", nullptr, GENERATED_QUERY},
    // The button puts a new seed into the address, keeping the size and the rest.
    {"NewMazeButton", nullptr, "?rows=7&cols=11&algorithm=kruskal&braid=50", true},
};

void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

class WebPageTest : public ::testing::TestWithParam<PageCase> {
protected:
    ScratchDir dir;
    std::string site;
    std::string mazeText;

    void SetUp() override
    {
        ASSERT_TRUE(dir.valid());
        site = dir.path() + "/site";
        ASSERT_EQ(mkdir(site.c_str(), 0700), 0);
        ASSERT_EQ(mkdir((site + "/mazes").c_str(), 0700), 0);
        ASSERT_EQ(copyPageFiles(site), "") << "cannot copy the built page's file";

        std::string page;
        ASSERT_TRUE(readFile(site + "/index.html", &page));
        const std::string pageScript = "<script type=\"module\" src=\"start.js\"></script>\n";
        const size_t scripts = page.find(pageScript);
        ASSERT_NE(scripts, std::string::npos) << "the page does not load start.js";
        page.insert(scripts, PROMPT_PROBE);
        const PageCase& c = GetParam();
        if (c.clickNewMaze) {
            const size_t after = page.find(pageScript);
            ASSERT_NE(after, std::string::npos);
            page.insert(after + pageScript.size(), NEW_MAZE_CLICK);
        }
        ASSERT_TRUE(writeFile(site + "/index.html", page));

        if (c.query != nullptr) {
            mazeText = generatedMaze();
        } else if (c.maze != nullptr) {
            mazeText = c.maze;
            ASSERT_TRUE(writeFile(site + "/mazes/" + c.name + ".txt", mazeText));
        } else {
            ASSERT_TRUE(readFile(std::string(MAZE_SOURCE_DIR) + "/assets/maze2.txt", &mazeText));
        }
    }

    // Starts the desktop program on the case's maze in a folder of its own.
    void startProgram(ChildProcess* program, ChildOptions* o)
    {
        const std::string folder = dir.path() + "/desktop";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        for (const char* tile : TILE_FILES)
            ASSERT_TRUE(copyFile(std::string(MAZE_RUN_DIR) + "/" + tile, folder + "/" + tile)) << tile;
        ASSERT_TRUE(writeFile(folder + "/maze2.txt", mazeText));
        o->program = MAZE_EXECUTABLE;
        o->workDir = folder;
        o->setEnv = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"LD_PRELOAD", MAZE_NO_DELAY}};
        o->stdoutPath = folder + "/stdout.txt";
        o->stderrPath = folder + "/stderr.txt";
        ASSERT_TRUE(program->start(*o)) << program->error();
    }

    // Compares a screenshot of the page with the tiles, cell by cell, after the walk whose last step is
    // `last`: every visible cell shows its tile, and the navigator's cell one of frames 0 to 2.
    void checkScreenshot(const std::string& png, const GridCell& last)
    {
        const std::string ppm = dir.path() + "/shot.ppm";
        ChildOptions convert;
        convert.program = CONVERT;
        convert.args = {"png:" + png, "ppm:" + ppm};
        convert.stderrPath = dir.path() + "/convert.log";
        ChildProcess tool;
        ASSERT_TRUE(tool.start(convert)) << tool.error();
        ASSERT_TRUE(tool.waitExit(65.0));
        ASSERT_TRUE(WIFEXITED(tool.status()) && WEXITSTATUS(tool.status()) == 0) << describeStatus(tool.status());
        RgbImage shot;
        ASSERT_TRUE(loadPpm(ppm, &shot));
        ASSERT_EQ(shot.width, BROWSER_WIDTH);
        ASSERT_EQ(shot.height, BROWSER_HEIGHT);

        MazeText maze;
        ASSERT_TRUE(parseMazeText(mazeText, &maze));
        ASSERT_GE(maze.rows, CELLS);
        ASSERT_GE(maze.cols, CELLS);
        const std::map<char, const char*> tileFiles = {
            {'s', "Start.bmp"}, {'f', "Finish.bmp"}, {'*', "Wall.bmp"}, {' ', "Empty.bmp"}};
        std::map<char, RgbImage> tiles;
        for (const auto& entry : tileFiles) {
            std::string error;
            ASSERT_TRUE(loadBmp(std::string(MAZE_RUN_DIR) + "/" + entry.second, &tiles[entry.first], &error)) << error;
        }
        RgbImage navigator;
        std::string error;
        ASSERT_TRUE(loadBmp(std::string(MAZE_RUN_DIR) + "/Navigator.bmp", &navigator, &error)) << error;

        // The canvas is where the top-left cell's tile first shows, scanning the page row by row from
        // the top: above and left of the canvas lies the plain page.
        const auto first = tiles.find(maze.at(0, 0));
        ASSERT_NE(first, tiles.end());
        int left = -1;
        int top = -1;
        for (int y = 0; top < 0 && y + CELLS * TILE <= shot.height; ++y) {
            for (int x = 0; left < 0 && x + CELLS * TILE <= shot.width; ++x) {
                if (sameBlock(shot, x, y, first->second, 0, 0, TILE, TILE)) {
                    left = x;
                    top = y;
                }
            }
        }
        ASSERT_GE(top, 0) << "the top-left cell's tile is nowhere on the page";

        std::vector<GridCell> navigatorCells;
        std::string wrongCells;
        for (int r = 0; r < CELLS; ++r) {
            for (int c = 0; c < CELLS; ++c) {
                const int x = left + c * TILE;
                const int y = top + r * TILE;
                const auto tile = tiles.find(maze.at(r, c));
                ASSERT_NE(tile, tiles.end()) << "unmapped cell " << describeCell(GridCell{r, c});
                bool isNavigator = false;
                for (int frame = 0; frame < 3; ++frame)
                    isNavigator = isNavigator || sameBlock(shot, x, y, navigator, frame * TILE, 0, TILE, TILE);
                if (isNavigator)
                    navigatorCells.push_back(GridCell{r, c});
                else if (!sameBlock(shot, x, y, tile->second, 0, 0, TILE, TILE))
                    wrongCells += " " + describeCell(GridCell{r, c});
            }
        }
        EXPECT_EQ(wrongCells, "") << "cells showing neither their tile nor a navigator frame";
        ASSERT_EQ(navigatorCells.size(), 1u);
        EXPECT_EQ(navigatorCells.front(), last) << "the navigator stands on " << describeCell(navigatorCells.front())
                                                << ", the walk ended on " << describeCell(last);
    }
};

TEST_P(WebPageTest, ShowsTheDesktopProgramsTraceAndExitStatus)
{
    const PageCase& c = GetParam();
    // The desktop program walks beside the browser.
    ChildProcess program;
    ChildOptions programOptions;
    startProgram(&program, &programOptions);
    if (HasFatalFailure()) return;

    PageServer server;
    ASSERT_TRUE(server.start(site, dir.path())) << server.why();
    const std::string url = server.url() + (c.maze != nullptr    ? std::string("?maze=mazes/") + c.name + ".txt"
                                            : c.query != nullptr ? c.query
                                                                 : "");
    const bool shipped = c.maze == nullptr && c.query == nullptr;
    const std::string screenshot = shipped ? dir.path() + "/shot.png" : "";
    const PageView view = openInBrowser(url, dir.path(), screenshot);
    ASSERT_EQ(view.why, "");

    ASSERT_TRUE(program.waitExit(PROGRAM_TIMEOUT_S)) << "the desktop program still runs";
    std::string expectedErr;
    ASSERT_TRUE(readFile(programOptions.stderrPath, &expectedErr));
    ASSERT_TRUE(WIFEXITED(program.status())) << describeStatus(program.status());
    ASSERT_NE(expectedErr, "") << "the desktop program wrote nothing to compare with";

    std::string trace;
    std::string status;
    std::string message;
    ASSERT_TRUE(elementText(view.dom, "trace", &trace)) << view.dom;
    ASSERT_TRUE(elementText(view.dom, "status", &status)) << view.dom;
    ASSERT_TRUE(elementText(view.dom, "message", &message)) << view.dom;
    EXPECT_EQ(message, "");
    EXPECT_EQ(trace, expectedErr);
    EXPECT_EQ(status, std::to_string(WEXITSTATUS(program.status())));
    EXPECT_EQ(view.dom.find("data-prompted=\"yes\""), std::string::npos) << "the page opened a prompt dialog";
    if (c.query != nullptr) {
        std::string name;
        ASSERT_TRUE(elementText(view.dom, "maze-name", &name)) << view.dom;
        EXPECT_EQ(name, "generated from seed 5 (7 by 11, kruskal, braid 50)");
    }

    if (shipped) {
        const std::vector<GridCell> steps = findTraces(expectedErr);
        ASSERT_FALSE(steps.empty());
        checkScreenshot(screenshot, steps.back());
    }
}

INSTANTIATE_TEST_SUITE_P(Mazes, WebPageTest, ::testing::ValuesIn(PAGE_CASES),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

// Generator options that cannot make a maze: the page says why and never
// starts the program.
const PageCase REFUSED_CASES[] = {
    {"BadSeed", nullptr, "?seed=abc", false,
     "Cannot generate the maze: the seed is a whole number from 0 to 18446744073709551615."},
    {"TooFewColumns", nullptr, "?seed=1&cols=3", false,
     "Cannot generate the maze: a maze needs at least 2 rows and 4 columns (the entry is row 0, column 3)."},
    {"MoreThanTheLoaderTakes", nullptr, "?seed=1&rows=4194304&cols=4", false,
     "Cannot generate the maze: the program cannot read a maze of that size."},
};

class WebPageRefusalTest : public WebPageTest {};

TEST_P(WebPageRefusalTest, SaysWhyAndDoesNotStart)
{
    const PageCase& c = GetParam();
    PageServer server;
    ASSERT_TRUE(server.start(site, dir.path())) << server.why();
    const PageView view = openInBrowser(server.url() + c.query, dir.path(), "");
    ASSERT_EQ(view.why, "");
    std::string message;
    std::string state;
    std::string trace;
    std::string status;
    ASSERT_TRUE(elementText(view.dom, "message", &message)) << view.dom;
    ASSERT_TRUE(elementText(view.dom, "state", &state)) << view.dom;
    ASSERT_TRUE(elementText(view.dom, "trace", &trace)) << view.dom;
    ASSERT_TRUE(elementText(view.dom, "status", &status)) << view.dom;
    EXPECT_EQ(message, c.refusal);
    EXPECT_EQ(state, "Not started.");
    EXPECT_EQ(trace, "");
    EXPECT_EQ(status, "");
}

INSTANTIATE_TEST_SUITE_P(Generator, WebPageRefusalTest, ::testing::ValuesIn(REFUSED_CASES),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

// The loader's size table, which the native loader test reads too: the page
// accepts and refuses each size exactly as the desktop program does.
const std::vector<SizeCase> SIZE_CASES = readSizeCases(MAZE_SOURCE_DIR "/tests/maze/size_cases.txt");

class WebPageSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WebPageSizeTest, AcceptsOrRefusesTheSizeAsTheDesktopProgram)
{
    const SizeCase& c = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(dir.valid());
    const std::string site = dir.path() + "/site";
    const std::string desktop = dir.path() + "/desktop";
    ASSERT_EQ(mkdir(site.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((site + "/mazes").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(desktop.c_str(), 0700), 0);
    ASSERT_EQ(copyPageFiles(site), "") << "cannot copy the built page's file";
    for (const char* tile : TILE_FILES)
        ASSERT_TRUE(copyFile(std::string(MAZE_RUN_DIR) + "/" + tile, desktop + "/" + tile)) << tile;
    const std::string maze = sizeCaseText(c);
    ASSERT_TRUE(writeFile(site + "/mazes/size.txt", maze));
    ASSERT_TRUE(writeFile(desktop + "/maze2.txt", maze));

    ChildOptions o;
    o.program = MAZE_EXECUTABLE;
    o.workDir = desktop;
    o.setEnv = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"LD_PRELOAD", MAZE_NO_DELAY}};
    o.stdoutPath = desktop + "/stdout.txt";
    o.stderrPath = desktop + "/stderr.txt";
    ChildProcess program;
    ASSERT_TRUE(program.start(o)) << program.error();

    PageServer server;
    ASSERT_TRUE(server.start(site, dir.path())) << server.why();
    const PageView view = openInBrowser(server.url() + "?maze=mazes/size.txt", dir.path(), "");
    ASSERT_EQ(view.why, "");

    ASSERT_TRUE(program.waitExit(PROGRAM_TIMEOUT_S)) << "the desktop program still runs";
    ASSERT_TRUE(WIFEXITED(program.status())) << describeStatus(program.status());
    std::string expectedErr;
    ASSERT_TRUE(readFile(o.stderrPath, &expectedErr));
    const bool refused = expectedErr.rfind("Maze file \"maze2.txt\": ", 0) == 0;
    EXPECT_EQ(refused, !c.accepted) << "the desktop program wrote: " << expectedErr;

    std::string trace;
    std::string status;
    ASSERT_TRUE(elementText(view.dom, "trace", &trace)) << view.dom;
    ASSERT_TRUE(elementText(view.dom, "status", &status)) << view.dom;
    EXPECT_EQ(trace, expectedErr);
    EXPECT_EQ(status, std::to_string(WEXITSTATUS(program.status())));
}

INSTANTIATE_TEST_SUITE_P(SizeTable, WebPageSizeTest, ::testing::ValuesIn(SIZE_CASES),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return std::to_string(info.param.rows) + "_by_" + std::to_string(info.param.cols);
                         });

}  // namespace
