// The literal nested loops of the LED and LCD searches against the closed-form
// searches, case by case, followed by the speed-up of each case.
//
// Every case is registered twice, as BM_Literal/<case> and BM_Fast/<case>. The
// literal loops run a fixed small number of iterations so that the whole run
// takes well under a minute. Where the literal LCD loops would take minutes, the
// case runs the fast search only and is checked against the three-loop walk.
//
// BM_FastScan/<search> then times the fast search on a sample of targets, one
// target at a time, and reports the slowest and the mean: the searches' worst
// case, which the named cases alone would not show.

#include "projects/Projects.h"
#include "search/LcdSearch.h"
#include "search/LedSearch.h"
#include "tests/support/LiteralSearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kelvara;

struct SearchCase {
    std::string name;
    bool lcd = false;
    std::int32_t a = 0; // the LED pass's A, B and C
    std::int32_t b = 0;
    std::int32_t c = 0;
    TargetCount target = 0;
    bool literalAffordable = true; // false: no BM_Literal, the walk checks the fast search

    SearchResult literal() const
    {
        return lcd ? test::literalLcdSearch(target) : test::literalLedSearch(a, b, c, target);
    }
    SearchResult reference() const { return literalAffordable ? literal() : test::walkLcdSearch(target); }
    SearchResult fast() const
    {
        return lcd ? searchLcdConstants(target) : searchLedConstants(a, b, c, target);
    }
};

SearchCase ledPress(std::string name, ProjectKind project, double xtalMhz, double ratio)
{
    const TimingFormula f = formulaFor(project, 1);
    return {std::move(name), false,       f.outerCount,
            f.innerCount,    f.innerBase, computeTargetCount(f.cyclesPerMhz, xtalMhz, ratio)};
}

SearchCase lcdPress(std::string name, ProjectKind project, double xtalMhz, double ratio)
{
    return {std::move(name),
            true,
            0,
            0,
            0,
            computeTargetCount(formulaFor(project, 1).cyclesPerMhz, xtalMhz, ratio)};
}

std::vector<SearchCase> searchCases()
{
    return {
        // 400,000 is above the largest count, 378,425: the literal loops try all
        // 146,891,475 combinations.
        ledPress("AllLed16MHzNoSolution", ProjectKind::AllLed, 16.0, 1.0),
        // 12,500 is below the smallest count: T1 from 11 down, 6,437,475 combinations.
        ledPress("AllLed0_5MHzNoSolution", ProjectKind::AllLed, 0.5, 1.0),
        // 5,000,000 is above the project's largest count at T1 = 251, 1,806,950.
        ledPress("EightDigitLed20MHzNoSolution", ProjectKind::EightDigitLed, 20.0, 1.0),
        // The most costly target a press can produce: 49,496,353 combinations.
        {"LcdTarget2428633", true, 0, 0, 0, 2428633},
        lcdPress("LcdN20MHzRatio2", ProjectKind::LcdN, 20.0, 2.0),
        // The slowest targets of the closed-form LCD search found by scanning:
        // no T1 from 71 down holds a solution, and each one's T2 range is long.
        // The literal loops would try every T1 down to 1: over ten billion
        // combinations.
        {"LcdTarget30391153SlowestNoSolution", true, 0, 0, 0, 30391153, false},
        // Found at T1 = 38 after thirteen T1 without a solution.
        {"LcdTarget20265145SlowFound", true, 0, 0, 0, 20265145, false},
        // The slowest target of the earlier search (it walked every T2 of every T1).
        {"LcdTarget106430119NoSolution", true, 0, 0, 0, 106430119, false},
    };
}

// Passes every run on to the usual console output and keeps the CPU time per
// iteration of each run, by benchmark and case. CPU time rather than wall time,
// since the machines this runs on are often shared.
class SpeedUpCollector : public benchmark::BenchmarkReporter {
  public:
    explicit SpeedUpCollector(benchmark::BenchmarkReporter* display) : display_(display) {}

    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        display_->ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            // The function name is "BM_Literal/<case>" or "BM_Fast/<case>".
            const std::string& name = run.run_name.function_name;
            const auto slash = name.find('/');
            if (slash == std::string::npos)
                continue;
            const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            secondsPerSearch_[name.substr(slash + 1)][name.substr(0, slash)] = seconds;
        }
    }

    void Finalize() override { display_->Finalize(); }

    // Seconds per search of one benchmark ("BM_Literal", "BM_Fast") and case, or
    // 0 when that benchmark did not run.
    double secondsPerSearch(const std::string& caseName, const std::string& benchmarkName) const
    {
        const auto byCase = secondsPerSearch_.find(caseName);
        if (byCase == secondsPerSearch_.end())
            return 0;
        const auto byBenchmark = byCase->second.find(benchmarkName);
        return byBenchmark == byCase->second.end() ? 0 : byBenchmark->second;
    }

  private:
    benchmark::BenchmarkReporter* display_;
    std::map<std::string, std::map<std::string, double>> secondsPerSearch_;
};

std::string formatDuration(double seconds)
{
    std::ostringstream text;
    text << std::fixed;
    if (seconds >= 1e-3)
        text << std::setprecision(1) << seconds * 1e3 << " ms";
    else
        text << std::setprecision(3) << seconds * 1e6 << " us";
    return text.str();
}

// A sample of targets for one search: every `stride`-th target up to a little
// above the largest count, random targets over the whole 32-bit range, and the
// slowest targets found so far.
struct ScanSample {
    std::string name;
    std::function<SearchResult(TargetCount)> search;
    std::vector<TargetCount> targets;
};

struct ScanResult {
    std::string name;
    std::size_t targets = 0;
    double meanSeconds = 0;
    double worstSeconds = 0;
    TargetCount worstTarget = 0;
};

std::vector<TargetCount> sampleTargets(TargetCount largest, TargetCount stride,
                                       std::initializer_list<TargetCount> known)
{
    std::vector<TargetCount> targets;
    const std::uint64_t top = largest + largest / 20;
    for (std::uint64_t t = 0; t <= top; t += stride)
        targets.push_back(static_cast<TargetCount>(t));
    std::mt19937 random(20240611);
    for (int i = 0; i < 2000; ++i)
        targets.push_back(static_cast<TargetCount>(random()));
    targets.push_back(largest);
    targets.push_back(largest + 1);
    targets.push_back(0xFFFFFFFFU);
    targets.insert(targets.end(), known);
    return targets;
}

std::vector<ScanSample> scanSamples()
{
    std::vector<ScanSample> samples;
    // The largest LCD count T1 up to 251 can form is 147,154,903.
    samples.push_back({"Lcd", [](TargetCount t) { return searchLcdConstants(t); },
                       sampleTargets(147154903, 4999, {30391153, 20265145, 106430119})});
    const struct {
        const char* name;
        ProjectKind project;
        bool uhf;
    } ledSets[] = {{"AllLed", ProjectKind::AllLed, false},
                   {"EightDigitLed", ProjectKind::EightDigitLed, false},
                   {"TwoDotLed", ProjectKind::TwoDotLed, false},
                   {"VhfUhfUhfPass", ProjectKind::VhfUhf256, true}};
    for (const auto& set : ledSets) {
        const TimingFormula f = formulaFor(set.project, 1);
        const std::int32_t a = set.uhf ? f.uhfOuterCount : f.outerCount;
        const std::int32_t b = set.uhf ? f.uhfInnerCount : f.innerCount;
        const std::int32_t c = set.uhf ? f.uhfInnerBase : f.innerBase;
        const TargetCount largest = ledCycleCount(a, b, c, 251, 255, 255, 8);
        samples.push_back({std::string("Led") + set.name,
                           [a, b, c](TargetCount t) { return searchLedConstants(a, b, c, t); },
                           sampleTargets(largest, std::max<TargetCount>(1, largest / 20000), {})});
    }
    return samples;
}

// Times each target on its own, the best of three runs so that a moment the
// machine spends elsewhere does not count as the search's.
ScanResult scan(const ScanSample& sample)
{
    using Clock = std::chrono::steady_clock;
    ScanResult result;
    result.name = sample.name;
    double total = 0;
    for (const TargetCount target : sample.targets) {
        double best = 0;
        for (int run = 0; run < 3; ++run) {
            const auto begin = Clock::now();
            benchmark::DoNotOptimize(sample.search(target));
            const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
            best = run == 0 ? seconds : std::min(best, seconds);
        }
        total += best;
        if (best > result.worstSeconds) {
            result.worstSeconds = best;
            result.worstTarget = target;
        }
    }
    result.targets = sample.targets.size();
    result.meanSeconds = sample.targets.empty() ? 0 : total / static_cast<double>(sample.targets.size());
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const std::vector<SearchCase> cases = searchCases();

    // A benchmark of two searches that disagree would measure nothing useful.
    for (const SearchCase& searchCase : cases) {
        if (!(searchCase.reference() == searchCase.fast())) {
            std::cerr << "the searches disagree on " << searchCase.name << " (target " << searchCase.target
                      << ")\n";
            return 1;
        }
    }

    for (const SearchCase& searchCase : cases) {
        if (searchCase.literalAffordable) {
            benchmark::RegisterBenchmark(("BM_Literal/" + searchCase.name).c_str(),
                                         [searchCase](benchmark::State& state) {
                                             for (auto _ : state)
                                                 benchmark::DoNotOptimize(searchCase.literal());
                                         })
                ->Iterations(5)
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark(("BM_Fast/" + searchCase.name).c_str(), [searchCase](
                                                                                 benchmark::State& state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(searchCase.fast());
        })->Unit(benchmark::kMicrosecond);
    }

    std::vector<std::shared_ptr<ScanResult>> scans;
    for (const ScanSample& sample : scanSamples()) {
        auto result = std::make_shared<ScanResult>();
        result->name = sample.name;
        scans.push_back(result);
        benchmark::RegisterBenchmark(("BM_FastScan/" + sample.name).c_str(),
                                     [sample, result](benchmark::State& state) {
                                         for (auto _ : state)
                                             *result = scan(sample);
                                         state.counters["targets"] =
                                             static_cast<double>(sample.targets.size());
                                         state.counters["mean_us"] = result->meanSeconds * 1e6;
                                         state.counters["worst_us"] = result->worstSeconds * 1e6;
                                         state.counters["worst_target"] = result->worstTarget;
                                     })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }

    SpeedUpCollector collector(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    std::cout << "\nSpeed-up of the closed-form search over the literal loops (literal CPU time / fast CPU "
                 "time):\n";
    for (const SearchCase& searchCase : cases) {
        const double literal = collector.secondsPerSearch(searchCase.name, "BM_Literal");
        const double fast = collector.secondsPerSearch(searchCase.name, "BM_Fast");
        if (literal <= 0 || fast <= 0)
            continue; // filtered out by --benchmark_filter
        std::cout << "speed-up " << searchCase.name << ": " << std::fixed << std::setprecision(0)
                  << literal / fast << "x  (literal " << formatDuration(literal) << ", fast "
                  << formatDuration(fast) << ", target " << searchCase.target << ")\n";
    }

    for (const auto& result : scans) {
        if (result->targets == 0)
            continue; // filtered out by --benchmark_filter
        std::cout << "worst " << result->name << ": target " << result->worstTarget << ", "
                  << formatDuration(result->worstSeconds) << " (mean " << formatDuration(result->meanSeconds)
                  << " over " << result->targets << " targets)\n";
    }
    return 0;
}
