#include "calc/DecimalSeparator.h"

#include "calc/TextRoutines.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <string_view>

namespace kelvara {

char32_t readUserDecimalSeparator()
{
    locale_t userLocale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (userLocale == static_cast<locale_t>(nullptr))
        return U'.';
    const char* radix = nl_langinfo_l(RADIXCHAR, userLocale);
    char32_t separator = U'.';
    if (radix != nullptr && *radix != '\0') {
        const std::string_view text(radix, std::strlen(radix));
        std::size_t pos = 0;
        separator = nextCharacter(text, pos);
    }
    freelocale(userLocale);
    return separator;
}

} // namespace kelvara
