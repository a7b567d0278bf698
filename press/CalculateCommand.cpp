#include "press/CalculateCommand.h"

#include "press/CarryOut.h"
#include "press/PressPlan.h"

namespace kelvara {

namespace {

// Resets the running flag on every way out of a press.
class RunningFlag {
  public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

  private:
    bool& flag_;
};

} // namespace

FieldTexts fieldTextsOf(const CalcWindow& window)
{
    FieldTexts texts;
    for (const InputFieldFacts& facts : kInputFields)
        texts[facts.field] = window.fieldText(facts.field);
    return texts;
}

std::optional<PressOutcome> CalculateCommand::press(CalcWindow& window, const PressEnvironment& environment)
{
    if (running_)
        return std::nullopt;
    const RunningFlag running(running_);
    const WaitCursor waitCursor(window);
    for (const auto field :
         {ResultField::T1, ResultField::T2, ResultField::T3, ResultField::T4, ResultField::Z})
        window.setResultText(field, "");
    window.processPendingEvents();

    // No event is handled from here until the run shows its results, so every
    // text is read once.
    return carryOut(planPress(fieldTextsOf(window), window.selectedProject(), environment.decimalSeparator),
                    environment.output, &window);
}

PressOutcome runPress(const FieldTexts& texts, int position, const PressEnvironment& environment)
{
    return carryOut(planPress(texts, position, environment.decimalSeparator), environment.output, nullptr);
}

} // namespace kelvara
