#pragma once

#include "calc/Projects.h"
#include "press/CalcWindow.h"
#include "table/CrystalTable.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kelvara::cli {

// What the command line asks for.
struct CliOptions {
    ProjectKind project = ProjectKind::AllLed;
    // The seven field texts, as the window's fields would hold them.
    std::map<InputField, std::string> fields;
    std::string dir; // empty: the working directory
    bool dryRun = false;
    bool json = false;
    bool listProjects = false;
    std::optional<CrystalRange> xtalRange;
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

inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitError = 2;

ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

} // namespace kelvara::cli
