#include "output/IncludeFileWriter.h"
#include "calc/Errors.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestNames.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvara {
namespace {

using test::PrintTo;

// The working directory through the real file system.
const IncludeFolder kHere;

std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const KelvaraError& error) {
        return error.what();
    }
    return "no error";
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

TEST(IncludeFileWriter, EmptyFileReplacesEarlierContent)
{
    const test::ScratchDir dir;
    test::writeFile("z4led.inc", "          nop\r\n");
    IncludeFileWriter(kHere, "z4led.inc").close();
    EXPECT_EQ(test::readFile("z4led.inc"), "");
}

TEST(IncludeFileWriter, WritesIntoTheGivenFolder)
{
    const test::ScratchDir dir;
    std::filesystem::create_directory("firmware");
    for (const std::string& path :
         std::vector<std::string>{"firmware", "firmware/", dir.path() + "/firmware"}) {
        IncludeFileWriter file(IncludeFolder{path}, "z4led.inc");
        file.writeLine(path);
        file.close();
        EXPECT_EQ(test::readFile("firmware/z4led.inc"), path + "\r\n");
    }
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"firmware"});
    EXPECT_EQ(test::directoryEntries("firmware"), std::vector<std::string>{"z4led.inc"});
}

TEST(IncludeFileWriter, DryRunTouchesNothing)
{
    const test::ScratchDir dir;
    test::writeFile("iftable.inc", "earlier");
    IncludeFolder folder;
    folder.write = false;
    IncludeFileWriter file(folder, "iftable.inc");
    file.writeLine(std::string(1000, 'x'));
    file.close();
    IncludeFileWriter(folder, "t1234led.inc").close();
    EXPECT_EQ(test::readFile("iftable.inc"), "earlier");
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"iftable.inc"});
}

TEST(IncludeFileWriter, TextLongerThanTheBufferArrivesWhole)
{
    const test::ScratchDir dir;
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += std::to_string(i) + "abcdefg";
    IncludeFileWriter file(kHere, "long.inc");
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
        IncludeFileWriter file(kHere, "iftable.inc");
        file.writeLine("half");
    }
    EXPECT_EQ(test::readFile("iftable.inc"), "earlier");
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"iftable.inc"});
}

TEST(IncludeFileWriter, DirectoryInPlaceOfTheFileIsFoundAtCreation)
{
    const test::ScratchDir dir;
    std::filesystem::create_directory("t1234led.inc");
    EXPECT_EQ(errorOf([] { IncludeFileWriter file(kHere, "t1234led.inc"); }), "File access denied");
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"t1234led.inc"});
}

TEST(IncludeFileWriter, KeepsThePermissionsOfTheReplacedFile)
{
    const test::ScratchDir dir;
    test::writeFile("iftable.inc", "old");
    ::chmod("iftable.inc", 0640);
    IncludeFileWriter file(kHere, "iftable.inc");
    file.writeLine("new");
    file.close();
    struct stat st {};
    ASSERT_EQ(::stat("iftable.inc", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640U);
}

TEST(IncludeFileWriter, NewFileGetsTheUsualPermissions)
{
    const test::ScratchDir dir;
    const mode_t previous = ::umask(022);
    IncludeFileWriter(kHere, "iftable.inc").close();
    ::umask(previous);
    struct stat st {};
    ASSERT_EQ(::stat("iftable.inc", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644U);
}

TEST(IncludeFileWriter, WritesThroughASymbolicLink)
{
    const test::ScratchDir dir;
    std::filesystem::create_directory("real");
    test::writeFile("real/iftable.inc", "old");
    std::filesystem::create_symlink("real/iftable.inc", "iftable.inc");
    IncludeFileWriter file(kHere, "iftable.inc");
    file.writeLine("new");
    file.close();
    EXPECT_TRUE(std::filesystem::is_symlink("iftable.inc"));
    EXPECT_EQ(test::readFile("real/iftable.inc"), "new\r\n");
    EXPECT_EQ(test::directoryEntries("real"), std::vector<std::string>{"iftable.inc"});
}

// A step of the writer fails with an errno through the system-call seam.
enum class Step { OpenTarget, OpenTemporary, Write, Fsync, Close, Rename };

struct FaultCase {
    const char* name;
    Step step;
    int errnoValue;
    const char* message;
};

// Fails one step of the writer with an errno; every other call goes to the
// real file system.
class FaultyFileSystem : public FileSystem {
  public:
    FaultyFileSystem(Step failing, int errnoValue) : failing_(failing), errno_(errnoValue) {}

    int open(const char* path, int flags, mode_t mode) const override
    {
        const bool temporary = (flags & O_CREAT) != 0;
        ++opens;
        if ((failing_ == Step::OpenTarget && !temporary) || (failing_ == Step::OpenTemporary && temporary))
            return fail();
        return FileSystem::open(path, flags, mode);
    }
    ssize_t write(int fd, const void* data, std::size_t size) const override
    {
        return failing_ == Step::Write ? fail() : FileSystem::write(fd, data, size);
    }
    int fsync(int fd) const override { return failing_ == Step::Fsync ? fail() : FileSystem::fsync(fd); }
    int close(int fd) const override
    {
        const int result = FileSystem::close(fd);
        return failing_ == Step::Close ? fail() : result;
    }
    int rename(const char* from, const char* to) const override
    {
        return failing_ == Step::Rename ? fail() : FileSystem::rename(from, to);
    }

    mutable int opens = 0;

  private:
    int fail() const
    {
        errno = errno_;
        return -1;
    }

    Step failing_;
    int errno_;
};

class WriterFault : public testing::TestWithParam<FaultCase> {};

TEST_P(WriterFault, LeavesTheEarlierFileWholeAndNoTemporaryFile)
{
    const test::ScratchDir dir;
    test::writeFile("iftable.inc", "earlier press\r\n");
    const FaultyFileSystem faulty(GetParam().step, GetParam().errnoValue);
    const IncludeFolder folder{"", &faulty, true};
    const std::string error = errorOf([&folder] {
        IncludeFileWriter file(folder, "iftable.inc");
        file.writeLine("; IF: 10.000000");
        file.close();
    });
    EXPECT_EQ(error, GetParam().message);
    EXPECT_EQ(test::readFile("iftable.inc"), "earlier press\r\n");
    EXPECT_EQ(test::directoryEntries(), std::vector<std::string>{"iftable.inc"});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WriterFault,
    testing::Values(FaultCase{"TargetNotWritable", Step::OpenTarget, EACCES, "File access denied"},
                    FaultCase{"TargetBusy", Step::OpenTarget, ETXTBSY, "File access denied"},
                    FaultCase{"FolderNotWritable", Step::OpenTemporary, EACCES, "File access denied"},
                    FaultCase{"ReadOnlyFileSystem", Step::OpenTemporary, EROFS, "File access denied"},
                    FaultCase{"TooManyFiles", Step::OpenTemporary, EMFILE, "Too many open files"},
                    FaultCase{"DiskFullOnWrite", Step::Write, ENOSPC, "Disk full"},
                    FaultCase{"QuotaOnWrite", Step::Write, EDQUOT, "Disk full"},
                    FaultCase{"IoErrorOnWrite", Step::Write, EIO, "I/O error 5"},
                    FaultCase{"DiskFullOnFsync", Step::Fsync, ENOSPC, "Disk full"},
                    FaultCase{"IoErrorOnClose", Step::Close, EIO, "I/O error 5"},
                    FaultCase{"RenameFails", Step::Rename, EXDEV, "I/O error 18"}),
    test::RowName());

TEST(IncludeFileWriterFault, MissingTargetIsNotProbed)
{
    // A target that does not exist yet is created by the rename alone; a failure
    // then leaves nothing at all behind.
    const test::ScratchDir dir;
    const FaultyFileSystem faulty(Step::Rename, EIO);
    const IncludeFolder folder{"", &faulty, true};
    const std::string error = errorOf([&folder] {
        IncludeFileWriter file(folder, "new.inc");
        file.close();
    });
    EXPECT_EQ(error, "I/O error 5");
    EXPECT_EQ(faulty.opens, 1);
    EXPECT_TRUE(test::directoryEntries().empty());
}

} // namespace
} // namespace kelvara
