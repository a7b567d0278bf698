#include "tests/cli/CliRun.h"

#include <cstdlib>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kelvara::test {

namespace {

// An unlinked temporary file that the child writes one stream to.
class CaptureFile {
  public:
    CaptureFile()
    {
        char name[] = "/tmp/kelvara-cli-capture-XXXXXX";
        fd_ = ::mkstemp(name);
        if (fd_ < 0)
            throw std::runtime_error("cannot create a capture file");
        ::unlink(name);
    }
    ~CaptureFile() { ::close(fd_); }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    int fd() const { return fd_; }
    std::string contents() const
    {
        std::string bytes;
        char buffer[65536];
        ::lseek(fd_, 0, SEEK_SET);
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(got));
        return bytes;
    }

  private:
    int fd_ = -1;
};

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

bool cliIsWindowsProgram()
{
    return programPath().ends_with(".exe");
}

CliRun runCli(const std::vector<std::string>& args)
{
    CaptureFile out;
    CaptureFile err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.fd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.fd(), STDERR_FILENO);

    // What starts the program: the runner KELVARA_CLI_RUNNER names (wine for a
    // Windows build), else the emulator's words (a cross build); then the
    // program and its arguments.
    std::vector<std::string> texts{KELVARA_CLI_LAUNCHER};
    if (const std::string runner = environmentText("KELVARA_CLI_RUNNER"); !runner.empty())
        texts = {runner};
    const std::string program = programPath();
    texts.push_back(program);
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        throw std::runtime_error("cannot start " + std::string(argv.front()));
    int waitStatus = 0;
    if (::waitpid(pid, &waitStatus, 0) != pid)
        throw std::runtime_error("lost " + program);

    CliRun run;
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    run.out = out.contents();
    run.err = err.contents();
    return run;
}

} // namespace kelvara::test
