#pragma once

// The companion's command line as one table: each option's names, value,
// short and long help, what its value completes to, and the options it
// excludes or needs. The parser (CliOptions.cpp) is set up from it; -h,
// --help and the usage are made from it here; the manual page, the
// completions and the Windows README are made from it when the program is
// built (CompanionDocs.cpp). The facts its texts name come from the code that
// owns them.

#include "options/OptionSpec.h"
#include "options/OptionText.h"
#include "press/InputFields.h"
#include "report/ExitStatus.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::cli {

inline constexpr std::string_view kProgramName = "kelvara-cli";

// The exit statuses are the report's (report/ExitStatus.h).

// What an option stands for, for the parser to bind.
enum class OptionId {
    Project,
    Field, // one of the seven field texts
    Dir,
    DryRun,
    Check,
    Explain,
    Strict,
    Json,
    ListProjects,
    XtalRange,
    Summary,
    Csv,
    ShortHelp,
    Help,
    Version,
};

struct CompanionOption {
    OptionId id;
    InputField field; // the field of a field option
    options::OptionSpec spec;
};

// Every option, in the order of the help.
std::span<const CompanionOption> companionOptions();

// The options' specs alone, in the same order.
std::vector<options::OptionSpec> companionOptionSpecs();

// The option of a name as a command line gives it ("-p", "--project"), or none.
const CompanionOption* optionNamed(std::string_view name);

// Which system the texts are for: the help's examples and where the output is
// described differ.
enum class Platform { Posix, Windows };

#ifdef _WIN32
inline constexpr Platform kThisPlatform = Platform::Windows;
#else
inline constexpr Platform kThisPlatform = Platform::Posix;
#endif

// The facts the companion's texts name (@NAME@), from the code that owns each:
// the projects, the predivider's and the IF's rules, the crystal range, the
// include files, the exit statuses, the folder wait, the table's limits.
options::Facts companionFacts(Platform platform);

// The exit statuses and what each means, for the manual page and the README.
struct ExitStatusText {
    int status;
    std::string_view meaning; // may hold facts
};
std::span<const ExitStatusText> exitStatuses();

// -h: one line per option, under 40 lines in all.
std::string shortHelp(Platform platform);

// --help: every option in full; the output formats are the manual page's.
std::string longHelp(Platform platform);

// What a run without arguments prints.
std::string noArgumentsUsage(Platform platform);

// The line after a usage error.
std::string usageHint();

} // namespace kelvara::cli
