#pragma once

#include "press/CalcInputs.h"
#include "press/CalcWindow.h"
#include "press/PressEnvironment.h"
#include "projects/Projects.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvara {

// The information box a predivider text gets before it is converted: "cant be
// empty!" for no text, "must be valid number!" when the check of the locale's
// number fails; none when the text may go on to the conversion.
std::optional<std::string_view> predividerRefusal(std::string_view text, char32_t decimalSeparator);

// Expected over observed, in extended precision and stored as a double; 1.0 when
// the observed reading is exactly 0. Raises "Floating point overflow" when the
// quotient does not fit a double.
double correctionRatio(double expected, double observed);

// The step after the crystal's range check: the four readings from the field
// texts (expected and observed VHF, expected and observed UHF, in this order)
// and the two correction ratios formed from them.
void readCorrection(const std::function<std::string(InputField)>& fieldText, CalcInputs& inputs);

// The plausibility check: a VHF ratio within 0.5..2, both bounds included.
bool isPlausibleRatio(double ratioVhf);

// The crystals a press takes, in MHz, both bounds included; others get the
// range message.
inline constexpr double kXtalLeastMhz = 0.5;
inline constexpr double kXtalMostMhz = 20.0;

// The largest IF in MHz that the project's IF table holds, as the message
// that refuses a larger one writes it: "167.77215", or "16777.215" for a
// project that divides the IF by 100.
std::string ifLimitText(ProjectKind project);

// The information box an IF gets whose table value does not fit the table's
// three bytes (above 167.77215 MHz, or 16777.215 MHz for a project that
// divides the IF by 100); none when it fits.
std::optional<std::string> ifRefusal(ProjectKind project, double ifMhz);

// The Calculate command of the main window. It owns the inputs of a press and the
// timing formula in use, which keeps its values from one press to the next.
class CalculateCommand {
  public:
    // One press of Calculate. Input problems end it with their information box;
    // errors end it by propagating to the caller, which shows the error box. The
    // wait cursor is set back on every way out. A press that arrives while a
    // press runs (from within its event processing) is dropped. `environment`
    // holds the locale's decimal separator and where the include files go.
    void press(CalcWindow& window, const PressEnvironment& environment);

    bool isRunning() const { return running_; }
    const CalcInputs& inputs() const { return inputs_; }
    const TimingFormula& formula() const { return formula_; }

  private:
    void run(CalcWindow& window, const PressEnvironment& environment);

    CalcInputs inputs_;
    TimingFormula formula_;
    bool running_ = false;
};

} // namespace kelvara
