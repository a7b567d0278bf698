#pragma once

// Runs part of a test in a forked child process: to become another user, to
// mount in a namespace of its own, or to be killed. The child's answer comes
// back through a pipe as text. Or runs several children at the same moment,
// or one beside the test until the test stops it.

#include <cerrno>
#include <csignal>
#include <fcntl.h>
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

// A child process that runs `work` beside the test until the test stops it:
// `work` is handed a function that says whether it is to stop now, and its
// answer comes back when the test calls stop(). A child still running when
// the object goes is killed.
class BackgroundChild {
  public:
    explicit BackgroundChild(const std::function<std::string(const std::function<bool()>& stopNow)>& work)
    {
        int answer[2];
        int told[2];
        if (::pipe(answer) != 0)
            return;
        if (::pipe(told) != 0) {
            ::close(answer[0]);
            ::close(answer[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(answer[0]);
            ::close(told[1]);
            ::fcntl(told[0], F_SETFL, O_NONBLOCK);
            // The test writes a byte to say stop (or has gone: read() gives 0).
            // Other children may hold the writing end too, so its closing
            // alone would not tell.
            const auto stopNow = [fd = told[0]] {
                char byte = 0;
                return ::read(fd, &byte, 1) >= 0;
            };
            std::string text;
            try {
                text = work(stopNow);
            } catch (const std::exception& error) {
                text = std::string("!exception: ") + error.what();
            }
            for (std::size_t sent = 0; sent < text.size();) {
                const ssize_t n = ::write(answer[1], text.data() + sent, text.size() - sent);
                if (n <= 0)
                    ::_exit(2);
                sent += static_cast<std::size_t>(n);
            }
            ::_exit(0);
        }
        ::close(answer[1]);
        ::close(told[0]);
        answer_ = answer[0];
        told_ = told[1];
        if (pid_ < 0) {
            ::close(answer_);
            ::close(told_);
            answer_ = told_ = -1;
        }
    }
    ~BackgroundChild()
    {
        if (pid_ > 0 && !stopped_) {
            ::kill(pid_, SIGKILL);
            stop();
        }
    }
    BackgroundChild(const BackgroundChild&) = delete;
    BackgroundChild& operator=(const BackgroundChild&) = delete;

    bool started() const { return pid_ > 0; }

    // Tells the child to stop, waits for it and gives its answer.
    ChildResult stop()
    {
        ChildResult result;
        if (pid_ <= 0 || stopped_) {
            result.answer = "!not running";
            result.status = -1;
            return result;
        }
        stopped_ = true;
        const bool told = ::write(told_, "x", 1) == 1;
        ::close(told_);
        if (!told)
            ::kill(pid_, SIGKILL);
        char buffer[4096];
        for (ssize_t n; (n = ::read(answer_, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            result.answer.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(answer_);
        while (::waitpid(pid_, &result.status, 0) < 0 && errno == EINTR) {
        }
        return result;
    }

  private:
    pid_t pid_ = -1;
    int answer_ = -1;
    int told_ = -1;
    bool stopped_ = false;
};

} // namespace kelvara::test
