#include "cli/PressRun.h"

#include "output/MemoryIncludeWriter.h"
#include "press/CalculateCommand.h"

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

// Whether the working directory can be named (it was not removed).
bool workingDirectoryIsThere()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    return !error && !path.empty();
}

PressReport pressInto(const CliOptions& options, char32_t decimalSeparator, IncludeWriter& writer,
                      bool dryRun)
{
    const PressEnvironment environment{decimalSeparator, {writer, options.dir}};
    PressReport report = reportPress(
        options.project, runPress(fieldTextsOf(options), static_cast<int>(options.project), environment));
    report.dryRun = dryRun;
    report.folder = options.dir.empty() ? workingDirectoryName() : options.dir;
    report.warnings = options.warnings;
    return report;
}

} // namespace

FieldTexts fieldTextsOf(const CliOptions& options)
{
    FieldTexts texts;
    for (const auto& [field, text] : options.fields)
        texts[field] = text;
    return texts;
}

PressReport companionPress(const CliOptions& options, char32_t decimalSeparator, IncludeWriter& writer)
{
    // A dry run keeps its files in memory and leaves the folder alone.
    MemoryIncludeWriter dryRunFiles;
    return pressInto(options, decimalSeparator, options.dryRun ? dryRunFiles : writer, options.dryRun);
}

CheckReport companionCheck(const CliOptions& options, char32_t decimalSeparator, const IncludeWriter& writer)
{
    MemoryIncludeWriter memory;
    CheckReport report;
    report.press = pressInto(options, decimalSeparator, memory, options.dryRun);
    // Relative names in a working directory that was removed find nothing,
    // which is no "missing" file: the folder cannot be checked.
    if (options.dir.empty() && !workingDirectoryIsThere()) {
        report.folderProblem = "the working directory was removed";
        return report;
    }
    report.check = checkIncludeFiles(
        report.press.outcome, [&](std::string_view name) { return writer.readFile(options.dir, name); });
    return report;
}

} // namespace kelvara::cli
