#include "fuzz/press/IncludeFileShapes.h"

namespace kelvara::fuzz {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The lines of a file whose every line ends in CR LF, without their line ends;
// nothing when a byte follows the last line end or a line holds a CR or LF.
std::optional<std::vector<std::string_view>> crLfLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const auto end = bytes.find("\r\n");
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = bytes.substr(0, end);
        if (line.find_first_of("\r\n") != std::string_view::npos)
            return std::nullopt;
        lines.push_back(line);
        bytes.remove_prefix(end + 2);
    }
    return lines;
}

// 1..255 in plain decimal: no sign, blank or leading zero.
std::optional<int> readByteValue(std::string_view text)
{
    if (text.empty() || text.size() > 3 || text.front() == '0')
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 255)
        return std::nullopt;
    return value;
}

std::optional<int> hexDigit(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

// The fixed-point text of line 1: integer digits (no leading zero but a lone
// "0"), a point and six decimals, padded on the left with blanks to 9. Gives
// the value in millionths; no IF has more than 19 digits.
std::optional<std::uint64_t> readFixedPoint(std::string_view text)
{
    std::size_t blanks = 0;
    while (blanks < text.size() && text[blanks] == ' ')
        ++blanks;
    const std::string_view number = text.substr(blanks);
    const auto point = number.find('.');
    if (point == std::string_view::npos || point == 0 || number.size() != point + 7)
        return std::nullopt;
    if (number.size() < 9 ? blanks != 9 - number.size() : blanks != 0)
        return std::nullopt;
    if (number.front() == '0' && point != 1)
        return std::nullopt;
    if (number.size() > 20)
        return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < number.size(); ++i) {
        if (i == point)
            continue;
        if (!isDigit(number[i]))
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(number[i] - '0');
    }
    return value;
}

} // namespace

std::optional<std::vector<int>> readConstantsFile(std::string_view bytes,
                                                  const std::vector<std::string>& names)
{
    const auto lines = crLfLines(bytes);
    if (!lines || lines->size() != names.size())
        return std::nullopt;
    std::vector<int> values;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string prefix = names[i] + "          equ       .";
        const std::string_view line = (*lines)[i];
        if (line.substr(0, prefix.size()) != prefix)
            return std::nullopt;
        const auto value = readByteValue(line.substr(prefix.size()));
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

std::optional<int> readNopFile(std::string_view bytes)
{
    const auto lines = crLfLines(bytes);
    if (!lines || lines->size() > 8)
        return std::nullopt;
    for (const auto line : *lines)
        if (line != "          nop")
            return std::nullopt;
    return static_cast<int>(lines->size());
}

std::optional<IfTableFile> readIfTableFile(std::string_view bytes)
{
    const auto lines = crLfLines(bytes);
    if (!lines || lines->size() != 4)
        return std::nullopt;
    const std::string_view head = "; IF: ";
    if ((*lines)[0].substr(0, head.size()) != head)
        return std::nullopt;
    const auto shown = readFixedPoint((*lines)[0].substr(head.size()));
    if (!shown)
        return std::nullopt;
    IfTableFile file{*shown, 0};
    const std::string_view retlw = "           retlw      0";
    for (std::size_t i = 1; i < 4; ++i) {
        const std::string_view line = (*lines)[i];
        if (line.size() != retlw.size() + 3 || line.substr(0, retlw.size()) != retlw || line.back() != 'h')
            return std::nullopt;
        const auto high = hexDigit(line[retlw.size()]);
        const auto low = hexDigit(line[retlw.size() + 1]);
        if (!high || !low)
            return std::nullopt;
        file.tableBytes = file.tableBytes << 8 | static_cast<std::uint32_t>(*high * 16 + *low);
    }
    return file;
}

} // namespace kelvara::fuzz
