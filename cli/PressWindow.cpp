#include "cli/PressWindow.h"

#include "errors/KelvaraError.h"
#include "output/MemoryIncludeWriter.h"
#include "press/CalculateCommand.h"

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

void PressWindow::setResultText(ResultField field, std::string_view text)
{
    report_.results[field] = std::string(text);
}

void PressWindow::showInformation(std::string_view text)
{
    report_.messages.emplace_back(text);
}

void PressWindow::passSearched(const PassOutcome& outcome)
{
    report_.passes.push_back(outcome);
}

void PressWindow::fileWritten(std::string_view name)
{
    report_.files.emplace_back(name);
}

PressReport runPress(const CliOptions& options, char32_t decimalSeparator, IncludeWriter& writer)
{
    PressReport report;
    report.project = options.project;
    report.dryRun = options.dryRun;
    report.folder = options.dir.empty() ? workingDirectoryName() : options.dir;
    PressWindow window(options, report);
    CalculateCommand command;
    // A dry run keeps its files in memory and leaves the folder alone.
    MemoryIncludeWriter dryRunFiles;
    PressEnvironment environment{decimalSeparator, {writer, options.dir}};
    if (options.dryRun)
        environment.output.writer = dryRunFiles;
    try {
        command.press(window, environment);
    } catch (const KelvaraError& error) {
        report.error = error.message();
        if (const std::string* name = error.fileName())
            report.errorFile = *name;
    }
    return report;
}

} // namespace kelvara::cli
