// The include-file writer on its own: the bytes it writes, where, with which
// permissions, and what it does with every kind of thing found under the
// file's name. Its failing system calls are tried through whole presses in
// FileFaultTest.cpp; kills, a full disk and device files in WriterCrashTest.cpp.

#include "output/IncludeFileWriter.h"
#include "calc/Errors.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestNames.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvara {
namespace {

using test::PrintTo;

// The real file system.
const FileSystem& kHere = posixFileSystem();

// Every name below the working directory, folders included, e.g. "real/x.inc".
std::vector<std::string> allEntries()
{
    std::vector<std::string> names;
    // The iterator does not follow links to folders, so a link shows up once under its own name,
    // even when it leads nowhere. Paths come as "./real/x.inc" and lose the leading "./" here.
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        names.push_back(entry.path().lexically_relative(".").string());
    // The iterator gives no fixed order; callers compare the result with literal lists, which are
    // written sorted.
    std::sort(names.begin(), names.end());
    return names;
}

// One whole write from opening to close, leaving exactly "new\r\n". The second parameter lets a
// test put its own file system under the writer, as the Target rows do to count opens.
void writeNew(const std::string& name, const FileSystem& files = kHere)
{
    IncludeFileWriter file(files, name);
    file.writeLine("new");
    // Without this call the earlier content would stay: a writer destroyed before close changes
    // nothing under the name.
    file.close();
}

// A name the writer gives its temporary files.
const std::regex kTemporary(R"((^|/)\..+\.[0-9]+-[0-9]+\.tmp$)");

// Follows links, so for a link it describes the file at the end of the chain. A failing stat marks
// the test as failed but does not stop it.
struct stat statOf(const char* path)
{
    // Zeroed so that after a failed stat the caller's comparisons run on zeros and not on
    // indeterminate values.
    struct stat st {};
    EXPECT_EQ(::stat(path, &st), 0) << path;
    return st;
}

TEST(IncludeFileWriter, WritesLinesWithCrLfAndNothingElse)
{
    const test::ScratchDir dir;
    IncludeFileWriter file(kHere, "t1234led.inc");
    file.writeLine("T1          equ       .161");
    file.write("no line end");
    file.close();
    EXPECT_EQ(test::readFile("t1234led.inc"), "T1          equ       .161\r\nno line end");
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"t1234led.inc"});
}

// Closing without a single write still counts as writing the file: the result is an empty file,
// not the earlier content.
TEST(IncludeFileWriter, EmptyFileReplacesEarlierContent)
{
    const test::ScratchDir dir;
    test::writeFile("z4led.inc", "          nop\r\n");
    IncludeFileWriter(kHere, "z4led.inc").close();
    EXPECT_EQ(test::readFile("z4led.inc"), "");
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"z4led.inc"});
}

TEST(IncludeFileWriter, WritesIntoTheGivenFolder)
{
    const test::ScratchDir dir;
    std::filesystem::create_directory("firmware");
    // Three spellings of the same folder: plain, with a trailing slash, and absolute. Each pass
    // writes its own spelling as the text, so content left by the pass before would not match.
    for (const std::string& path :
         std::vector<std::string>{"firmware", "firmware/", dir.path() + "/firmware"}) {
        IncludeFileWriter file(kHere, path + (path.back() == '/' ? "" : "/") + "z4led.inc");
        file.writeLine(path);
        file.close();
        EXPECT_EQ(test::readFile("firmware/z4led.inc"), path + "\r\n");
    }
    // Neither the working directory nor the folder may hold anything more after the three passes,
    // such as a temporary file.
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"firmware"});
    EXPECT_EQ(test::directoryEntries("firmware"), std::vector<std::string>{"z4led.inc"});
}

TEST(IncludeFileWriter, TextLongerThanTheBufferArrivesWhole)
{
    const test::ScratchDir dir;
    std::string text;
    // The running number makes every piece different, so a lost, repeated or swapped part shows.
    // The text has 890 characters: 190 digits (10 of one, 90 of two) and 100 times 7 letters.
    for (int i = 0; i < 100; ++i)
        text += std::to_string(i) + "abcdefg";
    IncludeFileWriter file(kHere, "long.inc");
    // A short first piece, "0abcd", so that the remaining 885 characters do not start at the
    // beginning of the text the writer has collected.
    file.write(text.substr(0, 5));
    file.write(text.substr(5));
    file.close();
    EXPECT_EQ(test::readFile("long.inc"), text);
}

TEST(IncludeFileWriter, WriterDroppedBeforeCloseKeepsTheEarlierFile)
{
    const test::ScratchDir dir;
    test::writeFile("iftable.inc", "earlier");
    {
        // The inner block ends the writer's life before the checks below, without close having
        // been called.
        IncludeFileWriter file(kHere, "iftable.inc");
        file.writeLine(std::string(300, 'x')); // past the buffer: some of it was written
    }
    EXPECT_EQ(test::readFile("iftable.inc"), "earlier");
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"iftable.inc"});
}

// --- Permissions -----------------------------------------------------------

struct ModeCase {
    const char* name;
    mode_t mode; // of the replaced file, under umask 022
};

class KeptMode : public testing::TestWithParam<ModeCase> {};

// The umask narrows a new file's mode: only an explicit fchmod keeps modes
// with group or other write bits.
TEST_P(KeptMode, ReplacementKeepsTheModeOfTheReplacedFile)
{
    const test::ScratchDir dir;
    test::writeFile("iftable.inc", "old");
    // chmod is not narrowed by the umask, so the old file has exactly the row's mode whatever the
    // umask was when it was created.
    ASSERT_EQ(::chmod("iftable.inc", GetParam().mode), 0);
    // The umask belongs to the whole process, so it is put back right after the write, before any
    // check.
    const mode_t previous = ::umask(022);
    writeNew("iftable.inc");
    ::umask(previous);
    // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(statOf("iftable.inc").st_mode & 07777, GetParam().mode);
    EXPECT_EQ(test::readFile("iftable.inc"), "new\r\n");
}

// Under umask 022 three of these modes would lose bits if merely passed to open: 0606 would become
// 0604, and 0666 and 0664 would become 0644. The other two, 0640 and 0600, show that a mode
// tighter than a new file's 0644 is not widened.
INSTANTIATE_TEST_SUITE_P(Modes, KeptMode,
                         testing::Values(ModeCase{"OwnerAndGroupRead", 0640}, ModeCase{"OthersWrite", 0606},
                                         ModeCase{"EveryoneWrites", 0666}, ModeCase{"GroupWrites", 0664},
                                         ModeCase{"OwnerOnly", 0600}),
                         test::RowName());

// With no file to copy a mode from, the umask decides: 0666 without the bits of 022 is 0644.
// Setting the umask here keeps the result independent of the shell that starts the tests.
TEST(IncludeFileWriter, NewFileGetsTheUsualPermissions)
{
    const test::ScratchDir dir;
    const mode_t previous = ::umask(022);
    IncludeFileWriter(kHere, "iftable.inc").close();
    ::umask(previous);
    EXPECT_EQ(statOf("iftable.inc").st_mode & 07777, 0644U);
}

TEST(IncludeFileWriter, ReplacementKeepsTheOwnerOfTheReplacedFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    const test::ScratchDir dir;
    test::writeFile("iftable.inc", "old");
    ASSERT_EQ(::chown("iftable.inc", 65534, 65534), 0);
    writeNew("iftable.inc");
    const struct stat st = statOf("iftable.inc");
    // A file newly made by root would belong to root, so these numbers must have been carried over
    // from the old file.
    EXPECT_EQ(st.st_uid, 65534U);
    EXPECT_EQ(st.st_gid, 65534U);
}

// --- What stands under the file's name -------------------------------------

struct TargetCase {
    const char* name;
    // Plain function pointers take only lambdas without captures, so what setUp learns and check
    // needs goes through the globals fifoReader and replacedInode. Both run in the row's scratch
    // folder, setUp before the write and check after it.
    void (*setUp)();
    std::optional<std::string> error; // of writing "new\r\n" to t1234led.inc; none: it succeeds
    void (*check)();
};

class Target : public testing::TestWithParam<TargetCase> {};

// Counts how often the file itself is opened.
class CountingFileSystem : public FileSystem {
  public:
    // Counts only opens of the name as the test gave it, relative to the working directory;
    // temporary files and the files links lead to have other paths. The call then goes on to the
    // real file system.
    int openat(int dirFd, const char* path, int flags, mode_t mode) const override
    {
        if (dirFd == AT_FDCWD && std::string(path) == "t1234led.inc")
            ++opens;
        return FileSystem::openat(dirFd, path, flags, mode);
    }
    // Mutable because openat is const and the tests hold the object as a constant.
    mutable int opens = 0;
};

const CountingFileSystem kCounting;

TEST_P(Target, IsWrittenAsItsKindRequires)
{
    const test::ScratchDir dir;
    GetParam().setUp();
    // Opening a FIFO for writing normally waits for a reader. If the writer did that, SIGALRM
    // would end the test program after 30 seconds instead of letting it hang; alarm(0) below
    // cancels it.
    alarm(30); // a FIFO must never make the writer wait
    // The rows share one counter object, so each starts again from zero.
    kCounting.opens = 0;
    const auto write = [] { writeNew("t1234led.inc", kCounting); };
    if (GetParam().error)
        test::expectError(write, *GetParam().error);
    else
        EXPECT_NO_THROW(write());
    alarm(0);
    GetParam().check();
    // The pattern wants digits, a dash and digits before ".tmp". It finds ".t1234led.inc.17-0.tmp"
    // but passes over ".t1234led.inc.backup.tmp" and ".t1234led.inc.1-x.tmp", which one row puts
    // there itself.
    for (const auto& name : allEntries())
        EXPECT_FALSE(std::regex_search(name, kTemporary)) << "left behind: " << name;
}

pid_t fifoReader = -1;   // the process reading a row's FIFO
ino_t replacedInode = 0; // the file a row expects to be replaced, not rewritten

INSTANTIATE_TEST_SUITE_P(
    Kinds, Target,
    testing::Values(
        TargetCase{"LinkToAFile",
                   [] {
                       std::filesystem::create_directory("real");
                       test::writeFile("real/t1234led.inc", "old");
                       std::filesystem::create_symlink("real/t1234led.inc", "t1234led.inc");
                       // Taken before the write, for check to compare with.
                       replacedInode = statOf("real/t1234led.inc").st_ino;
                   },
                   std::nullopt,
                   [] {
                       EXPECT_TRUE(std::filesystem::is_symlink("t1234led.inc"));
                       EXPECT_EQ(std::filesystem::read_symlink("t1234led.inc"), "real/t1234led.inc");
                       EXPECT_EQ(test::readFile("real/t1234led.inc"), "new\r\n");
                       // The old file keeps its inode number while it exists, so a different
                       // number means a new file was made beside it and then took its name.
                       EXPECT_NE(statOf("real/t1234led.inc").st_ino, replacedInode);
                       EXPECT_EQ(allEntries(),
                                 (std::vector<std::string>{"real", "real/t1234led.inc", "t1234led.inc"}));
                   }},
        TargetCase{"ChainOfLinks",
                   [] {
                       std::filesystem::create_directories("a/b");
                       test::writeFile("a/b/t1234led.inc", "old");
                       // A relative link is read from the folder it stands in: "b/t1234led.inc"
                       // inside "a" means a/b/t1234led.inc. Read from the working directory it
                       // would lead nowhere.
                       std::filesystem::create_symlink("b/t1234led.inc", "a/step");
                       std::filesystem::create_symlink("a/step", "t1234led.inc");
                   },
                   std::nullopt,
                   [] {
                       EXPECT_TRUE(std::filesystem::is_symlink("t1234led.inc"));
                       EXPECT_TRUE(std::filesystem::is_symlink("a/step"));
                       EXPECT_EQ(test::readFile("a/b/t1234led.inc"), "new\r\n");
                   }},
        TargetCase{"LinkToAFileNotThereYet",
                   [] {
                       std::filesystem::create_directory("fw");
                       std::filesystem::create_symlink("fw/t1234led.inc", "t1234led.inc");
                   },
                   std::nullopt,
                   [] {
                       EXPECT_TRUE(std::filesystem::is_symlink("t1234led.inc"));
                       // symlink_status does not follow links, so this proves that the file itself
                       // was made at the link's end.
                       EXPECT_TRUE(std::filesystem::is_regular_file(
                           std::filesystem::symlink_status("fw/t1234led.inc")));
                       EXPECT_EQ(test::readFile("fw/t1234led.inc"), "new\r\n");
                   }},
        TargetCase{"LinkIntoAMissingFolder",
                   [] { std::filesystem::create_symlink("nowhere/t1234led.inc", "t1234led.inc"); },
                   test::kFileNotFound,
                   [] { EXPECT_EQ(allEntries(), std::vector<std::string>{"t1234led.inc"}); }},
        TargetCase{"FileWithSeveralNames",
                   [] {
                       test::writeFile("t1234led.inc", "old");
                       std::filesystem::create_hard_link("t1234led.inc", "copy.inc");
                   },
                   std::nullopt,
                   [] {
                       EXPECT_EQ(test::readFile("t1234led.inc"), "new\r\n");
                       EXPECT_EQ(test::readFile("copy.inc"), "new\r\n");
                       // A replacement by rename would give t1234led.inc a new inode and leave
                       // copy.inc with the old text. The shared inode and the count of 2 show that
                       // the file was written in place.
                       EXPECT_EQ(statOf("copy.inc").st_ino, statOf("t1234led.inc").st_ino);
                       EXPECT_EQ(statOf("copy.inc").st_nlink, 2U);
                   }},
        TargetCase{"FifoWithoutReader", [] { ASSERT_EQ(::mkfifo("t1234led.inc", 0644), 0); },
                   test::ioError(ENXIO), [] { EXPECT_TRUE(S_ISFIFO(statOf("t1234led.inc").st_mode)); }},
        TargetCase{"FifoWithReader",
                   [] {
                       ASSERT_EQ(::mkfifo("t1234led.inc", 0644), 0);
                       // A reader like cat: it reads until the last writer closes.
                       fifoReader = ::fork();
                       ASSERT_GE(fifoReader, 0);
                       // The child leaves through _exit, so it neither runs the rest of the tests
                       // nor the destructors of the parent's objects, the scratch folder's among
                       // them.
                       if (fifoReader == 0) {
                           std::string got;
                           const int fd = ::open("t1234led.inc", O_RDONLY);
                           char bytes[64];
                           // read returns 0 once no writer has the FIFO open, which ends the loop;
                           // a failed open or read ends it too, with whatever was got so far.
                           for (ssize_t n; fd >= 0 && (n = ::read(fd, bytes, sizeof bytes)) > 0;)
                               got.append(bytes, static_cast<std::size_t>(n));
                           // The child's memory is its own, so the bytes reach the test through a
                           // file. A short or failed write turns into exit status 1.
                           const int out = ::open("received", O_WRONLY | O_CREAT | O_TRUNC, 0644);
                           const bool sent = out >= 0 && ::write(out, got.data(), got.size()) ==
                                                             static_cast<ssize_t>(got.size());
                           ::_exit(sent ? 0 : 1);
                       }
                       ::usleep(100000); // the reader is waiting in open
                   },
                   std::nullopt,
                   [] {
                       int status = 0;
                       // Waiting for the child also makes sure that "received" is complete before
                       // it is read.
                       ASSERT_EQ(::waitpid(fifoReader, &status, 0), fifoReader);
                       EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                       EXPECT_EQ(test::readFile("received"), "new\r\n");
                       // Closed only once written: a close in between ends the reader's input.
                       EXPECT_EQ(kCounting.opens, 1);
                       // The FIFO must still be there, not a regular file renamed over it.
                       EXPECT_TRUE(S_ISFIFO(statOf("t1234led.inc").st_mode));
                   }},
        TargetCase{"Directory", [] { std::filesystem::create_directory("t1234led.inc"); },
                   test::kFileAccessDenied,
                   [] { EXPECT_EQ(allEntries(), std::vector<std::string>{"t1234led.inc"}); }},
        TargetCase{"NameLikeATemporaryFile",
                   [] {
                       // Both names begin and end like temporary files of t1234led.inc but lack
                       // the two numbers, so the clean-up must leave them alone.
                       test::writeFile(".t1234led.inc.backup.tmp", "mine");
                       test::writeFile(".t1234led.inc.1-x.tmp", "mine too");
                   },
                   std::nullopt,
                   [] {
                       EXPECT_EQ(test::readFile(".t1234led.inc.backup.tmp"), "mine");
                       EXPECT_EQ(test::readFile(".t1234led.inc.1-x.tmp"), "mine too");
                       EXPECT_EQ(test::readFile("t1234led.inc"), "new\r\n");
                   }}),
    test::RowName());

// What a writer killed between naming its temporary file and renaming it left
// goes at the next write of that file; a live writer's file (its lock held)
// and other files' temporary names stay.
TEST(IncludeFileWriter, RemovesWhatDeadWritersLeftOfTheSameFile)
{
    const test::ScratchDir dir;
    test::writeFile("t1234led.inc", "old");
    const std::vector<std::string> dead = {".t1234led.inc.4194303-0.tmp", ".t1234led.inc.17-3.tmp"};
    for (const auto& name : dead)
        test::writeFile(name, "half");
    test::writeFile(".t1234led.inc.55-0.tmp", "live");
    test::writeFile(".z4led.inc.17-0.tmp", "another file's");
    // A flock lock belongs to this one opening of the file, so it holds against the writer's own
    // opening even though both are in the same process.
    const int live = ::open(".t1234led.inc.55-0.tmp", O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    writeNew("t1234led.inc");
    EXPECT_EQ(test::readFile("t1234led.inc"), "new\r\n");
    EXPECT_EQ(test::directoryEntries(),
              (std::vector<std::string>{".t1234led.inc.55-0.tmp", ".z4led.inc.17-0.tmp", "t1234led.inc"}));

    ::close(live); // its writer is gone now
    // Closing the only descriptor released the lock, so this second write takes the file for a
    // dead writer's and removes it. The name made for z4led.inc stays through both writes.
    writeNew("t1234led.inc");
    EXPECT_EQ(test::directoryEntries(), (std::vector<std::string>{".z4led.inc.17-0.tmp", "t1234led.inc"}));
}

} // namespace
} // namespace kelvara
