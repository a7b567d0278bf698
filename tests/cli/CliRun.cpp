#include "tests/cli/CliRun.h"

#include "tests/support/ProgramRun.h"

namespace kelvara::test {

std::vector<std::string> cliCommand(const std::vector<std::string>& args)
{
    // The emulator's words first (a cross build), then the program and its arguments.
    std::vector<std::string> command{KELVARA_CLI_LAUNCHER};
    command.push_back(KELVARA_CLI_PATH);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

CliRun runCli(const std::vector<std::string>& args)
{
    const ProgramRun run = runProgram(cliCommand(args));
    return {run.status, run.out, run.err};
}

} // namespace kelvara::test
