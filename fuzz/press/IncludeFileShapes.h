#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::fuzz {

// Readers for the include files as the program must write them. Each accepts
// exactly the file's shape, every line ending in CR LF and nothing else in the
// file, and gives back the values it holds; any other bytes give nothing.

// A constants file with one line per name, in order: the name, ten blanks,
// "equ", seven blanks, a point and a value 1..255 in plain decimal.
std::optional<std::vector<int>> readConstantsFile(std::string_view bytes,
                                                  const std::vector<std::string>& names);

// A Z file: 0 to 8 lines of ten blanks and "nop"; gives their number.
std::optional<int> readNopFile(std::string_view bytes);

// "iftable.inc": "; IF: " with the IF as fixed-point text of at least 9
// characters and six decimals, then three "retlw" lines of two upper-case hex
// digits each, most significant first.
struct IfTableFile {
    std::uint64_t shownMillionths = 0; // the IF of line 1, in millionths
    std::uint32_t tableBytes = 0;      // the 24 bits of the retlw lines
};
std::optional<IfTableFile> readIfTableFile(std::string_view bytes);

} // namespace kelvara::fuzz
