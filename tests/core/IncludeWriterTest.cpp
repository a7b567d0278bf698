// The POSIX include-file writer on its own, each promise tried on the Linux
// writer and on the portable one: the bytes it writes, where, what it keeps of
// the file it replaces, and what it does with every kind of thing found under
// the file's name. Its failing system calls are tried through whole presses in
// FileFaultTest.cpp; kills, a full disk and device files in WriterCrashTest.cpp;
// presses into one folder in FolderTurnTest.cpp. The memory writer is at the end.

#include "errors/KelvaraError.h"
#include "output/MemoryIncludeWriter.h"
#include "output/PressFolder.h"
#include "tests/core/ChildProcess.h"
#include "tests/core/WriterKinds.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestNames.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <map>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace kelvara {
namespace {

using namespace std::string_literals;
using test::PrintTo;
using test::WriterKind;

// Every name below the working directory, folders included, e.g. "real/x.inc".
std::vector<std::string> allEntries()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        names.push_back(entry.path().lexically_relative(".").string());
    std::sort(names.begin(), names.end());
    return names;
}

// The temporary names the writer gives, anywhere below the working directory.
std::vector<std::string> temporaries()
{
    std::vector<std::string> found;
    for (const auto& name : allEntries())
        if (std::filesystem::path(name).filename().string().starts_with(".") &&
            name.ends_with(".kelvara.tmp"))
            found.push_back(name);
    return found;
}

struct stat statOf(const char* path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path, &st), 0) << path;
    return st;
}

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// In a child process: become "nobody" (when root), then `work`.
std::string asNobody(const std::function<std::string()>& work)
{
    const test::ChildResult child = test::runInChild([&] {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0))
            return std::string("cannot become nobody");
        return work();
    });
    return child.exitedNormally() ? child.answer : "child status " + std::to_string(child.status);
}

// What a write did, for a child to report: "no error" or the error's text.
std::string outcomeOf(const std::function<void()>& write)
{
    try {
        write();
    } catch (const KelvaraError& error) {
        return error.message();
    }
    return "no error";
}

class Writer : public testing::TestWithParam<WriterKind> {
  protected:
    void write(std::string_view name, std::string_view bytes, const std::string& folder = "") const
    {
        test::writeInclude(calls_, name, bytes, folder);
    }
    bool portable() const { return GetParam().portable; }

    const test::KindFileSystem calls_{GetParam()};
};

const auto kKinds = testing::Values(test::kLinuxWriter, test::kPortableWriter);

INSTANTIATE_TEST_SUITE_P(Kinds, Writer, kKinds, test::RowName());

// --- Bytes and places ---------------------------------------------------------

TEST_P(Writer, WritesTheBytesGivenAndNothingElse)
{
    const test::ScratchDir dir;
    const std::string bytes = "T1          equ       .161\r\nno line end\0x"s;
    write("t1234led.inc", bytes);
    EXPECT_EQ(test::readFile("t1234led.inc"), bytes);
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"t1234led.inc"});
}

TEST_P(Writer, EmptyTextReplacesEarlierContent)
{
    const test::ScratchDir dir;
    test::writeFile("z4led.inc", "          nop\r\n");
    write("z4led.inc", "");
    EXPECT_EQ(test::readFile("z4led.inc"), "");
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"z4led.inc"});
}

TEST_P(Writer, WritesIntoTheGivenFolder)
{
    const test::ScratchDir dir;
    std::filesystem::create_directory("firmware");
    for (const std::string& path :
         std::vector<std::string>{"firmware", "firmware/", dir.path() + "/firmware"}) {
        write("z4led.inc", path + "\r\n", path);
        EXPECT_EQ(test::readFile("firmware/z4led.inc"), path + "\r\n");
    }
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"firmware"});
    EXPECT_EQ(test::directoryEntries("firmware"), std::vector<std::string>{"z4led.inc"});
}

TEST_P(Writer, MissingFolderIsNotFound)
{
    const test::ScratchDir dir;
    PosixIncludeWriter writer(calls_);
    test::expectError([&] { writer.tryHold("nowhere"); }, test::kFileNotFound);
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{});
}

// A file begun but never committed stays as it was, and one that was not
// there stays away.
TEST_P(Writer, FileBegunButNotCommittedStaysAsItWas)
{
    const test::ScratchDir dir;
    test::writeFile("iftable.inc", "earlier");
    {
        PosixIncludeWriter writer(calls_);
        const auto hold = writer.tryHold("");
        ASSERT_TRUE(hold);
        hold->begin("iftable.inc");
        hold->begin("t1234led.inc");
    }
    EXPECT_EQ(test::readFile("iftable.inc"), "earlier");
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"iftable.inc"});
}

// --- What the replacement keeps -------------------------------------------------

struct ModeCase {
    const char* name;
    mode_t mode; // of the replaced file, under umask 022
};

class KeptMode : public testing::TestWithParam<std::tuple<WriterKind, ModeCase>> {};

// The umask narrows a new file's mode: only an explicit fchmod keeps modes
// with group or other write bits.
TEST_P(KeptMode, ReplacementKeepsTheModeOfTheReplacedFile)
{
    const auto& [kind, c] = GetParam();
    const test::ScratchDir dir;
    test::writeFile("iftable.inc", "old");
    ASSERT_EQ(::chmod("iftable.inc", c.mode), 0);
    const mode_t previous = ::umask(022);
    test::writeInclude(test::KindFileSystem(kind), "iftable.inc", "new\r\n");
    ::umask(previous);
    EXPECT_EQ(statOf("iftable.inc").st_mode & 07777, c.mode);
    EXPECT_EQ(test::readFile("iftable.inc"), "new\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, KeptMode,
    testing::Combine(kKinds, testing::Values(ModeCase{"OwnerAndGroupRead", 0640},
                                             ModeCase{"OthersWrite", 0606}, ModeCase{"EveryoneWrites", 0666},
                                             ModeCase{"GroupWrites", 0664}, ModeCase{"OwnerOnly", 0600})),
    [](const auto& row) {
        return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
    });

TEST_P(Writer, NewFileGetsTheUsualPermissions)
{
    const test::ScratchDir dir;
    const mode_t previous = ::umask(022);
    write("iftable.inc", "");
    ::umask(previous);
    EXPECT_EQ(statOf("iftable.inc").st_mode & 07777, 0644U);
}

TEST_P(Writer, ReplacementKeepsTheOwnerOfTheReplacedFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    const test::ScratchDir dir;
    test::writeFile("iftable.inc", "old");
    ASSERT_EQ(::chown("iftable.inc", kNobody, kNoGroup), 0);
    const ino_t before = statOf("iftable.inc").st_ino;
    write("iftable.inc", "new\r\n");
    const struct stat st = statOf("iftable.inc");
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNoGroup);
    EXPECT_NE(st.st_ino, before) << "replaced, not written in place";
    EXPECT_EQ(test::readFile("iftable.inc"), "new\r\n");
}

// An access control list as the kernel stores it in system.posix_acl_access:
// the owner rw, the user nobody rw, the group r, the mask rw, others r.
std::string aclGivingNobodyWrite()
{
    std::string bytes;
    const auto put32 = [&bytes](std::uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&bytes](std::uint16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
    const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        put16(tag);
        put16(perm);
        put32(id);
    };
    constexpr std::uint32_t kUndefined = 0xFFFFFFFF;
    put32(2);                   // version
    entry(0x01, 6, kUndefined); // owner
    entry(0x02, 6, kNobody);    // a named user
    entry(0x04, 4, kUndefined); // the group
    entry(0x10, 6, kUndefined); // mask
    entry(0x20, 4, kUndefined); // others
    return bytes;
}

std::optional<std::string> attributeOf(const char* path, const char* name)
{
    char value[1024];
    const ssize_t size = ::getxattr(path, name, value, sizeof value);
    if (size < 0)
        return std::nullopt;
    return std::string(value, static_cast<std::size_t>(size));
}

// What a careful editor keeps: extended attributes and the access control list
// (which sets the group bits of the mode to its mask).
TEST_P(Writer, ReplacementKeepsAttributesAndAccessControlList)
{
    if (portable())
        GTEST_SKIP() << "plain POSIX has no call that sees extended attributes; the Linux writer keeps them";
    const test::ScratchDir dir;
    test::writeFile("t1234led.inc", "old");
    const std::string acl = aclGivingNobodyWrite();
    if (::setxattr("t1234led.inc", "user.origin", "firmware", 8, 0) != 0 ||
        ::setxattr("t1234led.inc", "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system takes no user attributes or access control lists: "
                     << std::strerror(errno);
    const struct stat before = statOf("t1234led.inc");
    ASSERT_EQ(before.st_mode & 07777, 0664U); // the mask shows as the group's bits

    write("t1234led.inc", "new\r\n");
    const struct stat after = statOf("t1234led.inc");
    EXPECT_EQ(test::readFile("t1234led.inc"), "new\r\n");
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written in place";
    EXPECT_EQ(attributeOf("t1234led.inc", "user.origin"), "firmware");
    EXPECT_EQ(attributeOf("t1234led.inc", "system.posix_acl_access"), acl);
    EXPECT_EQ(after.st_mode & 07777, 0664U);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// Attributes in the trusted namespace: root sees them and keeps them. (An
// ordinary user's process cannot see them at all, names or values, so its
// press cannot keep them; the README says so.)
TEST_P(Writer, ReplacementByRootKeepsTrustedAttributes)
{
    if (portable())
        GTEST_SKIP() << "plain POSIX has no call that sees extended attributes; the Linux writer keeps them";
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may set or see trusted attributes";
    const test::ScratchDir dir;
    test::writeFile("iftable.inc", "old");
    if (::setxattr("iftable.inc", "trusted.origin", "admin", 5, 0) != 0)
        GTEST_SKIP() << "this file system takes no trusted attributes: " << std::strerror(errno);
    const ino_t before = statOf("iftable.inc").st_ino;
    write("iftable.inc", "new\r\n");
    EXPECT_EQ(test::readFile("iftable.inc"), "new\r\n");
    EXPECT_NE(statOf("iftable.inc").st_ino, before) << "replaced, not written in place";
    EXPECT_EQ(attributeOf("iftable.inc", "trusted.origin"), "admin");
}

// A folder with a default access control list gives every new file one; the
// replacement of a file that has none (made before the folder got its default)
// gets none either.
TEST_P(Writer, ReplacementGainsNoAccessControlListFromTheFolder)
{
    if (portable())
        GTEST_SKIP() << "plain POSIX has no call that sees access control lists; the Linux writer keeps them";
    const test::ScratchDir dir;
    std::filesystem::create_directory("fw");
    test::writeFile("fw/iftable.inc", "old");
    ASSERT_EQ(::chmod("fw/iftable.inc", 0644), 0);
    const std::string acl = aclGivingNobodyWrite();
    if (::setxattr("fw", "system.posix_acl_default", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "this file system takes no access control lists: " << std::strerror(errno);
    write("iftable.inc", "new\r\n", "fw");
    EXPECT_EQ(test::readFile("fw/iftable.inc"), "new\r\n");
    EXPECT_EQ(attributeOf("fw/iftable.inc", "system.posix_acl_access"), std::nullopt);
    EXPECT_EQ(statOf("fw/iftable.inc").st_mode & 07777, 0644U);
}

// The inode flags chattr sets: here "no dump" and "no access time".
TEST_P(Writer, ReplacementKeepsInodeFlags)
{
    if (portable())
        GTEST_SKIP() << "plain POSIX has no inode flags; the Linux writer keeps them";
    const test::ScratchDir dir;
    test::writeFile("z4led.inc", "old");
    const int fd = ::open("z4led.inc", O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    const bool supported = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags |= FS_NODUMP_FL | FS_NOATIME_FL;
    const bool set = supported && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    if (!set)
        GTEST_SKIP() << "this file system takes no inode flags: " << std::strerror(errno);

    write("z4led.inc", "new\r\n");
    const int after = ::open("z4led.inc", O_RDONLY);
    ASSERT_GE(after, 0);
    int kept = 0;
    EXPECT_EQ(::ioctl(after, FS_IOC_GETFLAGS, &kept), 0);
    ::close(after);
    EXPECT_EQ(kept & (FS_NODUMP_FL | FS_NOATIME_FL), FS_NODUMP_FL | FS_NOATIME_FL);
    EXPECT_EQ(test::readFile("z4led.inc"), "new\r\n");
}

// --- Written in place where the replacement could not keep the file's own ------

enum class Refused { Owner, Attributes, Mode };

struct RefusedCase {
    const char* name;
    Refused refused;
};

// Refuses to give the new file the replaced file's owner, attributes or mode.
class RefusingFileSystem : public test::KindFileSystem {
  public:
    RefusingFileSystem(const WriterKind& kind, Refused refused) : KindFileSystem(kind), refused_(refused) {}
    int fchown(int fd, uid_t owner, gid_t group) const override
    {
        return refused_ == Refused::Owner ? (errno = EPERM, -1) : KindFileSystem::fchown(fd, owner, group);
    }
    int keepAttributes(int from, int to) const override
    {
        return refused_ == Refused::Attributes ? (errno = ENOTSUP, -1)
                                               : KindFileSystem::keepAttributes(from, to);
    }
    int fchmod(int fd, mode_t mode) const override
    {
        return refused_ == Refused::Mode ? (errno = EPERM, -1) : KindFileSystem::fchmod(fd, mode);
    }

  private:
    Refused refused_;
};

class CannotKeep : public testing::TestWithParam<std::tuple<WriterKind, RefusedCase>> {};

TEST_P(CannotKeep, WritesTheFileInPlace)
{
    const auto& [kind, c] = GetParam();
    const test::ScratchDir dir;
    test::writeFile("t1234led.inc", "an earlier and longer text");
    ASSERT_EQ(::chmod("t1234led.inc", 0640), 0);
    if (::geteuid() == 0) { // so that the owner must be given
        ASSERT_EQ(::chown("t1234led.inc", kNobody, kNoGroup), 0);
    } else if (c.refused == Refused::Owner) {
        GTEST_SKIP() << "only root can give the file an owner the new one would have to be given";
    }
    const struct stat before = statOf("t1234led.inc");
    test::writeInclude(RefusingFileSystem(kind, c.refused), "t1234led.inc", "new\r\n");
    const struct stat after = statOf("t1234led.inc");
    EXPECT_EQ(test::readFile("t1234led.inc"), "new\r\n");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"t1234led.inc"});
}

INSTANTIATE_TEST_SUITE_P(Refusals, CannotKeep,
                         testing::Combine(kKinds,
                                          testing::Values(RefusedCase{"Owner", Refused::Owner},
                                                          RefusedCase{"Attributes", Refused::Attributes},
                                                          RefusedCase{"Mode", Refused::Mode})),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param).name) + "_" +
                                    std::get<1>(row.param).name;
                         });

// Another user's file that the user may write, in the user's own folder and in
// a sticky folder (as /tmp is): it stays the other user's, written in place.
struct ForeignCase {
    const char* name;
    mode_t folderMode;
};

class ForeignFile : public testing::TestWithParam<std::tuple<WriterKind, ForeignCase>> {};

TEST_P(ForeignFile, StaysItsOwnersAndIsWrittenInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make files of two users";
    const auto& [kind, c] = GetParam();
    const test::ScratchDir dir;
    ASSERT_EQ(::chmod(".", 0755), 0); // nobody may pass
    std::filesystem::create_directory("shared");
    ASSERT_EQ(::chmod("shared", c.folderMode), 0);
    ASSERT_EQ(::chown("shared", c.folderMode & S_ISVTX ? 0 : kNobody, 0), 0);
    test::writeFile("shared/iftable.inc", "another user's");
    ASSERT_EQ(::chown("shared/iftable.inc", 1, 1), 0); // the user "daemon"
    ASSERT_EQ(::chmod("shared/iftable.inc", 0666), 0);
    const struct stat before = statOf("shared/iftable.inc");

    const std::string answer = asNobody([kind = kind] {
        return outcomeOf(
            [&] { test::writeInclude(test::KindFileSystem(kind), "iftable.inc", "new\r\n", "shared"); });
    });
    EXPECT_EQ(answer, "no error");
    const struct stat after = statOf("shared/iftable.inc");
    EXPECT_EQ(test::readFile("shared/iftable.inc"), "new\r\n");
    EXPECT_EQ(after.st_uid, 1U);
    EXPECT_EQ(after.st_gid, 1U);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(test::directoryEntries("shared"), std::vector<std::string>{"iftable.inc"});
}

INSTANTIATE_TEST_SUITE_P(Folders, ForeignFile,
                         testing::Combine(kKinds, testing::Values(ForeignCase{"UsersOwnFolder", 0755},
                                                                  ForeignCase{"StickyFolder", 01777})),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param).name) + "_" +
                                    std::get<1>(row.param).name;
                         });

// --- Links of another user ---------------------------------------------------------

// A link that belongs to another user than the one the press runs as is only
// followed to a file of that user, or (the file not there yet) into a folder
// of theirs: a press never writes through a link where the link's owner could
// not, as a press run by root otherwise would (in the spirit of Linux's
// fs.protected_symlinks). A link of the press's own user, or of root, is
// followed as ever. A refused link writes nothing: the error names the link,
// its owner and where it leads.
struct LinkOwnerCase {
    const char* name;
    bool asNobody; // the press runs as nobody, else as root
    // The links, each with its text and its owner: in "att" (nobody's, as is
    // "theirs" with its file "if.inc"; "secret" is root's, mode 0700, with its
    // file "file").
    std::vector<std::tuple<std::string, std::string, uid_t>> links;
    std::string leadsTo;           // the file the links lead to
    bool written;                  // ... gets the press's text
    std::string refusedLink = {};  // the link the error names ("" no error)
    std::string refusedPlace = {}; // and the file or folder it names
    uid_t refusedOwner = kNobody;
    bool intoFolder = false;
};

// The login name of `uid`, as the system names it, else its number.
std::string loginName(uid_t uid)
{
    const passwd* entry = ::getpwuid(uid);
    return entry != nullptr ? std::string(entry->pw_name) : std::to_string(uid);
}

class LinkOwner : public testing::TestWithParam<std::tuple<WriterKind, LinkOwnerCase>> {};

TEST_P(LinkOwner, IsFollowedOnlyWhereTheOwnerHasTheFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make links and files of other users";
    const auto& [kind, c] = GetParam();
    const test::ScratchDir dir;
    ASSERT_EQ(::chmod(".", 0755), 0); // nobody may pass
    for (const char* folder : {"att", "theirs", "secret"})
        std::filesystem::create_directory(folder);
    ASSERT_EQ(::chown("att", kNobody, kNoGroup), 0);
    ASSERT_EQ(::chown("theirs", kNobody, kNoGroup), 0);
    ASSERT_EQ(::chmod("secret", 0700), 0);
    test::writeFile("theirs/if.inc", "theirs");
    ASSERT_EQ(::chown("theirs/if.inc", kNobody, kNoGroup), 0);
    test::writeFile("secret/file", "secret");
    ASSERT_EQ(::chmod("secret/file", 0600), 0);
    for (const auto& [link, text, owner] : c.links) {
        std::filesystem::create_symlink(text, link);
        ASSERT_EQ(::lchown(link.c_str(), owner, owner == 0 ? 0 : kNoGroup), 0);
    }
    const auto before = test::readFile(c.leadsTo);

    const auto press = [kind = kind] {
        return outcomeOf(
            [&] { test::writeInclude(test::KindFileSystem(kind), "iftable.inc", "new\r\n", "att"); });
    };
    const std::string answer = c.asNobody ? asNobody(press) : press();

    if (c.refusedLink.empty()) {
        EXPECT_EQ(answer, "no error");
    } else if (c.intoFolder) {
        EXPECT_EQ(answer,
                  test::foreignLinkIntoFolder(dir.path() + "/" + c.refusedLink, loginName(c.refusedOwner),
                                              dir.path() + "/" + c.refusedPlace));
    } else {
        EXPECT_EQ(answer, test::foreignLinkToFile(dir.path() + "/" + c.refusedLink, loginName(c.refusedOwner),
                                                  dir.path() + "/" + c.refusedPlace));
    }
    EXPECT_EQ(test::readFile(c.leadsTo), c.written ? std::optional<std::string>("new\r\n") : before);
    EXPECT_EQ(test::readFile("secret/file"), "secret");
    EXPECT_EQ(test::directoryEntries("secret"), std::vector<std::string>{"file"});
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Owners, LinkOwner,
    testing::Combine(kKinds,
                     testing::Values(LinkOwnerCase{"RootRefusesNobodysLinkToRootsFile",
                                                   false,
                                                   {{"att/iftable.inc", "../secret/file", kNobody}},
                                                   "secret/file",
                                                   false,
                                                   "att/iftable.inc",
                                                   "secret/file"},
                                     LinkOwnerCase{"RootRefusesNobodysLinkIntoRootsFolder",
                                                   false,
                                                   {{"att/iftable.inc", "../secret/new.inc", kNobody}},
                                                   "secret/new.inc",
                                                   false,
                                                   "att/iftable.inc",
                                                   "secret",
                                                   kNobody,
                                                   true},
                                     LinkOwnerCase{"RootRefusesAChainThroughNobodysLink",
                                                   false,
                                                   {{"att/iftable.inc", "step", 0},
                                                    {"att/step", "../secret/file", kNobody}},
                                                   "secret/file",
                                                   false,
                                                   "att/step",
                                                   "secret/file"},
                                     LinkOwnerCase{"RootFollowsNobodysLinkToTheirFile",
                                                   false,
                                                   {{"att/iftable.inc", "../theirs/if.inc", kNobody}},
                                                   "theirs/if.inc",
                                                   true},
                                     LinkOwnerCase{"RootFollowsNobodysLinkIntoTheirFolder",
                                                   false,
                                                   {{"att/iftable.inc", "../theirs/new.inc", kNobody}},
                                                   "theirs/new.inc",
                                                   true},
                                     LinkOwnerCase{"RootFollowsItsOwnLinkToNobodysFile",
                                                   false,
                                                   {{"att/iftable.inc", "../theirs/if.inc", 0}},
                                                   "theirs/if.inc",
                                                   true},
                                     LinkOwnerCase{"NobodyFollowsItsOwnLink",
                                                   true,
                                                   {{"att/iftable.inc", "../theirs/if.inc", kNobody}},
                                                   "theirs/if.inc",
                                                   true},
                                     LinkOwnerCase{"NobodyFollowsRootsLink",
                                                   true,
                                                   {{"att/iftable.inc", "../theirs/if.inc", 0}},
                                                   "theirs/if.inc",
                                                   true},
                                     // The user "daemon", whose link leads to nobody's file.
                                     LinkOwnerCase{"NobodyRefusesAnotherUsersLinkToItsFile",
                                                   true,
                                                   {{"att/iftable.inc", "../theirs/if.inc", 1}},
                                                   "theirs/if.inc",
                                                   false,
                                                   "att/iftable.inc",
                                                   "theirs/if.inc",
                                                   1})),
    [](const auto& row) {
        return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
    });

// The same rule for any user that runs the tests: the file system plays that
// every link belongs to a stranger (user 4242, "stranger"), and so does every
// file whose name begins with "strangers".
constexpr uid_t kStranger = 4242;

class StrangersLinks : public test::KindFileSystem {
  public:
    using KindFileSystem::KindFileSystem;
    int fstatat(int dirFd, const char* path, struct stat* status, int flags) const override
    {
        const int result = KindFileSystem::fstatat(dirFd, path, status, flags);
        const std::string name = std::filesystem::path(path).filename().string();
        if (result == 0 && (S_ISLNK(status->st_mode) || name.starts_with("strangers")))
            status->st_uid = kStranger;
        return result;
    }
    std::string userName(uid_t uid) const override
    {
        return uid == kStranger ? "stranger" : KindFileSystem::userName(uid);
    }
};

struct StrangerCase {
    const char* name;
    std::string linkText; // of "iftable.inc"
    std::string refused;  // "" followed, "file" or "folder"
};

class StrangersLink : public testing::TestWithParam<std::tuple<WriterKind, StrangerCase>> {};

TEST_P(StrangersLink, IsFollowedOnlyToTheStrangersOwnFile)
{
    const auto& [kind, c] = GetParam();
    const test::ScratchDir dir;
    std::filesystem::create_directory("fw");
    test::writeFile("fw/strangers.inc", "theirs");
    test::writeFile("fw/mine.inc", "mine");
    std::filesystem::create_symlink(c.linkText, "iftable.inc");
    const std::string answer =
        outcomeOf([&, kind = kind] { test::writeInclude(StrangersLinks(kind), "iftable.inc", "new\r\n"); });
    const std::string link = dir.path() + "/iftable.inc";
    if (c.refused == "file")
        EXPECT_EQ(answer, test::foreignLinkToFile(link, "stranger", dir.path() + "/" + c.linkText));
    else if (c.refused == "folder")
        EXPECT_EQ(answer, test::foreignLinkIntoFolder(link, "stranger", dir.path() + "/fw"));
    else
        EXPECT_EQ(answer, "no error");
    EXPECT_EQ(test::readFile("fw/strangers.inc"), c.refused.empty() ? "new\r\n" : "theirs");
    EXPECT_EQ(test::readFile("fw/mine.inc"), "mine");
    EXPECT_EQ(test::directoryEntries("fw"), (std::vector<std::string>{"mine.inc", "strangers.inc"}));
}

INSTANTIATE_TEST_SUITE_P(
    Played, StrangersLink,
    testing::Combine(kKinds, testing::Values(StrangerCase{"ToTheirFile", "fw/strangers.inc", ""},
                                             StrangerCase{"ToAnotherFile", "fw/mine.inc", "file"},
                                             StrangerCase{"IntoAnotherFolder", "fw/new.inc", "folder"})),
    [](const auto& row) {
        return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
    });

// A folder where names may be added but not renamed or removed (chattr +a):
// every file is written in place, an earlier one and a new one, and no
// temporary name is made, which could never be removed again.
TEST_P(Writer, AppendOnlyFolderGetsItsFilesInPlace)
{
    if (portable())
        GTEST_SKIP() << "plain POSIX cannot tell an append-only folder; the Linux writer can";
    const test::ScratchDir dir;
    std::filesystem::create_directory("kept");
    test::writeFile("kept/iftable.inc", "an earlier and longer text");
    const int folder = ::open("kept", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    const auto setAppendOnly = [folder](bool on) {
        int flags = 0;
        if (::ioctl(folder, FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
        return ::ioctl(folder, FS_IOC_SETFLAGS, &flags) == 0;
    };
    if (!setAppendOnly(true)) {
        ::close(folder);
        GTEST_SKIP() << "cannot make a folder append-only here (needs root and a file system with flags): "
                     << std::strerror(errno);
    }
    const std::string first = outcomeOf([&] { write("iftable.inc", "new\r\n", "kept"); });
    const std::string second = outcomeOf([&] { write("z4led.inc", "", "kept"); });
    const auto entries = test::directoryEntries("kept");
    setAppendOnly(false);
    ::close(folder);
    EXPECT_EQ(first, "no error");
    EXPECT_EQ(second, "no error");
    EXPECT_EQ(entries, (std::vector<std::string>{"iftable.inc", "z4led.inc"}));
    EXPECT_EQ(test::readFile("kept/iftable.inc"), "new\r\n");
    EXPECT_EQ(test::readFile("kept/z4led.inc"), "");
}

// --- New files: whole or not at all ------------------------------------------------

// With no byte allowed to be written (ulimit -f 0) a new file does not appear,
// neither under its name nor behind a link to a file not there yet.
TEST_P(Writer, NewFileAppearsWholeOrNotAtAll)
{
    const test::ScratchDir dir;
    std::filesystem::create_directory("fw");
    std::filesystem::create_symlink("fw/t1234led.inc", "t1234led.inc");
    const test::ChildResult child = test::runInChild([this] {
        const struct rlimit none {
            0, 0
        };
        if (::setrlimit(RLIMIT_FSIZE, &none) != 0 || std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
            return std::string("cannot limit the file size");
        return outcomeOf([&] { write("iftable.inc", "; IF: 10.000000\r\n"); }) + " / " +
               outcomeOf([&] { write("t1234led.inc", "T1          equ       .161\r\n"); });
    });
    ASSERT_TRUE(child.exitedNormally()) << child.status;
    EXPECT_EQ(child.answer, test::ioError(EFBIG) + " / " + test::ioError(EFBIG));
    EXPECT_EQ(allEntries(), (std::vector<std::string>{"fw", "t1234led.inc"}));
}

// --- What stands under the file's name -------------------------------------------

struct TargetCase {
    const char* name;
    void (*setUp)();
    std::optional<std::string> error; // of writing "new\r\n" to t1234led.inc; none: it succeeds
    void (*check)();
};

class Target : public testing::TestWithParam<std::tuple<WriterKind, TargetCase>> {};

// Counts how often the file itself is opened.
class CountingFileSystem : public test::KindFileSystem {
  public:
    using KindFileSystem::KindFileSystem;
    int openat(int dirFd, const char* path, int flags, mode_t mode) const override
    {
        if (std::string(path) == "t1234led.inc")
            ++opens;
        return KindFileSystem::openat(dirFd, path, flags, mode);
    }
    mutable int opens = 0;
};

int targetOpens = 0;     // how often the row's writer opened the file
pid_t fifoReader = -1;   // the process reading a row's FIFO
int fifoHeldOpen = -1;   // the test's own write end of that FIFO
ino_t replacedInode = 0; // the file a row expects to be replaced, not rewritten

TEST_P(Target, IsWrittenAsItsKindRequires)
{
    const auto& [kind, c] = GetParam();
    const test::ScratchDir dir;
    c.setUp();
    alarm(30); // a FIFO must never make the writer wait
    const CountingFileSystem calls(kind);
    const auto write = [&] { test::writeInclude(calls, "t1234led.inc", "new\r\n"); };
    if (c.error)
        test::expectError(write, *c.error);
    else
        EXPECT_NO_THROW(write());
    alarm(0);
    targetOpens = calls.opens;
    c.check();
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// A reader like cat, in a child process: it reads the FIFO "t1234led.inc" until
// the last writer closes and keeps what it got in "received".
void startFifoReader()
{
    ASSERT_EQ(::mkfifo("t1234led.inc", 0644), 0);
    fifoReader = ::fork();
    ASSERT_GE(fifoReader, 0);
    if (fifoReader == 0) {
        std::string got;
        const int fd = ::open("t1234led.inc", O_RDONLY);
        char bytes[64];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, bytes, sizeof bytes)) > 0;)
            got.append(bytes, static_cast<std::size_t>(n));
        const int out = ::open("received", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool sent =
            out >= 0 && ::write(out, got.data(), got.size()) == static_cast<ssize_t>(got.size());
        ::_exit(sent ? 0 : 1);
    }
    // Opening the other end waits until the reader has opened its own, so the
    // writer never comes before the reader, however slow the machine. This end
    // writes nothing and is closed before the reader is waited for.
    fifoHeldOpen = ::open("t1234led.inc", O_WRONLY);
    ASSERT_GE(fifoHeldOpen, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Target,
    testing::Combine(
        kKinds,
        testing::Values(
            TargetCase{"LinkToAFile",
                       [] {
                           std::filesystem::create_directory("real");
                           test::writeFile("real/t1234led.inc", "old");
                           std::filesystem::create_symlink("real/t1234led.inc", "t1234led.inc");
                           replacedInode = statOf("real/t1234led.inc").st_ino;
                       },
                       std::nullopt,
                       [] {
                           EXPECT_TRUE(std::filesystem::is_symlink("t1234led.inc"));
                           EXPECT_EQ(std::filesystem::read_symlink("t1234led.inc"), "real/t1234led.inc");
                           EXPECT_EQ(test::readFile("real/t1234led.inc"), "new\r\n");
                           EXPECT_NE(statOf("real/t1234led.inc").st_ino, replacedInode);
                           EXPECT_EQ(allEntries(),
                                     (std::vector<std::string>{"real", "real/t1234led.inc", "t1234led.inc"}));
                       }},
            TargetCase{"AbsoluteLinkToAFile",
                       [] {
                           std::filesystem::create_directory("real");
                           test::writeFile("real/t1234led.inc", "old");
                           std::filesystem::create_symlink(std::filesystem::absolute("real/t1234led.inc"),
                                                           "t1234led.inc");
                           replacedInode = statOf("real/t1234led.inc").st_ino;
                       },
                       std::nullopt,
                       [] {
                           EXPECT_TRUE(std::filesystem::is_symlink("t1234led.inc"));
                           EXPECT_EQ(test::readFile("real/t1234led.inc"), "new\r\n");
                           EXPECT_NE(statOf("real/t1234led.inc").st_ino, replacedInode);
                       }},
            TargetCase{"ChainOfLinks",
                       [] {
                           std::filesystem::create_directories("a/b");
                           test::writeFile("a/b/t1234led.inc", "old");
                           std::filesystem::create_symlink("b/t1234led.inc", "a/step");
                           std::filesystem::create_symlink("a/step", "t1234led.inc");
                           replacedInode = statOf("a/b/t1234led.inc").st_ino;
                       },
                       std::nullopt,
                       [] {
                           EXPECT_TRUE(std::filesystem::is_symlink("t1234led.inc"));
                           EXPECT_TRUE(std::filesystem::is_symlink("a/step"));
                           EXPECT_EQ(test::readFile("a/b/t1234led.inc"), "new\r\n");
                           EXPECT_NE(statOf("a/b/t1234led.inc").st_ino, replacedInode);
                       }},
            TargetCase{"LinkToAFileNotThereYet",
                       [] {
                           std::filesystem::create_directory("fw");
                           std::filesystem::create_symlink("fw/t1234led.inc", "t1234led.inc");
                       },
                       std::nullopt,
                       [] {
                           EXPECT_TRUE(std::filesystem::is_symlink("t1234led.inc"));
                           EXPECT_TRUE(std::filesystem::is_regular_file(
                               std::filesystem::symlink_status("fw/t1234led.inc")));
                           EXPECT_EQ(test::readFile("fw/t1234led.inc"), "new\r\n");
                       }},
            TargetCase{"LinkIntoAMissingFolder",
                       [] { std::filesystem::create_symlink("nowhere/t1234led.inc", "t1234led.inc"); },
                       test::kFileNotFound,
                       [] { EXPECT_EQ(allEntries(), std::vector<std::string>{"t1234led.inc"}); }},
            TargetCase{"LinkToItself",
                       [] { std::filesystem::create_symlink("t1234led.inc", "t1234led.inc"); },
                       test::ioError(ELOOP),
                       [] { EXPECT_EQ(allEntries(), std::vector<std::string>{"t1234led.inc"}); }},
            TargetCase{"FileWithSeveralNames",
                       [] {
                           test::writeFile("t1234led.inc", "an earlier and longer text");
                           std::filesystem::create_hard_link("t1234led.inc", "copy.inc");
                       },
                       std::nullopt,
                       [] {
                           EXPECT_EQ(test::readFile("t1234led.inc"), "new\r\n");
                           EXPECT_EQ(test::readFile("copy.inc"), "new\r\n");
                           EXPECT_EQ(statOf("copy.inc").st_ino, statOf("t1234led.inc").st_ino);
                           EXPECT_EQ(statOf("copy.inc").st_nlink, 2U);
                       }},
            TargetCase{"FifoWithoutReader", [] { ASSERT_EQ(::mkfifo("t1234led.inc", 0644), 0); },
                       test::ioError(ENXIO), [] { EXPECT_TRUE(S_ISFIFO(statOf("t1234led.inc").st_mode)); }},
            TargetCase{"FifoWithReader", startFifoReader, std::nullopt,
                       [] {
                           ASSERT_EQ(::close(fifoHeldOpen), 0);
                           int status = 0;
                           ASSERT_EQ(::waitpid(fifoReader, &status, 0), fifoReader);
                           EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                           EXPECT_EQ(test::readFile("received"), "new\r\n");
                           // Opened once and closed only once written: a close in
                           // between would end the reader's input.
                           EXPECT_EQ(targetOpens, 1);
                           EXPECT_TRUE(S_ISFIFO(statOf("t1234led.inc").st_mode));
                       }},
            TargetCase{"Directory", [] { std::filesystem::create_directory("t1234led.inc"); },
                       test::kFileAccessDenied,
                       [] { EXPECT_EQ(allEntries(), std::vector<std::string>{"t1234led.inc"}); }},
            TargetCase{"NameLikeATemporaryFile",
                       [] {
                           test::writeFile(".t1234led.inc.backup.tmp", "mine");
                           test::writeFile(".t1234led.inc.1-x.tmp", "mine too");
                           test::writeFile("t1234led.inc.kelvara.tmp", "and mine");
                       },
                       std::nullopt,
                       [] {
                           EXPECT_EQ(test::readFile(".t1234led.inc.backup.tmp"), "mine");
                           EXPECT_EQ(test::readFile(".t1234led.inc.1-x.tmp"), "mine too");
                           EXPECT_EQ(test::readFile("t1234led.inc.kelvara.tmp"), "and mine");
                           EXPECT_EQ(test::readFile("t1234led.inc"), "new\r\n");
                       }})),
    [](const auto& row) {
        return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
    });

// A FIFO whose reader leaves before the text comes: the write fails as a write
// to a closed pipe does, "I/O error 32", and the process lives on (SIGPIPE
// would end it at once, with no word to the user).
TEST_P(Writer, FifoWhoseReaderLeftEndsWithAnErrorNotTheProgram)
{
    const test::ScratchDir dir;
    ASSERT_EQ(::mkfifo("t1234led.inc", 0644), 0);
    int go[2];   // the reader is told to leave
    int gone[2]; // ... and says it has
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(gone), 0);
    const pid_t reader = ::fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        ::close(go[1]);
        ::close(gone[0]);
        const int fd = ::open("t1234led.inc", O_RDONLY);
        char told = 0;
        const bool leaves = ::read(go[0], &told, 1) == 1 && fd >= 0 && ::close(fd) == 0;
        ::_exit(leaves && ::write(gone[1], "x", 1) == 1 ? 0 : 1);
    }
    ::close(go[0]);
    ::close(gone[1]);
    ::usleep(100000); // the reader has the FIFO open

    const test::ChildResult press = test::runInChild([&] {
        PosixIncludeWriter writer(calls_);
        const auto hold = writer.tryHold("");
        const auto file = hold->begin("t1234led.inc");
        // The reader leaves between the file's beginning and its text.
        char left = 0;
        const bool told = ::write(go[1], "x", 1) == 1 && ::read(gone[0], &left, 1) == 1;
        return std::string(told ? "" : "the reader did not leave / ") +
               outcomeOf([&] { file->commit("T1          equ       .161\r\n"); }) + " / alive";
    });
    ::close(go[1]);
    ::close(gone[0]);
    ::waitpid(reader, nullptr, 0);
    EXPECT_TRUE(press.exitedNormally()) << "status " << press.status << " (SIGPIPE is " << SIGPIPE << ")";
    EXPECT_EQ(press.answer, test::ioError(EPIPE) + " / alive");
}

// --- Held folders and stray temporary names -------------------------------------------

TEST_P(Writer, FolderIsHeldByOneHoldAtATime)
{
    const test::ScratchDir dir;
    PosixIncludeWriter first(calls_);
    PosixIncludeWriter second(calls_);
    auto hold = first.tryHold("");
    ASSERT_TRUE(hold);
    EXPECT_FALSE(second.tryHold("")) << "the same folder";
    EXPECT_FALSE(second.tryHold(dir.path())) << "the same folder by another path";
    std::filesystem::create_directory("other");
    EXPECT_TRUE(second.tryHold("other")) << "another folder";
    hold.reset();
    EXPECT_TRUE(second.tryHold(""));
}

// Include files that are links into another folder are replaced there: that
// folder is held with the press's own, so that a press into another folder
// whose links lead there too waits for its turn, and a press into the shared
// folder itself as well. Folders whose links lead into each other are taken
// by one press at once or not at all.
TEST_P(Writer, FoldersTheLinksLeadToAreHeldToo)
{
    const test::ScratchDir dir;
    for (const char* folder : {"s", "a", "b", "c", "x", "y"})
        std::filesystem::create_directory(folder);
    std::filesystem::create_symlink("../s/iftable.inc", "a/iftable.inc");
    std::filesystem::create_symlink(dir.path() + "/s/z4led.inc", "b/z4led.inc");
    std::filesystem::create_symlink("../y/t1234led.inc", "x/iftable.inc");
    std::filesystem::create_symlink("../x/z4led.inc", "y/iftable.inc");
    PosixIncludeWriter first(calls_);
    PosixIncludeWriter second(calls_);
    {
        const auto hold = first.tryHold("a");
        ASSERT_TRUE(hold);
        EXPECT_FALSE(second.tryHold("s")) << "the folder a link leads to";
        EXPECT_EQ(second.busyFolderName("s"), dir.path() + "/s");
        EXPECT_FALSE(second.tryHold("b")) << "another folder whose link leads there";
        EXPECT_EQ(second.busyFolderName("b"), dir.path() + "/s");
        EXPECT_TRUE(second.tryHold("c")) << "a folder with no link there";
    }
    EXPECT_TRUE(second.tryHold("b"));
    {
        const auto hold = first.tryHold("x");
        ASSERT_TRUE(hold);
        EXPECT_FALSE(second.tryHold("y")) << "its own folder, held through x's link";
    }
    const auto hold = first.tryHold("y");
    ASSERT_TRUE(hold);
    EXPECT_FALSE(second.tryHold("x"));
    hold->begin("iftable.inc")->commit("through y\r\n");
    hold->finish();
    EXPECT_EQ(test::readFile("x/z4led.inc"), "through y\r\n");
}

// A link changed to lead elsewhere after the press took its folders: the
// folder it leads to now is taken when its file is begun (and what killed
// presses left there goes), or the press ends with the busy error naming that
// folder.
TEST_P(Writer, FolderALinkLeadsToOnlyLaterIsTakenThenOrNamedBusy)
{
    const test::ScratchDir dir;
    for (const char* folder : {"a", "s", "t"})
        std::filesystem::create_directory(folder);
    test::writeFile("s/" + PosixIncludeWriter::temporaryName("old-if.inc"), "half");
    PosixIncludeWriter writer(calls_);
    PosixIncludeWriter other(calls_);
    const auto hold = writer.tryHold("a");
    ASSERT_TRUE(hold);
    std::filesystem::create_symlink("../s/iftable.inc", "a/iftable.inc");
    std::filesystem::create_symlink("../t/z4led.inc", "a/z4led.inc");
    hold->begin("iftable.inc")->commit("new\r\n");
    EXPECT_EQ(test::readFile("s/iftable.inc"), "new\r\n");
    EXPECT_EQ(test::directoryEntries("s"), std::vector<std::string>{"iftable.inc"})
        << "the stale name went when the folder was taken";
    EXPECT_FALSE(other.tryHold("s")) << "taken at the file's beginning";
    const auto otherHold = other.tryHold("t");
    ASSERT_TRUE(otherHold);
    test::expectError([&] { hold->begin("z4led.inc"); }, test::folderBusy(dir.path() + "/t"));
    EXPECT_EQ(test::directoryEntries("t"), std::vector<std::string>{});
}

// A link that changes while the press takes its folders, played by the file
// system: "a/iftable.inc" leads to "../s1/iftable.inc", but the link's text
// read at each call is the row's (the last one again once they run out, or
// all of them in turn forever). A press follows the link, holds the folder it
// leads to and follows it again: when it changed it lets go and starts again,
// and writes only where the link leads while it holds the folder; a link that
// never stays makes the press end, after a bounded number of tries, with the
// busy error of its folder, having written nothing (never the file in place).
struct ChangeCase {
    const char* name;
    std::vector<std::string> texts; // the link's text at each read
    bool forever;                   // the texts in turn, forever
    std::string s1;                 // s1/iftable.inc after the press
    bool busy = false;
};

class ChangingLinkFileSystem : public test::KindFileSystem {
  public:
    ChangingLinkFileSystem(const WriterKind& kind, const ChangeCase& c) : KindFileSystem(kind), c_(c) {}
    int readlinkat(int dirFd, const char* path, std::string& target) const override
    {
        if (std::string(path) != "iftable.inc")
            return KindFileSystem::readlinkat(dirFd, path, target);
        const std::size_t at = c_.forever ? reads_ % c_.texts.size() : std::min(reads_, c_.texts.size() - 1);
        ++reads_;
        target = c_.texts[at];
        return 0;
    }
    mutable std::size_t reads_ = 0;

  private:
    const ChangeCase& c_;
};

class ChangingLink : public testing::TestWithParam<std::tuple<WriterKind, ChangeCase>> {};

TEST_P(ChangingLink, IsFollowedAgainOnceItsFolderIsHeld)
{
    const auto& [kind, c] = GetParam();
    const test::ScratchDir dir;
    for (const char* folder : {"a", "s1", "s2"})
        std::filesystem::create_directory(folder);
    test::writeFile("s1/iftable.inc", "earlier");
    test::writeFile("s2/iftable.inc", "earlier");
    std::filesystem::create_symlink("../s1/iftable.inc", "a/iftable.inc");
    const ChangingLinkFileSystem calls(kind, c);
    PosixIncludeWriter writer(calls);
    PressFolder folder(IncludeFolder{writer, "a", std::chrono::milliseconds(0)}, [](auto) {});
    const std::string answer = outcomeOf([&] {
        folder.write("iftable.inc", "new\r\n");
        folder.finish();
    });
    EXPECT_EQ(answer, c.busy ? test::folderBusy(dir.path() + "/a") : "no error");
    EXPECT_EQ(test::readFile("s1/iftable.inc"), c.s1);
    EXPECT_EQ(test::readFile("s2/iftable.inc"), "earlier");
    EXPECT_EQ(test::directoryEntries("s2"), std::vector<std::string>{"iftable.inc"});
    EXPECT_EQ(test::directoryEntries("s1"), std::vector<std::string>{"iftable.inc"});
    EXPECT_GE(calls.reads_, c.busy ? 8U : c.texts.size());
}

const std::string kToS1 = "../s1/iftable.inc";
const std::string kToS2 = "../s2/iftable.inc";

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangingLink,
    testing::Combine(
        kKinds,
        testing::Values(ChangeCase{"BeforeTheFoldersAreHeld", {kToS2, kToS1}, false, "new\r\n"},
                        ChangeCase{"WhenTheFileIsBegun", {kToS1, kToS1, kToS2, kToS1}, false, "new\r\n"},
                        ChangeCase{"NeverStays", {kToS1, kToS2}, true, "earlier", true})),
    [](const auto& row) {
        return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
    });

TEST_P(Writer, NamesTheFolderAbsolutely)
{
    const test::ScratchDir dir;
    std::filesystem::create_directory("fw");
    PosixIncludeWriter writer(calls_);
    EXPECT_EQ(writer.folderName(""), dir.path());
    EXPECT_EQ(writer.folderName("fw/"), dir.path() + "/fw");
}

// --- Stale names ---------------------------------------------------------------------

// The names killed presses left (temporary files, and the second names of the
// files they had replaced) go when the next press takes their folder,
// whichever files it writes and whichever link led the killed press there:
// only a press that holds a folder makes such names in it. A folder the press
// does not hold, or holds without a lock (a file system without locks, where
// another press may be writing), keeps them; names not of our making stay.
struct StaleCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links; // the link, and its text
    std::vector<std::string> files;                         // made with a few bytes
    std::string folder;                                     // the press's
    std::map<std::string, std::vector<std::string>> left;   // each folder's names after it took them
    bool noLocks = false;
};

// A file system whose folders take no locks.
class LocklessFileSystem : public test::KindFileSystem {
  public:
    using KindFileSystem::KindFileSystem;
    int flock(int /*fd*/, int /*operation*/) const override { return errno = ENOLCK, -1; }
};

class StaleNames : public testing::TestWithParam<std::tuple<WriterKind, StaleCase>> {};

TEST_P(StaleNames, GoWhereThePressHoldsTheFolder)
{
    const auto& [kind, c] = GetParam();
    const test::ScratchDir dir;
    for (const auto& [folder, names] : c.left)
        std::filesystem::create_directories(folder);
    for (const auto& name : c.files)
        test::writeFile(name, "half");
    for (const auto& [link, text] : c.links)
        std::filesystem::create_symlink(text, link);
    const test::KindFileSystem locking(kind);
    const LocklessFileSystem lockless(kind);
    PosixIncludeWriter writer(c.noLocks ? static_cast<const FileSystem&>(lockless) : locking);
    EXPECT_TRUE(writer.tryHold(c.folder));
    for (const auto& [folder, names] : c.left)
        EXPECT_EQ(test::directoryEntries(folder), names) << folder;
}

const std::string kTemporaryOfUhf = PosixIncludeWriter::temporaryName("t123uled.inc");

INSTANTIATE_TEST_SUITE_P(
    Folders, StaleNames,
    testing::Combine(
        kKinds,
        testing::Values(
            StaleCase{
                "OfEveryIncludeFileAndOtherNames",
                {},
                {"fw/.iftable.inc.kelvara.tmp", "fw/.t1234led.inc.kelvara.tmp", "fw/.z4led.inc.kelvara.tmp",
                 "fw/.t123uled.inc.kelvara.tmp", "fw/.t1234lcd.inc.kelvara.tmp", "fw/.z4lcd.inc.kelvara.tmp",
                 "fw/.iftable.inc.kelvara.old", "fw/.firmware.asm.kelvara.tmp", "fw/.t1234led.inc.55-0.tmp",
                 "fw/iftable.inc.kelvara.tmp", "fw/.kelvara.tmp", "fw/z4led.inc"},
                "fw",
                {{"fw", {".kelvara.tmp", ".t1234led.inc.55-0.tmp", "iftable.inc.kelvara.tmp", "z4led.inc"}}}},
            StaleCase{
                "WhereTheLinksLead",
                {{"a/t123uled.inc", "../s/t123uled.inc"},
                 {"a/iftable.inc", "../s/shared-if.inc"},
                 {"a/z4led.inc", "moved.inc"}},
                {"s/.t123uled.inc.kelvara.tmp", "s/.shared-if.inc.kelvara.tmp",
                 "s/.shared-if.inc.kelvara.old", "s/.z4lcd.inc.kelvara.tmp", "s/.firmware.asm.kelvara.tmp",
                 "a/.moved.inc.kelvara.tmp", "c/.t123uled.inc.kelvara.tmp"},
                "a",
                {{"a", {"iftable.inc", "t123uled.inc", "z4led.inc"}}, {"s", {}}, {"c", {kTemporaryOfUhf}}}},
            // Left by a press into "a" through its link of another name; a
            // press into "s" holds that folder all the same.
            StaleCase{"InTheFolderALinkOfAnotherNameLeadsTo",
                      {{"a/iftable.inc", "../s/if_shared.inc"}},
                      {"s/if_shared.inc", "s/.if_shared.inc.kelvara.tmp", "s/.if_shared.inc.kelvara.old"},
                      "s",
                      {{"a", {"iftable.inc"}}, {"s", {"if_shared.inc"}}}},
            StaleCase{
                "NotInAFolderWithoutLocks",
                {{"a/t123uled.inc", "../s/t123uled.inc"}},
                {"a/.iftable.inc.kelvara.tmp", "s/.t123uled.inc.kelvara.old"},
                "a",
                {{"a", {".iftable.inc.kelvara.tmp", "t123uled.inc"}}, {"s", {".t123uled.inc.kelvara.old"}}},
                true})),
    [](const auto& row) {
        return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
    });

// --- The memory writer ------------------------------------------------------------------

// It keeps each file's name and latest bytes, touches no folder, and is held
// by one press at a time.
TEST(MemoryIncludeWriter, KeepsEachFilesNameAndBytesAndTouchesNoFolder)
{
    const test::ScratchDir dir;
    MemoryIncludeWriter memory;
    {
        const auto hold = memory.tryHold("firmware");
        ASSERT_TRUE(hold);
        EXPECT_FALSE(memory.tryHold("elsewhere"));
        hold->begin("iftable.inc")->commit("first\r\n");
        hold->begin("z4led.inc")->commit("");
        hold->begin("t1234led.inc"); // begun, never committed
        hold->begin("iftable.inc")->commit("second\r\n");
        hold->finish();
    }
    EXPECT_EQ(memory.files(), (std::vector<IncludeFile>{{"iftable.inc", "second\r\n"}, {"z4led.inc", ""}}));
    ASSERT_NE(memory.find("z4led.inc"), nullptr);
    EXPECT_EQ(memory.find("t1234led.inc"), nullptr);
    EXPECT_TRUE(memory.tryHold(""));
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{});
}

// A hold dropped without finish() (a press that ended with an error) leaves
// the files as it found them: the file it replaced has its earlier bytes, the
// one it added is gone; what a finish() made the folder's stays.
TEST(MemoryIncludeWriter, HoldDroppedWithoutFinishLeavesTheFilesItFound)
{
    MemoryIncludeWriter memory;
    {
        const auto hold = memory.tryHold("");
        hold->begin("iftable.inc")->commit("earlier\r\n");
        hold->finish();
        hold->begin("z4led.inc")->commit("kept\r\n");
        hold->finish();
    }
    {
        const auto hold = memory.tryHold("");
        hold->begin("iftable.inc")->commit("new\r\n");
        hold->begin("t1234led.inc")->commit("added\r\n");
        EXPECT_EQ(memory.files().size(), 3U);
    }
    EXPECT_EQ(memory.files(),
              (std::vector<IncludeFile>{{"iftable.inc", "earlier\r\n"}, {"z4led.inc", "kept\r\n"}}));
}

} // namespace
} // namespace kelvara
