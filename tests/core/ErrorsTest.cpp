#include "calc/Errors.h"

#include "tests/support/ExpectError.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/TestNames.h"
#include <cerrno>

#include <gtest/gtest.h>

namespace kelvara {
namespace {

using test::PrintTo;
using namespace test; // the expected texts

struct ErrnoCase {
    const char* name;
    int errnoValue;
    std::string message;
};

class FileErrorMessage : public testing::TestWithParam<ErrnoCase> {};

TEST_P(FileErrorMessage, MapsErrnoByMeaning)
{
    EXPECT_EQ(fileErrorMessage(GetParam().errnoValue), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Errno, FileErrorMessage,
    testing::Values(
        ErrnoCase{"ENOENT", ENOENT, kFileNotFound}, ErrnoCase{"ENOTDIR", ENOTDIR, kInvalidFilename},
        ErrnoCase{"ENAMETOOLONG", ENAMETOOLONG, kInvalidFilename},
        ErrnoCase{"EINVAL", EINVAL, kInvalidFilename}, ErrnoCase{"EMFILE", EMFILE, kTooManyOpenFiles},
        ErrnoCase{"ENFILE", ENFILE, kTooManyOpenFiles}, ErrnoCase{"EACCES", EACCES, kFileAccessDenied},
        ErrnoCase{"EPERM", EPERM, kFileAccessDenied}, ErrnoCase{"EROFS", EROFS, kFileAccessDenied},
        ErrnoCase{"EISDIR", EISDIR, kFileAccessDenied}, ErrnoCase{"ETXTBSY", ETXTBSY, kFileAccessDenied},
        ErrnoCase{"ENOSPC", ENOSPC, kDiskFull}, ErrnoCase{"EDQUOT", EDQUOT, kDiskFull},
        ErrnoCase{"EIO", EIO, ioError(5)}, ErrnoCase{"EAGAIN", EAGAIN, ioError(11)},
        ErrnoCase{"EXDEV", EXDEV, ioError(18)}),
    test::RowName());

struct BoxCase {
    const char* name;
    std::string message;
    std::string box;
};

class ErrorBoxText : public testing::TestWithParam<BoxCase> {};

TEST_P(ErrorBoxText, AppendsPointAfterCharactersAboveThePoint)
{
    EXPECT_EQ(errorBoxText(GetParam().message), GetParam().box);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxText,
    testing::Values(BoxCase{"Letter", kRangeCheck, inErrorBox(kRangeCheck)},
                    BoxCase{"Digit", ioError(28), inErrorBox(ioError(28))},
                    BoxCase{"Quote", conversionError("12 "), inErrorBox(conversionError("12 "))},
                    BoxCase{"EndsInPoint", "Disk full.", "Disk full."},
                    BoxCase{"EndsInBlank", "trailing ", "trailing "}, BoxCase{"EndsInComma", "a,", "a,"},
                    BoxCase{"EndsInSlash", "a/", "a/."}, BoxCase{"EndsInNonAscii", "\xC3\xA9", "\xC3\xA9."},
                    BoxCase{"Empty", "", ""}),
    test::RowName());

TEST(ConversionError, RepeatsTheTextUnharmed)
{
    EXPECT_EQ(conversionErrorMessage("12 "), conversionError("12 "));
    EXPECT_EQ(conversionErrorMessage("\t\xC3\xA4"), conversionError("\t\xC3\xA4"));
}

TEST(Raise, ThrowsTheOneErrorTypeWithTheExactText)
{
    expectError([] { raiseFileError(EISDIR); }, kFileAccessDenied);
    expectError([] { raiseRangeCheck(); }, kRangeCheck);
    expectError([] { raiseIntegerOverflow(); }, kIntegerOverflow);
    expectError([] { raiseInvalidFloatOp(); }, kInvalidFloatOp);
    expectError([] { raiseFloatOverflow(); }, kFloatOverflow);
}

} // namespace
} // namespace kelvara
