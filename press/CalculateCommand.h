#pragma once

#include "press/CalcWindow.h"
#include "press/InputFields.h"
#include "press/PressEnvironment.h"
#include "press/PressOutcome.h"

#include <optional>

namespace kelvara {

// The Calculate command of a window.
class CalculateCommand {
  public:
    // One press of Calculate in the window: the wait cursor, the result fields
    // cleared and one round of pending events; then the field texts and the
    // project are read once, and the press's plan is carried out in the
    // window (press/CarryOut.h). The wait cursor is set back on every way out.
    // `environment` holds the locale's decimal separator and where the include
    // files go. The error that ended the press is in the outcome, for the
    // window to show in its error box. A press that arrives while a press runs
    // (from within its event processing) is dropped: none.
    std::optional<PressOutcome> press(CalcWindow& window, const PressEnvironment& environment);

    bool isRunning() const { return running_; }

  private:
    bool running_ = false;
};

// One press without a window: of the field texts, the project position (-1
// for none) and `environment`'s decimal separator, its files written into
// `environment`'s folder. For the companion and the page.
PressOutcome runPress(const FieldTexts& texts, int position, const PressEnvironment& environment);

} // namespace kelvara
