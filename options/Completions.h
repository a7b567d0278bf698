#pragma once

// The completion scripts of a program for bash (with bash-completion), zsh
// (compsys), fish and PowerShell, made from its option table: the options with
// their briefs, the projects' short names for a project value, folders for a
// folder, nothing for any other value.

#include "options/OptionSpec.h"
#include "options/OptionText.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::options {

struct CompletionSource {
    std::string_view program;            // the command: "kelvara-cli"
    std::span<const OptionSpec> options; // at most one argument among them
    std::vector<std::string> projects;   // what a project value completes to
    Facts facts;                         // for the briefs
};

// /usr/share/bash-completion/completions/<program>
std::string bashCompletion(const CompletionSource& source);

// /usr/share/zsh/vendor-completions/_<program>
std::string zshCompletion(const CompletionSource& source);

// /usr/share/fish/vendor_completions.d/<program>.fish
std::string fishCompletion(const CompletionSource& source);

// A script to dot-source from the PowerShell profile; it registers the
// completer for <program> and <program>.exe.
std::string powershellCompletion(const CompletionSource& source);

} // namespace kelvara::options
