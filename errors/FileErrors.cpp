#include "errors/FileErrors.h"

#include "errors/KelvaraError.h"

#include <cerrno>

namespace kelvara {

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

} // namespace kelvara
