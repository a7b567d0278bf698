#include "output/IncludeFiles.h"

#include "errors/CheckedRounding.h"
#include "errors/KelvaraError.h"
#include "numbers/PowersOfTen.h"
#include "text/TextRoutines.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace kelvara {

namespace {

constexpr std::string_view kDigitTable = "0123456789ABCDEF";
constexpr std::string_view kRetlwPrefix = "           retlw      0";

double tableIf(std::optional<ProjectKind> project, double ifMhz)
{
    if (project && isAtv(*project))
        return storeAsDouble(Extended(ifMhz) / 100);
    return ifMhz;
}

std::uint64_t powerOfTenInt(int n)
{
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// The value in millionths, rounded as the IF line rounds it: the decimal
// expansion is taken to 17 decimals below 16, to 18 or 19 significant digits
// above, and the sixth decimal goes up when the first dropped digit is 5 or more.
std::uint64_t millionths(Extended value)
{
    if (value <= 0)
        return 0;
    const int binaryExponent = value.binaryExponent();
    const int decimalExponent =
        binaryExponent > 0 ? static_cast<int>(std::floor(binaryExponent * 0.30102999566398119521)) : 0;
    const int decimals = 17 - decimalExponent;
    if (decimals < 7) // far beyond any IF: no digit past the sixth decimal is kept
        return static_cast<std::uint64_t>(roundToInt64(value * 1000000));
    const auto expansion =
        static_cast<std::uint64_t>(roundToInt64(value * powerOfTen(static_cast<std::uint8_t>(decimals))));
    const std::uint64_t unit = powerOfTenInt(decimals - 6);
    const std::uint64_t kept = expansion / unit;
    const std::uint64_t firstDropped = expansion % unit / (unit / 10);
    return kept + (firstDropped >= 5 ? 1 : 0);
}

// Appends the value in decimal.
void appendDecimal(std::string& text, std::uint64_t value)
{
    char digits[20]; // 18,446,744,073,709,551,615 has 20 digits
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// Appends a value line of a constants file: `prefix`, "T" and the line's
// number, ten blanks, "equ", seven blanks, a point and the value in decimal,
// and CR LF.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): in the line's order
void appendEquLine(std::string& text, std::string_view prefix, char number, std::uint8_t value)
{
    text += prefix;
    text += 'T';
    text += number;
    text += "          equ       .";
    appendDecimal(text, value);
    text += "\r\n";
}

// Appends the four lines of "iftable.inc", each with its line end.
void appendIfTableLines(std::string& text, std::optional<ProjectKind> project, double ifMhz)
{
    const double table = tableIf(project, ifMhz);
    std::uint32_t v = ifTableValue(project, ifMhz);

    std::string digits(32, ' '); // position n is digits[n - 1], least significant first
    std::size_t position = 0;
    do {
        digits[position++] = kDigitTable[v % 16];
        v /= 16;
    } while (v != 0);
    const auto digitAt = [&digits](int n) {
        const char c = digits[static_cast<std::size_t>(n - 1)];
        return c == ' ' ? '0' : c;
    };

    const Extended shown = project && isAtv(*project) ? Extended(table) * 100 : Extended(table);
    text += "; IF: ";
    text += fixedPointText(shown);
    text += "\r\n";
    for (int line = 1; line <= 3; ++line) {
        const int high = 8 - 2 * line; // 6, 4, 2
        text += kRetlwPrefix;
        text += digitAt(high);
        text += digitAt(high - 1);
        text += "h\r\n";
    }
}

} // namespace

std::uint32_t ifTableValue(std::optional<ProjectKind> project, double ifMhz)
{
    const std::int64_t value = roundToInt64(Extended(tableIf(project, ifMhz)) * 100000);
    if (value < 0 || value > std::numeric_limits<std::uint32_t>::max())
        raiseRangeCheck();
    return static_cast<std::uint32_t>(value);
}

bool ifFitsTable(std::optional<ProjectKind> project, double ifMhz)
{
    // Far above the limit and below what ifTableValue raises for.
    if (!(tableIf(project, ifMhz) <= 200.0))
        return false;
    return ifTableValue(project, ifMhz) <= kIfTableMost;
}

std::string fixedPointText(Extended value)
{
    const std::uint64_t total = millionths(value);
    // The whole part, a point and six decimals, padded on the left to 9
    // characters: one blank before a single digit.
    char buffer[28] = {' '};
    char* const whole = buffer + 1;
    char* end = std::to_chars(whole, whole + 20, total / 1000000).ptr;
    *end++ = '.';
    std::uint64_t fraction = total % 1000000;
    for (int i = 5; i >= 0; --i, fraction /= 10)
        end[i] = static_cast<char>('0' + fraction % 10);
    end += 6;
    const char* const begin = end - whole < 9 ? buffer : whole;
    return std::string(begin, static_cast<std::size_t>(end - begin));
}

std::string ifTableFile(std::optional<ProjectKind> project, double ifMhz)
{
    std::string text;
    text.reserve(6 + 12 + 3 * 28);
    appendIfTableLines(text, project, ifMhz);
    return text;
}

std::string constantsFile(std::string_view prefix, const LoopConstants& constants, bool withT4)
{
    std::string text;
    text.reserve(4 * (prefix.size() + 29));
    appendEquLine(text, prefix, '1', constants.t1);
    appendEquLine(text, prefix, '2', constants.t2);
    appendEquLine(text, prefix, '3', constants.t3);
    if (withT4)
        appendEquLine(text, prefix, '4', constants.t4);
    return text;
}

std::string nopFile(std::uint8_t z)
{
    constexpr std::string_view kNopLine = "          nop\r\n";
    std::string text;
    text.reserve(z * kNopLine.size());
    for (int i = 0; i < z; ++i)
        text += kNopLine;
    return text;
}

} // namespace kelvara
