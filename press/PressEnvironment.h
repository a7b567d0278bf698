#pragma once

#include "output/IncludeFolder.h"

namespace kelvara {

// What a press needs from outside the core, supplied by the front end: the
// decimal separator of the user's locale (which the predivider check knows),
// and where and how the include files are written (the writer the front end
// hands in, the folder, and how long a press waits for a busy folder).
struct PressEnvironment {
    char32_t decimalSeparator = U'.';
    IncludeFolder output;
};

} // namespace kelvara
