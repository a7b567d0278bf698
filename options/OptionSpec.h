#pragma once

#include <string_view>

namespace kelvara::options {

// What a shell offers for an option's value: nothing (any text), the projects'
// short names, or folders.
enum class Completes { Nothing, Project, Folder };

// One entry of a program's command line, the one place its facts are written:
// its parser is set up from it, and its short and long help, its manual page's
// options, the option table of a README and the completions of bash, zsh, fish
// and PowerShell are made from it. The texts may hold facts marked @NAME@,
// which fillIn replaces with what the code that owns them says.
struct OptionSpec {
    std::string_view shortNames; // each letter a short option: "Vv" is -V and -v; "" for none
    std::string_view longName;   // "project" is --project; "" (with no short names) for an argument
    std::string_view value;      // what the value is called, "P"; "" for a flag
    int values = 0;              // how many values it takes: 0 (a flag), 1, or more (--xtal-range)
    std::string_view brief;      // one line: -h, the completions' descriptions, a README's table
    std::string_view help;       // the whole description: --help and the manual page
    std::string_view defaultText =
        {}; // the value taken without the option, shown after the help; "" for none
    Completes completes = Completes::Nothing;
    std::string_view excludes = {}; // the long names of the options it cannot go with, blank-separated
    std::string_view needs = {};    // the long names of the options it needs, blank-separated

    constexpr bool isArgument() const { return shortNames.empty() && longName.empty(); }
};

} // namespace kelvara::options
