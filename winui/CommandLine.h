#pragma once

#include <string>
#include <vector>

namespace kelvara::winui {

// What the window's command line, `Kelvara [FOLDER]`, asks for.
struct WindowCommandLine {
    enum class Action { OpenWindow, Help, Version, Fail };
    Action action = Action::OpenWindow;
    // OpenWindow: the folder the include files go to; empty for the working directory.
    std::string folder;
    // Help: the usage text; Fail: the one line that says what is wrong.
    std::string text;
};

// Reads the arguments (UTF-8, the program's name first). A file stands for
// its folder; a folder that does not exist, is not a folder or may not be
// written, an unknown option or a second folder fail.
WindowCommandLine readWindowCommandLine(const std::vector<std::string>& arguments);

} // namespace kelvara::winui
