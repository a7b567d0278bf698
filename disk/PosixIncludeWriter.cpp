#include "disk/PosixIncludeWriter.h"

#include "errors/FileErrors.h"
#include "errors/KelvaraError.h"
#include "output/IncludeNames.h"
#include "output/PressFolder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>
#include <vector>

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
    std::string folder;     // as the links name it from the held folder; "" the held folder
    std::string name;
};

// A folder one press writes into: the one it was given, or one that a link
// of it leads to. The press holds each through an flock on `fd`.
struct HeldFolder {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path; // as the links name it from the given folder ("" that folder)
};

bool operator<(const HeldFolder& a, const HeldFolder& b)
{
    return a.device != b.device ? a.device < b.device : a.inode < b.inode;
}

// The folder `path` (as a link names it) seen from the folder `given` ("" the
// working directory).
std::string joinFolder(const std::string& given, const std::string& path)
{
    if (path.starts_with('/'))
        return path;
    return (given.empty() ? std::string(".") : given) + "/" + path;
}

// Takes the folder `fd` for this press; false when another press holds it.
// Any failure but a held lock: a file system without locks, where presses
// cannot take turns but each file is still replaced whole.
bool lockFolder(const FileSystem& ops, int fd)
{
    return !(ops.flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR));
}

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

// Follows `name` of the folder `dirFd` through its symbolic links to the name
// the file has (or will have) in its own folder, which is opened (ownFolder)
// unless it is `dirFd` itself: 0, or the errno of what stops it.
int findPlace(const FileSystem& ops, int dirFd, const std::string& name, Place& place)
{
    std::string path = name; // relative to dirFd, or absolute
    for (int links = 0;; ++links) {
        struct stat entry {};
        if (ops.fstatat(dirFd, path.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return errno;
            break; // not there: the file will get this name
        }
        if (!S_ISLNK(entry.st_mode))
            break;
        if (links == kMaxLinks)
            return ELOOP;
        std::string text;
        if (ops.readlinkat(dirFd, path.c_str(), text) != 0)
            return errno;
        // A relative link is read from the folder that holds it.
        const auto slash = path.rfind('/');
        path = text.starts_with('/') || slash == std::string::npos ? text : path.substr(0, slash + 1) + text;
    }

    place = Place{};
    const auto slash = path.rfind('/');
    place.name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (place.name.empty() || place.name == "." || place.name == "..")
        return EINVAL;
    place.folder = slash == std::string::npos ? std::string() : slash == 0 ? "/" : path.substr(0, slash);
    if (place.folder.empty()) {
        place.dirFd = dirFd;
        return 0;
    }
    place.dirFd = ops.openat(dirFd, place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (place.dirFd < 0)
        return errno;
    place.ownFolder = true;
    return 0;
}

// The folders a press holds, each closed (and so let go) with this set.
class FolderSet {
  public:
    explicit FolderSet(const FileSystem& ops) : ops_(ops) {}
    ~FolderSet()
    {
        for (const HeldFolder& folder : folders_)
            ops_.close(folder.fd);
    }
    FolderSet(const FolderSet&) = delete;
    FolderSet& operator=(const FolderSet&) = delete;

    // Adds the open folder `fd` unless the set has it already (then closes
    // it); the index of the folder in the set.
    std::size_t add(int fd, const struct stat& status, std::string path)
    {
        const std::size_t found = find(status);
        if (found < folders_.size()) {
            ops_.close(fd);
            return found;
        }
        folders_.push_back(HeldFolder{fd, status.st_dev, status.st_ino, std::move(path)});
        return folders_.size() - 1;
    }
    // The index of the folder `status` describes; size() when not in the set.
    std::size_t find(const struct stat& status) const
    {
        for (std::size_t i = 0; i < folders_.size(); ++i)
            if (folders_[i].device == status.st_dev && folders_[i].inode == status.st_ino)
                return i;
        return folders_.size();
    }
    std::size_t size() const { return folders_.size(); }
    const HeldFolder& operator[](std::size_t i) const { return folders_[i]; }

  private:
    const FileSystem& ops_;
    std::vector<HeldFolder> folders_;
};

class Hold : public IncludeFolderHold {
  public:
    // `folders` are held already; the first is the folder the press was given.
    Hold(const FileSystem& ops, std::string given, std::unique_ptr<FolderSet> folders)
        : ops_(ops), given_(std::move(given)), folders_(std::move(folders)), dirFd_((*folders_)[0].fd)
    {
    }
    ~Hold() override = default; // the locks go with the folders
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
    Place placeOf(const std::string& name);
    bool keepsMetadata(int probe, const struct stat& target, int fd) const;

    const FileSystem& ops_;
    std::string given_;
    std::unique_ptr<FolderSet> folders_;
    int dirFd_;
    bool renamed_ = false;
};

// Where the file `name` goes, in a folder the press holds. A folder that a
// link leads to only now (changed since the press took its folders) is taken
// now, or the press ends with the busy error naming it.
Place Hold::placeOf(const std::string& name)
{
    Place place;
    if (const int error = findPlace(ops_, dirFd_, name, place); error != 0)
        raiseFileError(error);
    if (!place.ownFolder)
        return place;
    Descriptor placeFolder(ops_, place.dirFd);
    struct stat status {};
    if (ops_.fstat(place.dirFd, &status) != 0)
        raiseFileError(errno);
    if (folders_->find(status) == folders_->size()) {
        // Another description of the folder, held for as long as the press.
        const int held = ops_.openat(place.dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (held < 0)
            raiseFileError(errno);
        if (!lockFolder(ops_, held)) {
            ops_.close(held);
            raise(folderBusyMessage(PosixIncludeWriter(ops_).folderName(joinFolder(given_, place.folder))));
        }
        folders_->add(held, status, place.folder);
    }
    placeFolder.release();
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
    busyFolder_.clear();
    const int dirFd =
        ops_.openat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd < 0)
        raiseFileError(errno);
    auto folders = std::make_unique<FolderSet>(ops_);
    struct stat status {};
    if (ops_.fstat(dirFd, &status) != 0) {
        const int error = errno;
        ops_.close(dirFd);
        raiseFileError(error);
    }
    folders->add(dirFd, status, "");

    // Every folder the include files lead to through their links is written
    // into as well: it is held too, so that presses from other folders whose
    // files lead there take turns with this one. A name that leads nowhere
    // yet is found again, with its error, when its file is begun.
    std::vector<std::pair<std::size_t, std::string>> temporaries; // folder, temporary name
    for (const char* name : kIncludeFileNames) {
        temporaries.emplace_back(0, temporaryName(name));
        Place place;
        if (findPlace(ops_, dirFd, name, place) != 0)
            continue;
        std::size_t at = 0;
        if (place.ownFolder) {
            if (ops_.fstat(place.dirFd, &status) != 0) {
                ops_.close(place.dirFd);
                continue;
            }
            at = folders->add(place.dirFd, status, place.folder);
        }
        if (at != 0 || place.name != name)
            temporaries.emplace_back(at, temporaryName(place.name));
    }

    // Every press takes its folders in one order, that of their device and
    // inode numbers, and none waits while holding one: a press that finds one
    // held lets go of those it took and tries again later, so two presses
    // that reach each other's folders never wait for each other.
    std::vector<std::size_t> order(folders->size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return (*folders)[a] < (*folders)[b]; });
    for (const std::size_t i : order) {
        if (!lockFolder(ops_, (*folders)[i].fd)) {
            busyFolder_ = (*folders)[i].path;
            return nullptr; // the folders taken go with the set
        }
    }

    // The folders are this press's now: a temporary name in them belongs to a
    // press that was killed, whichever file it was writing.
    for (const auto& [at, temporary] : temporaries)
        ops_.unlinkat((*folders)[at].fd, temporary.c_str(), 0);
    return std::make_unique<Hold>(ops_, folder, std::move(folders));
}

std::string PosixIncludeWriter::busyFolderName(const std::string& folder) const
{
    return folderName(busyFolder_.empty() ? folder : joinFolder(folder, busyFolder_));
}

std::string PosixIncludeWriter::folderName(const std::string& folder) const
{
    std::string resolved;
    if (ops_.realpath(folder.empty() ? "." : folder.c_str(), resolved) == 0)
        return resolved;
    return folder.empty() ? "." : folder;
}

} // namespace kelvara
