#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvara {

// Field texts are UTF-8. Where a rule counts characters it counts what the user
// typed: one per code point; a byte that is not part of a valid sequence counts
// as one character of its own.
std::size_t characterCount(std::string_view text);

// Decodes the character that starts at `pos` and advances `pos` past it. A byte
// that starts no valid sequence decodes to 0xDC00 + byte (never a digit, never
// below 33) and advances by one.
char32_t nextCharacter(std::string_view text, std::size_t& pos);

// The text without the characters of code 32 or less at either end.
std::string Trim(std::string_view text);

// Leading blanks, then one or more digits up to the end, worth at most
// 2147483647; anything else raises "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

// True when the trimmed text is non-empty and holds only digits and at most one
// `decimalSeparator`. Never raises.
bool isValidNumber(std::string_view text, char32_t decimalSeparator);

// The value as plain decimal digits: no sign, no grouping, no leading zeros.
std::string decimal(std::uint64_t value);

} // namespace kelvara
