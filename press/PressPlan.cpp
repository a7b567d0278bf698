#include "press/PressPlan.h"

#include "output/IncludeFiles.h"
#include "press/CrystalPasses.h"

namespace kelvara {

void PressPlan::reach(PassOutcome pass)
{
    steps.push_back({PressStep::Kind::ReachPass, passes.size()});
    passes.push_back(std::move(pass));
}

void PressPlan::write(IncludeFile file)
{
    steps.push_back({PressStep::Kind::File, files.size()});
    files.push_back(std::move(file));
}

void PressPlan::show(std::string message)
{
    steps.push_back({PressStep::Kind::Information, messages.size()});
    messages.push_back(std::move(message));
}

void PressPlan::writeConstants(IncludeFile file)
{
    steps.push_back({PressStep::Kind::Constants, passes.size() - 1});
    write(std::move(file));
}

PressPlan planPress(const InputReading& reading)
{
    PressPlan plan;
    if (reading.error) {
        plan.error = reading.error;
        return plan;
    }
    if (!reading.inputs) {
        plan.show(reading.refusal.value_or(std::string()));
        return plan;
    }
    const CalcInputs& inputs = *reading.inputs;
    plan.inputs = inputs;
    // The most a press has: the IF table, then for each of two passes its
    // reaching, its constants, two files and a box.
    plan.steps.reserve(11);
    plan.files.reserve(4);
    plan.passes.reserve(kMostPasses);
    plan.messages.reserve(kMostPasses);
    std::string ifTable;
    try {
        ifTable = ifTableFile(inputs.project, inputs.ifMhz);
    } catch (KelvaraError& error) {
        error.setFileName(kIfTableFile);
        plan.error = error;
        return plan;
    }
    plan.write({kIfTableFile, std::move(ifTable)});
    if (reading.refusal)
        plan.show(*reading.refusal);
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
