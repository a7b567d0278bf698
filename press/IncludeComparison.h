#pragma once

#include "output/IncludeWriter.h"
#include "press/PressOutcome.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara {

// The check of include files: a press runs in memory, and each include file it
// would write is compared, byte for byte, with the one that is there (in a
// folder, or among the files a person hands in). The files there that the
// press does not write are not the check's business. The companion reads the
// folder; the page hands in the files picked.

// Looks up what is there under a name; asked only for the press's files.
using PresentFiles = std::function<PresentFile(std::string_view name)>;

struct CheckedFile {
    std::string name;
    enum class State { Same, Differs, Missing, Unreadable } state = State::Same;
    std::optional<std::string> link;
    std::vector<std::string> diff;   // Differs: changedLines(there, press's)
    std::optional<std::string> note; // Differs: e.g. only the line ends differ
    std::string problem;             // Unreadable: why
};

// "same", "differs", "missing", "unreadable".
std::string_view checkStateName(CheckedFile::State state);

// The exit status of a check: every file the same; one differs or is missing;
// the check failed (the press made no files to compare, or one file could not
// be read).
inline constexpr int kCheckSame = 0;
inline constexpr int kCheckDiffers = 1;
inline constexpr int kCheckFailed = 2;

// Why a check fails when the press ends without its files (refused by the
// inputs, without a solution, or ended by an error).
inline constexpr std::string_view kNoFilesToCompare = "the press makes no include files to compare";
// The notes of a file that differs in its line ends only, which no diff of
// its lines shows.
inline constexpr std::string_view kOnlyLineEndsDiffer =
    "only the line ends differ: the press ends every line with CR LF";
inline constexpr std::string_view kOnlyLastLineEndDiffers = "only the end of the last line differs";

struct IncludeCheck {
    // Whether the press made its whole set of files: no error ended it and
    // every pass found its constants. Without it no file is compared.
    bool pressComplete = false;
    std::vector<CheckedFile> files; // in the order the press made them
    int exitStatus() const;
};

// The changed lines of `before` (the file there) against `after` (the
// press's), as a unified diff without context shows them: "@@ -a,b +c,d @@"
// heads and "-" and "+" lines, without their line ends. Empty when the lines
// are the same.
std::vector<std::string> changedLines(std::string_view before, std::string_view after);

// Compares the files a press made (in memory) with what `present` finds
// under each name.
IncludeCheck checkIncludeFiles(const PressOutcome& press, const PresentFiles& present);

} // namespace kelvara
