// The sprite example in a real X window under Xvfb: found by its title wherever the SDL implementation
// put it, screenshots of the running scene, and its end on the window's close request and on Escape.

#include "child_process.h"
#include "demo_picture.h"
#include "demo_view.h"
#include "rgb_image.h"
#include "scratch_dir.h"
#include "virtual_display.h"
#include "x_window.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

const char* const XWD = "/usr/bin/xwd";
// The real ImageMagick: a convert found earlier on PATH may be something else.
const char* const CONVERT = "/usr/bin/convert";
// A bound, never reached by a passing test: the example is ended by the test's request.
const char* const FRAME_LIMIT = "3600";
const int SHOTS = 12;

class SpriteDemoWindowTest : public ::testing::Test {
protected:
    ScratchDir dir;
    DemoSheets sheets;
    VirtualDisplay display;
    ChildProcess demo;
    XWindowInfo window;

    void SetUp() override
    {
        ASSERT_TRUE(dir.valid());
        std::string why;
        ASSERT_TRUE(loadDemoSheets(MAZE_RUN_DIR, &sheets, &why)) << why;
        ASSERT_TRUE(display.start(dir.path())) << display.why();

        ChildOptions o;
        o.program = SPRITE_DEMO_EXECUTABLE;
        o.args = {"--seed", "32", "--frames", FRAME_LIMIT};
        o.workDir = MAZE_RUN_DIR;
        o.setEnv = {{"DISPLAY", display.name()}, {"SDL_AUDIODRIVER", "dummy"}};
        o.unsetEnv = {"SDL_VIDEODRIVER"};
        o.stderrPath = dir.path() + "/demo.err";
        o.stopSignal = SIGTERM;
        ASSERT_TRUE(demo.start(o)) << demo.error();
        const bool found = waitForWindow(display.name(), "sprite_demo", 30.0, dir.path(), &window, &why);
        if (!found) {
            std::string err;
            readFile(o.stderrPath, &err);
            why += demo.running() ? "; the example runs" : "; the example ended: " + describeStatus(demo.status());
            why += "; its stderr: " + err.substr(0, 2000);
        }
        ASSERT_TRUE(found) << why;
        ASSERT_EQ(window.width, DEMO_WIDTH);
        ASSERT_EQ(window.height, DEMO_HEIGHT);
        ASSERT_TRUE(window.x >= 0 && window.y >= 0 && window.x + window.width <= ROOT_WIDTH &&
                    window.y + window.height <= ROOT_HEIGHT)
            << "window at " << window.x << "," << window.y;
    }

    // The root window now, as RGB.
    bool screenshot(RgbImage* shot, std::string* why)
    {
        ChildOptions grab;
        grab.program = XWD;
        grab.args = {"-root", "-silent", "-display", display.name(), "-out", dir.path() + "/shot.xwd"};
        grab.stderrPath = dir.path() + "/xwd.log";
        ChildOptions convert;
        convert.program = CONVERT;
        convert.args = {"xwd:" + dir.path() + "/shot.xwd", "ppm:" + dir.path() + "/shot.ppm"};
        convert.stderrPath = dir.path() + "/convert.log";
        return runTool(grab, 30.0, why) && runTool(convert, 60.0, why) && loadPpm(dir.path() + "/shot.ppm", shot);
    }

    // After a request to end: the example ends by itself, with status 0, well before its frame limit.
    void expectCleanEnd()
    {
        ASSERT_TRUE(demo.waitExit(15.0)) << "still running after the request";
        EXPECT_TRUE(WIFEXITED(demo.status()) && WEXITSTATUS(demo.status()) == 0) << describeStatus(demo.status());
    }
};

TEST_F(SpriteDemoWindowTest, ShowsTheSceneAndEndsOnTheCloseRequest)
{
    // Walkers, shadows and the legend are in every picture of the scene; a spark only while walkers
    // touch, so look a few times. The window shows nothing for a moment while the example loads its
    // sheets.
    int sceneShots = 0;
    int markerShots = 0;
    const double deadline = monotonicSeconds() + 30.0;
    while (sceneShots < SHOTS && markerShots == 0 && monotonicSeconds() < deadline) {
        SCOPED_TRACE("screenshot " + std::to_string(sceneShots));
        RgbImage shot;
        std::string why;
        ASSERT_TRUE(screenshot(&shot, &why)) << why;
        ASSERT_EQ(shot.width, ROOT_WIDTH);
        ASSERT_EQ(shot.height, ROOT_HEIGHT);
        DemoFloorPhase phase;
        if (findFloorPhase(shot, window.x, window.y, sheets, &phase)) {
            const DemoCounts counts = countDemoPicture(shot, window.x, window.y, sheets, phase);
            const DemoLegendCounts legend = countLegend(shot, window.x, window.y);
            ++sceneShots;
            EXPECT_GE(counts.sheetsSeen, 2);
            EXPECT_GE(counts.walker, 5 * 60);
            EXPECT_EQ(counts.key, 0);
            EXPECT_GE(counts.shadow, 5 * 30);
            EXPECT_GE(legend.box, 5000);
            EXPECT_GE(legend.text, 300);
            markerShots += counts.marker >= 10;
        }
        sleepSeconds(0.2);
    }
    ASSERT_GT(sceneShots, 0) << "the window never showed the scene";
    EXPECT_GT(markerShots, 0) << "no pixel collision marker in " << sceneShots << " screenshots";
    ASSERT_TRUE(demo.running()) << describeStatus(demo.status());

    std::string why;
    ASSERT_TRUE(sendCloseRequest(display.name(), window.id, &why)) << why;
    expectCleanEnd();
}

TEST_F(SpriteDemoWindowTest, EndsOnEscape)
{
    ASSERT_TRUE(demo.running()) << describeStatus(demo.status());
    // On a loaded machine xdotool now and then cannot deliver the key at its
    // first try; a few more, while the example still runs, tell that apart
    // from a window that never takes keys (a key that went through while
    // xdotool still failed has ended the example, which is checked below).
    std::string why;
    bool sent = false;
    for (int attempt = 0; attempt < 5 && !sent && demo.running(); attempt++) {
        if (attempt > 0) sleepSeconds(0.3);
        why.clear();
        sent = sendKey(display.name(), window.id, "Escape", dir.path(), &why);
    }
    ASSERT_TRUE(sent || !demo.running()) << why;
    expectCleanEnd();
}

}  // namespace
