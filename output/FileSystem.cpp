#include "output/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace kelvara {

int FileSystem::open(const char* path, int flags, mode_t mode) const
{
    return ::open(path, flags, mode);
}

ssize_t FileSystem::write(int fd, const void* data, std::size_t size) const
{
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

int FileSystem::rename(const char* from, const char* to) const
{
    return std::rename(from, to);
}

const FileSystem& posixFileSystem()
{
    static const FileSystem posix;
    return posix;
}

} // namespace kelvara
