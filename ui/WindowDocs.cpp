// kelvara_window_docs: the window's texts that are made when it is built, from
// its option table (WindowOptions.h) and the facts of the code that owns them:
//
//   kelvara_window_docs man TEMPLATE OUTPUT [NAME=VALUE...]   the manual page (scdoc)
//   kelvara_window_docs bash|zsh|fish OUTPUT                  a shell's completion
//
// It uses no Qt.

#include "options/Completions.h"
#include "options/CoreFacts.h"
#include "options/DocTools.h"
#include "ui/WindowOptions.h"

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kelvara;
using namespace kelvara::options;

Facts windowFacts()
{
    Facts facts = coreFacts();
    addFileFacts(facts);
    facts["PROGRAM"] = kWindowProgramName;
    return facts;
}

int run(const std::vector<std::string>& args)
{
    if (args.size() >= 3 && args[0] == "man") {
        Facts facts = windowFacts();
        addArgumentFacts(facts, std::vector<std::string>(args.begin() + 3, args.end()));
        facts["OPTIONS"] = manPageOptions(kWindowOptions, facts);
        Definitions statuses;
        for (const WindowExitStatus& status : kWindowExitStatuses)
            statuses.emplace_back(std::to_string(status.status), fillIn(status.meaning, facts));
        facts["EXIT_STATUSES"] = scdocDefinitions(statuses);
        writeText(args[2], fillIn(readText(args[1]), facts));
        return 0;
    }
    if (args.size() == 2) {
        const CompletionSource source{kWindowProgramName, kWindowOptions, {}, windowFacts()};
        if (args[0] == "bash")
            writeText(args[1], bashCompletion(source));
        else if (args[0] == "zsh")
            writeText(args[1], zshCompletion(source));
        else if (args[0] == "fish")
            writeText(args[1], fishCompletion(source));
        else
            throw std::runtime_error("no shell " + args[0]);
        return 0;
    }
    std::cerr << "usage: kelvara_window_docs man TEMPLATE OUTPUT [NAME=VALUE...]\n"
                 "       kelvara_window_docs bash|zsh|fish OUTPUT\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "kelvara_window_docs: " << error.what() << "\n";
        return 2;
    }
}
