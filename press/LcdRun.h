#pragma once

#include "output/PressFolder.h"
#include "press/CalcInputs.h"
#include "press/CalcWindow.h"
#include "projects/Projects.h"

namespace kelvara {

// The LCD run: one pass; a found solution is shown and written to "t1234lcd.inc"
// and "z4lcd.inc" without a message, no solution gets its message.
void runLcdSolution(ProjectKind project, const TimingFormula& formula, const CalcInputs& inputs,
                    CalcWindow& window, PressFolder& folder);

} // namespace kelvara
