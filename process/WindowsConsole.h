#pragma once

// Windows only: text for a console window.

#include <string_view>

namespace kelvara {

// Writes the UTF-8 text to the Windows console `console` (a HANDLE) as
// UTF-16, whatever the console's code page; false when that fails.
bool writeConsole(void* console, std::string_view text);

// Whether `handle` (a HANDLE) is a console's.
bool isConsole(void* handle);

} // namespace kelvara
