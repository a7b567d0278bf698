#pragma once

#include <string>
#include <vector>

namespace kelvara::test {

// What one run of the kelvara-cli program did.
struct CliRun {
    int status = -1; // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs kelvara-cli with the arguments, in the working directory and the
// environment of this process, and waits for it. The program is the one built
// beside the tests, or the one KELVARA_CLI_PROGRAM names. It is started by the
// command KELVARA_CLI_RUNNER names (wine for a Windows build), found on the
// PATH, or else a cross-built one by the emulator of its build.
CliRun runCli(const std::vector<std::string>& args);

// The command that starts kelvara-cli with the arguments (the runner or the
// emulator first, if any).
std::vector<std::string> cliCommand(const std::vector<std::string>& args);

// Whether the program under test is a Windows build (its name ends in ".exe").
bool cliIsWindowsProgram();

// This process's working directory as the program under test names it: under
// wine the Linux path on drive Z:, with backslashes.
std::string cliWorkingDirectory();

// Standard error without the lines that say how an option's text was read
// ("kelvara-cli: --xtal "-5" is read as 5").
std::string withoutReadingWarnings(const std::string& err);

// Sets LC_ALL for the object's lifetime (nullptr: leaves it alone).
class LocaleScope {
  public:
    explicit LocaleScope(const char* name);
    ~LocaleScope();
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

  private:
    bool active_ = false;
};

} // namespace kelvara::test
