// audio_test.cpp - the audio driver the program starts SDL with, end to end.
//
// The program runs as a process on a one-step maze, with a small library
// preloaded that writes down the audio driver SDL started (see
// audio_report_preload.cpp), so the choice is seen without any sound hardware:
// with no driver named it is SDL's silent "dummy", and the standard error
// stream holds the program's own lines and nothing else; a driver the user
// names is the one SDL starts ("disk" writes to a file only when sound is
// played, which the program never does).

#include "child_process.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

const char* const TILE_FILES[] = {"Start.bmp", "Finish.bmp", "Wall.bmp", "Empty.bmp", "Navigator.bmp"};
// The walk enters the finish at once: one picture, one trace, exit status 0.
const char* const ONE_STEP_MAZE = "1 4\n***f\n";
const char* const ONE_STEP_TRACE = "Drawing Maze\npos x:0, pos y:3";

struct AudioCase {
    const char* name;
    const char* setting;  // SDL_AUDIODRIVER; nullptr: unset
    const char* started;  // the driver SDL reports
};

void PrintTo(const AudioCase& c, std::ostream* os)
{
    *os << c.name;
}

const AudioCase CASES[] = {
    {"Unset", nullptr, "dummy"},
    {"Empty", "", "dummy"},
    {"DummyNamed", "dummy", "dummy"},
    {"DiskNamed", "disk", "disk"},
};

class AudioDriverTest : public ::testing::TestWithParam<AudioCase> {};

TEST_P(AudioDriverTest, SdlStartsTheDriverAndStderrHoldsOnlyTheTrace)
{
    const AudioCase& c = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(dir.valid());
    for (const char* tile : TILE_FILES)
        ASSERT_TRUE(copyFile(std::string(MAZE_RUN_DIR) + "/" + tile, dir.path() + "/" + tile)) << tile;
    ASSERT_TRUE(writeFile(dir.path() + "/maze2.txt", ONE_STEP_MAZE));

    ChildOptions o;
    o.program = MAZE_EXECUTABLE;
    o.workDir = dir.path();
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    // A preloaded library comes before AddressSanitizer's runtime, which it
    // would refuse; the library allocates nothing that needs checking.
    const std::string asan =
        std::string(sanitizerOptions != nullptr ? sanitizerOptions : "") + ":verify_asan_link_order=0";
    o.setEnv = {{"SDL_VIDEODRIVER", "dummy"},
                {"LD_PRELOAD", AUDIO_REPORT_PRELOAD},
                {"MAZE_AUDIO_REPORT", dir.path() + "/audio.txt"},
                {"ASAN_OPTIONS", asan}};
    if (c.setting != nullptr)
        o.setEnv.push_back({"SDL_AUDIODRIVER", c.setting});
    else
        o.unsetEnv = {"SDL_AUDIODRIVER"};
    o.stdoutPath = dir.path() + "/stdout.txt";
    o.stderrPath = dir.path() + "/stderr.txt";

    ChildProcess child;
    ASSERT_TRUE(child.start(o)) << child.error();
    ASSERT_TRUE(child.waitExit(60.0));
    std::string out;
    std::string err;
    std::string started;
    readFile(o.stdoutPath, &out);
    readFile(o.stderrPath, &err);
    ASSERT_TRUE(readFile(dir.path() + "/audio.txt", &started)) << "SDL_Init was not seen\n" << err;

    EXPECT_EQ(started, c.started);
    EXPECT_EQ(err, ONE_STEP_TRACE);
    EXPECT_EQ(out, "");
    ASSERT_TRUE(WIFEXITED(child.status())) << describeStatus(child.status());
    EXPECT_EQ(WEXITSTATUS(child.status()), 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, AudioDriverTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<AudioCase>& info) { return info.param.name; });

}  // namespace
