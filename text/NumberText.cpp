#include "text/NumberText.h"

#include "errors/KelvaraError.h"
#include "numbers/PowersOfTen.h"
#include "text/TextRoutines.h"

#include <cstdint>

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

Extended scanDecimal(std::string_view cleaned)
{
    if (cleaned.size() > kMaxFieldCharacters + 1)
        raiseRangeCheck();
    Extended value;
    std::size_t pos = 0;
    while (pos < cleaned.size() && cleaned[pos] == ' ')
        ++pos;
    for (; pos < cleaned.size() && isDigit(cleaned[pos]); ++pos)
        value = timesTenPlus(value, static_cast<unsigned>(cleaned[pos] - '0'));
    if (pos == cleaned.size() || cleaned[pos] != '.')
        return value;          // the end of the text, or (never in a cleaned text) another character
    std::uint8_t decimals = 0; // at most 255: the text is not longer than 256
    for (++pos; pos < cleaned.size(); ++pos) {
        if (!isDigit(cleaned[pos]))
            return value; // a second point: the digits so far as a whole number
        value = timesTenPlus(value, static_cast<unsigned>(cleaned[pos] - '0'));
        ++decimals;
    }
    return value / powerOfTen(decimals);
}

double parseNumber(std::string_view text)
{
    // At most 256 digits: far below the largest double, so nothing overflows.
    return static_cast<double>(scanDecimal(cleanNumberText(text)));
}

} // namespace kelvara
