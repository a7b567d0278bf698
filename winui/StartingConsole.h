#pragma once

#include <string_view>

namespace kelvara::winui {

// Where the program's answers to its command line go, a window program having
// no console of its own: its standard output or error when it was handed one
// (a file, a pipe or a console), else the console of the program that started
// it.
enum class Stream { Output, Error };
enum class Written { Done, Failed, Nowhere };

// Writes the UTF-8 text there (UTF-16 to a console); Nowhere when the program
// has neither, as when it is started from Explorer.
Written writeToStartingConsole(Stream stream, std::string_view text);

} // namespace kelvara::winui
