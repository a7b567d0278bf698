#pragma once

#include "cli/CliOptions.h"
#include "cli/PressWindow.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::cli {

// --check: the press runs in memory, and each include file it would write is
// compared, byte for byte, with the one in the folder. Nothing is written and
// the folder's turn is not taken: a press into the folder replaces its files
// whole, so a read sees one press's file or another's, never half of one.

// What the folder holds under an include file's name, as the check reads it.
struct FolderFile {
    enum class Kind { Missing, Plain, Problem };
    Kind kind = Kind::Missing;
    std::string bytes;
    // The symbolic link's own text when the name is a link; a press writes
    // through a link to a plain file, so the check reads the file it leads to.
    std::optional<std::string> link;
    std::string problem; // why it cannot be compared: "it is a folder", ...
};

// Reads the include file `name` of `folder` ("" for the working directory)
// without waiting: a link is followed only to a plain file; a folder, a device
// or a FIFO in its place, or a file that cannot be read, is a problem.
FolderFile readFolderFile(const std::string& folder, std::string_view name);

// The changed lines of `before` (the folder's file) against `after` (the
// press's), as a unified diff without context shows them: "@@ -a,b +c,d @@"
// heads and "-" and "+" lines, without their line ends. Empty when the lines
// are the same.
std::vector<std::string> changedLines(std::string_view before, std::string_view after);

struct CheckedFile {
    std::string name;
    enum class State { Same, Differs, Missing, Unreadable } state = State::Same;
    std::optional<std::string> link;
    std::vector<std::string> diff;
    std::optional<std::string> note; // e.g. only the line ends differ
    std::string problem;             // Unreadable: why
};

struct CheckReport {
    PressReport press;
    std::vector<CheckedFile> files;
    // 0 every file the same, 1 one differs or is missing, 2 the check failed.
    int exitStatus() const;
};

CheckReport runCheck(const CliOptions& options, char32_t decimalSeparator);

std::string checkText(const CheckReport& report);
std::string checkErrorText(const CheckReport& report);
std::string checkJson(const CheckReport& report, const std::vector<std::string>& warnings = {});

} // namespace kelvara::cli
