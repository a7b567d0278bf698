#include "text/DecimalSeparator.h"

#include "text/TextRoutines.h"

#include <string>
#include <string_view>

#ifdef _WIN32
#include "text/WideText.h"

#include <windows.h>
#else
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#endif

namespace kelvara {

namespace {

// The first character of the locale's separator text; '.' when it is empty.
char32_t firstCharacter(std::string_view text)
{
    std::size_t pos = 0;
    return text.empty() ? U'.' : nextCharacter(text, pos);
}

} // namespace

#ifdef _WIN32

// Windows keeps the user's choice in the regional settings, whatever the
// environment says.
char32_t readUserDecimalSeparator()
{
    wchar_t separator[8] = {};
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    if (length <= 1)
        return U'.';
    return firstCharacter(toUtf8(std::wstring_view(separator, static_cast<std::size_t>(length - 1))));
}

#else

char32_t readUserDecimalSeparator()
{
    locale_t userLocale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (userLocale == static_cast<locale_t>(nullptr))
        return U'.';
    const char* radix = nl_langinfo_l(RADIXCHAR, userLocale);
    const char32_t separator =
        firstCharacter(radix != nullptr ? std::string_view(radix) : std::string_view());
    freelocale(userLocale);
    return separator;
}

#endif

} // namespace kelvara
