#include "errors/SystemErrorText.h"

#include <cstring>
#ifndef _WIN32
#include <locale.h>
#endif

namespace kelvara {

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

} // namespace kelvara
