#pragma once

#include <windows.h>

namespace kelvara::winui {

// The program: answers --help and --version on the console that started it
// (or in a box when there is none); refuses a command line it cannot follow
// with the error box and a line on the error output; otherwise shows the main
// window, writing into the folder the command line names (if any), and
// dispatches messages until Close or the window's closing ends it. Returns the
// exit status: 0, or 2 when the command line cannot be followed.
int runKelvara(HINSTANCE instance, int showCommand);

} // namespace kelvara::winui
