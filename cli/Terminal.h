#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::cli {

// The arguments as UTF-8 texts, the program's name first. On Windows they are
// taken from the wide (UTF-16) command line, `wideArgv`; elsewhere `argv` is
// taken as it is.
std::vector<std::string> utf8Arguments(int argc, const char* const* argv);
#ifdef _WIN32
std::vector<std::string> utf8Arguments(int argc, const wchar_t* const* wideArgv);
#endif

// Makes stdout and stderr pass the program's bytes unchanged (Windows would
// turn every LF into CR LF).
void useBinaryStandardStreams();

// Writes the UTF-8 text to `stream`; false when that fails. A Windows console
// gets the text as UTF-16, whatever its code page, at once; elsewhere the bytes
// go through the stream's buffer.
bool writeText(std::FILE* stream, std::string_view text);

} // namespace kelvara::cli
