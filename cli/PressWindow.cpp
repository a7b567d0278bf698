#include "cli/PressWindow.h"

#include "calc/Errors.h"
#include "output/MemoryIncludeWriter.h"
#include "press/CalculateCommand.h"

#include <algorithm>

namespace kelvara::cli {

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

PressReport runPress(const CliOptions& options, char32_t decimalSeparator)
{
    PressReport report;
    report.project = options.project;
    report.dryRun = options.dryRun;
    PressWindow window(options, report);
    CalculateCommand command;
    // A dry run keeps its files in memory and leaves the folder alone.
    MemoryIncludeWriter memory;
    PressEnvironment environment{decimalSeparator, {}};
    environment.output.path = options.dir;
    if (options.dryRun)
        environment.output.writer = &memory;
    try {
        command.press(window, environment);
    } catch (const KelvaraError& error) {
        report.error = error.message();
    }
    return report;
}

} // namespace kelvara::cli
