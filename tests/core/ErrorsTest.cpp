/*
 * Checks the English texts that errno values and Windows error codes are turned into, how a
 * message is finished for the error box, and what the raise functions throw. The mappings are
 * table-driven: a row holds an input and its expected text, and one parameterized test body runs
 * once per row. Expected texts come from the shared test constants and helpers, so the mapping
 * under test is not used to predict its own result. The last test switches the process-wide locale
 * and has to put it back for whatever runs after it.
 */
#include "errors/FileErrors.h"
#include "errors/KelvaraError.h"
#include "errors/SystemErrorText.h"

#include "tests/support/ExpectError.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/TestNames.h"
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace kelvara {
namespace {

using test::PrintTo;
using namespace test; // the expected texts

struct ErrnoCase {
    // GoogleTest wants parameter names unique within a suite and made of letters, digits and
    // underscores, so a new row's name should keep to that.
    const char* name;
    int errnoValue;
    std::string message;
};

class FileErrorMessage : public testing::TestWithParam<ErrnoCase> {};

TEST_P(FileErrorMessage, MapsErrnoByMeaning)
{
    EXPECT_EQ(fileErrorMessage(GetParam().errnoValue), GetParam().message);
}

// Causes with a text of their own come first; the last three rows have none and keep their number
// in the message. Those numbers are literals, so ioError(11) for EAGAIN holds with Linux's errno
// values and would fail where EAGAIN is numbered differently.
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

struct WindowsErrorCase {
    const char* name;
    // Plain numbers in the width of a Windows DWORD, so the table needs no Windows header and can
    // run on other systems.
    std::uint32_t code;
    std::string message;
};

class WindowsFileErrorMessage : public testing::TestWithParam<WindowsErrorCase> {};

// The Windows writer's failures read as the errno of the same cause reads.
TEST_P(WindowsFileErrorMessage, MapsTheCodeByMeaning)
{
    EXPECT_EQ(windowsFileErrorMessage(GetParam().code), GetParam().message);
}

// A missing file (2) and a missing path (3) get different texts. Codes without a text of their own
// keep their number: 32 gives ioError(32).
INSTANTIATE_TEST_SUITE_P(WindowsCodes, WindowsFileErrorMessage,
                         testing::Values(WindowsErrorCase{"file_not_found", 2, kFileNotFound},
                                         WindowsErrorCase{"path_not_found", 3, kInvalidFilename},
                                         WindowsErrorCase{"invalid_drive", 15, kInvalidFilename},
                                         WindowsErrorCase{"invalid_name", 123, kInvalidFilename},
                                         WindowsErrorCase{"bad_pathname", 161, kInvalidFilename},
                                         WindowsErrorCase{"filename_too_long", 206, kInvalidFilename},
                                         WindowsErrorCase{"not_a_directory", 267, kInvalidFilename},
                                         WindowsErrorCase{"too_many_open_files", 4, kTooManyOpenFiles},
                                         WindowsErrorCase{"access_denied", 5, kFileAccessDenied},
                                         WindowsErrorCase{"write_protected", 19, kFileAccessDenied},
                                         WindowsErrorCase{"delete_pending", 303, kFileAccessDenied},
                                         WindowsErrorCase{"handle_disk_full", 39, kDiskFull},
                                         WindowsErrorCase{"disk_full", 112, kDiskFull},
                                         WindowsErrorCase{"quota_exceeded", 1295, kDiskFull},
                                         WindowsErrorCase{"sharing_violation", 32, ioError(32)},
                                         WindowsErrorCase{"lock_violation", 33, ioError(33)},
                                         WindowsErrorCase{"not_ready", 21, ioError(21)},
                                         WindowsErrorCase{"no_data_on_pipe", 232, ioError(232)}),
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

// The last byte decides, compared with '.' (0x2E): "a/" ends in 0x2F and gains a point, "a," ends
// in 0x2C and stays, and a final point is not doubled. The non-ASCII row ends in 0xA9, which is
// negative as a signed char, so it passes only if bytes compare as unsigned. Empty text has no
// last byte and stays empty.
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
    // The trailing blank must survive: trimming the input would break this row.
    EXPECT_EQ(conversionErrorMessage("12 "), conversionError("12 "));
    EXPECT_EQ(conversionErrorMessage("\t\xC3\xA4"), conversionError("\t\xC3\xA4"));
}

TEST(Raise, ThrowsTheOneErrorTypeWithTheExactText)
{
    // These two inputs also stand in the tables above, so raising and mapping must agree on their
    // texts.
    expectError([] { raiseFileError(EISDIR); }, kFileAccessDenied);
    expectError([] { raiseWindowsFileError(112); }, kDiskFull);
    expectError([] { raiseRangeCheck(); }, kRangeCheck);
    expectError([] { raiseIntegerOverflow(); }, kIntegerOverflow);
    expectError([] { raiseInvalidFloatOp(); }, kInvalidFloatOp);
    expectError([] { raiseFloatOverflow(); }, kFloatOverflow);
}

// The reason that ends "cannot write the output: ..." is the "C" locale's
// text under any locale the user has, as the rest of the sentence is English.
TEST(SystemErrorText, IsTheCLocalesTextWhateverTheLocale)
{
    // A null locale only queries. The name is copied because later setlocale calls may overwrite
    // the returned string.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    // Copied at once, since the next strerror call may reuse the same buffer.
    const std::string full = std::strerror(ENOSPC);
    const std::string closed = std::strerror(EBADF);
    // Stays false if no locale tried changes strerror's text; the comparisons below would then
    // hold even for a plain strerror.
    bool translated = false;
    // Two spellings of one German locale, as systems differ in which they accept.
    for (const char* locale : {"de_DE.UTF-8", "de_DE.utf8", "C.UTF-8"}) {
        // A failed setlocale leaves the previous locale in force, so there is nothing new to
        // compare.
        if (std::setlocale(LC_ALL, locale) == nullptr)
            continue;
        translated = translated || std::string(std::strerror(ENOSPC)) != full;
        EXPECT_EQ(systemErrorText(ENOSPC), full) << locale;
        EXPECT_EQ(systemErrorText(EBADF), closed) << locale;
    }
    // Must come before the skip, which returns from the test.
    std::setlocale(LC_ALL, previous.c_str());
    if (!translated)
        GTEST_SKIP() << "no locale here translates the C library's texts (make test generates de_DE.UTF-8)";
}

} // namespace
} // namespace kelvara
