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

// The text with its control characters written as escapes ("\\e[31m" for
// ESC [31m, "\\n" for a line feed, "\\x7F", "\\u009B" for a C1 control) and
// each byte that is no UTF-8 as "\\xNN", so that a name from a folder, shown
// on a terminal, can neither steer it nor break a line. Backslashes and all
// other characters stay as they are.
std::string escapeControls(std::string_view text);

// Each line of the text (up to its line feed, which stays) with its control
// characters escaped: what the program's own lines on stderr go through.
std::string escapeControlsInLines(std::string_view text);

// Whether the program has its console to itself: started from Explorer, which
// made a console for it that closes when it ends (always false elsewhere).
bool consoleIsOurs();

// Waits for a key in the program's own console.
void waitForKey();

// From now on Ctrl-C (SIGINT) only sets the flag that interruptRequested()
// reads, so that a table can end after the row in hand.
void stopOnInterrupt();
bool interruptRequested();

} // namespace kelvara::cli
