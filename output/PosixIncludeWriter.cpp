#include "output/PosixIncludeWriter.h"

#include "calc/Errors.h"
#include "output/IncludeNames.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace kelvara {

namespace {

// How many symbolic links a name may lead through (as the system allows).
constexpr int kMaxLinks = 40;

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// An open descriptor, closed when it goes unless released.
class Descriptor {
  public:
    Descriptor(const FileSystem& ops, int fd) : ops_(ops), fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ops_.close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    const FileSystem& ops_;
    int fd_;
};

// Where a file's one name is: an open folder (the held one, or one a link
// leads to) and the name in it.
struct Place {
    int dirFd = -1;
    bool ownFolder = false; // dirFd was opened for this file and is closed with it
    std::string name;
};

class Hold;

// A file on its way. Replacing: `fd` is the temporary file `temporary` in the
// place's folder. In place: `fd` is the file itself.
class Pending : public PendingInclude {
  public:
    Pending(Hold& hold, const FileSystem& ops) : hold_(hold), ops_(ops) {}
    ~Pending() override { discard(); }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    void replace(int fd, Place place, std::string temporary)
    {
        fd_ = fd;
        place_ = std::move(place);
        temporary_ = std::move(temporary);
    }
    void inPlace(int fd, bool regular)
    {
        fd_ = fd;
        regular_ = regular;
    }

    void commit(std::string_view bytes) override;

  private:
    void writeAll(std::string_view bytes);
    [[noreturn]] void fail(int error);
    void discard() noexcept;

    Hold& hold_;
    const FileSystem& ops_;
    int fd_ = -1;
    bool regular_ = true;   // in place: a regular file, emptied first and synced
    Place place_;           // replacing: where
    std::string temporary_; // replacing: the temporary name, while it stands
};

class Hold : public IncludeFolderHold {
  public:
    Hold(const FileSystem& ops, int dirFd) : ops_(ops), dirFd_(dirFd)
    {
        // The folder is this press's now: a temporary name in it belongs to a
        // press that was killed, whichever file it was writing.
        for (const char* name : kIncludeFileNames)
            ops_.unlinkat(dirFd_, PosixIncludeWriter::temporaryName(name).c_str(), 0);
    }
    ~Hold() override { ops_.close(dirFd_); } // the lock goes with it
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    std::unique_ptr<PendingInclude> begin(std::string_view name) override;

    void finish() override
    {
        // The new names survive a power loss once the folder is on disk. EINVAL:
        // a file system that does not sync folders.
        if (std::exchange(renamed_, false) && ops_.fsync(dirFd_) != 0 && errno != EINVAL)
            raiseFileError(errno);
    }

    // Tells the hold that a file was renamed into `dirFd`.
    void renamedInto(int dirFd)
    {
        if (dirFd == dirFd_) {
            renamed_ = true; // synced once, at finish()
        } else if (ops_.fsync(dirFd) != 0 && errno != EINVAL) {
            raiseFileError(errno);
        }
    }

  private:
    Place placeOf(const std::string& name) const;
    bool keepsMetadata(int probe, const struct stat& target, int fd) const;

    const FileSystem& ops_;
    int dirFd_;
    bool renamed_ = false;
};

// Follows `name` through its symbolic links to the name the file has (or will
// have) in its own folder.
Place Hold::placeOf(const std::string& name) const
{
    std::string path = name; // relative to the held folder, or absolute
    for (int links = 0;; ++links) {
        struct stat entry {};
        if (ops_.fstatat(dirFd_, path.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                raiseFileError(errno);
            break; // not there: the file will get this name
        }
        if (!S_ISLNK(entry.st_mode))
            break;
        if (links == kMaxLinks)
            raiseFileError(ELOOP);
        std::string text;
        if (ops_.readlinkat(dirFd_, path.c_str(), text) != 0)
            raiseFileError(errno);
        // A relative link is read from the folder that holds it.
        const auto slash = path.rfind('/');
        path = text.starts_with('/') || slash == std::string::npos ? text : path.substr(0, slash + 1) + text;
    }

    Place place;
    const auto slash = path.rfind('/');
    place.name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (place.name.empty() || place.name == "." || place.name == "..")
        raiseFileError(EINVAL);
    if (slash == std::string::npos) {
        place.dirFd = dirFd_;
        return place;
    }
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    place.dirFd = ops_.openat(dirFd_, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (place.dirFd < 0)
        raiseFileError(errno);
    place.ownFolder = true;
    return place;
}

// Gives the new file `fd` the owner, group, attributes and mode of the file
// `probe` opened; false when any of them cannot be kept.
bool Hold::keepsMetadata(int probe, const struct stat& target, int fd) const
{
    struct stat made {};
    if (ops_.fstat(fd, &made) != 0)
        return false;
    // Only root (or the owner, for a group of their own) may give a file away.
    if ((made.st_uid != target.st_uid || made.st_gid != target.st_gid) &&
        ops_.fchown(fd, target.st_uid, target.st_gid) != 0)
        return false;
    if (ops_.keepAttributes(probe, fd) != 0)
        return false;
    // Last: fchown clears the set-ID bits, and the umask narrowed the mode.
    return ops_.fchmod(fd, target.st_mode & 07777) == 0;
}

std::unique_ptr<PendingInclude> Hold::begin(std::string_view bareName)
{
    const std::string name(bareName);
    auto pending = std::make_unique<Pending>(*this, ops_);

    // Opening without O_CREAT or O_TRUNC changes nothing, follows links as
    // writing in place would, and finds what the file forbids; fstat then
    // describes the very file opened. O_NONBLOCK keeps a FIFO without a reader
    // from hanging: it fails with ENXIO.
    const int opened = ops_.openat(dirFd_, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (opened < 0 && errno != ENOENT)
        raiseFileError(errno);
    Descriptor probe(ops_, opened);
    const bool exists = opened >= 0;
    struct stat target {};
    if (exists && ops_.fstat(probe.get(), &target) != 0)
        raiseFileError(errno);
    // A device or FIFO stays what it is and is written through this very
    // descriptor (closing and opening again would end a FIFO reader's input);
    // every name of a file with several must see the new text.
    if (exists && (!S_ISREG(target.st_mode) || target.st_nlink > 1)) {
        pending->inPlace(probe.release(), S_ISREG(target.st_mode));
        return pending;
    }

    Place place = placeOf(name);
    Descriptor placeFolder(ops_, place.ownFolder ? place.dirFd : -1);
    const auto inPlace = [&]() -> std::unique_ptr<PendingInclude> {
        if (!exists) {
            // Only where no name may be renamed or removed (nothing else leads
            // here for a new file): made at once under its name.
            const int fd = ops_.openat(place.dirFd, place.name.c_str(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
            if (fd < 0)
                raiseFileError(errno);
            pending->inPlace(fd, true);
        } else {
            pending->inPlace(probe.release(), true);
        }
        return std::move(pending);
    };
    if (exists) {
        struct stat named {};
        if (ops_.fstatat(place.dirFd, place.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !sameFile(named, target))
            return inPlace(); // moved meanwhile: the file opened is the one to write
    }
    if (ops_.onlyAddsNames(place.dirFd))
        return inPlace();

    const std::string temporary = PosixIncludeWriter::temporaryName(place.name);
    ops_.unlinkat(place.dirFd, temporary.c_str(), 0); // what a killed press left
    const int fd = ops_.openat(place.dirFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                               exists ? 0600 : 0666);
    if (fd < 0) {
        // A folder that may not be written (or whose stray name cannot be
        // removed) keeps its files, which may well be writable, written in place.
        if (exists && (errno == EACCES || errno == EPERM || errno == EEXIST))
            return inPlace();
        raiseFileError(errno);
    }
    if (exists && !keepsMetadata(probe.get(), target, fd)) {
        ops_.close(fd);
        ops_.unlinkat(place.dirFd, temporary.c_str(), 0);
        return inPlace();
    }
    placeFolder.release(); // the pending file closes it now
    pending->replace(fd, std::move(place), temporary);
    return pending;
}

void Pending::writeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ops_.write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (written == 0)
            fail(ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void Pending::commit(std::string_view bytes)
{
    if (temporary_.empty()) { // in place
        if (regular_ && ops_.ftruncate(fd_, 0) != 0)
            fail(errno);
        writeAll(bytes);
        if (regular_ && ops_.fsync(fd_) != 0)
            fail(errno);
        if (ops_.close(std::exchange(fd_, -1)) != 0)
            fail(errno);
        return;
    }
    writeAll(bytes);
    // The text is on disk before the name leads to it.
    if (ops_.fsync(fd_) != 0)
        fail(errno);
    if (ops_.close(std::exchange(fd_, -1)) != 0)
        fail(errno);
    if (ops_.renameat(place_.dirFd, temporary_.c_str(), place_.dirFd, place_.name.c_str()) != 0)
        fail(errno);
    temporary_.clear();
    const int dirFd = place_.dirFd;
    try {
        hold_.renamedInto(dirFd);
    } catch (...) {
        discard();
        throw;
    }
    discard();
}

void Pending::fail(int error)
{
    discard();
    raiseFileError(error);
}

void Pending::discard() noexcept
{
    if (!temporary_.empty())
        ops_.unlinkat(place_.dirFd, temporary_.c_str(), 0);
    temporary_.clear();
    if (fd_ >= 0)
        ops_.close(std::exchange(fd_, -1));
    if (place_.ownFolder)
        ops_.close(place_.dirFd);
    place_ = Place{};
}

} // namespace

std::string PosixIncludeWriter::temporaryName(std::string_view name)
{
    std::string temporary = ".";
    temporary += name;
    temporary += ".kelvara.tmp";
    return temporary;
}

std::unique_ptr<IncludeFolderHold> PosixIncludeWriter::tryHold(const std::string& folder)
{
    const int dirFd =
        ops_.openat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd < 0)
        raiseFileError(errno);
    if (ops_.flock(dirFd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
        ops_.close(dirFd);
        return nullptr;
    }
    // Any other failure: a file system without locks, where presses cannot
    // take turns but each file is still replaced whole.
    return std::make_unique<Hold>(ops_, dirFd);
}

std::string PosixIncludeWriter::folderName(const std::string& folder) const
{
    std::string resolved;
    if (ops_.realpath(folder.empty() ? "." : folder.c_str(), resolved) == 0)
        return resolved;
    return folder.empty() ? "." : folder;
}

} // namespace kelvara
