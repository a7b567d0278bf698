#pragma once

#include "cli/CompanionOptions.h"
#include "press/InputFields.h"
#include "projects/Projects.h"
#include "report/ExitStatus.h"
#include "table/CrystalTable.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::cli {

// How a table is printed: one line per pass, one JSON object (a row per
// line), CSV with a head line, or the summary of its bands as text or JSON.
enum class TableFormat { Text, Json, Csv, Summary, SummaryJson };

// What the command line asks for.
struct CliOptions {
    ProjectKind project = ProjectKind::AllLed;
    // The seven field texts, as the window's fields would hold them.
    std::map<InputField, std::string> fields;
    std::string dir; // empty: the working directory
    bool dryRun = false;
    bool check = false;   // compare the press's files with the folder's
    bool explain = false; // show how each pass came to its constants
    bool json = false;
    bool csv = false;     // a table's rows as CSV
    bool summary = false; // a table's bands instead of its rows
    bool listProjects = false;
    std::optional<CrystalRange> xtalRange;
    // What the press would not say: a field option's text that the press
    // reads otherwise than it is written (`--observed "99998O" is read as
    // 99998`), a predivider the project does not use, an observed reading of 0
    // that turns a correction off; one line each.
    std::vector<std::string> warnings;

    TableFormat tableFormat() const
    {
        if (summary)
            return json ? TableFormat::SummaryJson : TableFormat::Summary;
        return csv ? TableFormat::Csv : json ? TableFormat::Json : TableFormat::Text;
    }
};

// The outcome of reading the command line: the options, or what to print and
// the exit status when the command line alone decides (help, version, usage
// errors, and with --strict a text read otherwise than it is written).
struct ParsedCommandLine {
    std::optional<CliOptions> options;
    int exitStatus = 0;
    std::string out;
    std::string err;
    // A usage error's line (without the program's name), for --json.
    std::string usageError;
    bool json = false; // --json was among the arguments
    bool noArguments = false;
};

#include "cli/CompanionOptions.h"
#include "press/InputFields.h"
ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

} // namespace kelvara::cli
