#pragma once

// Runs part of a test in a forked child process: to become another user, to
// mount in a namespace of its own, or to be killed. The child's answer comes
// back through a pipe as text.

#include <cerrno>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvara::test {

struct ChildResult {
    std::string answer; // what the child's work returned
    int status = 0;     // as waitpid gives it
    bool exitedNormally() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// `work` runs in the child, which then ends with _exit (no test framework
// teardown runs there). `whileRunning`, when given, runs in the parent with the
// child's process id before its answer is read, e.g. to kill it.
inline ChildResult runInChild(const std::function<std::string()>& work,
                              const std::function<void(pid_t)>& whileRunning = {})
{
    ChildResult result;
    int ends[2];
    if (::pipe(ends) != 0) {
        result.answer = "!no pipe";
        result.status = -1;
        return result;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        result.answer = "!no fork";
        result.status = -1;
        return result;
    }
    if (child == 0) {
        ::close(ends[0]);
        std::string answer;
        try {
            answer = work();
        } catch (const std::exception& error) {
            answer = std::string("!exception: ") + error.what();
        }
        for (std::size_t sent = 0; sent < answer.size();) {
            const ssize_t n = ::write(ends[1], answer.data() + sent, answer.size() - sent);
            if (n <= 0)
                ::_exit(2);
            sent += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    if (whileRunning)
        whileRunning(child);
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        result.answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    while (::waitpid(child, &result.status, 0) < 0 && errno == EINTR) {
    }
    return result;
}

} // namespace kelvara::test
