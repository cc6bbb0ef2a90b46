// replay_main.cpp - runs a fuzz target over files without libFuzzer.
//
// The test suite links each target with this main and hands it the target's
// committed corpus: every file (or every file in every folder) given on the
// command line is fed once to LLVMFuzzerTestOneInput, in name order, after
// LLVMFuzzerInitialize. A failed check or a sanitizer report ends the run as
// it would end a fuzzing campaign.
//
//     replay_maze_file fuzz/corpus/maze_file     # "replayed 9 inputs"
//
// Exit status 0 after all inputs, 1 when an argument cannot be read or names
// no input at all (a corpus that went missing must not pass).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The input files an argument names, sorted; false when it cannot be read.
bool collectInputs(const std::string& argument, std::vector<std::string>& inputs)
{
    std::error_code error;
    bool ok = true;
    if (std::filesystem::is_directory(argument, error)) {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(argument, error)) {
            if (entry.is_regular_file(error)) {
                found.push_back(entry.path().string());
            }
        }
        ok = !error;
        std::sort(found.begin(), found.end());
        inputs.insert(inputs.end(), found.begin(), found.end());
    } else if (std::filesystem::is_regular_file(argument, error)) {
        inputs.push_back(argument);
    } else {
        ok = false;
    }
    return ok;
}

bool readBytes(const std::string& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad() && file.is_open();
}

}  // namespace

int main(int argc, char** argv)
{
    int status = 0;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc && status == 0; i++) {
        if (!collectInputs(argv[i], inputs)) {
            std::fprintf(stderr, "replay: cannot read %s\n", argv[i]);
            status = 1;
        }
    }
    if (status == 0 && inputs.empty()) {
        std::fprintf(stderr, "replay: no input files given\n");
        status = 1;
    }
    if (status == 0) {
        LLVMFuzzerInitialize(&argc, &argv);
        for (std::size_t i = 0; i < inputs.size() && status == 0; i++) {
            std::string bytes;
            if (readBytes(inputs[i], bytes)) {
                std::printf("replaying %s (%zu bytes)\n", inputs[i].c_str(), bytes.size());
                std::fflush(stdout);
                LLVMFuzzerTestOneInput((const std::uint8_t*)bytes.data(), bytes.size());
            } else {
                std::fprintf(stderr, "replay: cannot read %s\n", inputs[i].c_str());
                status = 1;
            }
        }
    }
    if (status == 0) {
        std::printf("replayed %zu inputs\n", inputs.size());
    }
    return status;
}
