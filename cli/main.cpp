// kelvara-cli: one press of Calculate, or a crystal-feasibility table, from the
// command line, on the window's core. See `kelvara-cli --help`.

#include "calc/DecimalSeparator.h"
#include "calc/Projects.h"
#include "cli/CliOptions.h"
#include "cli/CrystalTable.h"
#include "cli/PressOutput.h"
#include "cli/PressWindow.h"
#include "cli/ProjectNames.h"

#include <cstdio>
#include <string>

namespace {

using namespace kelvara;
using namespace kelvara::cli;

// Everything a run prints, written at the end in one go.
int finish(const std::string& out, const std::string& err, int status)
{
    if (!out.empty())
        std::fwrite(out.data(), 1, out.size(), stdout);
    if (std::fflush(stdout) != 0)
        status = kExitError;
    if (!err.empty())
        std::fwrite(err.data(), 1, err.size(), stderr);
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

} // namespace

int main(int argc, char** argv)
{
    const ParsedCommandLine parsed = parseCommandLine(argc, argv);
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
