#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace kelvara {

// The system calls the POSIX include-file writer makes. Every call behaves as
// its POSIX namesake, errno included, with two exceptions: write() never
// raises SIGPIPE (a FIFO whose reader left gives EPIPE), and readlinkat()
// returns the link's text whole. A few calls gather what several POSIX calls
// give (the names of a folder, a user's name), and the last two are the
// system's own (none here); a test derives from this class to make a call
// fail or stop, or to play another user.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    virtual int openat(int dirFd, const char* path, int flags, mode_t mode) const;
    virtual ssize_t read(int fd, void* data, std::size_t size) const;
    virtual ssize_t write(int fd, const void* data, std::size_t size) const;
    virtual int ftruncate(int fd, off_t length) const;
    virtual int fsync(int fd) const;
    virtual int close(int fd) const;
    virtual int fstat(int fd, struct stat* status) const;
    virtual int fstatat(int dirFd, const char* path, struct stat* status, int flags) const;
    // The text of the link `path` into `target`; 0, or -1 with errno.
    virtual int readlinkat(int dirFd, const char* path, std::string& target) const;
    virtual int fchmod(int fd, mode_t mode) const;
    virtual int fchown(int fd, uid_t owner, gid_t group) const;
    virtual int flock(int fd, int operation) const;
    virtual int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) const;
    virtual int linkat(int fromDirFd, const char* from, int toDirFd, const char* to, int flags) const;
    virtual int unlinkat(int dirFd, const char* path, int flags) const;
    // realpath(3) into `resolved`; 0, or -1 with errno.
    virtual int realpath(const char* path, std::string& resolved) const;
    // Every name in the open folder `dirFd` but "." and "..", in the order
    // readdir(3) gives them, into `names`; 0, or -1 with errno.
    virtual int folderNames(int dirFd, std::vector<std::string>& names) const;
    // The user the press runs as: its effective user ID.
    virtual uid_t geteuid() const;
    // The login name of the user `uid`; empty when the system knows none.
    virtual std::string userName(uid_t uid) const;

    // What the system keeps on a file beyond its owner, group and mode (access
    // control lists, extended attributes, flags), copied from the open file
    // `from` to the open file `to`: 0, or -1 with errno when some of it cannot
    // be kept. Plain POSIX shows no such thing: 0.
    virtual int keepAttributes(int from, int to) const;
    // Whether names may be added to the open folder `dirFd` but not renamed or
    // removed (an append-only folder). Plain POSIX cannot tell: false.
    virtual bool onlyAddsNames(int dirFd) const;
};

// The plain POSIX calls.
const FileSystem& posixFileSystem();

} // namespace kelvara
