#include "errors/KelvaraError.h"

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

std::string errorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

} // namespace kelvara
