#pragma once

// The window's command line, `kelvara [FOLDER]`, as one table without Qt: the
// window's parser (CommandLine.cpp) is set up from it, and its manual page's
// options and its completions for bash, zsh and fish are made from it when it
// is built (WindowDocs.cpp). Another window of the same program may take the
// same table.

#include "options/OptionSpec.h"

#include <array>
#include <string_view>

namespace kelvara {

inline constexpr std::string_view kWindowProgramName = "kelvara";

inline constexpr int kWindowExitDone = 0;
inline constexpr int kWindowExitRefused = 2; // a command line the window cannot start from

inline constexpr std::array<options::OptionSpec, 4> kWindowOptions = {{
    {"h", "help", "", 0, "print the usage and exit",
     "Print the usage and exit. Neither this nor --version needs a display.", "", options::Completes::Nothing,
     "*"},
    {"", "help-all", "", 0, "print the usage and exit, as --help does", "The same as --help.", "",
     options::Completes::Nothing, "*"},
    {"Vv", "version", "", 0, "print the version and exit", "Print @PROGRAM@ and its version and exit.", "",
     options::Completes::Nothing, "*"},
    {"", "", "FOLDER", 1, "folder the include files go to",
     "The folder the include files go to; a file means its folder. Without it they go to the working "
     "directory.",
     "", options::Completes::Folder},
}};

// The exit statuses and what each means, for the manual page.
struct WindowExitStatus {
    int status;
    std::string_view meaning;
};

inline constexpr std::array<WindowExitStatus, 2> kWindowExitStatuses = {{
    {kWindowExitDone, "The window was closed, or --help or --version was given."},
    {kWindowExitRefused,
     "FOLDER does not exist, is not a folder or may not be written, or the command line holds an unknown "
     "option or more than one folder. The reason is printed on standard error and, where there is a "
     "display, shown in an error box; the window does not open. Without a display nothing else is tried. "
     "Also when the output of --help or --version cannot be written (a full disk, a closed standard "
     "output), which is said on standard error."},
}};

} // namespace kelvara
