// The include-file writer where things go worst: a press killed at every
// system call and at random moments, a real file system that is full, a link
// that changes while presses go through it, and a link to a device. Every
// include file must always be either its earlier text or its new one, whole,
// and no temporary file or earlier file's second name may outlive the next
// press.
//
// The mounts happen in a child process with a mount namespace of its own, so
// nothing outlives the test; they need root (or the right to mount), and the
// tests say so when they skip.

#include "disk/PosixIncludeWriter.h"
#include "errors/KelvaraError.h"
#include "output/MemoryIncludeWriter.h"
#include "press/CalculateCommand.h"
#include "press/PressEnvironment.h"
#include "tests/core/ChildProcess.h"
#include "tests/core/WriterKinds.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestNames.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace kelvara {
namespace {

using test::PrintTo;
using test::RecordingWindow;

constexpr int kVhfUhf64 = 2; // writes four files: iftable, t1234led, z4led, t123uled
constexpr int kAllLed = 0;

// Counts the writer's system calls: kills the process at the how-manieth,
// and may pause at each, so that a press takes a while.
class KillingFileSystem : public test::KindFileSystem {
  public:
    KillingFileSystem(int killAt, int pauseMicroseconds, const test::WriterKind& kind)
        : KindFileSystem(kind), killAt_(killAt), pause_(pauseMicroseconds)
    {
    }

    int openat(int dirFd, const char* path, int flags, mode_t mode) const override
    {
        return step(), KindFileSystem::openat(dirFd, path, flags, mode);
    }
    ssize_t write(int fd, const void* data, std::size_t size) const override
    {
        return step(), KindFileSystem::write(fd, data, size);
    }
    int ftruncate(int fd, off_t length) const override
    {
        return step(), KindFileSystem::ftruncate(fd, length);
    }
    int fsync(int fd) const override { return step(), KindFileSystem::fsync(fd); }
    int close(int fd) const override { return step(), KindFileSystem::close(fd); }
    int fstat(int fd, struct stat* status) const override
    {
        return step(), KindFileSystem::fstat(fd, status);
    }
    int fstatat(int dirFd, const char* path, struct stat* status, int flags) const override
    {
        return step(), KindFileSystem::fstatat(dirFd, path, status, flags);
    }
    int readlinkat(int dirFd, const char* path, std::string& target) const override
    {
        return step(), KindFileSystem::readlinkat(dirFd, path, target);
    }
    int fchmod(int fd, mode_t mode) const override { return step(), KindFileSystem::fchmod(fd, mode); }
    int fchown(int fd, uid_t owner, gid_t group) const override
    {
        return step(), KindFileSystem::fchown(fd, owner, group);
    }
    int flock(int fd, int operation) const override { return step(), KindFileSystem::flock(fd, operation); }
    int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) const override
    {
        return step(), KindFileSystem::renameat(fromDirFd, from, toDirFd, to);
    }
    int unlinkat(int dirFd, const char* path, int flags) const override
    {
        return step(), KindFileSystem::unlinkat(dirFd, path, flags);
    }
    int realpath(const char* path, std::string& resolved) const override
    {
        return step(), KindFileSystem::realpath(path, resolved);
    }
    int keepAttributes(int from, int to) const override
    {
        return step(), KindFileSystem::keepAttributes(from, to);
    }
    bool onlyAddsNames(int dirFd) const override { return step(), KindFileSystem::onlyAddsNames(dirFd); }

  private:
    void step() const
    {
        if (++calls_ == killAt_)
            ::raise(SIGKILL);
        if (pause_ > 0)
            ::usleep(static_cast<useconds_t>(pause_));
    }

    int killAt_;
    int pause_;
    mutable int calls_ = 0;
};

// A press of Calculate with the window at 10 MHz, equal readings.
std::string press(int project, const std::string& folder, const FileSystem& files = linuxFileSystem())
{
    RecordingWindow window;
    window.selectProject(project);
    if (project == kVhfUhf64)
        window.setField(InputField::Divide, "64");
    CalculateCommand command;
    PosixIncludeWriter writer(files);
    PressEnvironment environment{U'.', {writer, folder}};
    return window.press(command, environment).error.value_or(PressError{"no error", {}}).message;
}

std::vector<std::string> includeFiles(int project)
{
    if (project == kVhfUhf64)
        return {"iftable.inc", "t1234led.inc", "z4led.inc", "t123uled.inc"};
    return {"iftable.inc", "t1234led.inc", "z4led.inc"};
}

std::string earlier(const std::string& name)
{
    return "earlier " + name + "\r\n";
}

// Puts the earlier include files, and nothing else, into `folder`.
void resetFolder(const std::string& folder, int project)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    for (const auto& name : includeFiles(project))
        test::writeFile(folder + "/" + name, earlier(name));
}

// What the kills of one kind found.
struct KillFigures {
    int kills = 0;
    int torn = 0;    // include files neither their earlier nor their new text
    int stray = 0;   // names left in the folder right after a kill
    int staying = 0; // names still there after the next press
};

// Whether `name` is the second name a press keeps of the earlier `file`.
bool isEarlierName(const std::string& name, const std::string& file)
{
    return name == PosixIncludeWriter::earlierName(file);
}

class KillCounter {
  public:
    KillCounter(std::map<std::string, std::string> fresh) : fresh_(std::move(fresh)) {}

    // Judges the folder after a killed press, then presses again normally.
    void judge(const std::string& folder, const std::string& when)
    {
        ++figures.kills;
        for (const auto& [name, bytes] : fresh_) {
            const auto found = test::readFile(folder + "/" + name);
            if (found != bytes && found != earlier(name)) {
                ++figures.torn;
                ADD_FAILURE() << when << ": " << name << " is torn: " << found.value_or("<missing>");
            }
        }
        const auto leftovers = [&] {
            int n = 0;
            for (const auto& name : test::directoryEntries(folder))
                n += fresh_.count(name) == 0 ? 1 : 0;
            return n;
        };
        // A kill leaves at most one temporary name, and the second name of
        // each earlier file the press had replaced, holding that file whole.
        int temporaries = 0;
        for (const auto& name : test::directoryEntries(folder)) {
            if (fresh_.count(name) == 1)
                continue;
            const auto file = std::find_if(fresh_.begin(), fresh_.end(), [&](const auto& entry) {
                return isEarlierName(name, entry.first);
            });
            if (file != fresh_.end())
                EXPECT_EQ(test::readFile(folder + "/" + name), earlier(file->first)) << when << ": " << name;
            else if (name.ends_with(".kelvara.tmp"))
                ++temporaries;
            else
                ADD_FAILURE() << when << ": a name no press makes: " << name;
        }
        const int left = leftovers();
        figures.stray += left;
        EXPECT_LE(temporaries, 1) << when << ": a kill leaves at most one temporary name";
        EXPECT_EQ(press(kVhfUhf64, folder), "no error") << when;
        const int staying = leftovers();
        figures.staying += staying;
        EXPECT_EQ(staying, 0) << when << ": the next press removes what the killed one left";
        for (const auto& [name, bytes] : fresh_)
            EXPECT_EQ(test::readFile(folder + "/" + name), bytes) << when;
    }

    KillFigures figures;

  private:
    std::map<std::string, std::string> fresh_;
};

// The new texts, from a press into a folder of their own.
std::map<std::string, std::string> freshTexts()
{
    resetFolder("fresh", kVhfUhf64);
    EXPECT_EQ(press(kVhfUhf64, "fresh"), "no error");
    std::map<std::string, std::string> fresh;
    for (const auto& name : includeFiles(kVhfUhf64)) {
        fresh[name] = test::readFile("fresh/" + name).value_or("<missing>");
        EXPECT_NE(fresh[name], earlier(name));
    }
    return fresh;
}

class KilledPress : public testing::TestWithParam<test::WriterKind> {};

// The press dies before each of its system calls in turn, one kill per press,
// until a press gets through.
TEST_P(KilledPress, AtEverySystemCallLeavesWholeFilesOnly)
{
    const test::ScratchDir dir;
    KillCounter counter(freshTexts());
    int calls = 0;
    for (int killAt = 1;; ++killAt) {
        resetFolder("work", kVhfUhf64);
        const test::ChildResult child = test::runInChild([&] {
            const KillingFileSystem files(killAt, 0, GetParam());
            return press(kVhfUhf64, "work", files);
        });
        if (child.exitedNormally()) {
            EXPECT_EQ(child.answer, "no error");
            calls = killAt - 1;
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGKILL) << child.status;
        counter.judge("work", "killed at call " + std::to_string(killAt));
        ASSERT_LT(killAt, 1000) << "the press never got through";
    }
    const KillFigures& f = counter.figures;
    std::cout << "[ figures  ] " << GetParam().name << ": " << calls << " calls in a press, " << f.kills
              << " kills, " << f.torn << " torn files, " << f.stray << " stray names after the kills, "
              << f.staying << " after the next press\n";
    RecordProperty("kills", f.kills);
    RecordProperty("torn", f.torn);
    RecordProperty("stray", f.stray);
    EXPECT_EQ(f.kills, calls);
    EXPECT_GE(calls, 4 * 10); // four files, a dozen calls or more each
    EXPECT_EQ(f.torn, 0);
}

// The press dies at 50 random moments, each file-system call taking a
// millisecond so that the moments spread over its whole length. On a loaded
// machine the presses timed beforehand may have taken longer than those that
// follow, and a kill may come after its press: more rounds are tried then.
TEST_P(KilledPress, AtRandomMomentsLeavesWholeFilesOnly)
{
    const test::ScratchDir dir;
    KillCounter counter(freshTexts());
    constexpr int kPause = 1000;
    // The shortest of three presses, so that the moments fall inside a press.
    long length = 0;
    for (int round = 0; round < 3; ++round) {
        resetFolder("work", kVhfUhf64);
        const auto start = std::chrono::steady_clock::now();
        const test::ChildResult timed = test::runInChild([&] {
            const KillingFileSystem files(0, kPause, GetParam());
            return press(kVhfUhf64, "work", files);
        });
        const long took =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                .count();
        ASSERT_TRUE(timed.exitedNormally());
        ASSERT_EQ(timed.answer, "no error");
        length = round == 0 ? took : std::min(length, took);
    }

    std::mt19937 random(20261215);
    std::uniform_int_distribution<long> moment(0, length);
    int finished = 0;
    for (int round = 0; round < 200 && counter.figures.kills < 50; ++round) {
        resetFolder("work", kVhfUhf64);
        const long delay = moment(random);
        const test::ChildResult child = test::runInChild(
            [&] {
                const KillingFileSystem files(0, kPause, GetParam());
                return press(kVhfUhf64, "work", files);
            },
            [delay](pid_t pid) {
                ::usleep(static_cast<useconds_t>(delay));
                ::kill(pid, SIGKILL);
            });
        if (child.exitedNormally()) {
            ++finished; // the kill came after the press
            continue;
        }
        ASSERT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGKILL) << child.status;
        counter.judge("work", "killed after " + std::to_string(delay) + " us");
    }
    const KillFigures& f = counter.figures;
    std::cout << "[ figures  ] " << GetParam().name << ": a press takes " << length << " us; " << f.kills
              << " kills, " << finished << " presses done before their kill, " << f.torn << " torn files, "
              << f.stray << " stray names after the kills, " << f.staying << " after the next press\n";
    RecordProperty("kills", f.kills);
    RecordProperty("torn", f.torn);
    RecordProperty("stray", f.stray);
    EXPECT_GE(f.kills, 35); // most moments fall inside a press
    EXPECT_EQ(f.torn, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KilledPress, testing::Values(test::kLinuxWriter, test::kPortableWriter),
                         test::RowName());

// Kills a press when it renames a temporary file over `name`.
class KillingAtRename : public test::KindFileSystem {
  public:
    explicit KillingAtRename(std::string name) : KindFileSystem(test::kLinuxWriter), name_(std::move(name)) {}
    int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) const override
    {
        if (name_ == to)
            ::raise(SIGKILL);
        return KindFileSystem::renameat(fromDirFd, from, toDirFd, to);
    }

  private:
    std::string name_;
};

// A press killed as it renames "t123uled.inc" leaves that file's temporary
// name; the next press into the folder removes it, though it writes other files.
// Where "t123uled.inc" is a link into another folder the name is left there,
// and goes all the same.
struct StrayCase {
    const char* name;
    bool linked; // work/t123uled.inc leads to shared/t123uled.inc
};

class StrayName : public testing::TestWithParam<StrayCase> {};

TEST_P(StrayName, GoesWithTheNextPressWhateverItWrites)
{
    const test::ScratchDir dir;
    const std::string where = GetParam().linked ? "shared" : "work";
    for (const int next : {kAllLed, 9 /* AllLcd */}) {
        resetFolder("work", kVhfUhf64);
        if (GetParam().linked) {
            resetFolder("shared", kVhfUhf64);
            std::filesystem::remove("work/t123uled.inc");
            std::filesystem::create_symlink("../shared/t123uled.inc", "work/t123uled.inc");
        }
        const test::ChildResult child = test::runInChild([] {
            const KillingAtRename files("t123uled.inc");
            return press(kVhfUhf64, "work", files);
        });
        ASSERT_TRUE(WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGKILL) << child.status;
        const auto stray = PosixIncludeWriter::temporaryName("t123uled.inc");
        EXPECT_TRUE(std::filesystem::exists(where + "/" + stray))
            << "the killed press left its temporary name";
        EXPECT_EQ(test::readFile(where + "/t123uled.inc"), earlier("t123uled.inc"));

        EXPECT_EQ(press(next, "work"), "no error");
        std::vector<std::string> expected = includeFiles(kVhfUhf64);
        if (next == 9)
            expected.insert(expected.end(), {"t1234lcd.inc", "z4lcd.inc"});
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(test::directoryEntries("work"), expected) << "after project " << next;
        if (GetParam().linked) {
            std::vector<std::string> shared = includeFiles(kVhfUhf64);
            std::sort(shared.begin(), shared.end());
            EXPECT_EQ(test::directoryEntries("shared"), shared) << "after project " << next;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, StrayName,
                         testing::Values(StrayCase{"InThePressesFolder", false},
                                         StrayCase{"WhereALinkLeads", true}),
                         test::RowName());

// --- A link that changes while presses go through it -----------------------

// Pauses at every call, so that a press takes a while, and counts how often
// the press takes its folder, "a", from the start.
class SlowFileSystem : public test::KindFileSystem {
  public:
    explicit SlowFileSystem(int pauseMicroseconds)
        : KindFileSystem(test::kLinuxWriter), pause_(static_cast<useconds_t>(pauseMicroseconds))
    {
    }

    int openat(int dirFd, const char* path, int flags, mode_t mode) const override
    {
        if (dirFd == AT_FDCWD && std::string(path) == "a")
            ++takes;
        return step(), KindFileSystem::openat(dirFd, path, flags, mode);
    }
    ssize_t write(int fd, const void* data, std::size_t size) const override
    {
        return step(), KindFileSystem::write(fd, data, size);
    }
    int ftruncate(int fd, off_t length) const override
    {
        return step(), KindFileSystem::ftruncate(fd, length);
    }
    int fsync(int fd) const override { return step(), KindFileSystem::fsync(fd); }
    int fstat(int fd, struct stat* status) const override
    {
        return step(), KindFileSystem::fstat(fd, status);
    }
    int fstatat(int dirFd, const char* path, struct stat* status, int flags) const override
    {
        return step(), KindFileSystem::fstatat(dirFd, path, status, flags);
    }
    int readlinkat(int dirFd, const char* path, std::string& target) const override
    {
        return step(), KindFileSystem::readlinkat(dirFd, path, target);
    }
    int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) const override
    {
        return step(), KindFileSystem::renameat(fromDirFd, from, toDirFd, to);
    }

    mutable int takes = 0;

  private:
    void step() const { ::usleep(pause_); }

    useconds_t pause_;
};

// "a/iftable.inc" is a link that another process flips between
// "../s1/iftable.inc" and "../s2/iftable.inc" at random moments, while presses
// go into "a" one after another, every other one killed at a random moment,
// and a third process reads both files the link leads to without pause. A
// press follows the link, holds the folder it leads to and follows it again,
// and starts again when it changed: it writes only into a folder it holds,
// where the link leads while it holds it, and never a file in place because
// the link moved. So every read finds a whole IF table of some press (or the
// earlier text), never an empty or half file; and once the link stays, the
// next press into each folder leaves no name of ours there.
TEST(ChangingLink, PressesWriteOnlyWhereItLeadsWhileTheyHoldTheFolderAReaderSeesWholeFiles)
{
    const test::ScratchDir dir;
    for (const char* folder : {"a", "s1", "s2"})
        std::filesystem::create_directory(folder);
    const std::string earlierTable = earlier("iftable.inc");
    test::writeFile("s1/iftable.inc", earlierTable);
    test::writeFile("s2/iftable.inc", earlierTable);
    std::filesystem::create_symlink("../s1/iftable.inc", "a/iftable.inc");

    // Each press its own IF, so that each writes a table of its own.
    constexpr int kPresses = 40;
    constexpr int kPause = 100; // microseconds at each call: a press takes a few milliseconds
    std::vector<std::string> ifTexts;
    std::vector<std::string> known{earlierTable};
    for (int i = 0; i < kPresses + 2; ++i) {
        ifTexts.push_back(std::to_string(10 + i) + ".5");
        RecordingWindow window(false);
        window.setField(InputField::IF, ifTexts.back());
        MemoryIncludeWriter memory;
        CalculateCommand command;
        command.press(window, PressEnvironment{U'.', {memory}});
        ASSERT_NE(memory.find("iftable.inc"), nullptr);
        known.push_back(*memory.find("iftable.inc"));
    }
    const auto press = [&](int i, const FileSystem& files) {
        RecordingWindow window(false);
        window.setField(InputField::IF, ifTexts[static_cast<std::size_t>(i)]);
        CalculateCommand command;
        PosixIncludeWriter writer(files);
        try {
            command.press(window, PressEnvironment{U'.', {writer, "a"}});
        } catch (const KelvaraError& error) {
            return error.message();
        }
        return std::string("no error");
    };

    test::BackgroundChild flipper([](const std::function<bool()>& stopNow) {
        std::mt19937 random(20260317);
        int flips = 0;
        for (; !stopNow() && flips < 100000; ++flips) {
            ::usleep(static_cast<useconds_t>(200 + random() % 3000));
            const char* target = flips % 2 == 0 ? "../s2/iftable.inc" : "../s1/iftable.inc";
            if (::symlink(target, "a/.flip") != 0 || ::rename("a/.flip", "a/iftable.inc") != 0)
                return "!cannot flip the link: " + std::string(std::strerror(errno));
        }
        return std::to_string(flips);
    });
    test::BackgroundChild reader([&known](const std::function<bool()>& stopNow) {
        long reads = 0;
        long bad = 0;
        std::string first;
        while (!stopNow() && reads < 50'000'000) {
            for (const char* name : {"s1/iftable.inc", "s2/iftable.inc"}) {
                ++reads;
                const auto text = test::readFile(name);
                if (text && std::find(known.begin(), known.end(), *text) != known.end())
                    continue;
                if (++bad == 1)
                    first = std::string(name) +
                            (text ? " held " + std::to_string(text->size()) + " bytes" : " was missing");
            }
        }
        return std::to_string(reads) + " " + std::to_string(bad) + " " + first;
    });
    ASSERT_TRUE(flipper.started() && reader.started());

    std::mt19937 random(4711);
    int killed = 0;
    int busy = 0;
    int takes = 0;
    for (int i = 0; i < kPresses; ++i) {
        const bool kill = i % 2 == 1;
        const auto delay = static_cast<useconds_t>(random() % 8000);
        const test::ChildResult child = test::runInChild(
            [&] {
                const SlowFileSystem files(kPause);
                const std::string outcome = press(i, files);
                return outcome + "\n" + std::to_string(files.takes);
            },
            [&](pid_t pid) {
                if (kill) {
                    ::usleep(delay);
                    ::kill(pid, SIGKILL);
                }
            });
        if (WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGKILL) {
            ++killed;
            continue;
        }
        ASSERT_TRUE(child.exitedNormally()) << "press " << i << ": status " << child.status;
        const auto newline = child.answer.find('\n');
        ASSERT_NE(newline, std::string::npos) << child.answer;
        const std::string outcome = child.answer.substr(0, newline);
        takes += std::stoi(child.answer.substr(newline + 1));
        if (outcome == test::folderBusy(dir.path() + "/a"))
            ++busy; // the link kept changing for the whole wait
        else
            EXPECT_EQ(outcome, "no error") << "press " << i;
    }
    const test::ChildResult flips = flipper.stop();
    const test::ChildResult reads = reader.stop();
    ASSERT_TRUE(flips.exitedNormally() && !flips.answer.starts_with("!")) << flips.answer;
    ASSERT_TRUE(reads.exitedNormally()) << reads.status;
    std::istringstream read(reads.answer);
    long readCount = 0;
    long badReads = 0;
    read >> readCount >> badReads;
    std::string firstBad;
    std::getline(read, firstBad);

    // The link stays now: the next press into each folder it leads to.
    for (const char* target : {"../s1/iftable.inc", "../s2/iftable.inc"}) {
        std::filesystem::remove("a/iftable.inc");
        std::filesystem::create_symlink(target, "a/iftable.inc");
        EXPECT_EQ(press(kPresses, linuxFileSystem()), "no error") << target;
    }
    std::cout << "[ figures  ] " << kPresses << " presses (" << killed << " killed, " << busy
              << " ended busy), " << takes - (kPresses - killed) << " fresh starts after the link changed, "
              << flips.answer << " flips, " << readCount << " reads, " << badReads << " not whole\n";
    EXPECT_EQ(badReads, 0) << "first:" << firstBad;
    EXPECT_GE(killed, kPresses / 4);
    EXPECT_LE(busy, kPresses / 4);
    for (const char* folder : {"s1", "s2"}) {
        EXPECT_EQ(test::directoryEntries(folder), std::vector<std::string>{"iftable.inc"}) << folder;
        const auto text = test::readFile(std::string(folder) + "/iftable.inc");
        EXPECT_TRUE(text && std::find(known.begin(), known.end(), *text) != known.end()) << folder;
    }
    EXPECT_EQ(test::directoryEntries("a"),
              (std::vector<std::string>{"iftable.inc", "t1234led.inc", "z4led.inc"}));
}

// --- Real file systems, mounted in a namespace of the child's own ------------

// Gives the child a mount namespace of its own and a tmpfs at `where`; the
// reason it cannot, prefixed "skip: ", otherwise "".
std::string mountTmpfs(const char* where, const std::string& options)
{
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("skip: no mount namespace of its own (unshare: ") + std::strerror(errno) + ")";
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("skip: cannot make the mounts private: ") + std::strerror(errno);
    if (::mount("tmpfs", where, "tmpfs", 0, options.c_str()) != 0)
        return std::string("skip: cannot mount a tmpfs: ") + std::strerror(errno);
    return "";
}

// The include files of an AllLed press and what else the folder holds, e.g.
// "iftable.inc:earlier t1234led.inc:new z4led.inc:missing | filler".
std::string describeFolder(const std::map<std::string, std::string>& fresh)
{
    std::string text;
    for (const auto& name : includeFiles(kAllLed)) {
        const auto found = test::readFile(name);
        const std::string kind = !found                    ? "missing"
                                 : found == earlier(name)  ? "earlier"
                                 : found == fresh.at(name) ? "new"
                                                           : "torn";
        text += name + ":" + kind + " ";
    }
    text += "|";
    for (const auto& name : test::directoryEntries())
        if (fresh.count(name) == 0 && !name.starts_with("inode")) // takeEveryInode()'s
            text += " " + name;
    return text;
}

std::map<std::string, std::string> freshLedTexts()
{
    resetFolder("fresh", kAllLed);
    EXPECT_EQ(press(kAllLed, "fresh"), "no error");
    std::map<std::string, std::string> fresh;
    for (const auto& name : includeFiles(kAllLed))
        fresh[name] = test::readFile("fresh/" + name).value_or("<missing>");
    return fresh;
}

// Fills the file system of the working directory up to `left` bytes with the
// file "filler", in whole pages as tmpfs counts them; false when it cannot.
bool fill(long left)
{
    struct statvfs disk {};
    if (::statvfs(".", &disk) != 0)
        return false;
    const long room = static_cast<long>(disk.f_bavail * disk.f_frsize);
    const int fd = ::open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const std::string block(4096, 'f');
    for (long done = 0; done < room - left;) {
        const ssize_t n =
            ::write(fd, block.data(), static_cast<std::size_t>(std::min<long>(4096, room - left - done)));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    return true;
}

// Takes up every inode but the ones in use.
void takeEveryInode()
{
    for (int i = 0;; ++i) {
        const int fd = ::open(("inode" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return;
        ::close(fd);
    }
}

struct DiskCase {
    const char* name;
    std::string options;      // of the tmpfs
    long left;                // bytes left free; -1: every inode taken instead; -2: mounted read-only instead
    std::string faulty;       // the press's error and the folder after it
    std::string next;         // the folder after the next press, the disk made free
    bool earlierFiles = true; // the include files are there before the press
    bool onlyIfTable = false; // ... but for iftable.inc, the others are not
};

class FullDisk : public testing::TestWithParam<DiskCase> {};

TEST_P(FullDisk, PressEndsWithItsErrorAndEveryFileStaysWhole)
{
    const auto& c = GetParam();
    const test::ScratchDir dir;
    const auto fresh = freshLedTexts();
    std::filesystem::create_directory("disk");
    const test::ChildResult child = test::runInChild([&] {
        const std::string refused = mountTmpfs("disk", c.options);
        if (!refused.empty())
            return refused;
        if (::chdir("disk") != 0)
            return std::string("!cannot enter the tmpfs");
        for (const auto& name : includeFiles(kAllLed))
            if (c.earlierFiles && (!c.onlyIfTable || name == "iftable.inc"))
                test::writeFile(name, earlier(name));
        if (c.left >= 0 && !fill(c.left))
            return std::string("!cannot fill the tmpfs");
        if (c.left == -1)
            takeEveryInode();
        const auto remount = [](unsigned long readOnly) {
            return ::mount(nullptr, ".", nullptr, MS_REMOUNT | readOnly, nullptr) == 0;
        };
        if (c.left == -2 && !remount(MS_RDONLY))
            return std::string("!cannot mount the tmpfs read-only: ") + std::strerror(errno);
        struct statvfs disk {};
        ::statvfs(".", &disk);
        const std::string free = std::to_string(disk.f_bavail * disk.f_frsize) + " bytes, " +
                                 std::to_string(disk.f_favail) + " inodes free";
        // (The press first: the operands of + may be evaluated in any order.)
        std::string faulty = press(kAllLed, "");
        faulty += " / " + describeFolder(fresh);
        if (c.left == -2 && !remount(0))
            return std::string("!cannot mount the tmpfs for writing again: ") + std::strerror(errno);
        std::filesystem::remove("filler");
        for (int i = 0; std::filesystem::remove("inode" + std::to_string(i)); ++i) {
        }
        std::string next = press(kAllLed, "");
        next += " / " + describeFolder(fresh);
        return free + "\n" + faulty + "\n" + next;
    });
    if (child.answer.starts_with("skip: "))
        GTEST_SKIP() << "a real full disk needs a tmpfs mounted in a namespace of its own: "
                     << child.answer.substr(6);
    ASSERT_TRUE(child.exitedNormally()) << child.status;
    const auto lines = [&] {
        std::vector<std::string> parts;
        std::string rest = child.answer;
        for (auto newline = rest.find('\n'); newline != std::string::npos; newline = rest.find('\n')) {
            parts.push_back(rest.substr(0, newline));
            rest.erase(0, newline + 1);
        }
        parts.push_back(rest);
        return parts;
    }();
    ASSERT_EQ(lines.size(), 3U) << child.answer;
    std::cout << "[ tmpfs    ] " << c.name << ": " << lines[0] << "; press: " << lines[1] << "\n";
    EXPECT_EQ(lines[1], c.faulty);
    EXPECT_EQ(lines[2], c.next);
}

const std::string kAllEarlier = "iftable.inc:earlier t1234led.inc:earlier z4led.inc:earlier |";
const std::string kAllNew = "no error / iftable.inc:new t1234led.inc:new z4led.inc:new |";

INSTANTIATE_TEST_SUITE_P(
    Tmpfs, FullDisk,
    testing::Values(
        DiskCase{"NoByteLeft", "size=64k", 0, test::kDiskFull + " / " + kAllEarlier + " filler", kAllNew},
        DiskCase{"OneByteLeft", "size=64k", 1, test::kDiskFull + " / " + kAllEarlier + " filler", kAllNew},
        DiskCase{"FiftyBytesLeft", "size=64k", 50, test::kDiskFull + " / " + kAllEarlier + " filler",
                 kAllNew},
        DiskCase{"ReadOnly", "size=64k", -2, test::kFileAccessDenied + " / " + kAllEarlier, kAllNew},
        DiskCase{"NoInodeLeft", "size=64k,nr_inodes=16", -1, test::kDiskFull + " / " + kAllEarlier, kAllNew},
        // New files appear whole or not at all.
        DiskCase{"NoByteLeftForNewFiles", "size=64k", 0,
                 test::kDiskFull + " / iftable.inc:missing t1234led.inc:missing z4led.inc:missing | filler",
                 kAllNew, false},
        // A page left: room for one file more than the folder held. The disk
        // is full at a later file; the press leaves the folder as it found it.
        DiskCase{"FullAtALaterFile", "size=64k", 4096,
                 test::kDiskFull + " / iftable.inc:earlier t1234led.inc:missing z4led.inc:missing | filler",
                 kAllNew, true, true}),
    test::RowName());

// A link to a character device (a null device made in a scratch tmpfs, never
// the system's own): the device is written through and stays a device, for
// root as for anyone else, and the press goes on to its other files.
struct DeviceCase {
    const char* name;
    bool asNobody;
};

class DeviceLink : public testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceLink, IsWrittenThroughAndStaysADevice)
{
    const test::ScratchDir dir;
    const auto fresh = freshLedTexts();
    std::filesystem::create_directory("dev");
    const test::ChildResult child = test::runInChild([&] {
        const std::string refused = mountTmpfs("dev", "size=64k,mode=0755");
        if (!refused.empty())
            return refused;
        if (::mknod("dev/null", S_IFCHR | 0666, ::makedev(1, 3)) != 0)
            return std::string("skip: cannot make a device: ") + std::strerror(errno);
        ::chmod("dev/null", 0666); // the umask narrowed it
        for (const auto& name : includeFiles(kAllLed))
            test::writeFile(name, earlier(name));
        std::filesystem::remove("t1234led.inc");
        std::filesystem::create_symlink("dev/null", "t1234led.inc");
        if (GetParam().asNobody) {
            for (const auto& name : {".", "iftable.inc", "z4led.inc"})
                if (::chown(name, 65534, 65534) != 0)
                    return std::string("!cannot hand over ") + name;
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                return std::string("!cannot become nobody");
        }
        std::string answer = press(kAllLed, "") + " / ";
        for (int round = 0; round < 2; ++round) { // and again: nothing changed the device
            struct stat device {};
            answer += ::stat("dev/null", &device) == 0 && S_ISCHR(device.st_mode) ? "device " : "no device ";
        }
        answer += std::filesystem::is_symlink("t1234led.inc") ? "link " : "no link ";
        answer += test::readFile("dev/null") == "" ? "empty" : "not empty";
        for (const char* name : {"iftable.inc", "z4led.inc"})
            answer +=
                std::string(" / ") + name + (test::readFile(name) == fresh.at(name) ? ":new" : ":not new");
        answer += " /";
        for (const auto& name : test::directoryEntries())
            answer += " " + name;
        return answer;
    });
    if (child.answer.starts_with("skip: "))
        GTEST_SKIP() << "a device of its own needs root and a tmpfs in a namespace of its own: "
                     << child.answer.substr(6);
    ASSERT_TRUE(child.exitedNormally()) << child.status;
    EXPECT_EQ(child.answer,
              "no error / device device link empty / iftable.inc:new / z4led.inc:new / dev fresh "
              "iftable.inc t1234led.inc z4led.inc");
}

INSTANTIATE_TEST_SUITE_P(Users, DeviceLink,
                         testing::Values(DeviceCase{"AsRoot", false}, DeviceCase{"AsNobody", true}),
                         test::RowName());

} // namespace
} // namespace kelvara
