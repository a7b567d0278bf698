#include "winui/CommandLine.h"

#include "process/FolderCheck.h"

namespace kelvara::winui {

namespace {

constexpr const char* kHelp =
    "Usage: Kelvara [options] [FOLDER]\n"
    "Finds the gate-time loop constants of frequency-counter firmware and writes\n"
    "them as assembler include files. Without a folder the files go to the working\n"
    "directory.\n"
    "\n"
    "Options:\n"
    "  -?, -h, --help     Displays help on commandline options.\n"
    "  -V, -v, --version  Displays version information.\n"
    "\n"
    "Arguments:\n"
    "  [FOLDER]           The folder the include files go to; a file means its folder.\n";

bool isOption(const std::string& argument)
{
    return argument.size() > 1 && argument.front() == '-';
}

} // namespace

WindowCommandLine readWindowCommandLine(const std::vector<std::string>& arguments)
{
    WindowCommandLine line;
    std::vector<std::string> folders;
    bool optionsEnd = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnd || !(isOption(argument) || argument == "/?")) {
            folders.push_back(argument);
        } else if (argument == "--") {
            optionsEnd = true;
        } else if (argument == "-?" || argument == "/?" || argument == "-h" || argument == "--help") {
            return {WindowCommandLine::Action::Help, {}, kHelp};
        } else if (argument == "-V" || argument == "-v" || argument == "--version") {
            return {WindowCommandLine::Action::Version, {}, {}};
        } else {
            const std::string name = argument.substr(argument.find_first_not_of('-'));
            line = {WindowCommandLine::Action::Fail, {}, "Unknown option '" + name + "'."};
            return line;
        }
    }
    if (folders.size() > 1)
        return {WindowCommandLine::Action::Fail,
                {},
                "Give one folder only, not " + std::to_string(folders.size()) + "."};
    if (folders.empty())
        return line;
    const FolderChoice choice = chooseIncludeFolder(folders.front());
    if (!choice.problem.empty())
        return {WindowCommandLine::Action::Fail, {}, choice.problem};
    line.folder = choice.folder;
    return line;
}

} // namespace kelvara::winui
