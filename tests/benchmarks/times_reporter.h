// times_reporter.h - a console reporter that also keeps each benchmark's
// aggregate times, so that a benchmark program can print the ratio of two
// benchmarks measured in the same run.
//
//     if (!initializeInterleaved(argc, argv)) return 1;
//     TimesReporter reporter;
//     benchmark::RunSpecifiedBenchmarks(&reporter);
//     double r = reporter.ratio("median", "BM_Ours", "BM_Theirs");  // -1 if missing
//
// Only aggregates are kept (mean, median, stddev and any statistic the
// benchmark adds), so the benchmarks must run with repetitions.
#ifndef TIMES_REPORTER_H
#define TIMES_REPORTER_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

class TimesReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that piped output stays plain.
    TimesReporter() : benchmark::ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && !run.error_occurred) {
                times[run.aggregate_name][run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

    // The time of `top` divided by that of `bottom` under one aggregate, or
    // -1 when either is missing.
    double ratio(const std::string& aggregate, const std::string& top, const std::string& bottom)
    {
        std::map<std::string, double>& byName = times[aggregate];
        double result = -1.0;
        if (byName.count(top) != 0 && byName.count(bottom) != 0 && byName[bottom] > 0) {
            result = byName[top] / byName[bottom];
        }
        return result;
    }

private:
    std::map<std::string, std::map<std::string, double>> times;
};

// The fastest of a benchmark's repetitions: the machine may be shared, and
// the least disturbed repetition is the one to compare.
inline double fastestRepetition(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

// The repetitions a ratio is taken from: 15 of them, each aggregate kept
// with the fastest ("min") beside the median. Use as ->Apply(repeatForRatios).
inline void repeatForRatios(benchmark::internal::Benchmark* bench)
{
    bench->Repetitions(15)->ComputeStatistics("min", fastestRepetition)->DisplayAggregatesOnly(true);
}

// Initializes the library with random interleaving on unless the command
// line says otherwise, so that benchmarks set side by side share the
// machine's ups and downs. False when the command line holds an argument the
// library does not know (it has said which).
inline bool initializeInterleaved(int argc, char** argv)
{
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

#endif  // TIMES_REPORTER_H
