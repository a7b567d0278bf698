#include "calc/Errors.h"

#include "tests/support/TestNames.h"
#include <cerrno>

#include <gtest/gtest.h>

namespace kelvara {
namespace {

using test::PrintTo;

struct ErrnoCase {
    const char* name;
    int errnoValue;
    const char* message;
};

class FileErrorMessage : public testing::TestWithParam<ErrnoCase> {};

TEST_P(FileErrorMessage, MapsErrnoByMeaning)
{
    EXPECT_EQ(fileErrorMessage(GetParam().errnoValue), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Errno, FileErrorMessage,
    testing::Values(
        ErrnoCase{"ENOENT", ENOENT, "File not found"}, ErrnoCase{"ENOTDIR", ENOTDIR, "Invalid filename"},
        ErrnoCase{"ENAMETOOLONG", ENAMETOOLONG, "Invalid filename"},
        ErrnoCase{"EINVAL", EINVAL, "Invalid filename"}, ErrnoCase{"EMFILE", EMFILE, "Too many open files"},
        ErrnoCase{"ENFILE", ENFILE, "Too many open files"}, ErrnoCase{"EACCES", EACCES, "File access denied"},
        ErrnoCase{"EPERM", EPERM, "File access denied"}, ErrnoCase{"EROFS", EROFS, "File access denied"},
        ErrnoCase{"EISDIR", EISDIR, "File access denied"},
        ErrnoCase{"ETXTBSY", ETXTBSY, "File access denied"}, ErrnoCase{"ENOSPC", ENOSPC, "Disk full"},
        ErrnoCase{"EDQUOT", EDQUOT, "Disk full"}, ErrnoCase{"EIO", EIO, "I/O error 5"},
        ErrnoCase{"EAGAIN", EAGAIN, "I/O error 11"}, ErrnoCase{"EXDEV", EXDEV, "I/O error 18"}),
    test::RowName());

struct BoxCase {
    const char* name;
    const char* message;
    const char* box;
};

class ErrorBoxText : public testing::TestWithParam<BoxCase> {};

TEST_P(ErrorBoxText, AppendsPointAfterCharactersAboveThePoint)
{
    EXPECT_EQ(errorBoxText(GetParam().message), GetParam().box);
}

INSTANTIATE_TEST_SUITE_P(Messages, ErrorBoxText,
                         testing::Values(BoxCase{"Letter", "Range check error", "Range check error."},
                                         BoxCase{"Digit", "I/O error 28", "I/O error 28."},
                                         BoxCase{"Quote", "'12 ' is not a valid integer value",
                                                 "'12 ' is not a valid integer value."},
                                         BoxCase{"EndsInPoint", "Disk full.", "Disk full."},
                                         BoxCase{"EndsInBlank", "trailing ", "trailing "},
                                         BoxCase{"EndsInComma", "a,", "a,"},
                                         BoxCase{"EndsInSlash", "a/", "a/."},
                                         BoxCase{"EndsInNonAscii", "\xC3\xA9", "\xC3\xA9."},
                                         BoxCase{"Empty", "", ""}),
                         test::RowName());

TEST(ConversionError, RepeatsTheTextUnharmed)
{
    EXPECT_EQ(conversionErrorMessage("12 "), "'12 ' is not a valid integer value");
    EXPECT_EQ(conversionErrorMessage("\t\xC3\xA4"), "'\t\xC3\xA4' is not a valid integer value");
}

TEST(Raise, ThrowsTheOneErrorTypeWithTheExactText)
{
    try {
        raiseFileError(EISDIR);
        FAIL() << "no error raised";
    } catch (const KelvaraError& error) {
        EXPECT_STREQ(error.what(), "File access denied");
    }
    EXPECT_THROW(raiseRangeCheck(), KelvaraError);
}

} // namespace
} // namespace kelvara
