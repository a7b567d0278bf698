// File faults met by a press of Calculate, in one table: a system call of the
// include-file writer that fails with an errno while a given file of the press
// is written (through the writer's file system), and a working folder or an
// include file that may not be written (for real). Each press must end with the
// file error's text, show what the failed step left in the result fields, set
// the cursor back, leave the folder with the set it found (the files it
// replaced back, those it added gone, but for files written in place), leave no
// temporary file behind, and the next press, once the fault is gone, must
// succeed in the same window with the same command. The writes the system cuts
// short (part of the bytes taken, none, an interruption) are tried here too.
//
// Root may write whatever the permission bits say, so the permission cases run
// their presses in a child process that has become the user "nobody"; the child
// reports what it saw through a pipe and the test judges it here.

#include "disk/PosixIncludeWriter.h"
#include "errors/KelvaraError.h"
#include "press/CalculateCommand.h"
#include "press/PressEnvironment.h"
#include "tests/core/ChildProcess.h"
#include "tests/core/WriterKinds.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SystemWriter.h"
#include "tests/support/TestNames.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelvara {
namespace {

using test::RecordingWindow;
using namespace test; // the expected texts

std::string earlier(const std::string& name)
{
    return "earlier " + name + "\r\n";
}

// What a sound press at 10 MHz with equal readings shows and writes, for the
// three projects the faults are tried with, its files in the order written.
struct CleanPress {
    std::vector<std::string> messages;
    std::string results;
    std::vector<std::pair<std::string, std::string>> files;
};

CleanPress cleanPress(int project)
{
    const std::string ifTable = kIfTable10;
    switch (project) {
    case 0: // AllLed
        return {{kLedDone},
                "161 175 49  1",
                {{"iftable.inc", ifTable},
                 {"t1234led.inc", equLines("", {161, 175, 49})},
                 {"z4led.inc", nopLines(1)}}};
    case 2: // VhfUhf64
        return {{kHfDone, kUhfDone},
                "31 141 49  1",
                {{"iftable.inc", ifTable},
                 {"t1234led.inc", equLines("X", {161, 175, 49})},
                 {"z4led.inc", nopLines(1)},
                 {"t123uled.inc", equLines("A", {31, 141, 49})}}};
    default: // AllLcd
        return {{},
                "11 10 240 203 8",
                {{"iftable.inc", ifTable},
                 {"t1234lcd.inc", equLines("", {11, 10, 240, 203})},
                 {"z4lcd.inc", nopLines(8)}}};
    }
}

// --- The failing system call, through the writer's file system --------------

enum class Call {
    OpenFolder,     // the press's folder, when the press takes it
    Lock,           // taking turns in it
    Unlink,         // removing a stray temporary name
    OpenTarget,     // the first look at the file, which finds what it forbids
    StatTarget,     // fstat of what that found
    OpenTemporary,  // the temporary file
    Chown,          // keeping the replaced file's owner
    KeepAttributes, // ... its attributes
    Chmod,          // ... its permissions
    Write,          // fails with the errno, or takes nothing with EINTR
    WritePart,      // takes half of the bytes given (the rest go with the next write)
    WriteNothing,   // takes no byte and gives no error (returns 0)
    SyncFile,
    CloseFile,
    Rename,
    SyncFolder, // after the press's last file
};

const std::vector<std::string> kNames = test::kIncludeFiles;

std::string nameOf(const char* path)
{
    const std::string text = path;
    const auto slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// Fails the first call of one kind made while one file of the press is
// written, with an errno, or cuts that write short; every other call goes to
// the real file system of the writer's kind. The press takes its folder for its first file, "iftable.inc",
// and syncs it after its last.
class FaultyFileSystem : public test::KindFileSystem {
  public:
    FaultyFileSystem(Call call, int errnoValue, std::string file, const test::WriterKind& kind,
                     bool noLocks = false)
        : KindFileSystem(kind), call_(call), errno_(errnoValue), file_(std::move(file)), noLocks_(noLocks)
    {
    }

    int openat(int dirFd, const char* path, int flags, mode_t mode) const override
    {
        const bool folder = (flags & O_DIRECTORY) != 0;
        const bool temporary = (flags & O_EXCL) != 0 && std::string(path).ends_with(".kelvara.tmp");
        const bool probe = !folder && (flags & O_CREAT) == 0;
        if (probe && std::count(kNames.begin(), kNames.end(), nameOf(path)) == 1)
            current_ = nameOf(path); // every file's writing starts with this look
        if ((folder && failsNow(Call::OpenFolder)) || (temporary && failsNow(Call::OpenTemporary)) ||
            (probe && failsNow(Call::OpenTarget)))
            return -1;
        const int fd = KindFileSystem::openat(dirFd, path, flags, mode);
        if (folder)
            folderFd_ = fd;
        if ((flags & O_CREAT) != 0)
            fileFd_ = fd;
        return fd;
    }
    ssize_t write(int fd, const void* data, std::size_t size) const override
    {
        if (failsNow(Call::WritePart))
            return KindFileSystem::write(fd, data, size / 2);
        if (failsNow(Call::WriteNothing))
            return 0;
        return failsNow(Call::Write) ? -1 : KindFileSystem::write(fd, data, size);
    }
    int fsync(int fd) const override
    {
        return failsNow(fd == folderFd_ ? Call::SyncFolder : Call::SyncFile) ? -1 : KindFileSystem::fsync(fd);
    }
    int close(int fd) const override
    {
        const int result = KindFileSystem::close(fd);
        return fd == fileFd_ && failsNow(Call::CloseFile) ? -1 : result;
    }
    int fstat(int fd, struct stat* status) const override
    {
        return failsNow(Call::StatTarget) ? -1 : KindFileSystem::fstat(fd, status);
    }
    int flock(int fd, int operation) const override
    {
        if (noLocks_)
            return errno = ENOLCK, -1;
        return failsNow(Call::Lock) ? -1 : KindFileSystem::flock(fd, operation);
    }
    int unlinkat(int dirFd, const char* path, int flags) const override
    {
        return failsNow(Call::Unlink) ? -1 : KindFileSystem::unlinkat(dirFd, path, flags);
    }
    int fchown(int fd, uid_t owner, gid_t group) const override
    {
        return failsNow(Call::Chown) ? -1 : KindFileSystem::fchown(fd, owner, group);
    }
    int keepAttributes(int from, int to) const override
    {
        return failsNow(Call::KeepAttributes) ? -1 : KindFileSystem::keepAttributes(from, to);
    }
    int fchmod(int fd, mode_t mode) const override
    {
        return failsNow(Call::Chmod) ? -1 : KindFileSystem::fchmod(fd, mode);
    }
    int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) const override
    {
        return failsNow(Call::Rename) ? -1 : KindFileSystem::renameat(fromDirFd, from, toDirFd, to);
    }

    bool fired() const { return fired_; }

  private:
    bool failsNow(Call call) const
    {
        if (fired_ || call != call_ || current_ != file_)
            return false;
        fired_ = true;
        errno = errno_;
        return true;
    }

    Call call_;
    int errno_;
    std::string file_;
    bool noLocks_;
    mutable std::string current_ = "iftable.inc";
    mutable int folderFd_ = -1;
    mutable int fileFd_ = -1;
    mutable bool fired_ = false;
};

// --- What a press left -------------------------------------------------------

struct Outcome {
    std::string error = "no error";
    // Where the error came from: "folder" (the folder itself), "file <name>",
    // or "" (neither, or no error).
    std::string where;
    std::vector<std::string> messages;
    std::string results;
    int cursorDepth = 0;
    std::map<std::string, std::string> entries; // every entry of the folder, with its bytes

    // Flat, length-prefixed, to cross the pipe from the child.
    std::string encode() const
    {
        std::string out;
        const auto put = [&out](const std::string& text) { out += std::to_string(text.size()) + ":" + text; };
        put(error);
        put(where);
        put(results);
        put(std::to_string(cursorDepth));
        put(std::to_string(messages.size()));
        for (const auto& m : messages)
            put(m);
        put(std::to_string(entries.size()));
        for (const auto& [name, bytes] : entries) {
            put(name);
            put(bytes);
        }
        return out;
    }
    static Outcome decode(const std::string& in, std::size_t& pos)
    {
        const auto take = [&]() {
            const auto colon = in.find(':', pos);
            const auto size = static_cast<std::size_t>(std::stoul(in.substr(pos, colon - pos)));
            pos = colon + 1 + size;
            return in.substr(colon + 1, size);
        };
        Outcome o;
        o.error = take();
        o.where = take();
        o.results = take();
        o.cursorDepth = std::stoi(take());
        for (int n = std::stoi(take()); n > 0; --n)
            o.messages.push_back(take());
        for (int n = std::stoi(take()); n > 0; --n) {
            const std::string name = take();
            o.entries[name] = take();
        }
        return o;
    }
};

Outcome press(CalculateCommand& command, RecordingWindow& window,
              const PressEnvironment& environment = test::pressEnvironment())
{
    const std::size_t shownBefore = window.informationTexts().size();
    Outcome outcome;
    if (const auto& error = window.press(command, environment).error) {
        outcome.error = error->message;
        outcome.where = error->inFolder ? "folder" : error->file ? "file " + *error->file : "";
    }
    const auto shown = window.informationTexts();
    outcome.messages.assign(shown.begin() + static_cast<std::ptrdiff_t>(shownBefore), shown.end());
    outcome.results = window.results();
    outcome.cursorDepth = window.cursorDepth();
    for (const auto& name : test::directoryEntries())
        outcome.entries[name] = test::readFile(name).value_or("<not a readable file>");
    return outcome;
}

// --- The cases -----------------------------------------------------------------

enum class Fault { FailingCall, ReadOnlyFile, ReadOnlyFolder };

struct FaultCase {
    const char* name;
    int project; // 0 AllLed, 2 VhfUhf64, 9 AllLcd; at 10 MHz, all readings equal
    Fault fault;
    // FailingCall: the call fails while this file is written; ReadOnlyFile: this
    // file may not be written; ReadOnlyFolder: this file is not there yet ("" none).
    std::string file;
    Call call = Call::Write; // FailingCall: this call ...
    int errnoValue = 0;      // ... with this errno
    std::string error;       // the press ends with this error ("no error": a sound press)
    std::vector<std::string> messages;
    std::string results;
    bool portable = false;  // the portable writer (else the Linux one)
    bool givenAway = false; // the earlier files belong to another user (needs root)
    // The files before the failing one cannot come back: written in place, or
    // into a folder without locks.
    bool cannotComeBack = false;
    bool noLocks = false; // the folder takes no locks
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

// Both presses, one with the fault and the next without, in one window with one
// command; the fault is taken away in between.
struct Presses {
    std::string failure; // set when the presses could not be made as asked
    Outcome faulty;
    Outcome next;
};

void setUpWindow(RecordingWindow& window, int project)
{
    window.selectProject(project);
    if (project == 2)
        window.setField(InputField::Divide, "64");
}

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

Presses pressWithFailingCall(const FaultCase& c)
{
    Presses p;
    RecordingWindow window;
    setUpWindow(window, c.project);
    CalculateCommand command;
    const FaultyFileSystem faulty(c.call, c.errnoValue, c.file,
                                  c.portable ? test::kPortableWriter : test::kLinuxWriter, c.noLocks);
    PosixIncludeWriter writer(faulty);
    PressEnvironment environment{U'.', {writer}};
    p.faulty = press(command, window, environment);
    if (!faulty.fired())
        p.failure = "the call never came";
    p.next = press(command, window);
    return p;
}

// The child's part: become nobody (when root), check that the fault holds for
// this user, press, take the fault away, press again.
std::string childPresses(const FaultCase& c)
{
    if (::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)
            return "!cannot become nobody: " + std::to_string(errno);
        if (::setuid(0) == 0)
            return "!root rights came back after dropping them";
    }
    const std::string faulty = c.fault == Fault::ReadOnlyFolder ? "." : c.file;
    if (::access(faulty.c_str(), W_OK) == 0)
        return "!" + faulty + " is writable for this user: no fault to meet";

    RecordingWindow window;
    setUpWindow(window, c.project);
    CalculateCommand command;
    const Outcome first = press(command, window);
    if (::chmod(faulty.c_str(), c.fault == Fault::ReadOnlyFolder ? 0755 : 0644) != 0)
        return "!cannot take the fault away: " + std::to_string(errno);
    const Outcome second = press(command, window);
    return first.encode() + second.encode();
}

Presses pressAsNobody(const FaultCase& c)
{
    Presses p;
    const bool root = ::geteuid() == 0;
    // Everything the child meets belongs to it, the fault aside.
    const auto handOver = [&](const char* path, mode_t mode) {
        if (root && ::chown(path, kNobody, kNoGroup) != 0)
            p.failure = std::string("cannot hand ") + path + " to nobody";
        ::chmod(path, mode);
    };
    for (const auto& name : kNames)
        if (!(c.fault == Fault::ReadOnlyFolder && name == c.file))
            handOver(name.c_str(), c.fault == Fault::ReadOnlyFile && name == c.file ? 0444 : 0644);
    handOver(".", c.fault == Fault::ReadOnlyFolder ? 0555 : 0755);
    if (!p.failure.empty())
        return p;

    const test::ChildResult child = test::runInChild([&c] { return childPresses(c); });
    ::chmod(".", 0755); // the folder is root's again to clean up
    if (!child.exitedNormally()) {
        p.failure = "the child process failed, status " + std::to_string(child.status);
    } else if (child.answer.empty() || child.answer.front() == '!') {
        p.failure = child.answer.empty() ? "the child reported nothing" : child.answer.substr(1);
    } else {
        std::size_t pos = 0;
        p.faulty = Outcome::decode(child.answer, pos);
        p.next = Outcome::decode(child.answer, pos);
    }
    return p;
}

class FileFault : public testing::TestWithParam<FaultCase> {};

TEST_P(FileFault, EndsWithTheErrorKeepsEarlierFilesAndTheNextPressSucceeds)
{
    const auto& c = GetParam();
    if (c.givenAway && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the earlier files to another user";
    const test::ScratchDir dir;
    for (const auto& name : kNames)
        if (!(c.fault == Fault::ReadOnlyFolder && name == c.file))
            test::writeFile(name, earlier(name));
    if (c.givenAway) {
        for (const auto& name : kNames)
            ASSERT_EQ(::chown(name.c_str(), kNobody, kNoGroup), 0);
    }

    const Presses p = c.fault == Fault::FailingCall ? pressWithFailingCall(c) : pressAsNobody(c);
    ASSERT_EQ(p.failure, "");

    // What the folder holds: after a sound press its set; after the press
    // that failed the earlier files, as it found them, but for the files
    // before the failing one that were written in place, which cannot come
    // back; a file not there before stays away until written. Nothing else:
    // no temporary file, no earlier file's second name.
    const CleanPress clean = cleanPress(c.project);
    const bool sound = c.error == "no error";
    std::map<std::string, std::string> afterFault;
    std::map<std::string, std::string> afterNext;
    for (const auto& name : kNames)
        if (!(c.fault == Fault::ReadOnlyFolder && name == c.file))
            afterFault[name] = afterNext[name] = earlier(name);
    bool reached = false;
    for (const auto& [name, bytes] : clean.files) {
        reached = reached || name == c.file;
        if (sound || (!reached && c.cannotComeBack))
            afterFault[name] = bytes;
        afterNext[name] = bytes;
    }

    // The faulty press: its error, where it came from (the folder, or the
    // file it was writing), what it showed before, and whole files only.
    EXPECT_EQ(p.faulty.error, c.error);
    if (!sound && c.fault == Fault::FailingCall) {
        EXPECT_EQ(p.faulty.where,
                  c.call == Call::OpenFolder || c.call == Call::SyncFolder ? "folder" : "file " + c.file);
    }
    EXPECT_EQ(p.faulty.messages, sound ? clean.messages : c.messages);
    EXPECT_EQ(p.faulty.results, sound ? clean.results : c.results);
    EXPECT_EQ(p.faulty.cursorDepth, 0);
    EXPECT_EQ(p.faulty.entries, afterFault);

    // The next press, the fault gone: a complete run.
    EXPECT_EQ(p.next.error, "no error");
    EXPECT_EQ(p.next.messages, clean.messages);
    EXPECT_EQ(p.next.results, clean.results);
    EXPECT_EQ(p.next.cursorDepth, 0);
    EXPECT_EQ(p.next.entries, afterNext);
}

constexpr int kAllLed = 0;
constexpr int kVhfUhf64 = 2;
constexpr int kAllLcd = 9;
const std::string kNoError = "no error";
const std::string kNoResults = "    ";
const std::string kLedResults = "161 175 49  1";
const std::string kUhfResults = "31 141 49  1";
const std::string kLcdResults = "11 10 240 203 8";

FaultCase failing(const char* name, int project, Call call, int errnoValue, std::string file,
                  std::string error, std::vector<std::string> messages, std::string results)
{
    FaultCase c{name,       project,          Fault::FailingCall,  std::move(file),   call,
                errnoValue, std::move(error), std::move(messages), std::move(results)};
    return c;
}

FaultCase portable(FaultCase c)
{
    c.portable = true;
    return c;
}

FaultCase givenAway(FaultCase c)
{
    c.givenAway = true;
    return c;
}

// On a file system without locks, where a failed press cannot put its files
// back.
FaultCase withoutLocks(FaultCase c)
{
    c.noLocks = true;
    c.cannotComeBack = true;
    return c;
}

FaultCase readOnlyFile(const char* name, int project, std::string file, std::vector<std::string> messages,
                       std::string results)
{
    return {name, project,           Fault::ReadOnlyFile, std::move(file),   Call::Write,
            0,    kFileAccessDenied, std::move(messages), std::move(results)};
}

// A folder that may not be written, its files may: they are written in place,
// and so stay written when a file not there yet cannot be created.
FaultCase readOnlyFolder(const char* name, int project, std::string missing, std::string error,
                         std::string results)
{
    FaultCase c{
        name, project,           Fault::ReadOnlyFolder, std::move(missing), Call::Write, 0, std::move(error),
        {},   std::move(results)};
    c.cannotComeBack = true;
    return c;
}

// A failure while the file is begun (up to Chmod) leaves the fields of the
// file's pass unset; one while it is committed comes after they are set; the
// folder is synced after the press's last box. Whichever file fails, the
// folder ends as the press found it.
INSTANTIATE_TEST_SUITE_P(
    FailingCall, FileFault,
    testing::Values(
        failing("FolderCannotBeOpened", kAllLed, Call::OpenFolder, EACCES, "iftable.inc", kFileAccessDenied,
                {}, kNoResults),
        failing("FolderNotPermitted", kAllLed, Call::OpenFolder, EPERM, "iftable.inc", kFileAccessDenied, {},
                kNoResults),
        failing("IfTableMayNotBeWritten", kAllLed, Call::OpenTarget, EACCES, "iftable.inc", kFileAccessDenied,
                {}, kNoResults),
        failing("IfTableBusy", kAllLed, Call::OpenTarget, ETXTBSY, "iftable.inc", kFileAccessDenied, {},
                kNoResults),
        failing("LedConstantsMayNotBeWritten", kAllLed, Call::OpenTarget, EACCES, "t1234led.inc",
                kFileAccessDenied, {}, kNoResults),
        failing("ImmutableLedConstants", kAllLed, Call::OpenTarget, EPERM, "t1234led.inc", kFileAccessDenied,
                {}, kNoResults),
        failing("StatOfLcdConstants", kAllLcd, Call::StatTarget, EIO, "t1234lcd.inc", ioError(EIO), {},
                kNoResults),
        failing("ReadOnlyFileSystemAtIfTable", kAllLed, Call::OpenTemporary, EROFS, "iftable.inc",
                kFileAccessDenied, {}, kNoResults),
        failing("TooManyFilesAtIfTable", kAllLed, Call::OpenTemporary, EMFILE, "iftable.inc",
                kTooManyOpenFiles, {}, kNoResults),
        failing("NoInodeForLcdNops", kAllLcd, Call::OpenTemporary, ENOSPC, "z4lcd.inc", kDiskFull, {},
                kLcdResults),
        failing("WritingIfTable", kAllLed, Call::Write, ENOSPC, "iftable.inc", kDiskFull, {}, kNoResults),
        failing("WritingLedConstants", kAllLed, Call::Write, ENOSPC, "t1234led.inc", kDiskFull, {},
                kLedResults),
        failing("WritingLedNops", kAllLed, Call::Write, ENOSPC, "z4led.inc", kDiskFull, {}, kLedResults),
        failing("WritingUhfConstants", kVhfUhf64, Call::Write, ENOSPC, "t123uled.inc", kDiskFull, {kHfDone},
                kUhfResults),
        failing("WritingLcdConstants", kAllLcd, Call::Write, ENOSPC, "t1234lcd.inc", kDiskFull, {},
                kLcdResults),
        failing("WritingLcdNops", kAllLcd, Call::Write, ENOSPC, "z4lcd.inc", kDiskFull, {}, kLcdResults),
        failing("QuotaWritingLedNops", kAllLed, Call::Write, EDQUOT, "z4led.inc", kDiskFull, {}, kLedResults),
        failing("IoErrorWritingLedConstants", kAllLed, Call::Write, EIO, "t1234led.inc", ioError(EIO), {},
                kLedResults),
        // A write that takes no byte and reports no error: the disk is full.
        failing("WriteOfLedConstantsTakesNothing", kAllLed, Call::WriteNothing, 0, "t1234led.inc", kDiskFull,
                {}, kLedResults),
        failing("FlushingIfTable", kAllLed, Call::SyncFile, ENOSPC, "iftable.inc", kDiskFull, {}, kNoResults),
        failing("FlushingLedNops", kAllLed, Call::SyncFile, ENOSPC, "z4led.inc", kDiskFull, {}, kLedResults),
        failing("ClosingIfTable", kAllLed, Call::CloseFile, EIO, "iftable.inc", ioError(EIO), {}, kNoResults),
        failing("RenameOfLedConstants", kAllLed, Call::Rename, EXDEV, "t1234led.inc", ioError(EXDEV), {},
                kLedResults),
        failing("RenameOfUhfConstants", kVhfUhf64, Call::Rename, EACCES, "t123uled.inc", kFileAccessDenied,
                {kHfDone}, kUhfResults),
        failing("RenameOfUhfConstantsNotPermitted", kVhfUhf64, Call::Rename, EPERM, "t123uled.inc",
                kFileAccessDenied, {kHfDone}, kUhfResults),
        failing("SyncOfTheFolderAfterTheLastFile", kAllLed, Call::SyncFolder, EIO, "z4led.inc", ioError(EIO),
                {kLedDone}, kLedResults),
        failing("SyncOfTheFolderAfterTheUhfPass", kVhfUhf64, Call::SyncFolder, EIO, "t123uled.inc",
                ioError(EIO), {kHfDone, kUhfDone}, kUhfResults),
        // The portable writer, where the calls differ least from the Linux one's.
        portable(failing("PortableReadOnlyFileSystem", kAllLed, Call::OpenTemporary, EROFS, "iftable.inc",
                         kFileAccessDenied, {}, kNoResults)),
        portable(failing("PortableWritingLedNops", kAllLed, Call::Write, ENOSPC, "z4led.inc", kDiskFull, {},
                         kLedResults)),
        portable(failing("PortableRenameOfUhfConstants", kVhfUhf64, Call::Rename, EIO, "t123uled.inc",
                         ioError(EIO), {kHfDone}, kUhfResults)),
        portable(failing("PortableSyncOfTheFolderAfterTheLastFile", kAllLcd, Call::SyncFolder, EIO,
                         "z4lcd.inc", ioError(EIO), {}, kLcdResults)),
        withoutLocks(failing("WithoutLocksWritingUhfConstants", kVhfUhf64, Call::Write, ENOSPC,
                             "t123uled.inc", kDiskFull, {kHfDone}, kUhfResults)),
        // Failures that do not end the press. Where the folder may not be
        // written or the file's owner, attributes or mode cannot be kept, the
        // file is written in place; a file system without locks lets presses go
        // without turns; a stray name that cannot be removed stays.
        failing("FolderWithoutLocks", kAllLed, Call::Lock, ENOLCK, "iftable.inc", kNoError, {}, ""),
        failing("StrayNameCannotBeRemoved", kAllLed, Call::Unlink, EPERM, "iftable.inc", kNoError, {}, ""),
        failing("FolderOfIfTableNotWritable", kAllLed, Call::OpenTemporary, EACCES, "iftable.inc", kNoError,
                {}, ""),
        failing("ImmutableFolderOfIfTable", kAllLed, Call::OpenTemporary, EPERM, "iftable.inc", kNoError, {},
                ""),
        // Writes the system cuts short: the rest follows, and the file is whole.
        failing("WriteOfLedConstantsTakesHalf", kAllLed, Call::WritePart, 0, "t1234led.inc", kNoError, {},
                ""),
        failing("WriteOfUhfConstantsTakesHalf", kVhfUhf64, Call::WritePart, 0, "t123uled.inc", kNoError, {},
                ""),
        failing("WriteOfLcdNopsInterrupted", kAllLcd, Call::Write, EINTR, "z4lcd.inc", kNoError, {}, ""),
        failing("WriteOfIfTableInterrupted", kAllLed, Call::Write, EINTR, "iftable.inc", kNoError, {}, ""),
        givenAway(failing("OwnerOfLedNopsNotKept", kAllLed, Call::Chown, EIO, "z4led.inc", kNoError, {}, "")),
        givenAway(failing("OwnerOfIfTableNotPermitted", kAllLed, Call::Chown, EPERM, "iftable.inc", kNoError,
                          {}, "")),
        failing("AttributesOfLcdNopsNotKept", kAllLcd, Call::KeepAttributes, ENOTSUP, "z4lcd.inc", kNoError,
                {}, ""),
        failing("ModeOfUhfConstantsNotKept", kVhfUhf64, Call::Chmod, EPERM, "t123uled.inc", kNoError, {}, ""),
        failing("FolderThatCannotBeSynced", kAllLed, Call::SyncFolder, EINVAL, "z4led.inc", kNoError, {}, ""),
        portable(failing("PortableFolderNotWritable", kAllLcd, Call::OpenTemporary, EACCES, "t1234lcd.inc",
                         kNoError, {}, "")),
        portable(failing("PortableImmutableFolder", kAllLcd, Call::OpenTemporary, EPERM, "t1234lcd.inc",
                         kNoError, {}, "")),
        portable(failing("PortableWriteTakesHalf", kAllLed, Call::WritePart, 0, "z4led.inc", kNoError, {},
                         "")),
        portable(failing("PortableWriteInterrupted", kAllLed, Call::Write, EINTR, "t1234led.inc", kNoError,
                         {}, ""))),
    test::RowName());

INSTANTIATE_TEST_SUITE_P(
    ReadOnly, FileFault,
    testing::Values(
        readOnlyFile("IfTable", kAllLed, "iftable.inc", {}, kNoResults),
        readOnlyFile("LedConstants", kAllLed, "t1234led.inc", {}, kNoResults),
        readOnlyFile("LedNops", kAllLed, "z4led.inc", {}, kLedResults),
        readOnlyFile("UhfConstants", kVhfUhf64, "t123uled.inc", {kHfDone}, kLedResults),
        readOnlyFile("LcdConstants", kAllLcd, "t1234lcd.inc", {}, kNoResults),
        readOnlyFile("LcdNops", kAllLcd, "z4lcd.inc", {}, kLcdResults),
        readOnlyFolder("FolderLed", kAllLed, "", kNoError, ""),
        readOnlyFolder("FolderLcd", kAllLcd, "", kNoError, ""),
        readOnlyFolder("FolderVhfUhf", kVhfUhf64, "", kNoError, ""),
        readOnlyFolder("FolderWithoutIfTable", kAllLed, "iftable.inc", kFileAccessDenied, kNoResults),
        readOnlyFolder("FolderWithoutLedConstants", kAllLed, "t1234led.inc", kFileAccessDenied, kNoResults),
        readOnlyFolder("FolderWithoutLcdNops", kAllLcd, "z4lcd.inc", kFileAccessDenied, kLcdResults)),
    test::RowName());

} // namespace
} // namespace kelvara
