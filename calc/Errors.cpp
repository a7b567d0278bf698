#include "calc/Errors.h"

#include <cerrno>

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

std::string fileErrorMessage(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT:
        return "File not found";
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return "File access denied";
    case ENOSPC:
    case EDQUOT:
        return "Disk full";
    default:
        return "I/O error " + std::to_string(errnoValue);
    }
}

void raiseFileError(int errnoValue)
{
    raise(fileErrorMessage(errnoValue));
}

std::string errorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

} // namespace kelvara
