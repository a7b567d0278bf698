#pragma once

#include "calc/Projects.h"
#include "press/CalcWindow.h"
#include "table/CrystalTable.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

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
    bool json = false;
    bool csv = false;     // a table's rows as CSV
    bool summary = false; // a table's bands instead of its rows
    bool listProjects = false;
    std::optional<CrystalRange> xtalRange;

    TableFormat tableFormat() const
    {
        if (summary)
            return json ? TableFormat::SummaryJson : TableFormat::Summary;
        return csv ? TableFormat::Csv : json ? TableFormat::Json : TableFormat::Text;
    }
};

// The outcome of reading the command line: the options, or what to print and
// the exit status when the command line alone decides (help, version, usage
// errors).
struct ParsedCommandLine {
    std::optional<CliOptions> options;
    int exitStatus = 0;
    std::string out;
    std::string err;
};

inline constexpr std::string_view kProgramName = "kelvara-cli";

inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitError = 2;

ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

} // namespace kelvara::cli
