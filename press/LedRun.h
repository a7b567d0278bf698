#pragma once

#include "output/PressFolder.h"
#include "press/CalcInputs.h"
#include "press/CalcWindow.h"
#include "projects/Projects.h"

namespace kelvara {

// The LED run: the first pass and, for the VHF/UHF projects, the UHF pass; each
// found pass shows its constants, writes its include files and its message.
void runLedSolution(ProjectKind project, const TimingFormula& formula, const CalcInputs& inputs,
                    CalcWindow& window, PressFolder& folder);

} // namespace kelvara
