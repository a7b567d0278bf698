#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace kelvara {

// The system calls the include-file writer makes. Every call behaves as its
// POSIX (Linux) namesake, errno included; the program writes through
// posixFileSystem(), and a test derives from this class to make one call fail
// or stop.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    virtual int openat(int dirFd, const char* path, int flags, mode_t mode) const;
    virtual ssize_t write(int fd, const void* data, std::size_t size) const;
    virtual int fsync(int fd) const;
    virtual int close(int fd) const;
    virtual int fstat(int fd, struct stat* status) const;
    virtual int fstatat(int dirFd, const char* path, struct stat* status, int flags) const;
    virtual int faccessat(int dirFd, const char* path, int mode, int flags) const;
    virtual int fchmod(int fd, mode_t mode) const;
    virtual int fchown(int fd, uid_t owner, gid_t group) const;
    virtual int flock(int fd, int operation) const;
    virtual int linkat(int fromDirFd, const char* from, int toDirFd, const char* to, int flags) const;
    virtual int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) const;
    virtual int unlinkat(int dirFd, const char* path, int flags) const;
    // realpath(3) into `resolved`; 0, or -1 with errno.
    virtual int realpath(const char* path, std::string& resolved) const;
    // The names in the open folder `dirFd` (without "." and ".."), read through
    // a duplicate so that dirFd stays open and usable; 0, or -1 with errno.
    virtual int readdir(int dirFd, std::vector<std::string>& names) const;
};

// The real calls.
const FileSystem& posixFileSystem();

} // namespace kelvara
