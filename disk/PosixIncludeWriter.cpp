#include "disk/PosixIncludeWriter.h"

#include "errors/FileErrors.h"
#include "errors/KelvaraError.h"
#include "output/IncludeNames.h"
#include "output/PressFolder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kelvara {

namespace {

// The folder as a message names it: absolute where the system can tell.
std::string folderNameOf(const FileSystem& ops, const std::string& folder)
{
    std::string resolved;
    if (ops.realpath(folder.empty() ? "." : folder.c_str(), resolved) == 0)
        return resolved;
    return folder.empty() ? "." : folder;
}

// How many symbolic links a name may lead through (as the system allows).
constexpr int kMaxLinks = 40;

// How often a press follows its links again after one changed while it took
// the folders they lead to, before it lets go as from a folder in use.
constexpr int kResolveTries = 8;

constexpr std::string_view kTemporarySuffix = ".kelvara.tmp";
constexpr std::string_view kEarlierSuffix = ".kelvara.old";

// What findPlace() returns for a link that may not be followed.
constexpr int kForeignLink = -1;

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A name only the writer gives: a temporary file, or the earlier file that a
// press keeps until its last file.
bool isOurName(std::string_view name)
{
    for (const std::string_view suffix : {kTemporarySuffix, kEarlierSuffix})
        if (name.size() > suffix.size() + 1 && name.front() == '.' && name.ends_with(suffix))
            return true;
    return false;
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

// A link of another user that leads where that user has nothing.
struct ForeignLink {
    std::string link; // as findPlace() walked it: relative to the folder given, or absolute
    uid_t owner = 0;
    bool intoFolder = false; // the file is not there: it would be made in a folder not theirs
};

// Where a file's one name is: an open folder (the held one, or one a link
// leads to) and the name in it.
struct Place {
    int dirFd = -1;
    bool ownFolder = false; // dirFd was opened for this file and is closed with it
    std::string folder;     // as the links name it from the held folder; "" the held folder
    std::string name;
    std::optional<ForeignLink> refused; // set when findPlace() gives kForeignLink
};

// A folder one press writes into: the one it was given, or one that a link
// of it leads to. The press holds each through an flock on `fd`.
struct HeldFolder {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;    // as the links name it from the given folder ("" that folder)
    bool locked = false; // the lock is this press's (false: a file system without locks)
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

// The path `path` (relative to the folder `given`, or absolute) as a message
// names it: its folder absolute, where the system can tell.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the folder, then the path within it
std::string shownPath(const FileSystem& ops, const std::string& given, const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string()
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    std::string shown =
        PosixIncludeWriter(ops).folderName(folder.empty() ? given : joinFolder(given, folder));
    if (!shown.ends_with('/'))
        shown += '/';
    return shown + (slash == std::string::npos ? path : path.substr(slash + 1));
}

enum class Turn { Taken, Busy, NoLocks };

// Takes the folder `fd` for this press. Any failure but a held lock: a file
// system without locks, where presses cannot take turns but each file is still
// replaced whole.
Turn lockFolder(const FileSystem& ops, int fd)
{
    if (ops.flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Turn::Taken;
    return errno == EWOULDBLOCK || errno == EINTR ? Turn::Busy : Turn::NoLocks;
}

// Removes every temporary or earlier name of ours in the folder `fd`, which
// this press holds: the press that made it was killed, whichever file it was
// writing and through whichever link.
void removeStaleNames(const FileSystem& ops, int fd)
{
    std::vector<std::string> names;
    if (ops.folderNames(fd, names) != 0)
        return;
    for (const std::string& name : names)
        if (isOurName(name))
            ops.unlinkat(fd, name.c_str(), 0);
}

// Follows `name` of the folder `dirFd` through its symbolic links to the name
// the file has (or will have) in its own folder, which is opened (ownFolder)
// unless it is `dirFd` itself: 0, the errno of what stops it, or kForeignLink
// (place.refused says which) for a link of another user than `self` (root's
// aside) that leads to what is not that user's: a file of another owner, or a
// folder of another owner for a file not there yet.
int findPlace(const FileSystem& ops, int dirFd, const std::string& name, Place& place)
{
    const uid_t self = ops.geteuid();
    std::vector<std::pair<std::string, uid_t>> foreign; // links of other users, as walked
    std::string path = name;                            // relative to dirFd, or absolute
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
        if (entry.st_uid != self && entry.st_uid != 0)
            foreign.emplace_back(path, entry.st_uid);
        std::string text;
        if (ops.readlinkat(dirFd, path.c_str(), text) != 0)
            return errno;
        // A relative link is read from the folder that holds it.
        const auto slash = path.rfind('/');
        if (text.starts_with('/') || slash == std::string::npos)
            path = text;
        else
            path.replace(slash + 1, std::string::npos, text);
    }

    place = Place{};
    const auto slash = path.rfind('/');
    place.name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (place.name.empty() || place.name == "." || place.name == "..")
        return EINVAL;
    place.folder = slash == std::string::npos ? std::string() : slash == 0 ? "/" : path.substr(0, slash);
    if (place.folder.empty()) {
        place.dirFd = dirFd;
    } else {
        place.dirFd = ops.openat(dirFd, place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (place.dirFd < 0)
            return errno;
        place.ownFolder = true;
    }
    if (foreign.empty())
        return 0;

    // Whose the file is, or (not there yet) the folder it would be made in.
    struct stat owner {};
    const bool file = ops.fstatat(place.dirFd, place.name.c_str(), &owner, AT_SYMLINK_NOFOLLOW) == 0;
    int error = 0;
    if (!file && (errno != ENOENT || ops.fstat(place.dirFd, &owner) != 0))
        error = errno;
    for (const auto& [link, uid] : foreign) {
        if (error == 0 && uid != owner.st_uid) {
            place.refused = ForeignLink{link, uid, !file};
            error = kForeignLink;
        }
    }
    if (error != 0 && place.ownFolder) {
        ops.close(place.dirFd);
        place.ownFolder = false;
    }
    return error;
}

// Whether the places `a` and `b` are one name in one folder.
bool samePlace(const FileSystem& ops, const Place& a, const Place& b)
{
    if (a.name != b.name)
        return false;
    if (a.dirFd == b.dirFd)
        return true;
    struct stat one {};
    struct stat other {};
    return ops.fstat(a.dirFd, &one) == 0 && ops.fstat(b.dirFd, &other) == 0 && sameFile(one, other);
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
    std::size_t add(int fd, const struct stat& status, std::string path, bool locked = false)
    {
        const std::size_t found = find(status);
        if (found < folders_.size()) {
            ops_.close(fd);
            return found;
        }
        folders_.push_back(HeldFolder{fd, status.st_dev, status.st_ino, std::move(path), locked});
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
    void setLocked(std::size_t i) { folders_[i].locked = true; }

  private:
    const FileSystem& ops_;
    std::vector<HeldFolder> folders_;
};

// Where one include file's links lead: the folder and the name there, or the
// errno (or kForeignLink) that stops them.
struct Resolution {
    int error = 0;
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    bool operator==(const Resolution&) const = default;
};

// Follows the links of every include file of the folder `dirFd` (the first of
// `folders`), adding the folders they lead to when `add`.
std::vector<Resolution> resolveLinks(const FileSystem& ops, FolderSet& folders, int dirFd, bool add)
{
    std::vector<Resolution> found;
    for (const char* name : kIncludeFileNames) {
        Place place;
        Resolution resolution;
        resolution.error = findPlace(ops, dirFd, name, place);
        if (resolution.error == 0) {
            resolution.name = place.name;
            struct stat status {};
            if (!place.ownFolder) {
                resolution.device = folders[0].device;
                resolution.inode = folders[0].inode;
            } else if (ops.fstat(place.dirFd, &status) != 0) {
                resolution = Resolution{errno, 0, 0, {}};
                ops.close(place.dirFd);
            } else {
                resolution.device = status.st_dev;
                resolution.inode = status.st_ino;
                if (add)
                    folders.add(place.dirFd, status, place.folder);
                else
                    ops.close(place.dirFd);
            }
        }
        found.push_back(std::move(resolution));
    }
    return found;
}

class Hold;

// A file on its way. Replacing: `fd` is the temporary file `temporary` in the
// place's folder, the held folder `at`. In place: `fd` is the file itself.
class Pending : public PendingInclude {
  public:
    Pending(Hold& hold, const FileSystem& ops) : hold_(hold), ops_(ops) {}
    ~Pending() override { discard(); }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    // `replacing`: a file is there, which the new one replaces; `keepEarlier`:
    // it keeps a second name, to come back from.
    void replace(int fd, Place place, std::string temporary, std::size_t at, bool replacing, bool keepEarlier)
    {
        fd_ = fd;
        place_ = std::move(place);
        temporary_ = std::move(temporary);
        at_ = at;
        replacing_ = replacing;
        keepEarlier_ = keepEarlier;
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
    std::size_t at_ = 0;    // replacing: the held folder it is in
    bool replacing_ = false;
    bool keepEarlier_ = false;
};

class Hold : public IncludeFolderHold {
  public:
    // `folders` are held already; the first is the folder the press was given.
    Hold(const FileSystem& ops, std::string given, std::unique_ptr<FolderSet> folders)
        : ops_(ops), given_(std::move(given)), folders_(std::move(folders)), dirFd_((*folders_)[0].fd)
    {
    }
    // A press that ends without finish() ended with an error: what it put in
    // place goes back before the locks go with the folders.
    ~Hold() override { takeBack(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    std::unique_ptr<PendingInclude> begin(std::string_view name) override;
    void finish() override;

    // Whether this press put a file named `name` into the held folder `at`
    // already.
    bool placedBefore(std::size_t at, const std::string& name) const
    {
        return std::any_of(placed_.begin(), placed_.end(),
                           [&](const Placed& file) { return file.at == at && file.name == name; });
    }
    // Tells the hold that `name` of the held folder `at` leads to the new file
    // `made` now. `earlier`: the second name of the file it replaced, "" none
    // kept; `replaced`: whether a file was there.
    void placed(std::size_t at, const std::string& name, const struct stat& made, std::string earlier,
                bool replaced)
    {
        for (Placed& file : placed_) {
            if (file.at == at && file.name == name) { // again: the first one's earlier file stays
                file.device = made.st_dev;
                file.inode = made.st_ino;
                return;
            }
        }
        placed_.push_back(Placed{at, name, made.st_dev, made.st_ino, std::move(earlier), replaced});
    }

  private:
    // A file the press put in place.
    struct Placed {
        std::size_t at;
        std::string name;
        dev_t device;
        ino_t inode;
        std::string earlier; // the replaced file's second name; "" none
        bool replaced;
    };

    std::size_t placeOf(const std::string& name, Place& place);
    bool keepsMetadata(int probe, const struct stat& target, int fd) const;
    std::string foreignLinkMessage(const Place& place) const;
    void takeBack() noexcept;

    const FileSystem& ops_;
    std::string given_;
    std::unique_ptr<FolderSet> folders_;
    int dirFd_;
    std::vector<Placed> placed_;
};

std::string Hold::foreignLinkMessage(const Place& place) const
{
    const ForeignLink& refused = *place.refused;
    std::string user = ops_.userName(refused.owner);
    if (user.empty())
        user = std::to_string(refused.owner);
    std::string text = "The link \"" + shownPath(ops_, given_, refused.link) + "\" of the user " + user;
    if (refused.intoFolder) {
        text += " leads into \"" +
                folderNameOf(ops_, place.folder.empty() ? given_ : joinFolder(given_, place.folder)) +
                "\", which is not that user's folder";
    } else {
        const std::string file = place.folder.empty() ? place.name : place.folder + "/" + place.name;
        text += " leads to \"" + shownPath(ops_, given_, file) + "\", which is not that user's file";
    }
    return text;
}

// Where the file `name` goes, in a folder the press holds: the index of that
// folder. A folder that a link leads to only now (changed since the press took
// its folders) is taken now, or the press ends with the busy error naming it.
std::size_t Hold::placeOf(const std::string& name, Place& place)
{
    const int error = findPlace(ops_, dirFd_, name, place);
    if (error == kForeignLink)
        raise(foreignLinkMessage(place));
    if (error != 0)
        raiseFileError(error);
    if (!place.ownFolder)
        return 0;
    Descriptor placeFolder(ops_, place.dirFd);
    struct stat status {};
    if (ops_.fstat(place.dirFd, &status) != 0)
        raiseFileError(errno);
    std::size_t at = folders_->find(status);
    if (at == folders_->size()) {
        // Another description of the folder, held for as long as the press.
        const int held = ops_.openat(place.dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (held < 0)
            raiseFileError(errno);
        const Turn turn = lockFolder(ops_, held);
        if (turn == Turn::Busy) {
            ops_.close(held);
            raise(folderBusyMessage(folderNameOf(ops_, joinFolder(given_, place.folder))));
        }
        at = folders_->add(held, status, place.folder, turn == Turn::Taken);
        if (turn == Turn::Taken)
            removeStaleNames(ops_, held);
    }
    placeFolder.release();
    return at;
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
    for (int attempt = 0; attempt < kResolveTries; ++attempt) {
        Place place;
        const std::size_t at = placeOf(name, place);
        Descriptor placeFolder(ops_, place.ownFolder ? place.dirFd : -1);

        // Followed again now that its folder is held: a link changed meanwhile
        // may lead elsewhere, and the press starts the file again.
        Place again;
        const int changed = findPlace(ops_, dirFd_, name, again);
        const Descriptor againFolder(ops_, again.ownFolder ? again.dirFd : -1);
        if (changed != 0 || !samePlace(ops_, place, again))
            continue;

        // In a folder without locks another press may be writing, and no
        // press removes what a killed one left: no earlier file keeps a
        // second name there, and one left (which would count as a second name
        // of the file) goes now, as the file's temporary does below.
        const bool locked = (*folders_)[at].locked;
        if (!locked)
            ops_.unlinkat(place.dirFd, PosixIncludeWriter::earlierName(place.name).c_str(), 0);

        auto pending = std::make_unique<Pending>(*this, ops_);
        // Opening without O_CREAT or O_TRUNC changes nothing and finds what
        // the file forbids; fstat then describes the very file opened, the one
        // in the held folder (O_NOFOLLOW: a link put there meanwhile is a
        // change, and the file is begun again). O_NONBLOCK keeps a FIFO
        // without a reader from hanging: it fails with ENXIO.
        const int opened = ops_.openat(place.dirFd, place.name.c_str(),
                                       O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW, 0);
        if (opened < 0 && (errno == ELOOP || errno == EMLINK))
            continue;
        if (opened < 0 && errno != ENOENT)
            raiseFileError(errno);
        Descriptor probe(ops_, opened);
        const bool exists = opened >= 0;
        struct stat target {};
        if (exists && ops_.fstat(probe.get(), &target) != 0)
            raiseFileError(errno);
        // A device or FIFO stays what it is and is written through this very
        // descriptor (closing and opening again would end a FIFO reader's
        // input); every name of a file with several must see the new text.
        if (exists && (!S_ISREG(target.st_mode) || target.st_nlink > 1)) {
            pending->inPlace(probe.release(), S_ISREG(target.st_mode));
            return pending;
        }

        const auto inPlace = [&]() -> std::unique_ptr<PendingInclude> {
            if (!exists) {
                // Only where no name may be renamed or removed (nothing else
                // leads here for a new file): made at once under its name.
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
        if (ops_.onlyAddsNames(place.dirFd))
            return inPlace();

        const std::string temporary = PosixIncludeWriter::temporaryName(place.name);
        ops_.unlinkat(place.dirFd, temporary.c_str(), 0); // what a killed press left
        const int fd = ops_.openat(place.dirFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                   exists ? 0600 : 0666);
        if (fd < 0) {
            // A folder that may not be written (or whose stray name cannot be
            // removed) keeps its files, which may well be writable, written in
            // place.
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
        pending->replace(fd, std::move(place), temporary, at, exists, locked);
        return pending;
    }
    // The links keep changing: as a folder in use.
    raise(folderBusyMessage(folderNameOf(ops_, given_)));
}

void Hold::finish()
{
    // The new names survive a power loss once their folders are on disk.
    // EINVAL: a file system that does not sync folders. A failure here ends the
    // press with its error, and what it put in place goes back.
    std::vector<bool> synced(folders_->size(), false);
    for (const Placed& file : placed_) {
        if (synced[file.at])
            continue;
        synced[file.at] = true;
        if (ops_.fsync((*folders_)[file.at].fd) != 0 && errno != EINVAL)
            raiseFileError(errno);
    }
    // The set is the press's now: the replaced files go. (A name left by a
    // power loss meanwhile goes with the next press.)
    for (const Placed& file : placed_)
        if (!file.earlier.empty())
            ops_.unlinkat((*folders_)[file.at].fd, file.earlier.c_str(), 0);
    placed_.clear();
}

void Hold::takeBack() noexcept
{
    std::vector<bool> touched(folders_->size(), false);
    for (auto file = placed_.rbegin(); file != placed_.rend(); ++file) {
        const int fd = (*folders_)[file->at].fd;
        // Only the file this press put there goes (another program may have
        // put its own there since); its earlier name then stays, and goes with
        // the next press.
        struct stat now {};
        if (ops_.fstatat(fd, file->name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
            now.st_dev != file->device || now.st_ino != file->inode)
            continue;
        if (!file->earlier.empty()) {
            touched[file->at] =
                ops_.renameat(fd, file->earlier.c_str(), fd, file->name.c_str()) == 0 || touched[file->at];
        } else if (!file->replaced) {
            touched[file->at] = ops_.unlinkat(fd, file->name.c_str(), 0) == 0 || touched[file->at];
        } // else: replaced without a second name to come back from
    }
    for (std::size_t i = 0; i < touched.size(); ++i)
        if (touched[i])
            ops_.fsync((*folders_)[i].fd);
    placed_.clear();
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
    struct stat made {};
    if (ops_.fstat(fd_, &made) != 0)
        fail(errno);
    if (ops_.close(std::exchange(fd_, -1)) != 0)
        fail(errno);
    // The file it replaces keeps a second name until the press's last file,
    // so that a press that fails later can put it back. Where the file system
    // gives no second name (no hard links) it cannot come back.
    std::string earlier;
    if (replacing_ && keepEarlier_ && !hold_.placedBefore(at_, place_.name)) {
        earlier = PosixIncludeWriter::earlierName(place_.name);
        if (ops_.linkat(place_.dirFd, place_.name.c_str(), place_.dirFd, earlier.c_str(), 0) != 0)
            earlier.clear();
    }
    if (ops_.renameat(place_.dirFd, temporary_.c_str(), place_.dirFd, place_.name.c_str()) != 0) {
        const int error = errno;
        if (!earlier.empty())
            ops_.unlinkat(place_.dirFd, earlier.c_str(), 0);
        fail(error);
    }
    temporary_.clear();
    hold_.placed(at_, place_.name, made, std::move(earlier), replacing_);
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
    temporary += kTemporarySuffix;
    return temporary;
}

std::string PosixIncludeWriter::earlierName(std::string_view name)
{
    std::string earlier = ".";
    earlier += name;
    earlier += kEarlierSuffix;
    return earlier;
}

std::unique_ptr<IncludeFolderHold> PosixIncludeWriter::tryHold(const std::string& folder)
{
    busyFolder_.clear();
    for (int attempt = 0; attempt < kResolveTries; ++attempt) {
        const int dirFd = ops_.openat(AT_FDCWD, folder.empty() ? "." : folder.c_str(),
                                      O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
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

        // Every folder the include files lead to through their links is
        // written into as well: it is held too, so that presses from other
        // folders whose files lead there take turns with this one. A name that
        // leads nowhere yet (or through a link that may not be followed) is
        // found again, with its error, when its file is begun.
        const std::vector<Resolution> found = resolveLinks(ops_, *folders, dirFd, true);

        // Every press takes its folders in one order, that of their device
        // and inode numbers, and none waits while holding one: a press that
        // finds one held lets go of those it took and tries again later, so
        // two presses that reach each other's folders never wait for each
        // other.
        std::vector<std::size_t> order(folders->size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return (*folders)[a] < (*folders)[b]; });
        for (const std::size_t i : order) {
            const Turn turn = lockFolder(ops_, (*folders)[i].fd);
            if (turn == Turn::Busy) {
                busyFolder_ = (*folders)[i].path;
                return nullptr; // the folders taken go with the set
            }
            if (turn == Turn::Taken)
                folders->setLocked(i);
        }

        // Followed again now that the folders are held: a link changed
        // meanwhile may lead to a folder that is not, and the press lets go
        // and starts again.
        if (resolveLinks(ops_, *folders, dirFd, false) != found)
            continue;

        // The folders are this press's now: a temporary or earlier name of
        // ours in them belongs to a press that was killed. In a folder without
        // locks it may be another press's, and stays.
        for (std::size_t i = 0; i < folders->size(); ++i)
            if ((*folders)[i].locked)
                removeStaleNames(ops_, (*folders)[i].fd);
        return std::make_unique<Hold>(ops_, folder, std::move(folders));
    }
    return nullptr; // the links keep changing: as a folder in use (the given one)
}

std::string PosixIncludeWriter::busyFolderName(const std::string& folder) const
{
    return folderName(busyFolder_.empty() ? folder : joinFolder(folder, busyFolder_));
}

std::string PosixIncludeWriter::folderName(const std::string& folder) const
{
    return folderNameOf(ops_, folder);
}

} // namespace kelvara
