/*
 * Passes file operations straight to the system's functions, with their results and errno
 * unchanged. Resolving a path and listing a folder do more: they turn C buffers and entries into
 * strings. The class holds no state, so one shared constant object serves the callers, who keep
 * ownership of their descriptors.
 */
#include "output/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kelvara {

int FileSystem::openat(int dirFd, const char* path, int flags, mode_t mode) const
{
    // The leading :: matters here and below: without it the name would find this member, which
    // would call itself without end.
    return ::openat(dirFd, path, flags, mode);
}

ssize_t FileSystem::write(int fd, const void* data, std::size_t size) const
{
    // May write fewer bytes than asked or be interrupted; the caller has to handle both, since
    // nothing is retried here.
    return ::write(fd, data, size);
}

int FileSystem::fsync(int fd) const
{
    return ::fsync(fd);
}

int FileSystem::close(int fd) const
{
    return ::close(fd);
}

int FileSystem::fstat(int fd, struct stat* status) const
{
    return ::fstat(fd, status);
}

int FileSystem::fstatat(int dirFd, const char* path, struct stat* status, int flags) const
{
    return ::fstatat(dirFd, path, status, flags);
}

int FileSystem::faccessat(int dirFd, const char* path, int mode, int flags) const
{
    return ::faccessat(dirFd, path, mode, flags);
}

int FileSystem::fchmod(int fd, mode_t mode) const
{
    return ::fchmod(fd, mode);
}

int FileSystem::fchown(int fd, uid_t owner, gid_t group) const
{
    return ::fchown(fd, owner, group);
}

int FileSystem::flock(int fd, int operation) const
{
    return ::flock(fd, operation);
}

int FileSystem::linkat(int fromDirFd, const char* from, int toDirFd, const char* to, int flags) const
{
    return ::linkat(fromDirFd, from, toDirFd, to, flags);
}

int FileSystem::renameat(int fromDirFd, const char* from, int toDirFd, const char* to) const
{
    return ::renameat(fromDirFd, from, toDirFd, to);
}

int FileSystem::unlinkat(int dirFd, const char* path, int flags) const
{
    return ::unlinkat(dirFd, path, flags);
}

int FileSystem::realpath(const char* path, std::string& resolved) const
{
    char buffer[PATH_MAX];
    if (::realpath(path, buffer) == nullptr)
        return -1;
    // Reached only on success, so a failure leaves `resolved` as it was.
    resolved = buffer;
    return 0;
}

int FileSystem::readdir(int dirFd, std::vector<std::string>& names) const
{
    // closedir also closes the descriptor its stream was opened on, so the stream gets a
    // duplicate.
    const int copy = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return -1;
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        // close can overwrite errno, so the cause of the failure is saved around it.
        const int error = errno;
        ::close(copy);
        errno = error;
        return -1;
    }
    ::rewinddir(dir); // the duplicate shares its position with dirFd
    // readdir returns null both at the end and on failure; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Names are appended: earlier contents stay, and a failure midway leaves those already
        // read.
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    errno = error;
    return error == 0 ? 0 : -1;
}

const FileSystem& posixFileSystem()
{
    static const FileSystem posix;
    return posix;
}

} // namespace kelvara
