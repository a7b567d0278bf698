#pragma once

#include "output/IncludeWriter.h"

#include <chrono>
#include <string>

namespace kelvara {

// Where the include files of a press go, and how: the folder (empty for the
// working directory), the writer (none: the system's own), and how long a press
// waits for the folder while another press holds it before it ends with the
// busy error.
struct IncludeFolder {
    static constexpr std::chrono::milliseconds kDefaultWait{5000};

    std::string path;
    IncludeWriter* writer = nullptr;
    std::chrono::milliseconds wait = kDefaultWait;
};

} // namespace kelvara
