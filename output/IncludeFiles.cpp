#include "output/IncludeFiles.h"

#include "errors/CheckedRounding.h"
#include "errors/KelvaraError.h"
#include "numbers/PowersOfTen.h"
#include "text/TextRoutines.h"

#include <array>
#include <cmath>
#include <limits>

namespace kelvara {

namespace {

constexpr std::string_view kDigitTable = "0123456789ABCDEF";
constexpr std::string_view kRetlwPrefix = "           retlw      0";

// Appends `line` and CR LF to `text`.
void appendLine(std::string& text, std::string_view line)
{
    text += line;
    text += "\r\n";
}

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

// A value line of a constants file: the name, ten blanks, "equ", seven blanks,
// a point and the value in decimal.
std::string equLine(std::string_view name, std::uint8_t value)
{
    std::string line(name);
    line += "          equ       .";
    line += decimal(value);
    return line;
}

// The four lines of "iftable.inc", without their line ends.
std::array<std::string, 4> ifTableLines(std::optional<ProjectKind> project, double ifMhz)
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
    std::array<std::string, 4> lines;
    lines[0] = "; IF: " + fixedPointText(shown);
    for (int line = 1; line <= 3; ++line) {
        const int high = 8 - 2 * line; // 6, 4, 2
        lines[static_cast<std::size_t>(line)] =
            std::string(kRetlwPrefix) + digitAt(high) + digitAt(high - 1) + "h";
    }
    return lines;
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
    std::string fraction = decimal(total % 1000000);
    fraction.insert(0, 6 - fraction.size(), '0');
    std::string text = decimal(total / 1000000) + "." + fraction;
    if (text.size() < 9)
        text.insert(0, 9 - text.size(), ' ');
    return text;
}

std::string ifTableFile(std::optional<ProjectKind> project, double ifMhz)
{
    std::string text;
    for (const auto& line : ifTableLines(project, ifMhz))
        appendLine(text, line);
    return text;
}

std::string constantsFile(std::string_view prefix, const LoopConstants& constants, bool withT4)
{
    const std::string t(std::string(prefix) + "T");
    std::string text;
    appendLine(text, equLine(t + "1", constants.t1));
    appendLine(text, equLine(t + "2", constants.t2));
    appendLine(text, equLine(t + "3", constants.t3));
    if (withT4)
        appendLine(text, equLine(t + "4", constants.t4));
    return text;
}

std::string nopFile(std::uint8_t z)
{
    std::string text;
    for (int i = 0; i < z; ++i)
        appendLine(text, "          nop");
    return text;
}

} // namespace kelvara
