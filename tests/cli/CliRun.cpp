/*
 * Works out how to start the program under test, runs it and hands back its status and output. The
 * environment variables that choose the program and its runner are read again on each call, and an
 * empty one counts as unset. The chosen program also decides the form of the working directory: a
 * name ending in .exe gets a drive and backslashes. LocaleScope changes the environment of this
 * process, which a program started later inherits.
 */
#include "tests/cli/CliRun.h"

#include "tests/support/ProgramRun.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace kelvara::test {

namespace {

std::string environmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string programPath()
{
    const std::string chosen = environmentText("KELVARA_CLI_PROGRAM");
    return chosen.empty() ? std::string(KELVARA_CLI_PATH) : chosen;
}

} // namespace

std::vector<std::string> cliCommand(const std::vector<std::string>& args)
{
    // What starts the program: the runner KELVARA_CLI_RUNNER names (wine for a
    // Windows build), else the emulator's words (a cross build); then the
    // program and its arguments.
    std::vector<std::string> command{KELVARA_CLI_LAUNCHER};
    // The whole text becomes one word of the command, so a runner cannot bring arguments of its
    // own.
    if (const std::string runner = environmentText("KELVARA_CLI_RUNNER"); !runner.empty())
        command = {runner};
    command.push_back(programPath());
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

bool cliIsWindowsProgram()
{
    return programPath().ends_with(".exe");
}

std::string cliWorkingDirectory()
{
    std::string path = std::filesystem::current_path().string();
    if (!cliIsWindowsProgram())
        return path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
}

CliRun runCli(const std::vector<std::string>& args)
{
    const ProgramRun run = runProgram(cliCommand(args));
    return {run.status, run.out, run.err};
}

std::string withoutReadingWarnings(const std::string& err)
{
    std::string kept;
    std::size_t start = 0;
    while (start < err.size()) {
        // A last line without a newline ends where the text ends: for "ab" find gives npos, min
        // picks 1 and the sum is 2.
        const std::size_t end = std::min(err.find('\n', start), err.size() - 1) + 1;
        const std::string_view line(err.data() + start, end - start);
        if (!(line.starts_with("kelvara-cli: --") && line.find("\" is read as ") != std::string_view::npos))
            kept += line;
        start = end;
    }
    return kept;
}

LocaleScope::LocaleScope(const char* name)
{
    if (name != nullptr)
        ::setenv("LC_ALL", name, 1);
    active_ = name != nullptr;
}

LocaleScope::~LocaleScope()
{
    if (active_)
        ::unsetenv("LC_ALL");
}

} // namespace kelvara::test
