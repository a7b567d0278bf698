#include "text/TextRoutines.h"

#include "errors/KelvaraError.h"

#include <charconv>

namespace kelvara {

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0U) == 0x80U;
}

bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

} // namespace

char32_t nextCharacter(std::string_view text, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    const char32_t invalid = 0xDC00U + lead;
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80U) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0U) == 0xC0U) {
        length = 2, value = lead & 0x1FU, minimum = 0x80;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3, value = lead & 0x0FU, minimum = 0x800;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4, value = lead & 0x07U, minimum = 0x10000;
    } else {
        ++pos;
        return invalid;
    }
    if (pos + length > text.size()) {
        ++pos;
        return invalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(byte)) {
            ++pos;
            return invalid;
        }
        value = (value << 6) | (byte & 0x3FU);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return invalid;
    }
    pos += length;
    return value;
}

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count)
        nextCharacter(text, pos);
    return count;
}

std::string Trim(std::string_view text)
{
    // Characters of code 32 or less are single bytes in UTF-8 and never part of
    // a longer sequence, so trimming bytes trims characters.
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32U)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32U)
        --last;
    return std::string(text.substr(first, last - first));
}

std::int32_t StrToInt(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos == text.size())
        raise(conversionErrorMessage(text));
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9')
            raise(conversionErrorMessage(text));
        value = value * 10 + (c - '0');
        if (value > 2147483647)
            raise(conversionErrorMessage(text));
    }
    return static_cast<std::int32_t>(value);
}

bool isValidNumber(std::string_view text, char32_t decimalSeparator)
{
    const std::string trimmed = Trim(text);
    if (trimmed.empty())
        return false;
    int separators = 0;
    for (std::size_t pos = 0; pos < trimmed.size();) {
        const char32_t c = nextCharacter(trimmed, pos);
        if (isDigit(c))
            continue;
        if (c != decimalSeparator || ++separators > 1)
            return false;
    }
    return true;
}

std::string decimal(std::uint64_t value)
{
    char text[20]; // 18,446,744,073,709,551,615 has 20 digits
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

} // namespace kelvara
