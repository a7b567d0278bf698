// kelvara_cli_docs: the companion's texts that are made when it is built, from
// its option table (CompanionOptions.cpp), the project table and the facts of
// the code that owns them, so that none of them can tell another story:
//
//   kelvara_cli_docs man TEMPLATE OUTPUT [NAME=VALUE...]   the manual page (scdoc)
//   kelvara_cli_docs bash|zsh|fish|powershell OUTPUT       a shell's completion
//   kelvara_cli_docs readme TEMPLATE MAN-TEMPLATE OUTPUT   the Windows README (CR LF)
//
// NAME=VALUE adds a fact, such as a folder the build installs into.

#include "cli/CompanionOptions.h"
#include "options/Completions.h"
#include "options/DocTools.h"
#include "projects/Projects.h"

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kelvara;
using namespace kelvara::cli;
using namespace kelvara::options;

std::string projectsSection()
{
    std::string led;
    std::string lcd;
    std::string rows;
    std::size_t widest = 0;
    for (const Project& row : kProjects)
        widest = std::max(widest, row.name.size());
    for (const Project& row : kProjects) {
        const int index = static_cast<int>(row.kind);
        std::string& family = isLcdFamily(row.kind) ? lcd : led;
        family += (family.empty() ? "" : ", ") + std::to_string(index);
        std::string passes;
        for (const Pass pass : row.passes)
            passes += (passes.empty() ? "" : ", ") + std::string(passName(pass));
        const std::string number = std::to_string(index);
        std::string name(row.name);
        name.resize(widest + 2, ' ');
        rows.append(3 - number.size(), ' ').append(number).append("  ").append(name).append(passes) += '\n';
    }
    return "*--project* takes the number or the short name; *--list-projects* prints the\n"
           "formulas. The LED projects are " +
           led + "; the LCD projects " + lcd + ". The passes each searches:\n\n```\n" + rows + "```";
}

Definitions exitStatusDefinitions(const Facts& facts)
{
    Definitions definitions;
    for (const ExitStatusText& status : exitStatuses())
        definitions.emplace_back(std::to_string(status.status), fillIn(status.meaning, facts));
    return definitions;
}

// The facts of the manual page for a platform: the options and projects as
// scdoc, the exit statuses.
Facts manualFacts(Platform platform, const std::vector<std::string>& extra)
{
    Facts facts = companionFacts(platform);
    addFileFacts(facts);
    addArgumentFacts(facts, extra);
    facts["OPTIONS"] = manPageOptions(companionOptionSpecs(), facts);
    facts["PROJECTS"] = projectsSection();
    facts["EXIT_STATUSES"] = scdocDefinitions(exitStatusDefinitions(facts));
    return facts;
}

std::string completion(std::string_view shell)
{
    CompletionSource source{kProgramName, {}, {}, companionFacts(kThisPlatform)};
    const std::vector<OptionSpec> specs = companionOptionSpecs();
    source.options = specs;
    for (const Project& row : kProjects)
        source.projects.emplace_back(row.name);
    if (shell == "bash")
        return bashCompletion(source);
    if (shell == "zsh")
        return zshCompletion(source);
    if (shell == "fish")
        return fishCompletion(source);
    if (shell == "powershell")
        return powershellCompletion(source);
    throw std::runtime_error("no shell " + std::string(shell));
}

// The Windows README: the option list of -h, the exit statuses and the man
// page's OUTPUT and JSON as plain text, with the Windows examples.
std::string readme(const std::string& templatePath, const std::string& manTemplatePath)
{
    Facts facts = companionFacts(Platform::Windows);
    addFileFacts(facts);
    facts["OPTION_TABLE"] = optionList(companionOptionSpecs(), facts);
    facts["EXIT_STATUSES"] = plainDefinitions(exitStatusDefinitions(facts));
    const std::string page = fillIn(
        readText(manTemplatePath),
        manualFacts(Platform::Windows, {"BASH_COMPLETIONS=", "ZSH_COMPLETIONS=", "FISH_COMPLETIONS="}));
    std::string output;
    for (const auto& [section, title] : {std::pair{"OUTPUT", "Output"}, std::pair{"JSON", "JSON"}}) {
        output += std::string(title) + "\n" + std::string(std::string_view(title).size(), '-') + "\n\n";
        output += plainText(scdocSection(page, ScdocHeading{section})) + "\n\n";
    }
    facts["OUTPUT"] = output.substr(0, output.size() - 1);
    return fillIn(readText(templatePath), facts);
}

int run(const std::vector<std::string>& args)
{
    if (args.size() >= 3 && args[0] == "man") {
        const std::vector<std::string> extra(args.begin() + 3, args.end());
        writeText(args[2], fillIn(readText(args[1]), manualFacts(Platform::Posix, extra)));
        return 0;
    }
    if (args.size() == 2 && args[0] != "man" && args[0] != "readme") {
        writeText(args[1], completion(args[0]), args[0] == "powershell");
        return 0;
    }
    if (args.size() == 4 && args[0] == "readme") {
        writeText(args[3], readme(args[1], args[2]), true);
        return 0;
    }
    std::cerr << "usage: kelvara_cli_docs man TEMPLATE OUTPUT [NAME=VALUE...]\n"
                 "       kelvara_cli_docs bash|zsh|fish|powershell OUTPUT\n"
                 "       kelvara_cli_docs readme TEMPLATE MAN-TEMPLATE OUTPUT\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "kelvara_cli_docs: " << error.what() << "\n";
        return 2;
    }
}
