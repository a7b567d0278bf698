#include "output/IncludeFileWriter.h"

#include "calc/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Why the replacement works as it does:
//
// The temporary file is opened with O_TMPFILE, without a name, so that a
// process killed while writing leaves nothing in the user's folder; it gets a
// name (linkat through /proc/self/fd, which needs no privilege, unlike
// AT_EMPTY_PATH) only to be renamed over the target at once. File systems
// without O_TMPFILE get a named temporary file instead. Either way the writer
// holds an flock on it for its whole life, so a temporary name whose lock is
// free belongs to a dead writer, and the next write of that file removes it: a
// crash leaves at most one stray name, until the next press.

namespace kelvara {

namespace {

// How often a temporary name is tried when earlier ones are taken.
constexpr int kAttempts = 100;

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".<name>.<pid>-<n>.tmp"
std::string temporaryName(const std::string& name, int n)
{
    return "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp";
}

// Whether `entry` is a name temporaryName() gives for `name`: only these are
// ever removed, never a file of the user's that merely looks alike.
bool isTemporaryOf(std::string_view entry, const std::string& name)
{
    const std::string prefix = "." + name + ".";
    constexpr std::string_view suffix = ".tmp";
    if (entry.size() <= prefix.size() + suffix.size() || !entry.starts_with(prefix) ||
        !entry.ends_with(suffix))
        return false;
    const std::string_view middle = entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
    const auto dash = middle.find('-');
    const auto digits = [](std::string_view part) {
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string_view::npos && digits(middle.substr(0, dash)) &&
           digits(middle.substr(dash + 1));
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string selfPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

IncludeFileWriter::IncludeFileWriter(const FileSystem& ops, const std::string& path) : ops_(ops)
{
    // Opening without O_CREAT or O_TRUNC changes nothing, follows links as
    // writing in place would, and finds early what the target forbids; fstat
    // then describes the very file opened. O_NONBLOCK keeps a FIFO without a
    // reader from hanging: it fails with ENXIO.
    struct stat target {};
    const int probe = ops_.openat(AT_FDCWD, path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (probe < 0 && errno != ENOENT)
        raiseFileError(errno);
    const bool exists = probe >= 0;
    if (exists && ops_.fstat(probe, &target) != 0) {
        const int error = errno;
        ops_.close(probe);
        raiseFileError(error);
    }
    if (exists && !S_ISREG(target.st_mode)) {
        // A device or FIFO stays what it is, and is written through this very
        // descriptor: closing and reopening it would end a FIFO reader's input.
        fd_ = probe;
        syncFile_ = false;
        return;
    }
    if (exists)
        ops_.close(probe); // nothing went through it that a failing close could lose
    // Every name of a file with several must see the new text: written in place.
    if ((!exists || target.st_nlink == 1) && openReplacement(path, exists ? &target : nullptr))
        return;
    openInPlace(path);
}

// Opens the temporary file that is to replace the file at `path` (`target`
// when it exists); false when the file is to be written in place instead.
bool IncludeFileWriter::openReplacement(const std::string& path, const struct stat* target)
{
    // The replacement goes beside the file a symbolic link leads to, so that the
    // link stays a link. realpath finds that file's folder; the probe's fstat,
    // not realpath, said what the file is, so both must name the same file.
    std::string location = path;
    struct stat entry {};
    if (ops_.fstatat(AT_FDCWD, path.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return false; // gone since the probe: opening it tells what is wrong
    if (S_ISLNK(entry.st_mode)) {
        if (target == nullptr)
            return false; // a link to nothing yet: opening it creates the file it names
        struct stat resolved {};
        if (ops_.realpath(path.c_str(), location) != 0 ||
            ops_.fstatat(AT_FDCWD, location.c_str(), &resolved, AT_SYMLINK_NOFOLLOW) != 0 ||
            !sameFile(resolved, *target))
            return false;
    } else if (target != nullptr && !sameFile(entry, *target)) {
        return false;
    }

    // A folder that cannot be opened or may not be written keeps its files,
    // which may well be writable, written in place.
    folderFd_ = ops_.openat(AT_FDCWD, folderOf(location).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folderFd_ < 0)
        return false;
    if (ops_.faccessat(folderFd_, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        ops_.close(folderFd_);
        folderFd_ = -1;
        return false;
    }
    name_ = nameOf(location);
    removeStaleTemporaries();
    createTemporary(target != nullptr ? (target->st_mode & 07777) : 0666);
    if (target != nullptr)
        keepOwnerAndMode(*target);
    return true;
}

// Removes what writers of this file that died left: a temporary name whose
// lock can be taken. Tidying up is no part of the press, so nothing here fails it.
void IncludeFileWriter::removeStaleTemporaries()
{
    std::vector<std::string> names;
    if (ops_.readdir(folderFd_, names) != 0)
        return;
    for (const std::string& entry : names) {
        if (!isTemporaryOf(entry, name_))
            continue;
        const int fd = ops_.openat(folderFd_, entry.c_str(),
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
        if (fd < 0)
            continue;
        // The name must still lead to the file locked, not to one that a live
        // writer has put there since it was opened.
        struct stat opened {};
        struct stat named {};
        if (ops_.flock(fd, LOCK_EX | LOCK_NB) == 0 && ops_.fstat(fd, &opened) == 0 &&
            S_ISREG(opened.st_mode) &&
            ops_.fstatat(folderFd_, entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(opened, named))
            ops_.unlinkat(folderFd_, entry.c_str(), 0);
        ops_.close(fd);
    }
}

void IncludeFileWriter::createTemporary(mode_t mode)
{
    fd_ = ops_.openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    struct stat self {};
    if (fd_ >= 0 && ops_.fstatat(AT_FDCWD, selfPath(fd_).c_str(), &self, 0) != 0) {
        // Without /proc the file could never be named: take a named one.
        ops_.close(fd_);
        fd_ = -1;
        errno = EOPNOTSUPP;
    }
    if (fd_ >= 0) {
        if (ops_.flock(fd_, LOCK_EX) != 0)
            fail(errno);
        return;
    }
    // These say the file system (or kernel) has no O_TMPFILE.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        fail(errno);
    for (int n = 0; fd_ < 0; ++n) {
        const std::string candidate = temporaryName(name_, n);
        fd_ = ops_.openat(folderFd_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ < 0) {
            if (errno != EEXIST || n >= kAttempts)
                fail(errno);
            continue;
        }
        temporary_ = candidate;
        // Another writer's tidying may have taken the lock and the name between
        // creating and locking: then the next name.
        struct stat opened {};
        struct stat named {};
        if (ops_.flock(fd_, LOCK_EX) != 0 || ops_.fstat(fd_, &opened) != 0)
            fail(errno);
        if (ops_.fstatat(folderFd_, candidate.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !sameFile(opened, named)) {
            temporary_.clear();
            ops_.close(fd_);
            fd_ = -1;
        }
    }
}

// The replacement keeps the replaced file's owner and permissions.
void IncludeFileWriter::keepOwnerAndMode(const struct stat& target)
{
    struct stat made {};
    if (ops_.fstat(fd_, &made) != 0)
        fail(errno);
    // Only root (or the owner, for a group of their own) may give the file
    // away. When not permitted, the new file is simply the user's own, like any
    // file they create: whole and theirs to read and write, so the press goes on.
    if ((made.st_uid != target.st_uid || made.st_gid != target.st_gid) &&
        ops_.fchown(fd_, target.st_uid, target.st_gid) != 0 && errno != EPERM)
        fail(errno);
    // After fchown, which clears the set-ID bits. The umask narrowed the mode at
    // creation: without this the file would quietly change its permissions.
    if (ops_.fchmod(fd_, target.st_mode & 07777) != 0)
        fail(errno);
}

// Gives the unnamed temporary file a name of its own, to rename from.
void IncludeFileWriter::nameTemporary()
{
    const std::string self = selfPath(fd_);
    for (int n = 0; temporary_.empty(); ++n) {
        const std::string candidate = temporaryName(name_, n);
        if (ops_.linkat(AT_FDCWD, self.c_str(), folderFd_, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0)
            temporary_ = candidate;
        else if (errno != EEXIST || n >= kAttempts)
            fail(errno);
    }
}

void IncludeFileWriter::openInPlace(const std::string& path)
{
    // As creating or emptying the file always did. O_NONBLOCK: a FIFO whose
    // reader left since the probe fails rather than hangs.
    fd_ = ops_.openat(AT_FDCWD, path.c_str(),
                      O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd_ < 0)
        fail(errno);
}

IncludeFileWriter::~IncludeFileWriter()
{
    discard();
}

void IncludeFileWriter::write(std::string_view text)
{
    while (!text.empty()) {
        if (used_ == kBufferSize)
            flush();
        const std::size_t part = std::min(text.size(), kBufferSize - used_);
        std::memcpy(buffer_ + used_, text.data(), part);
        used_ += part;
        text.remove_prefix(part);
    }
}

void IncludeFileWriter::writeLine(std::string_view text)
{
    write(text);
    write("\r\n");
}

void IncludeFileWriter::flush()
{
    std::size_t done = 0;
    while (done < used_) {
        const ssize_t written = ops_.write(fd_, buffer_ + done, used_ - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (written == 0)
            fail(ENOSPC);
        done += static_cast<std::size_t>(written);
    }
    used_ = 0;
}

void IncludeFileWriter::close()
{
    flush();
    if (syncFile_ && ops_.fsync(fd_) != 0)
        fail(errno);
    if (folderFd_ >= 0) {
        if (temporary_.empty())
            nameTemporary();
        if (ops_.renameat(folderFd_, temporary_.c_str(), folderFd_, name_.c_str()) != 0)
            fail(errno);
        temporary_.clear();
        // The new name survives a power loss only once its folder is on disk.
        // EINVAL: a file system that does not sync folders; nothing more to do.
        if (ops_.fsync(folderFd_) != 0 && errno != EINVAL)
            fail(errno);
    }
    // The lock goes with the file's last descriptor, after the rename.
    if (ops_.close(std::exchange(fd_, -1)) != 0)
        fail(errno);
    discard();
}

void IncludeFileWriter::fail(int errnoValue)
{
    discard();
    raiseFileError(errnoValue);
}

void IncludeFileWriter::discard() noexcept
{
    // The name goes while the lock is still held, so that no one else's tidying
    // can meet it half gone.
    if (!temporary_.empty())
        ops_.unlinkat(folderFd_, temporary_.c_str(), 0);
    temporary_.clear();
    if (fd_ >= 0)
        ops_.close(std::exchange(fd_, -1));
    if (folderFd_ >= 0)
        ops_.close(std::exchange(folderFd_, -1));
    used_ = 0;
}

} // namespace kelvara
