// kelvara-cli: one press of Calculate, or a crystal-feasibility table, from the
// command line, on the window's core. See `kelvara-cli --help`.

#include "cli/CliOptions.h"
#include "cli/PressOutput.h"
#include "cli/PressRun.h"
#include "cli/TableOutput.h"
#include "cli/Terminal.h"
#include "disk/SystemIncludeWriter.h"
#include "process/StandardOutput.h"
#include "projects/Projects.h"
#include "report/ReportJson.h"
#include "text/DecimalSeparator.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace kelvara;
using namespace kelvara::cli;

// The program's lines on stderr, each one line: control characters in them
// (a folder's name may hold any) are escaped.
void printError(const std::string& text)
{
    writeText(stderr, escapeControlsInLines(text));
}

// Started from Explorer, the console is the program's alone and closes when it
// ends: the usage stays on screen until a key is pressed.
void waitWhenConsoleIsOurs(CheckedOutput& out)
{
    if (!consoleIsOurs())
        return;
    out.write("\nkelvara-cli is a command-line program: run it from a command prompt.\nPress a key to close "
              "this window.\n");
    std::fflush(stdout);
    waitForKey();
}

std::string projectList(bool json)
{
    if (json) {
        Json list = Json::array();
        for (const Project& row : kProjects) {
            Json passes = Json::array();
            for (const Pass pass : row.passes)
                passes.push_back(passName(pass));
            list.push_back({{"index", static_cast<int>(row.kind)},
                            {"name", row.name},
                            {"formula", row.itemText},
                            {"predivider", row.predividerText},
                            {"passes", passes}});
        }
        return list.dump(2) + "\n";
    }
    // Columns set apart by blanks: the index right-aligned, the names padded.
    std::size_t nameWidth = 0;
    for (const Project& row : kProjects)
        nameWidth = std::max(nameWidth, row.name.size());
    std::string out;
    for (const Project& row : kProjects) {
        const std::string index = std::to_string(static_cast<int>(row.kind));
        out += std::string(2 - std::min<std::size_t>(2, index.size()), ' ') + index + "  " +
               std::string(row.name) + std::string(nameWidth - row.name.size() + 2, ' ') +
               std::string(row.itemText) + "\n";
    }
    return out;
}

int table(const CliOptions& options, char32_t separator, CheckedOutput& out)
{
    const TablePreparation preparation = prepareTable(options, separator);
    if (!preparation.inputs) {
        if (options.json) {
            out.write(refusalJson(options.project, preparation, options.warnings));
        } else {
            out.write(refusalText(preparation));
        }
        if (preparation.error)
            printError(escapeControls(errorBoxText(*preparation.error)) + "\n");
        return preparation.exitStatus;
    }
    stopOnInterrupt();
    const TableEnd end = printTable(
        *preparation.inputs, *options.xtalRange, options.tableFormat(),
        [&out](std::string_view piece) { return out.write(piece); }, options.warnings);
    return end == TableEnd::Interrupted ? kExitInterrupted : kExitDone;
}

int run(const std::vector<std::string>& args, CheckedOutput& out)
{
    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    const ParsedCommandLine parsed = parseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (!parsed.options) {
        if (parsed.json && !parsed.usageError.empty())
            out.write(jsonText(Json{{"usage_error", parsed.usageError}, {"exit_status", parsed.exitStatus}}));
        out.write(parsed.out);
        printError(parsed.err);
        if (parsed.noArguments)
            waitWhenConsoleIsOurs(out);
        return parsed.exitStatus;
    }
    const CliOptions& options = *parsed.options;
    if (!options.json)
        for (const std::string& warning : options.warnings)
            printError(std::string(kProgramName) + ": " + escapeControls(warning) + "\n");

    if (options.listProjects) {
        out.write(projectList(options.json));
        return kExitDone;
    }

    const char32_t separator = readUserDecimalSeparator();
    if (options.xtalRange)
        return table(options, separator, out);

    // The include files go through the system's writer, and a check reads
    // them back through it.
    const auto writer = makeSystemIncludeWriter();
    if (options.check) {
        const CheckReport report = companionCheck(options, separator, *writer);
        out.write(options.json ? jsonText(checkJson(report)) : checkText(report));
        printError(checkErrorText(report));
        return report.exitStatus();
    }

    const PressReport report = companionPress(options, separator, *writer);
    out.write(options.json ? jsonText(pressJson(report)) : pressText(report, options.explain));
    printError(pressErrorText(report));
    return report.exitStatus();
}

} // namespace

// Windows hands the command line over as UTF-16 (wmain, linked with -municode).
#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
#else
int main(int argc, char** argv)
#endif
{
    keepStandardDescriptors();
    useBinaryStandardStreams();
    CheckedOutput out(stdout, writeText);
    const int status = run(utf8Arguments(argc, argv), out);
    return finishOutput(out, kProgramName, status, stderr);
}
