#pragma once

// A process of its own that holds an include folder, as another press would.

#include "disk/SystemIncludeWriter.h"

#include <chrono>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace kelvara::test {

// A process that holds `folder` through the system's writer until letGo() or
// the object's end, or for `holdFor` when given. The constructor returns once
// the process holds the folder (holds()) or found it held.
class FolderHolder {
  public:
    explicit FolderHolder(const std::string& folder,
                          std::chrono::milliseconds holdFor = std::chrono::milliseconds::zero())
    {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const auto writer = makeSystemIncludeWriter();
            auto hold = writer->tryHold(folder);
            const char held = hold ? 'y' : 'n';
            if (::write(ready[1], &held, 1) != 1)
                ::_exit(1);
            if (holdFor > std::chrono::milliseconds::zero()) {
                ::usleep(static_cast<useconds_t>(holdFor.count() * 1000));
            } else {
                char any = 0;
                while (::read(release[0], &any, 1) > 0) {
                }
            }
            hold.reset();
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char held = 0;
        holds_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~FolderHolder() { letGo(); }
    FolderHolder(const FolderHolder&) = delete;
    FolderHolder& operator=(const FolderHolder&) = delete;

    bool holds() const { return holds_; }
    void letGo()
    {
        if (release_ >= 0)
            ::close(std::exchange(release_, -1));
        if (pid_ > 0)
            ::waitpid(std::exchange(pid_, -1), nullptr, 0);
    }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holds_ = false;
};

} // namespace kelvara::test
