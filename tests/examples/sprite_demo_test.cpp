// The sprite example as a process on SDL's dummy video driver: a fixed seed and frame count, the
// picture it saves, the same scene from the same seed, and its refusals.

#include "child_process.h"
#include "demo_picture.h"
#include "rgb_image.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <vector>

namespace {

// A seed whose last frame shows walkers touching (the scene is the same on every run).
const char* const SEED = "2";
const int FRAMES = 180;
const double FRAME_SECONDS = 1.0 / 60.0;

ChildOptions demoOptions(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& name)
{
    ChildOptions o;
    o.program = SPRITE_DEMO_EXECUTABLE;
    o.args = args;
    o.workDir = MAZE_RUN_DIR;
    o.setEnv = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
    o.stdoutPath = dir.path() + "/" + name + ".out";
    o.stderrPath = dir.path() + "/" + name + ".err";
    return o;
}

// Runs the example to its end; its exit status, or -1 (with a failure) when it did not end normally.
int runDemo(ChildProcess* child, const ChildOptions& o)
{
    int status = -1;
    EXPECT_TRUE(child->start(o)) << child->error();
    if (child->waitExit(120.0) && WIFEXITED(child->status())) status = WEXITSTATUS(child->status());
    EXPECT_NE(status, -1) << describeStatus(child->status());
    return status;
}

class SpriteDemoTest : public ::testing::Test {
protected:
    ScratchDir dir;
    DemoSheets sheets;

    void SetUp() override
    {
        ASSERT_TRUE(dir.valid());
        std::string why;
        ASSERT_TRUE(loadDemoSheets(MAZE_RUN_DIR, &sheets, &why)) << why;
    }
};

TEST_F(SpriteDemoTest, EndsAfterItsFramesAndSavesThePictureOfTheScene)
{
    const std::string picturePath = dir.path() + "/last.bmp";
    ChildProcess demo;
    const ChildOptions o =
        demoOptions(dir, {"--seed", SEED, "--frames", std::to_string(FRAMES), "--save", picturePath}, "demo");
    ASSERT_EQ(runDemo(&demo, o), 0);
    // The loop holds its frame rate: it cannot have raced through the frames.
    EXPECT_GE(demo.elapsedSeconds(), 0.8 * FRAMES * FRAME_SECONDS);

    RgbImage picture;
    std::string why;
    ASSERT_TRUE(loadBmp(picturePath, &picture, &why)) << why;
    ASSERT_EQ(picture.width, DEMO_WIDTH);
    ASSERT_EQ(picture.height, DEMO_HEIGHT);
    const DemoCounts counts = countDemoPicture(picture, 0, 0, sheets);
    EXPECT_EQ(counts.sheetsSeen, 4) << "walkers of every colour";
    EXPECT_GE(counts.walker, 12 * 60) << "a dozen walkers";
    EXPECT_EQ(counts.key, 0) << "the key colour is see-through";
    EXPECT_GE(counts.shadowBesideWalker, 12 * 10) << "shadows at the shadow offset from the walkers";
    EXPECT_EQ(counts.black, 0) << "shadows let the floor show through";
    EXPECT_GE(counts.marker, 10) << "a pixel collision marker";

    // Walkers arrive and are sent on: atDest() traced an arrival.
    std::string err;
    ASSERT_TRUE(readFile(o.stderrPath, &err));
    EXPECT_NE(err.find("TRUE\n"), std::string::npos);
}

TEST_F(SpriteDemoTest, TheSameSeedGivesTheSameSceneAndAnotherSeedAnother)
{
    const std::vector<std::string> seeds = {SEED, SEED, "3"};
    std::vector<ChildProcess> runs(seeds.size());
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string picture = dir.path() + "/run" + std::to_string(i) + ".bmp";
        ASSERT_TRUE(runs[i].start(
            demoOptions(dir, {"--seed", seeds[i], "--frames", "60", "--save", picture}, "run" + std::to_string(i))))
            << runs[i].error();
    }
    std::vector<std::string> pictures(seeds.size());
    for (size_t i = 0; i < seeds.size(); ++i) {
        SCOPED_TRACE("seed " + seeds[i]);
        ASSERT_TRUE(runs[i].waitExit(120.0));
        ASSERT_TRUE(WIFEXITED(runs[i].status()) && WEXITSTATUS(runs[i].status()) == 0)
            << describeStatus(runs[i].status());
        ASSERT_TRUE(readFile(dir.path() + "/run" + std::to_string(i) + ".bmp", &pictures[i]));
    }
    EXPECT_TRUE(pictures[0] == pictures[1]);
    EXPECT_FALSE(pictures[0] == pictures[2]);
}

TEST_F(SpriteDemoTest, RefusesBadOptionsWithOneLine)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--seed"}, {"--seed", "-1"}, {"--frames", "0"}, {"--frames", "12x"}, {"--save", ""}, {"--speed", "2"}, {"7"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const std::string& a : args) joined += " [" + a + "]";
        SCOPED_TRACE(joined);
        ChildProcess demo;
        const ChildOptions o = demoOptions(dir, args, "options");
        ASSERT_EQ(runDemo(&demo, o), 1);
        std::string err;
        ASSERT_TRUE(readFile(o.stderrPath, &err));
        EXPECT_EQ(err.rfind("sprite_demo: bad option \"", 0), 0u) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    }
}

TEST_F(SpriteDemoTest, ReportsAMissingSheetAndAPictureItCannotSave)
{
    struct Case {
        const char* name;
        bool emptyFolder;
        std::string save;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"no sheets", true, "", "sprite_demo: cannot load WalkerRed.bmp: "},
        {"no such folder", false, dir.path() + "/missing/last.bmp",
         "sprite_demo: cannot save " + dir.path() + "/missing/last.bmp: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--frames", "2"};
        if (!c.save.empty()) args.insert(args.end(), {"--save", c.save});
        ChildOptions o = demoOptions(dir, args, "failure");
        if (c.emptyFolder) o.workDir = dir.path();
        ChildProcess demo;
        ASSERT_EQ(runDemo(&demo, o), 1);
        std::string err;
        ASSERT_TRUE(readFile(o.stderrPath, &err));
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
    }
}

}  // namespace
