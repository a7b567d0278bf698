#pragma once

#include <cstdint>
#include <string>

namespace kelvara {

// The messages of failed file operations, as the user knows them for their
// cause: "File not found", "Invalid filename", "Too many open files", "File
// access denied", "Disk full", else "I/O error <number>".

// The message of a failed file operation, from the errno value it set.
std::string fileErrorMessage(int errnoValue);
[[noreturn]] void raiseFileError(int errnoValue);

// The message of a failed Windows file call, from the code GetLastError gave:
// the message the errno of the same cause gives, else "I/O error <code>".
std::string windowsFileErrorMessage(std::uint32_t code);
[[noreturn]] void raiseWindowsFileError(std::uint32_t code);

} // namespace kelvara
