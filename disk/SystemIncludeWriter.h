#pragma once

#include "output/IncludeWriter.h"

#include <memory>

namespace kelvara {

// The include-file writer of the system the program was built for: Windows',
// or the POSIX one, with Linux's own calls on Linux. A program's main makes
// it and hands it to the core with the include folder.
std::unique_ptr<IncludeWriter> makeSystemIncludeWriter();

} // namespace kelvara
