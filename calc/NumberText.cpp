#include "calc/NumberText.h"

#include "calc/Errors.h"
#include "calc/ExtMath.h"
#include "calc/TextRoutines.h"

namespace kelvara {

namespace {

constexpr std::size_t kMaxFieldCharacters = 255;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string cleanNumberText(std::string_view text)
{
    if (characterCount(text) > kMaxFieldCharacters)
        raiseRangeCheck();
    // Digits, points and commas are single bytes in UTF-8 and never part of a
    // longer sequence, so the bytes can be kept or dropped one by one.
    std::string kept;
    for (const char c : text) {
        if (isDigit(c) || c == '.')
            kept += c;
        else if (c == ',')
            kept += '.';
    }
    if (kept.empty())
        return " ";
    if (kept.front() == '.')
        return "0" + kept;
    return kept;
}

long double scanDecimal(std::string_view cleaned)
{
    long double value = 0.0L;
    std::size_t pos = 0;
    while (pos < cleaned.size() && cleaned[pos] == ' ')
        ++pos;
    for (; pos < cleaned.size() && isDigit(cleaned[pos]); ++pos)
        value = value * 10.0L + static_cast<long double>(cleaned[pos] - '0');
    if (pos == cleaned.size() || cleaned[pos] != '.')
        return value; // the end of the text, or (never in a cleaned text) another character
    int decimals = 0;
    for (++pos; pos < cleaned.size(); ++pos) {
        if (!isDigit(cleaned[pos]))
            return value; // a second point: the digits so far as a whole number
        value = value * 10.0L + static_cast<long double>(cleaned[pos] - '0');
        ++decimals;
    }
    return value / powerOfTen(decimals);
}

double parseNumber(std::string_view text)
{
    return static_cast<double>(scanDecimal(cleanNumberText(text)));
}

} // namespace kelvara
