#pragma once

#include "output/IncludeFolder.h"
#include "press/CalcWindow.h"
#include "press/PressOutcome.h"
#include "press/PressPlan.h"

namespace kelvara {

// Carries a press's plan out, step after step: the include files into
// `output` (the folder is taken before the first file and held to the end of
// the press), and, where there is a window, the constants into its result
// fields (with one round of its pending events before a constants file's
// bytes are committed) and the information boxes. A file that cannot be
// written ends the press there with its error, as an error of the plan does.
// Without a window nothing is shown: the outcome holds what would have been.
PressOutcome carryOut(PressPlan plan, const IncludeFolder& output, CalcWindow* window);

} // namespace kelvara
