#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kelvara::test {

// Runs the programs themselves, as a shell would start them.

// Where a program's standard output goes.
enum class Output {
    Captured, // a file the test reads afterwards
    DevFull,  // /dev/full: every write fails with "No space left on device"
    Closed,   // no descriptor 1 at all (`>&-`)
};

// How a program ended and what it printed.
struct ProgramRun {
    int status = -1; // the exit status; -1 when a signal ended it
    int signal = 0;  // the signal that ended it, or 0
    std::string out; // empty unless the output was Captured
    std::string err;
};

// Starts the program (`command`: an emulator first, if any, then the program
// and its arguments) in the working directory and the environment of this
// process less the variables `unset`, with SIGPIPE at its default, and waits
// for it.
ProgramRun runProgram(const std::vector<std::string>& command, Output output = Output::Captured,
                      const std::vector<std::string>& unset = {});

// A program whose standard output is a pipe that the test reads, as `| head`
// would. It starts with SIGPIPE at its default, or ignored as some parents
// leave it. It is killed and reaped at the latest when the object goes.
class PipedProgram {
  public:
    // `added` holds variables ("NAME=value") the program gets besides this
    // process's environment.
    explicit PipedProgram(const std::vector<std::string>& command, bool sigpipeIgnored = false,
                          const std::vector<std::string>& added = {});
    ~PipedProgram();
    PipedProgram(const PipedProgram&) = delete;
    PipedProgram& operator=(const PipedProgram&) = delete;

    // The next line without its line end, or nothing when the output ends or
    // no line is complete within `timeoutMs`.
    std::optional<std::string> readLine(int timeoutMs);
    // Everything the program writes from here to the end of its output (or
    // until nothing comes within `timeoutMs`), a line not ended included.
    std::string readRest(int timeoutMs);
    // Sends the program a signal, as Ctrl-C in its terminal sends SIGINT.
    void sendSignal(int signal);
    // Closes the test's end of the pipe: the reader has gone away.
    void closeOutput();

    struct End {
        int status = -1; // as ProgramRun
        int signal = 0;
        long peakKilobytes = 0; // the most memory the program held (its maximum resident set)
    };
    // Waits for the program to end; `kill` ends it first with SIGKILL.
    End wait(bool kill = false);

    // What it has written to its standard error so far.
    std::string err() const;

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    int errFd_ = -1;
    std::string pending_;
};

} // namespace kelvara::test
