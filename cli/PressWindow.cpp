#include "cli/PressWindow.h"

#include "errors/KelvaraError.h"
#include "output/MemoryIncludeWriter.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kelvara::cli {

namespace {

// The working directory's path, or "." when it has none (it was removed).
std::string workingDirectoryName()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    if (error)
        return ".";
    // UTF-8 on every system (string() would take Windows' ANSI code page).
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

} // namespace

int PressReport::exitStatus() const
{
    if (error)
        return kExitError;
    const bool allFound = std::all_of(passes.begin(), passes.end(),
                                      [](const PassOutcome& outcome) { return outcome.result.found; });
    return !passes.empty() && allFound ? kExitDone : kExitRefused;
}

PressReport runPress(const CliOptions& options, char32_t decimalSeparator, IncludeWriter& writer)
{
    // A dry run keeps its files in memory and leaves the folder alone.
    MemoryIncludeWriter dryRunFiles;
    PressEnvironment environment{decimalSeparator, {writer, options.dir}};
    if (options.dryRun)
        environment.output.writer = dryRunFiles;
    PressRecorder recorder(options.fields, static_cast<int>(options.project));
    recorder.press(environment);
    PressReport report{recorder.record(), options.project, options.dryRun,
                       options.dir.empty() ? workingDirectoryName() : options.dir, std::nullopt};
    report.nearest = nearestAfterPress(options.project, options.fields, decimalSeparator,
                                       report.inputs.xtalMhz, report.passes);
    return report;
}

} // namespace kelvara::cli
