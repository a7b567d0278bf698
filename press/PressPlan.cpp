#include "press/PressPlan.h"

#include "output/IncludeFiles.h"

namespace kelvara {

PressPlan planPress(const InputReading& reading)
{
    PressPlan plan;
    if (reading.error) {
        plan.steps.emplace_back(EndWithError{*reading.error});
        return plan;
    }
    if (!reading.inputs) {
        plan.steps.emplace_back(ShowBox{reading.refusal.value_or(std::string())});
        return plan;
    }
    const CalcInputs& inputs = *reading.inputs;
    plan.inputs = inputs;
    std::string ifTable;
    try {
        ifTable = ifTableFile(inputs.project, inputs.ifMhz);
    } catch (KelvaraError& error) {
        error.setFileName(kIfTableFile);
        plan.steps.emplace_back(EndWithError{error});
        return plan;
    }
    plan.steps.emplace_back(WriteFile{{kIfTableFile, std::move(ifTable)}, std::nullopt});
    if (reading.refusal)
        plan.steps.emplace_back(ShowBox{*reading.refusal});
    else if (isLcdFamily(inputs.project))
        planLcdRun(inputs, plan);
    else
        planLedRun(inputs, plan);
    return plan;
}

PressPlan planPress(const FieldTexts& texts, int position, char32_t decimalSeparator)
{
    return planPress(readInputs(texts, position, decimalSeparator));
}

} // namespace kelvara
