#include "disk/FileSystem.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace kelvara {

int FileSystem::openat(int dirFd, const char* path, int flags, mode_t mode) const
{
    return ::openat(dirFd, path, flags, mode);
}

ssize_t FileSystem::read(int fd, void* data, std::size_t size) const
{
    return ::read(fd, data, size);
}

ssize_t FileSystem::write(int fd, const void* data, std::size_t size) const
{
    // A FIFO whose reader has left raises SIGPIPE on write, which would end the
    // program without a word. With the signal blocked the write fails with
    // EPIPE instead; the signal it left pending is taken back before the old
    // mask returns (unless one was pending already).
    sigset_t pipe;
    sigset_t previous;
    sigset_t pending;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &previous);
    const bool pendingBefore = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    const ssize_t written = ::write(fd, data, size);
    const int error = errno;
    if (written < 0 && error == EPIPE && !pendingBefore && sigpending(&pending) == 0 &&
        sigismember(&pending, SIGPIPE) == 1) {
        int taken = 0;
        sigwait(&pipe, &taken);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return written;
}

int FileSystem::ftruncate(int fd, off_t length) const
{
    return ::ftruncate(fd, length);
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

int FileSystem::readlinkat(int dirFd, const char* path, std::string& target) const
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlinkat(dirFd, path, buffer.data(), buffer.size());
        if (length < 0)
            return -1;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(length));
            return 0;
        }
        buffer.resize(buffer.size() * 2); // perhaps cut: try a larger buffer
    }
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

int FileSystem::renameat(int fromDirFd, const char* from, int toDirFd, const char* to) const
{
    return ::renameat(fromDirFd, from, toDirFd, to);
}

int FileSystem::linkat(int fromDirFd, const char* from, int toDirFd, const char* to, int flags) const
{
    return ::linkat(fromDirFd, from, toDirFd, to, flags);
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
    resolved = buffer;
    return 0;
}

int FileSystem::folderNames(int dirFd, std::vector<std::string>& names) const
{
    // A description of its own, so that reading it moves no offset of dirFd's.
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    DIR* const folder = ::fdopendir(fd);
    if (folder == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(folder);
    errno = error;
    return error == 0 ? 0 : -1;
}

uid_t FileSystem::geteuid() const
{
    return ::geteuid();
}

std::string FileSystem::userName(uid_t uid) const
{
    std::vector<char> buffer(1024);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return error == 0 && found != nullptr && found->pw_name != nullptr ? std::string(found->pw_name)
                                                                           : std::string();
    }
}

int FileSystem::keepAttributes(int /*from*/, int /*to*/) const
{
    return 0;
}

bool FileSystem::onlyAddsNames(int /*dirFd*/) const
{
    return false;
}

const FileSystem& posixFileSystem()
{
    static const FileSystem posix;
    return posix;
}

} // namespace kelvara
