#pragma once

// Runs part of a test in a forked child process: to become another user, to
// mount in a namespace of its own, or to be killed. The child's answer comes
// back through a pipe as text. Or runs several children at the same moment.

#include <cerrno>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// Forks `count` children that start `work` together: each waits at a barrier
// until every one is forked, then ends with _exit(work(i)), i from 0 (99 when
// the barrier failed). Returns each child's status as waitpid gives it, in
// order; empty when the pipe or a fork failed (the children forked by then are
// waited for).
inline std::vector<int> runAtOnce(int count, const std::function<int(int)>& work)
{
    int barrier[2];
    if (::pipe(barrier) != 0)
        return {};
    std::vector<pid_t> children;
    bool forked = true;
    for (int i = 0; i < count && forked; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(barrier[1]);
            char go = 0;
            const bool released = ::read(barrier[0], &go, 1) == 0;
            ::_exit(released ? work(i) : 99);
        }
        if (child > 0)
            children.push_back(child);
        forked = child > 0;
    }
    // Closing the barrier's writing end releases them all at once.
    ::close(barrier[0]);
    ::close(barrier[1]);
    std::vector<int> statuses;
    for (const pid_t child : children) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        statuses.push_back(status);
    }
    if (!forked)
        statuses.clear();
    return statuses;
}

} // namespace kelvara::test
