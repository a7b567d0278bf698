// kelvara-cli: the feasibility table 0.5 to 20 MHz in 1 kHz steps for each
// project, computed and formatted in process; and whole runs of the program,
// from process start to exit, of one press and of one table. Each runs ten
// repetitions (the programs a fixed number of runs each), reported as mean,
// median, standard deviation and CV.

#include "cli/CliOptions.h"
#include "cli/TableOutput.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace kelvara;

constexpr const char* kRange = "--xtal-range=0.5:20:0.001";

cli::CliOptions tableOptions(std::string_view project)
{
    const std::string name(project);
    const char* argv[] = {"kelvara-cli", "--project", name.c_str(), kRange};
    return *cli::parseCommandLine(4, argv).options;
}

void BM_CliTable(benchmark::State& state, std::string_view project)
{
    const cli::CliOptions options = tableOptions(project);
    const CalcInputs inputs = *cli::prepareTable(options, U'.').inputs;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        cli::printTable(inputs, *options.xtalRange, cli::TableFormat::Text, [&bytes](std::string_view piece) {
            bytes += piece.size();
            benchmark::DoNotOptimize(piece.data());
            return true;
        });
    }
    state.counters["rows"] = static_cast<double>(options.xtalRange->rowCount());
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Starts kelvara-cli with the arguments, its output thrown away, and waits for it.
void runProgram(benchmark::State& state, std::vector<std::string> args)
{
    std::string program = KELVARA_CLI_PATH;
    std::vector<char*> argv{program.data()};
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        state.SkipWithError("kelvara-cli did not run to a clean exit");
    posix_spawn_file_actions_destroy(&actions);
}

// A scratch folder for the include files of the timed presses.
class BenchFolder {
  public:
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvara-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

void BM_CliPressProcess(benchmark::State& state, std::string_view project)
{
    const BenchFolder folder;
    for (auto _ : state)
        runProgram(state, {"--project", std::string(project), "--dir", folder.path()});
}

// The same press without its files: the program's start, search and exit alone.
void BM_CliDryPressProcess(benchmark::State& state, std::string_view project)
{
    for (auto _ : state)
        runProgram(state, {"--project", std::string(project), "--dry-run"});
}

void BM_CliTableProcess(benchmark::State& state, std::string_view project)
{
    for (auto _ : state)
        runProgram(state, {"--project", std::string(project), kRange});
}

const bool registered = [] {
    for (const auto& project : kProjects)
        benchmark::RegisterBenchmark(("BM_CliTable_0.5-20MHz_1kHz/" + std::string(project.name)).c_str(),
                                     BM_CliTable, project.name)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(10)
            ->ReportAggregatesOnly(true);
    for (const std::string_view project : {"all-led", "vhf-uhf-256", "all-lcd"})
        benchmark::RegisterBenchmark(("BM_CliPressProcess/" + std::string(project)).c_str(),
                                     BM_CliPressProcess, project)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(20)
            ->Repetitions(10)
            ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_CliDryPressProcess/all-led", BM_CliDryPressProcess,
                                 std::string_view("all-led"))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(20)
        ->Repetitions(10)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_CliTableProcess_0.5-20MHz_1kHz/vhf-uhf-256", BM_CliTableProcess,
                                 std::string_view("vhf-uhf-256"))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5)
        ->Repetitions(10)
        ->ReportAggregatesOnly(true);
    return true;
}();

} // namespace
