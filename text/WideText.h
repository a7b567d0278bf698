#pragma once

// Windows only: the program's texts are UTF-8, the wide Win32 calls take and
// give UTF-16.

#include <string>
#include <string_view>

namespace kelvara {

// UTF-8 as UTF-16; a byte that starts no valid sequence becomes U+FFFD.
std::wstring toUtf16(std::string_view utf8);

// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::wstring_view utf16);

} // namespace kelvara
