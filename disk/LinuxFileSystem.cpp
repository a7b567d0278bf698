#include "disk/LinuxFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <vector>

namespace kelvara {

namespace {

// The inode flags of a regular file that a user sets and that say how the file
// is kept (chattr's c, d, j, s, S, t, u, A, C, m, x). The immutable and
// append-only flags never reach here: such a file cannot be opened for writing.
constexpr int kKeptFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL |
                           FS_NOATIME_FL | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_NOCOMP_FL | FS_NOCOW_FL |
                           FS_DAX_FL;

// These say the file system has no such thing, so that there is nothing to keep.
bool unsupported(int error)
{
    return error == ENOTSUP || error == ENOTTY || error == ENOSYS || error == EINVAL;
}

// The value of attribute `name` of `fd`; false with errno when it cannot be read.
bool readAttribute(int fd, const char* name, std::vector<char>& value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0)
            return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) // grown meanwhile: again
            return false;
    }
}

// Every attribute name of `fd`; false with errno when they cannot be listed.
bool attributeNames(int fd, std::vector<std::string>& names)
{
    std::vector<char> list;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return false;
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE)
            return false;
    }
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t length = ::strnlen(list.data() + at, list.size() - at);
        names.emplace_back(list.data() + at, length);
        at += length + 1;
    }
    return true;
}

int keepExtendedAttributes(int from, int to)
{
    std::vector<std::string> names;
    if (!attributeNames(from, names))
        return unsupported(errno) ? 0 : -1;
    std::vector<char> value;
    std::vector<char> present;
    for (const std::string& name : names) {
        if (!readAttribute(from, name.c_str(), value)) {
            if (errno == ENODATA) // removed meanwhile
                continue;
            return -1;
        }
        // A label the new file got already (an SELinux context) needs no right
        // to set it again.
        if (readAttribute(to, name.c_str(), present) && present == value)
            continue;
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return -1;
    }
    // What the new file got from its folder and the replaced file did not have:
    // an access control list from the folder's default one, and (on file
    // systems that add them) user attributes. Labels the system gives stay.
    std::vector<std::string> added;
    if (!attributeNames(to, added))
        return -1;
    for (const std::string& name : added) {
        const bool ours = name.starts_with("user.") || name == "system.posix_acl_access";
        if (ours && std::find(names.begin(), names.end(), name) == names.end() &&
            ::fremovexattr(to, name.c_str()) != 0 && errno != ENODATA)
            return -1;
    }
    return 0;
}

int keepFlags(int from, int to)
{
    int flags = 0;
    if (::ioctl(from, FS_IOC_GETFLAGS, &flags) != 0)
        return unsupported(errno) ? 0 : -1;
    const int kept = flags & kKeptFlags;
    int now = 0;
    if (::ioctl(to, FS_IOC_GETFLAGS, &now) != 0)
        return kept == 0 ? 0 : -1;
    int wanted = (now & ~kKeptFlags) | kept;
    if (wanted != now && ::ioctl(to, FS_IOC_SETFLAGS, &wanted) != 0)
        return -1;
    return 0;
}

} // namespace

int LinuxFileSystem::keepAttributes(int from, int to) const
{
    return keepExtendedAttributes(from, to) == 0 && keepFlags(from, to) == 0 ? 0 : -1;
}

bool LinuxFileSystem::onlyAddsNames(int dirFd) const
{
    int flags = 0;
    return ::ioctl(dirFd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
}

const FileSystem& linuxFileSystem()
{
    static const LinuxFileSystem calls;
    return calls;
}

} // namespace kelvara
