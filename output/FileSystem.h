#pragma once

#include <cstddef>
#include <sys/types.h>

namespace kelvara {

// The system calls the include-file writer makes. Every call behaves as its
// POSIX namesake, errno included; the program writes through posixFileSystem(),
// and a test derives from this class to make one call fail or stop.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    virtual int open(const char* path, int flags, mode_t mode) const;
    virtual ssize_t write(int fd, const void* data, std::size_t size) const;
    virtual int fsync(int fd) const;
    virtual int close(int fd) const;
    virtual int rename(const char* from, const char* to) const;
};

// The real calls.
const FileSystem& posixFileSystem();

} // namespace kelvara
