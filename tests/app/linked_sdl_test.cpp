// linked_sdl_test.cpp - which SDL 1.2 the tests and the program really run on.
//
// A build may be configured against either SDL 1.2 (the original or the
// compatibility layer over SDL 2, unpacked beside the system's): these cases
// check that the library loaded at run time is the one the build was
// configured for, for this process and for the maze program, and that
// SDL_image, which links libSDL-1.2.so.0 by that name, shares it.

#include "child_process.h"
#include "scratch_dir.h"

#include "SDL.h"
#include "SDL_image.h"

#include <gtest/gtest.h>
#include <link.h>
#include <sys/wait.h>

#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const SDL_SONAME = "libSDL-1.2.so.0";

std::string realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : "(missing) " + path;
}

// The library file that the build's pkg-config libdir gives for SDL_SONAME.
std::string expectedLibrary()
{
    return realPath(std::string(MAZE_SDL_LIBDIR) + "/" + SDL_SONAME);
}

int collectSdl(dl_phdr_info* info, size_t /*size*/, void* data)
{
    const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    if (name.find("libSDL-1.2.so") != std::string::npos)
        static_cast<std::vector<std::string>*>(data)->push_back(realPath(name));
    return 0;
}

std::string versionText(const SDL_version& v)
{
    std::ostringstream out;
    out << int(v.major) << "." << int(v.minor) << "." << int(v.patch);
    return out.str();
}

TEST(LinkedSdl, IsTheOneTheBuildWasConfiguredFor)
{
    SDL_version compiled;
    SDL_VERSION(&compiled);
    const std::string linked = versionText(*SDL_Linked_Version());
    EXPECT_EQ(linked, MAZE_SDL_VERSION) << "the library run on is not the one pkg-config named";
    EXPECT_EQ(linked, versionText(compiled)) << "compiled against the headers of another SDL";
    ASSERT_NE(IMG_Linked_Version(), nullptr);

    std::vector<std::string> loaded;
    dl_iterate_phdr(collectSdl, &loaded);
    ASSERT_EQ(loaded.size(), 1u) << "SDL 1.2 loaded more than once, or not at all";
    EXPECT_EQ(loaded.front(), expectedLibrary());
}

TEST(LinkedSdl, TheProgramResolvesTheSameLibrary)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.valid());
    ChildOptions o;
    o.program = MAZE_EXECUTABLE;
    o.workDir = dir.path();
    // The dynamic loader lists what it resolved, one "name => path (address)" a line, and stops.
    o.setEnv = {{"LD_TRACE_LOADED_OBJECTS", "1"}};
    o.stdoutPath = dir.path() + "/libraries.txt";
    ChildProcess child;
    ASSERT_TRUE(child.start(o)) << child.error();
    ASSERT_TRUE(child.waitExit(30.0));
    ASSERT_TRUE(WIFEXITED(child.status()) && WEXITSTATUS(child.status()) == 0) << describeStatus(child.status());
    std::string listing;
    ASSERT_TRUE(readFile(o.stdoutPath, &listing));

    std::istringstream lines(listing);
    std::string text;
    std::string sdl;
    bool image = false;
    while (std::getline(lines, text)) {
        std::istringstream fields(text);
        std::string name;
        std::string arrow;
        std::string path;
        if (!(fields >> name >> arrow >> path) || arrow != "=>") continue;
        if (name == SDL_SONAME) sdl = realPath(path);
        image = image || name.rfind("libSDL_image", 0) == 0;
    }
    EXPECT_TRUE(image) << listing;
    EXPECT_EQ(sdl, expectedLibrary()) << listing;
}

}  // namespace
