// getline into apstring against std::getline into std::string, over the same
// 16 MiB maze-like file (4096 lines of 4096 characters) in the same run.
// Prints the ratio of the median times; the aim is at most 1.5.

#include "apstring.h"
#include "times_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each benchmark iteration reads 4096 lines of 4096 characters plus a newline, so 4096 * 4097 =
// 16,781,312 bytes.
const int kLines = 4096;
const int kLineLength = 4096;
const double kTargetRatio = 1.5;

std::string gPath;

// Mostly walls and corridors, with the odd start or finish cell.
void writeMazeLikeFile(const std::string& path)
{
    // The fixed seed makes the file the same in every run, so ratios from different runs measure
    // the same text.
    std::mt19937 random(12345);
    std::string line(static_cast<std::size_t>(kLineLength), ' ');
    std::ofstream out(path, std::ios::binary);
    for (int row = 0; row < kLines; ++row) {
        for (char& cell : line) {
            const unsigned pick = random() % 64;
            // With pick in 0..63, about 1 cell in 64 is 'f', 1 in 64 is 's', 30 in 64 are '*' and
            // half are blank. No cell is a newline, so the line count holds.
            cell = pick == 0 ? 'f' : pick == 1 ? 's' : pick < 32 ? '*' : ' ';
        }
        out << line << '\n';
    }
}

void BM_ApstringGetline(benchmark::State& state)
{
    // Summed over all iterations and handed to DoNotOptimize, so the compiler cannot drop the
    // reads. It is wide because every iteration adds 16,777,216.
    long long characters = 0;
    for (auto _ : state) {
        // The file is reopened and the string starts empty in each iteration, so the open and the
        // growth of the string to 4096 characters are timed here, just as in the standard
        // library's benchmark.
        std::ifstream in(gPath, std::ios::binary);
        apstring line;
        while (getline(in, line)) characters += line.length();
        benchmark::DoNotOptimize(characters);
    }
    // The + 1 counts the newline, which is read from the file but is not part of the line's
    // length.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLines * (kLineLength + 1));
}

void BM_StdGetline(benchmark::State& state)
{
    long long characters = 0;
    for (auto _ : state) {
        std::ifstream in(gPath, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) characters += static_cast<long long>(line.size());
        benchmark::DoNotOptimize(characters);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLines * (kLineLength + 1));
}

// TimesReporter stores aggregate runs only; without repetitions there would be no median to
// divide.
BENCHMARK(BM_ApstringGetline)->Unit(benchmark::kMillisecond)->Repetitions(7)->DisplayAggregatesOnly(true);
BENCHMARK(BM_StdGetline)->Unit(benchmark::kMillisecond)->Repetitions(7)->DisplayAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    int status = 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The process id in the name keeps two simultaneous runs from overwriting each other's file.
    gPath = (std::filesystem::temp_directory_path() / ("bench_getline_" + std::to_string(getpid()) + ".txt")).string();
    writeMazeLikeFile(gPath);
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::remove(gPath.c_str());

    const double ratio = reporter.ratio("median", "BM_ApstringGetline", "BM_StdGetline");
    // ratio gives -1 when a benchmark is missing, for example when a filter on the command line
    // left it out.
    if (ratio > 0) {
        std::printf("getline into apstring / std::getline into std::string (median times): %.2f (aim: at most %.2f)\n",
                    ratio, kTargetRatio);
    } else {
        std::fprintf(stderr, "the ratio needs both getline benchmarks to run\n");
        status = 1;
    }
    return status;
}
