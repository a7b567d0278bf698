// The literal nested loops of the LED and LCD searches against the closed-form
// searches, case by case, followed by the speed-up of each case.
//
// Every case is registered twice, as BM_Literal/<case> and BM_Fast/<case>. The
// literal loops run a fixed small number of iterations so that the whole run
// takes well under a minute.

#include "calc/Projects.h"
#include "search/LcdSearch.h"
#include "search/LedSearch.h"
#include "tests/support/LiteralSearch.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iomanip>
#include <iostream>
#include <map>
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

    SearchResult literal() const
    {
        return lcd ? test::literalLcdSearch(target) : test::literalLedSearch(a, b, c, target);
    }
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

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const std::vector<SearchCase> cases = searchCases();

    // A benchmark of two searches that disagree would measure nothing useful.
    for (const SearchCase& searchCase : cases) {
        if (!(searchCase.literal() == searchCase.fast())) {
            std::cerr << "the searches disagree on " << searchCase.name << " (target " << searchCase.target
                      << ")\n";
            return 1;
        }
    }

    for (const SearchCase& searchCase : cases) {
        benchmark::RegisterBenchmark(("BM_Literal/" + searchCase.name).c_str(),
                                     [searchCase](benchmark::State& state) {
                                         for (auto _ : state)
                                             benchmark::DoNotOptimize(searchCase.literal());
                                     })
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Fast/" + searchCase.name).c_str(), [searchCase](
                                                                                 benchmark::State& state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(searchCase.fast());
        })->Unit(benchmark::kMicrosecond);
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
    return 0;
}
