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

// Runs the built kelvara-cli with the arguments, in the working directory and
// the environment of this process, and waits for it. A cross-built kelvara-cli
// runs under the emulator of its build.
CliRun runCli(const std::vector<std::string>& args);

} // namespace kelvara::test
