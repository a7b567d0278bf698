#pragma once

#include "output/IncludeWriter.h"

#include <chrono>
#include <functional>
#include <string>

namespace kelvara {

// Where the include files of a press go, and how: the writer, which the front
// end hands in (a program's main makes the system's own, see
// disk/SystemIncludeWriter.h; the browser edition keeps the files in memory),
// the folder (empty for the working directory), and how long a press waits for
// the folder while another press holds it before it ends with the busy error.
struct IncludeFolder {
    static constexpr std::chrono::milliseconds kDefaultWait{5000};

    std::reference_wrapper<IncludeWriter> writer;
    std::string path = {};
    std::chrono::milliseconds wait = kDefaultWait;
};

} // namespace kelvara
