// The sprite example as a process on SDL's dummy video driver: a fixed seed and frame count, the
// pictures it saves (the scene, the view following the red walker, the lantern's shadows, the legend),
// the same scene from the same seed, where it finds its sheets, its usage and its refusals.

#include "child_process.h"
#include "demo_picture.h"
#include "demo_view.h"
#include "rgb_image.h"
#include "scratch_dir.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A seed whose view stays clear of the world's edges at the first two frame counts below, so that the
// red walker stands in the window's centre; the third shows walkers touching. The scene is the same on
// every run.
const char* const SEED = "32";
const int EARLY = 60;    // the lantern at its farthest from the red walker (260 pixels)
const int LATE = 180;    // and at its nearest (60 pixels), a third of a turn further round
const int FRAMES = 210;  // a spark in view
const double FRAME_SECONDS = 1.0 / 60.0;
// With a 640x480 window the view's corner can move over 640 by 480 pixels; the test of the view
// needs it strictly inside that range.
const int WORLD_WIDTH = 1280;
const int WORLD_HEIGHT = 960;
const int RED = 0;                // the red sheet's index in DemoSheets::ownColours: the followed walker's
const uint32_t ARROW = 0x30FFB0;  // the arrow over the followed walker
const int FRAME = 32;             // a walker's frame

// A PNG file read with libpng into 8-bit RGB; false with *why when libpng cannot.
bool loadPng(const std::string& path, RgbImage* picture, std::string* why)
{
    png_image image;
    // libpng's simplified interface needs the struct zeroed and its version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    bool ok = png_image_begin_read_from_file(&image, path.c_str()) != 0;
    if (ok) {
        // Set between the two calls: the first reads the header, and the format chosen here makes
        // the second convert to three bytes a pixel. PNG_IMAGE_SIZE depends on it too: 640 * 480 *
        // 3 = 921600 bytes.
        image.format = PNG_FORMAT_RGB;
        picture->width = (int)image.width;
        picture->height = (int)image.height;
        picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
        ok = png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr) != 0;
    }
    if (!ok) *why = path + ": " + image.message;
    // Releases what libpng still holds when reading stopped half way; after a finished read it has
    // nothing left to do.
    png_image_free(&image);
    return ok;
}

// The dummy drivers let the example run without a screen or sound device. name keeps the output
// files of runs in one scratch folder apart, so runs that go side by side need different names.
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
    // -1 stands for a failed start, a run over 120 seconds and an end by signal alike. The checks
    // here are not fatal, so callers compare the result with ASSERT_EQ to stop their test.
    int status = -1;
    EXPECT_TRUE(child->start(o)) << child->error();
    // The status is examined only once waitExit() reports an end within the limit.
    if (child->waitExit(120.0) && WIFEXITED(child->status())) status = WEXITSTATUS(child->status());
    EXPECT_NE(status, -1) << describeStatus(child->status());
    return status;
}

// One saved picture of the scene, where the example said its view stood, and what it wrote.
struct Shot {
    RgbImage picture;
    DemoFloorPhase phase;
    // Both stay -1 until takeShots() has read them from the example's standard output.
    int viewX = -1;
    int viewY = -1;
    std::string out;
    std::string err;
};

// Gives each test a scratch folder and the loaded sheets. Tests that call takeShots() must check
// HasFatalFailure() straight after it: a failed ASSERT in a helper returns from the helper alone,
// and the test would go on with half-filled shots.
class SpriteDemoTest : public ::testing::Test {
protected:
    ScratchDir dir;
    DemoSheets sheets;

    void SetUp() override
    {
        // A fatal failure in SetUp() makes Google Test skip the test's body, so the tests can rely
        // on the folder and the sheets.
        ASSERT_TRUE(dir.valid());
        std::string why;
        ASSERT_TRUE(loadDemoSheets(MAZE_RUN_DIR, &sheets, &why)) << why;
    }

    // The scene after each frame count, the runs side by side, with extra arguments for all.
    void takeShots(const std::vector<int>& frames, const std::vector<std::string>& extra, std::vector<Shot>* shots)
    {
        // All runs start before the first is waited for, so the whole takes about as long as the
        // longest one. Results are later matched to frame counts by index.
        std::vector<ChildProcess> runs(frames.size());
        std::vector<ChildOptions> options;
        for (size_t i = 0; i < frames.size(); ++i) {
            // The frame count is the only thing that tells file names apart, so one call must not
            // contain the same count twice.
            const std::string name = "shot" + std::to_string(frames[i]);
            // The position of these arguments matters: the picture's path is number 5, counted
            // from 0, and is read back from there as args[5] below. Extra arguments are therefore
            // added at the end.
            std::vector<std::string> args = {
                "--seed", SEED, "--frames", std::to_string(frames[i]), "--save", dir.path() + "/" + name + ".bmp"};
            args.insert(args.end(), extra.begin(), extra.end());
            options.push_back(demoOptions(dir, args, name));
            ASSERT_TRUE(runs[i].start(options[i])) << runs[i].error();
        }
        shots->assign(frames.size(), Shot());
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE("after " + std::to_string(frames[i]) + " frames");
            Shot& shot = (*shots)[i];
            // The process must have ended before its picture and output are read, or they could be
            // incomplete.
            ASSERT_TRUE(runs[i].waitExit(120.0)) << "still running";
            ASSERT_TRUE(WIFEXITED(runs[i].status()) && WEXITSTATUS(runs[i].status()) == 0)
                << describeStatus(runs[i].status());
            std::string why;
            ASSERT_TRUE(loadBmp(options[i].args[5], &shot.picture, &why)) << why;
            ASSERT_EQ(shot.picture.width, DEMO_WIDTH);
            ASSERT_EQ(shot.picture.height, DEMO_HEIGHT);
            // The saved picture is the scene itself, hence the corner (0, 0). The phase is found
            // from the pixels alone, without the view the example reports, so that a test can hold
            // one against the other.
            ASSERT_TRUE(findFloorPhase(shot.picture, 0, 0, sheets, &shot.phase)) << "no floor in the picture";
            ASSERT_TRUE(readFile(options[i].stdoutPath, &shot.out));
            ASSERT_TRUE(readFile(options[i].stderrPath, &shot.err));
            // The position is taken from text such as ", the view at 200,136"; sscanf must return
            // 2, which means both numbers were read.
            const size_t said = shot.out.find(", the view at ");
            ASSERT_NE(said, std::string::npos) << shot.out;
            ASSERT_EQ(std::sscanf(shot.out.c_str() + said, ", the view at %d,%d", &shot.viewX, &shot.viewY), 2)
                << shot.out;
        }
    }
};

TEST_F(SpriteDemoTest, EndsAfterItsFramesAndSavesThePictureOfTheScene)
{
    // Taken before the process starts, so start-up and saving are included and can only lengthen
    // the time. The bound is 0.8 * 210 / 60 = 2.8 seconds, where 210 frames at full rate last 3.5.
    const double started = monotonicSeconds();
    std::vector<Shot> shots;
    takeShots({FRAMES}, {}, &shots);
    ASSERT_FALSE(HasFatalFailure());
    // The loop holds its frame rate: it cannot have raced through the frames.
    EXPECT_GE(monotonicSeconds() - started, 0.8 * FRAMES * FRAME_SECONDS);

    const DemoCounts counts = countDemoPicture(shots[0].picture, 0, 0, sheets, shots[0].phase);
    EXPECT_EQ(counts.sheetsSeen, 4) << "walkers of every colour";
    EXPECT_GE(counts.walker, 10 * 60) << "walkers in view";
    EXPECT_EQ(counts.key, 0) << "the key colour is see-through";
    EXPECT_GE(counts.shadow, 10 * 30) << "their shadows";
    EXPECT_EQ(counts.black, 0) << "shadows let the floor show through";
    EXPECT_GE(counts.marker, 10) << "a pixel collision marker";
    // Walkers arrive and are sent on: atDest() traced an arrival.
    EXPECT_NE(shots[0].err.find("TRUE\n"), std::string::npos);
}

// Sets three things against each other at two moments: the view the example prints, the shift of
// the tiles in the picture, and the place of the red walker.
TEST_F(SpriteDemoTest, TheViewFollowsTheRedWalkerThroughTheWorld)
{
    std::vector<Shot> shots;
    takeShots({EARLY, LATE}, {}, &shots);
    ASSERT_FALSE(HasFatalFailure());
    for (const Shot& shot : shots) {
        SCOPED_TRACE("view at " + std::to_string(shot.viewX) + "," + std::to_string(shot.viewY));
        // Clear of the edges, where the view would stop and the walker leave the centre; off the tile
        // grid on one axis at least, so that a view drawn without its offset shows.
        ASSERT_TRUE(shot.viewX > 0 && shot.viewX < WORLD_WIDTH - DEMO_WIDTH && shot.viewY > 0 &&
                    shot.viewY < WORLD_HEIGHT - DEMO_HEIGHT);
        ASSERT_TRUE(shot.viewX % sheets.floor.width != 0 || shot.viewY % sheets.floor.height != 0);

        // The world's tiles, laid from its corner, appear moved by the view's offset.
        EXPECT_EQ(shot.phase.x, shot.viewX % sheets.floor.width);
        // For a tile 64 pixels high, a view at y 200 must show phase 8, since 200 - 3 * 64 = 8.
        EXPECT_EQ(shot.phase.y, shot.viewY % sheets.floor.height);
        // The followed walker stands in the middle of the window.
        const DemoSpot hero = findSheetColours(shot.picture, sheets.ownColours[RED]);
        // Checked before the mean position, which would be a meaningless (0, 0) if no pixel had
        // been found.
        ASSERT_GE(hero.pixels, 40) << "the red walker is out of view";
        EXPECT_NEAR(hero.x, DEMO_WIDTH / 2.0, 12.0);
        EXPECT_NEAR(hero.y, DEMO_HEIGHT / 2.0, 12.0);
        // One arrow, over it: above the middle of its frame, which is centred in the window.
        const DemoSpot arrow = findSheetColours(shot.picture, {ARROW});
        // Six rows of 11, 9, 7, 5, 3 and 1 pixels make 36. The exact count also fails when a
        // second arrow is drawn or something covers part of this one.
        EXPECT_EQ(arrow.pixels, 36) << "an arrow 11 pixels wide, 6 high";
        EXPECT_NEAR(arrow.x, DEMO_WIDTH / 2.0, 2.0);
        // The frame's top lies at 240 - 16 = 224, so the arrow's mean height must fall between 212
        // and 224.
        EXPECT_LT(arrow.y, DEMO_HEIGHT / 2.0 - FRAME / 2.0);
        EXPECT_GT(arrow.y, DEMO_HEIGHT / 2.0 - FRAME / 2.0 - 12.0);
        // If a walker sheet had this colour, walker pixels would enter the arrow's count and mean
        // above.
        EXPECT_EQ(sheets.walkerColours.count(ARROW), 0u) << "a colour of its own";
    }
    // It walked, and the world moved under the view with it.
    EXPECT_TRUE(shots[0].viewX != shots[1].viewX || shots[0].viewY != shots[1].viewY);
}

// Measures the red walker's shadow at two moments, checks its direction against the lantern in
// each picture, then compares the two with each other.
TEST_F(SpriteDemoTest, TheLanternTurnsTheShadowsAwayAndFadesThemWithDistance)
{
    std::vector<Shot> shots;
    takeShots({EARLY, LATE}, {}, &shots);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<DemoShadow> shadows;
    std::vector<double> distances;
    for (const Shot& shot : shots) {
        SCOPED_TRACE("view at " + std::to_string(shot.viewX) + "," + std::to_string(shot.viewY));
        const DemoSpot lantern = findLantern(shot.picture);
        const DemoSpot hero = findSheetColours(shot.picture, sheets.ownColours[RED]);
        // Both counts are checked first because the direction below is computed from the two mean
        // positions.
        ASSERT_GE(lantern.pixels, 50) << "no lantern in view";
        ASSERT_GE(hero.pixels, 40) << "the red walker is out of view";
        const DemoShadow shadow = measureShadow(shot.picture, sheets, shot.phase, sheets.ownColours[RED]);
        // This also rules out the offset (0, 0): there the silhouette lies wholly on the walker
        // and matches nothing. So the shadow's length, a divisor below, is not zero.
        ASSERT_GE(shadow.matched, 15) << "no shadow beside the red walker";

        // The shadow points away from the lantern, within about 25 degrees.
        const double awayX = hero.x - lantern.x;
        const double awayY = hero.y - lantern.y;
        // The dot product divided by both lengths: 1 when the shadow points straight away, 0 at a
        // right angle. A shadow of (8, 6) with the lantern away by (30, 40) gives 480 / 10 / 50 =
        // 0.96 and passes.
        const double cosine =
            (shadow.x * awayX + shadow.y * awayY) / std::hypot(shadow.x, shadow.y) / std::hypot(awayX, awayY);
        EXPECT_GE(cosine, 0.9) << "shadow " << shadow.x << "," << shadow.y << "; from the lantern " << awayX << ","
                               << awayY;
        shadows.push_back(shadow);
        distances.push_back(std::hypot(awayX, awayY));
    }
    // The lantern moved round and nearer: the shadow turned, shortened and darkened.
    ASSERT_GT(distances[0], distances[1] + 100.0) << "the lantern did not come nearer";
    // Index 0 is the EARLY shot and 1 the LATE one, in the order given to takeShots(), and the
    // comparisons depend on it. Darkness must grow by more than 0.15: from 0.30 to 0.50 passes, to
    // 0.40 does not.
    EXPECT_TRUE(shadows[0].x != shadows[1].x || shadows[0].y != shadows[1].y);
    EXPECT_GT(std::hypot(shadows[0].x, shadows[0].y), std::hypot(shadows[1].x, shadows[1].y));
    EXPECT_GT(shadows[1].darkness, shadows[0].darkness + 0.15)
        << "near " << shadows[1].darkness << ", far " << shadows[0].darkness;
}

// A missing font must cost only the legend: takeShots() demands exit status 0 and a complete
// picture in both cases.
TEST_F(SpriteDemoTest, TheLegendIsSetInTheFontAndLeftOutWithoutIt)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool legend;
    };
    const std::vector<Case> cases = {
        {"the default font", {}, true},
        {"a missing font", {"--font", dir.path() + "/NoSuchFont.ttf"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Shot> shots;
        // Both cases use the same file names, as the frame count is the same, so each is fully
        // read before the next begins.
        takeShots({EARLY}, c.args, &shots);
        ASSERT_FALSE(HasFatalFailure());
        const DemoLegendCounts legend = countLegend(shots[0].picture, 0, 0);
        const std::string said = "sprite_demo: no legend: cannot open the font ";
        const size_t noLegend = shots[0].err.find(said);
        if (c.legend) {
            // The box area holds 320 * 120 = 38400 pixels; the limit leaves room for letters and
            // for other colours in it.
            EXPECT_GE(legend.box, 5000) << "the legend's box";
            EXPECT_GE(legend.text, 300) << "letters on it";
            EXPECT_EQ(noLegend, std::string::npos) << shots[0].err;
        } else {
            // Zero is demanded of everything in that corner, not just of the legend, so a walker
            // or other object with the box's colour or light pixels there would fail this as well.
            EXPECT_EQ(legend.box, 0);
            EXPECT_EQ(legend.text, 0);
            ASSERT_NE(noLegend, std::string::npos) << shots[0].err;
            // args[1] is the font's path; it exists only in the case that passes --font, which is
            // the one without a legend. The search starts at the message, so the path must follow
            // it.
            EXPECT_NE(shots[0].err.find(c.args[1] + ": ", noLegend), std::string::npos) << "names the font";
            // The search resumes behind the first message, so a repeat, for example one for each
            // frame, is found.
            EXPECT_EQ(shots[0].err.find("no legend", noLegend + said.size()), std::string::npos) << "said once";
        }
    }
}

// Two runs share a seed and a third differs; the first comparison shows the scene is repeatable,
// the second that the seed has an effect.
TEST_F(SpriteDemoTest, TheSameSeedGivesTheSameSceneAndAnotherSeedAnother)
{
    const std::vector<std::string> seeds = {SEED, SEED, "3"};
    std::vector<ChildProcess> runs(seeds.size());
    for (size_t i = 0; i < seeds.size(); ++i) {
        // Named by index, not by seed, because the first two runs have the same seed and go side
        // by side.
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
    // Whole files are compared byte for byte. EXPECT_TRUE keeps a failure from printing the binary
    // contents, as EXPECT_EQ would.
    EXPECT_TRUE(pictures[0] == pictures[1]);
    EXPECT_FALSE(pictures[0] == pictures[2]);
}

TEST_F(SpriteDemoTest, PrintsItsUsageOnHelp)
{
    ChildProcess demo;
    const ChildOptions o = demoOptions(dir, {"--help"}, "help");
    ASSERT_EQ(runDemo(&demo, o), 0);
    std::string out;
    std::string err;
    ASSERT_TRUE(readFile(o.stdoutPath, &out));
    ASSERT_TRUE(readFile(o.stderrPath, &err));
    // rfind() with position 0 can match only at the very start, so this tests a prefix.
    EXPECT_EQ(out.rfind("usage: sprite_demo ", 0), 0u) << out;
    for (const char* option : {"--seed N", "--frames N", "--save FILE", "--font FILE", "--help", "Escape"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
    // Help that was asked for goes to standard output; standard error must stay empty.
    EXPECT_EQ(err, "");
}

// Bad options end with status 2, while the tests of a missing display, missing sheets or a failed
// save expect 1. The order of the checks is the same for each case: status first, then the
// complete message.
TEST_F(SpriteDemoTest, RefusesBadOptionsQuotingTheValueAndWhatItTakes)
{
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    // The upper limit is 2^63 - 1, the largest signed 64-bit number; the twenty nines among the
    // cases exceed it and must be refused, not wrapped or cut down.
    const std::string numbers = "a whole number from 1 to 9223372036854775807";
    const std::string usage = "usage: sprite_demo [--seed N] [--frames N] [--save FILE] [--font FILE] [--help]";
    // Near misses are included: "12x" starts with a number, and "png" lacks the dot of an ending.
    // In the value with a line break and a quote, the break must appear as \x0A and the quote with
    // a backslash, which keeps the message on one line.
    const std::vector<Case> cases = {
        {{"--frames", "-5"}, "bad value \"-5\" for --frames: it takes " + numbers},
        {{"--frames", "0"}, "bad value \"0\" for --frames: it takes " + numbers},
        {{"--frames", "12x"}, "bad value \"12x\" for --frames: it takes " + numbers},
        {{"--frames", "99999999999999999999"}, "bad value \"99999999999999999999\" for --frames: it takes " + numbers},
        {{"--seed", "-1"}, "bad value \"-1\" for --seed: it takes a whole number from 0 to 9223372036854775807"},
        {{"--seed"}, "--seed needs a value: a whole number from 0 to 9223372036854775807"},
        {{"--save", "last.jpg"}, "bad value \"last.jpg\" for --save: it takes a file name ending in .png or .bmp"},
        {{"--save", "png"}, "bad value \"png\" for --save: it takes a file name ending in .png or .bmp"},
        {{"--save", ""}, "bad value \"\" for --save: it takes a file name ending in .png or .bmp"},
        {{"--font", ""}, "bad value \"\" for --font: it takes a TrueType font file"},
        {{"--frames", "2\n\"x"}, "bad value \"2\\x0A\\\"x\" for --frames: it takes " + numbers},
        {{"--speed", "2"}, "unknown option \"--speed\"; " + usage},
        {{"7"}, "unknown option \"7\"; " + usage},
    };
    for (const Case& c : cases) {
        std::string joined;
        // The brackets make an empty argument visible in the trace: --save with an empty value
        // shows as [--save] [].
        for (const std::string& a : c.args) joined += " [" + a + "]";
        SCOPED_TRACE(joined);
        ChildProcess demo;
        const ChildOptions o = demoOptions(dir, c.args, "options");
        ASSERT_EQ(runDemo(&demo, o), 2);
        std::string err;
        ASSERT_TRUE(readFile(o.stderrPath, &err));
        // Compared as a whole, so any further output on standard error fails the case too.
        EXPECT_EQ(err, "sprite_demo: " + c.line + "\n");
    }
}

TEST_F(SpriteDemoTest, SavesThePictureInTheFormatItsNameAsksFor)
{
    // The upper-case name checks that the ending is recognised whatever its case.
    const std::vector<std::string> names = {"last.png", "last.bmp", "LAST.PNG"};
    std::vector<ChildProcess> runs(names.size());
    std::vector<ChildOptions> options;
    for (size_t i = 0; i < names.size(); ++i) {
        options.push_back(
            demoOptions(dir, {"--seed", SEED, "--frames", "30", "--save", dir.path() + "/" + names[i]}, names[i]));
        ASSERT_TRUE(runs[i].start(options[i])) << runs[i].error();
    }
    std::vector<RgbImage> pictures(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(runs[i].waitExit(120.0));
        ASSERT_TRUE(WIFEXITED(runs[i].status()) && WEXITSTATUS(runs[i].status()) == 0)
            << describeStatus(runs[i].status());
        std::string bytes;
        ASSERT_TRUE(readFile(dir.path() + "/" + names[i], &bytes));
        // Anything not named .bmp is taken as PNG here, which covers LAST.PNG without a comparison
        // that ignores case.
        const bool png = names[i].find(".bmp") == std::string::npos;
        // The eight bytes that open every PNG file, or the two of a BMP. None of them is zero, so
        // the string made from the literal has the full length.
        const std::string signature = png ? "\x89PNG\r\n\x1a\n" : "BM";
        EXPECT_EQ(bytes.compare(0, signature.size(), signature), 0) << "the file's signature";
        std::string why;
        ASSERT_TRUE(png ? loadPng(dir.path() + "/" + names[i], &pictures[i], &why)
                        : loadBmp(dir.path() + "/" + names[i], &pictures[i], &why))
            << why;
        EXPECT_EQ(pictures[i].width, DEMO_WIDTH);
        EXPECT_EQ(pictures[i].height, DEMO_HEIGHT);
    }
    // The same scene, pixel for pixel, whichever the format.
    EXPECT_TRUE(pictures[0].rgb == pictures[1].rgb);
    // Index 1 is the BMP, so both PNG files are compared with it after decoding; the files
    // themselves differ, but neither format may alter a pixel.
    EXPECT_TRUE(pictures[2].rgb == pictures[1].rgb);
    // No temporary file is left beside them.
    DIR* folder = opendir(dir.path().c_str());
    ASSERT_NE(folder, nullptr);
    // The entries "." and ".." pass because they are no longer than two characters; any longer
    // name that starts with a dot fails.
    for (const dirent* entry = readdir(folder); entry != nullptr; entry = readdir(folder))
        EXPECT_NE(entry->d_name[0] == '.' && std::strlen(entry->d_name) > 2, true) << entry->d_name;
    closedir(folder);
}

// Only a fixed frame count together with a file to save lets the example work without a display;
// either one alone must be refused.
TEST_F(SpriteDemoTest, WithoutADisplayItSaysSoOrDrawsOffScreen)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::string picture = dir.path() + "/headless.png";
    const std::string noDisplay =
        "sprite_demo: no display to open the window on (DISPLAY is not set); give --frames N and --save FILE to "
        "draw off screen, or set SDL_VIDEODRIVER\n";
    const std::vector<Case> cases = {
        {"a window asked for", {"--frames", "2"}, 1, noDisplay},
        {"a picture with no frame count", {"--save", picture}, 1, noDisplay},
        {"a picture after a set number of frames", {"--frames", "2", "--save", picture}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildOptions o = demoOptions(dir, c.args, "headless");
        // Both steps are needed: clearing setEnv drops the dummy drivers that demoOptions() put
        // in, and unsetEnv removes the same settings where the test itself has inherited them.
        o.setEnv.clear();
        o.unsetEnv = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
        ChildProcess demo;
        ASSERT_EQ(runDemo(&demo, o), c.status);
        std::string err;
        ASSERT_TRUE(readFile(o.stderrPath, &err));
        // The text is compared for refusals only; a successful run may write other things to
        // standard error.
        if (c.status != 0) {
            EXPECT_EQ(err, c.err);
        }
    }
    RgbImage saved;
    std::string why;
    // The last case must have left a file that libpng can decode to the end, not just one that
    // exists.
    EXPECT_TRUE(loadPng(picture, &saved, &why)) << why;
}

TEST_F(SpriteDemoTest, FindsItsSheetsBesideItselfOrInstalledFromAnyFolder)
{
    // An installed prefix: bin/sprite_demo with its sheets in share/maze.
    const std::string prefix = dir.path() + "/prefix";
    // Built by hand and not with demoOptions(), since this runs CMake, which needs neither the
    // dummy drivers nor the run folder.
    ChildOptions install;
    install.program = CMAKE_COMMAND;
    install.args = {"--install", MAZE_BINARY_DIR, "--prefix", prefix};
    install.stdoutPath = dir.path() + "/install.log";
    install.stderrPath = dir.path() + "/install.err";
    ChildProcess installer;
    // runDemo() only starts a process and waits for it, so it serves for the installer as well.
    ASSERT_EQ(runDemo(&installer, install), 0) << "cmake --install failed; see " << install.stderrPath;
    // The executable alone, with no sheets beside it or in a share folder.
    const std::string alone = dir.path() + "/alone";
    ASSERT_EQ(mkdir(alone.c_str(), 0755), 0);
    ASSERT_TRUE(copyFile(SPRITE_DEMO_EXECUTABLE, alone + "/sprite_demo"));
    // Makes the copy executable whatever mode copyFile() gave it.
    ASSERT_EQ(chmod((alone + "/sprite_demo").c_str(), 0755), 0);

    struct Case {
        const char* name;
        std::string program;
        int status;
        std::string line;
    };
    // Both places searched are derived from the executable's own folder: itself, then
    // ../share/maze. From prefix/bin the second one is prefix/share/maze, where the install puts
    // the sheets; for the lone copy neither holds any.
    const std::vector<Case> cases = {
        {"the build's run folder", SPRITE_DEMO_EXECUTABLE, 0, ""},
        {"an installed prefix", prefix + "/bin/sprite_demo", 0, ""},
        {"no sheets anywhere", alone + "/sprite_demo", 1,
         "sprite_demo: cannot find the sheets; looked in " + alone + " and " + alone + "/../share/maze\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildOptions o = demoOptions(dir, {"--frames", "2"}, "find");
        o.program = c.program;
        // Replaces the run folder set by demoOptions(); left there, the example could find the
        // sheets through its working folder and the last case would prove nothing.
        o.workDir = dir.path();  // a folder without sheets
        ChildProcess demo;
        ASSERT_EQ(runDemo(&demo, o), c.status);
        // An empty line marks a run that should succeed, whose standard error is not examined.
        if (!c.line.empty()) {
            std::string err;
            ASSERT_TRUE(readFile(o.stderrPath, &err));
            EXPECT_EQ(err, c.line);
        }
    }
}

TEST_F(SpriteDemoTest, ReportsASheetItCannotLoadAndAPictureItCannotSave)
{
    // The executable beside a full set of sheets, one of which is no picture.
    const std::string broken = dir.path() + "/broken";
    ASSERT_EQ(mkdir(broken.c_str(), 0755), 0);
    ASSERT_TRUE(copyFile(SPRITE_DEMO_EXECUTABLE, broken + "/sprite_demo"));
    ASSERT_EQ(chmod((broken + "/sprite_demo").c_str(), 0755), 0);
    // The violet sheet is left out here and written as plain text below. With all files present,
    // the example gets past its search for the folder and fails on loading that one sheet.
    for (const char* sheet : {"WalkerRed.bmp", "WalkerBlue.bmp", "WalkerGreen.bmp", "Floor.bmp", "Spark.bmp"})
        ASSERT_TRUE(copyFile(std::string(MAZE_RUN_DIR) + "/" + sheet, broken + "/" + sheet));
    ASSERT_TRUE(writeFile(broken + "/WalkerViolet.bmp", "not a picture\n"));

    struct Case {
        const char* name;
        std::string program;
        std::vector<std::string> args;
        std::string line;
    };
    // The folder "missing" is not created, so no file can be opened for writing there.
    const std::string unsaved = dir.path() + "/missing/last.bmp";
    // The expected lines stop after the colon, as the reason that follows comes from the system or
    // a library and may vary; hence the search below and not a comparison of the whole text.
    const std::vector<Case> cases = {
        {"a broken sheet",
         broken + "/sprite_demo",
         {"--frames", "2"},
         "sprite_demo: cannot load " + broken + "/WalkerViolet.bmp: "},
        {"no such folder",
         SPRITE_DEMO_EXECUTABLE,
         {"--frames", "2", "--save", unsaved},
         "sprite_demo: cannot save " + unsaved + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildOptions o = demoOptions(dir, c.args, "failure");
        o.program = c.program;
        ChildProcess demo;
        ASSERT_EQ(runDemo(&demo, o), 1);
        std::string err;
        ASSERT_TRUE(readFile(o.stderrPath, &err));
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
    }
}

}  // namespace
