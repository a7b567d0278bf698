#include "calc/Errors.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#ifndef _WIN32
#include <locale.h>
#endif

namespace kelvara {

void raise(std::string_view message)
{
    throw KelvaraError(std::string(message));
}
void raiseRangeCheck()
{
    raise(msg::kRangeCheck);
}
void raiseIntegerOverflow()
{
    raise(msg::kIntegerOverflow);
}
void raiseInvalidFloatOp()
{
    raise(msg::kInvalidFloatOp);
}
void raiseFloatOverflow()
{
    raise(msg::kFloatOverflow);
}

std::string conversionErrorMessage(std::string_view text)
{
    std::string message = "'";
    message += text;
    message += "' is not a valid integer value";
    return message;
}

namespace {

// The file error messages.
constexpr std::string_view kFileNotFound = "File not found";
constexpr std::string_view kInvalidFilename = "Invalid filename";
constexpr std::string_view kTooManyOpenFiles = "Too many open files";
constexpr std::string_view kFileAccessDenied = "File access denied";
constexpr std::string_view kDiskFull = "Disk full";

std::string ioError(std::int64_t number)
{
    return "I/O error " + std::to_string(number);
}

// Windows system error codes (winerror.h), named here so that the mapping
// builds and is tested on every system.
enum WindowsError : std::uint32_t {
    kErrorFileNotFound = 2,
    kErrorPathNotFound = 3,
    kErrorTooManyOpenFiles = 4,
    kErrorAccessDenied = 5,
    kErrorInvalidDrive = 15,
    kErrorWriteProtect = 19,
    kErrorHandleDiskFull = 39,
    kErrorDiskFull = 112,
    kErrorInvalidName = 123,
    kErrorBadPathname = 161,
    kErrorFilenameTooLong = 206,
    kErrorDirectory = 267,
    kErrorDeletePending = 303,
    kErrorDiskQuotaExceeded = 1295,
};

} // namespace

std::string systemErrorText(int errnoValue)
{
#ifdef _WIN32
    return std::strerror(errnoValue); // the Windows C library's texts are English alone
#else
    const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    if (c == locale_t{})
        return std::strerror(errnoValue);
    std::string text = ::strerror_l(errnoValue, c);
    ::freelocale(c);
    return text;
#endif
}

std::string fileErrorMessage(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT:
        return std::string(kFileNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return std::string(kInvalidFilename);
    case EMFILE:
    case ENFILE:
        return std::string(kTooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return std::string(kFileAccessDenied);
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return std::string(kDiskFull);
    default:
        return ioError(errnoValue);
    }
}

void raiseFileError(int errnoValue)
{
    raise(fileErrorMessage(errnoValue));
}

std::string windowsFileErrorMessage(std::uint32_t code)
{
    switch (code) {
    case kErrorFileNotFound:
        return std::string(kFileNotFound);
    case kErrorPathNotFound:
    case kErrorInvalidDrive:
    case kErrorInvalidName:
    case kErrorBadPathname:
    case kErrorFilenameTooLong:
    case kErrorDirectory:
        return std::string(kInvalidFilename);
    case kErrorTooManyOpenFiles:
        return std::string(kTooManyOpenFiles);
    case kErrorAccessDenied:
    case kErrorWriteProtect:
    case kErrorDeletePending:
        return std::string(kFileAccessDenied);
    case kErrorHandleDiskFull:
    case kErrorDiskFull:
    case kErrorDiskQuotaExceeded:
        return std::string(kDiskFull);
    default:
        return ioError(code);
    }
}

void raiseWindowsFileError(std::uint32_t code)
{
    raise(windowsFileErrorMessage(code));
}

std::string errorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

} // namespace kelvara
