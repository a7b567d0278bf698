#include "tests/support/ProgramRun.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kelvara::test {

namespace {

// An unlinked temporary file that the child writes one stream to.
int captureDescriptor()
{
    char name[] = "/tmp/kelvara-capture-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0)
        throw std::runtime_error("cannot create a capture file");
    ::unlink(name);
    return fd;
}

std::string contentsOf(int fd)
{
    std::string bytes;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got <= 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
}

class CaptureFile {
  public:
    CaptureFile() : fd_(captureDescriptor()) {}
    ~CaptureFile() { ::close(fd_); }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    int fd() const { return fd_; }
    std::string contents() const { return contentsOf(fd_); }

  private:
    int fd_ = -1;
};

// The environment of this process without the named variables, with the added
// ones ("NAME=value", which must outlive the result).
std::vector<char*> environmentWithout(const std::vector<std::string>& unset, std::vector<std::string>& added)
{
    std::vector<char*> kept;
    for (auto& entry : added)
        kept.push_back(entry.data());
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool drop = false;
        for (const auto& name : unset)
            drop = drop ||
                   (std::strncmp(*entry, name.c_str(), name.size()) == 0 && (*entry)[name.size()] == '=');
        if (!drop)
            kept.push_back(*entry);
    }
    kept.push_back(nullptr);
    return kept;
}

// posix_spawn's settings and file actions, released on every way out.
class SpawnSetup {
  public:
    // SIGPIPE as a shell leaves it (at its default), whatever this process
    // does with it; or ignored, for which this process ignores it too while
    // it starts the program.
    explicit SpawnSetup(bool sigpipeIgnored = false) : sigpipeIgnored_(sigpipeIgnored)
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        if (!sigpipeIgnored) {
            sigset_t defaults;
            sigemptyset(&defaults);
            sigaddset(&defaults, SIGPIPE);
            posix_spawnattr_setsigdefault(&attributes, &defaults);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        }
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    pid_t start(const std::vector<std::string>& command, const std::vector<std::string>& unset = {},
                std::vector<std::string> added = {})
    {
        std::vector<std::string> texts = command;
        std::vector<char*> argv;
        for (auto& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        std::vector<char*> environment = environmentWithout(unset, added);
        pid_t pid = -1;
        struct sigaction earlier {};
        if (sigpipeIgnored_) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            ::sigaction(SIGPIPE, &ignore, &earlier);
        }
        const int failed =
            posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environment.data());
        if (sigpipeIgnored_)
            ::sigaction(SIGPIPE, &earlier, nullptr);
        if (failed != 0)
            throw std::runtime_error("cannot start " + command.front());
        return pid;
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

  private:
    bool sigpipeIgnored_;
};

void decode(int waitStatus, int& status, int& signal)
{
    status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    signal = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
}

} // namespace

ProgramRun runProgram(const std::vector<std::string>& command, Output output,
                      const std::vector<std::string>& unset)
{
    CaptureFile out;
    CaptureFile err;
    SpawnSetup setup;
    switch (output) {
    case Output::Captured:
        posix_spawn_file_actions_adddup2(&setup.actions, out.fd(), STDOUT_FILENO);
        break;
    case Output::DevFull:
        posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    case Output::Closed:
        posix_spawn_file_actions_addclose(&setup.actions, STDOUT_FILENO);
        break;
    }
    posix_spawn_file_actions_adddup2(&setup.actions, err.fd(), STDERR_FILENO);
    const pid_t pid = setup.start(command, unset);
    int waitStatus = 0;
    while (::waitpid(pid, &waitStatus, 0) != pid)
        if (errno != EINTR)
            throw std::runtime_error("lost " + command.front());

    ProgramRun run;
    decode(waitStatus, run.status, run.signal);
    if (output == Output::Captured)
        run.out = out.contents();
    run.err = err.contents();
    return run;
}

PipedProgram::PipedProgram(const std::vector<std::string>& command, bool sigpipeIgnored,
                           const std::vector<std::string>& added)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make a pipe");
    errFd_ = captureDescriptor();
    SpawnSetup setup(sigpipeIgnored);
    posix_spawn_file_actions_adddup2(&setup.actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, errFd_, STDERR_FILENO);
    try {
        pid_ = setup.start(command, {}, added);
    } catch (...) {
        ::close(ends[0]);
        ::close(ends[1]);
        ::close(errFd_);
        throw;
    }
    ::close(ends[1]);
    fd_ = ends[0];
}

PipedProgram::~PipedProgram()
{
    if (pid_ > 0)
        wait(true);
    closeOutput();
    ::close(errFd_);
}

std::string PipedProgram::err() const
{
    return contentsOf(errFd_);
}

std::optional<std::string> PipedProgram::readLine(int timeoutMs)
{
    for (;;) {
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        if (fd_ < 0)
            return std::nullopt;
        pollfd ready{fd_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, timeoutMs);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return std::nullopt;
        char buffer[65536];
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string PipedProgram::readRest(int timeoutMs)
{
    while (fd_ >= 0) {
        pollfd ready{fd_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, timeoutMs);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        char buffer[65536];
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            break;
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
    std::string rest;
    rest.swap(pending_);
    return rest;
}

void PipedProgram::sendSignal(int signal)
{
    if (pid_ > 0)
        ::kill(pid_, signal);
}

void PipedProgram::closeOutput()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

PipedProgram::End PipedProgram::wait(bool kill)
{
    End end;
    if (pid_ <= 0)
        return end;
    if (kill)
        ::kill(pid_, SIGKILL);
    int waitStatus = 0;
    rusage usage{};
    while (::wait4(pid_, &waitStatus, 0, &usage) != pid_)
        if (errno != EINTR)
            throw std::runtime_error("lost a piped program");
    pid_ = -1;
    decode(waitStatus, end.status, end.signal);
    end.peakKilobytes = usage.ru_maxrss;
    return end;
}

} // namespace kelvara::test
