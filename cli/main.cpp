// kelvara-cli: one press of Calculate, or a crystal-feasibility table, from the
// command line, on the window's core. See `kelvara-cli --help`.

#include "calc/DecimalSeparator.h"
#include "calc/Projects.h"
#include "cli/CliOptions.h"
#include "cli/CrystalTable.h"
#include "cli/PressOutput.h"
#include "cli/PressWindow.h"
#include "cli/ProjectNames.h"
#include "cli/Terminal.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace kelvara;
using namespace kelvara::cli;

// Everything a run prints, written at the end in one go.
int finish(const std::string& out, const std::string& err, int status)
{
    if (!writeText(stdout, out))
        status = kExitError;
    writeText(stderr, err);
    return status;
}

std::string projectList()
{
    std::string out;
    for (const Project& row : kProjects)
        out += std::to_string(static_cast<int>(row.kind)) + "\t" + std::string(row.name) + "\t" +
               std::string(row.itemText) + "\n";
    return out;
}

int run(const std::vector<std::string>& args)
{
    useBinaryStandardStreams();
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    const ParsedCommandLine parsed = parseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (!parsed.options)
        return finish(parsed.out, parsed.err, parsed.exitStatus);
    const CliOptions& options = *parsed.options;

    if (options.listProjects)
        return finish(projectList(), {}, kExitDone);

    const char32_t separator = readUserDecimalSeparator();
    if (options.xtalRange) {
        const TablePreparation preparation = prepareTable(options, separator);
        if (!preparation.setup)
            return finish(preparation.out, preparation.err, preparation.exitStatus);
        return finish(options.json ? tableJson(*preparation.setup, *options.xtalRange)
                                   : tableText(*preparation.setup, *options.xtalRange),
                      {}, kExitDone);
    }

    const PressReport report = runPress(options, separator);
    return finish(options.json ? pressJson(report) : pressText(report), pressErrorText(report),
                  report.exitStatus());
}

} // namespace

// Windows hands the command line over as UTF-16 (wmain, linked with -municode).
#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
#else
int main(int argc, char** argv)
#endif
{
    return run(utf8Arguments(argc, argv));
}
