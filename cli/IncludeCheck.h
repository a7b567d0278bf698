#pragma once

#include "cli/CliOptions.h"
#include "cli/PressWindow.h"
#include "press/IncludeComparison.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::cli {

// --check: the press runs in memory, and each include file it would write is
// compared (press/IncludeComparison.h) with the one in the folder. Nothing is
// written and the folder's turn is not taken: a press into the folder replaces its files
// whole, so a read sees one press's file or another's, never half of one.

// What the folder holds under an include file's name, as the check reads it.
using FolderFile = PresentFile;

// Reads the include file `name` of `folder` ("" for the working directory)
// without waiting: a link is followed only to a plain file; a folder, a device
// or a FIFO in its place, or a file that cannot be read, is a problem.
FolderFile readFolderFile(const std::string& folder, std::string_view name);

struct CheckReport {
    PressReport press;
    IncludeCheck check; // the press's files against the folder's
    // 0 every file the same, 1 one differs or is missing, 2 the check failed.
    int exitStatus() const { return check.exitStatus(); }
};

CheckReport runCheck(const CliOptions& options, char32_t decimalSeparator);

std::string checkText(const CheckReport& report);
std::string checkErrorText(const CheckReport& report);
std::string checkJson(const CheckReport& report, const std::vector<std::string>& warnings = {});

} // namespace kelvara::cli
