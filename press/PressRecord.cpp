#include "press/PressRecord.h"

#include "errors/KelvaraError.h"

namespace kelvara {

std::string PressRecord::resultText(ResultField field) const
{
    std::string text;
    for (const PressStep& step : steps)
        if (step.kind == PressStep::Kind::Result && step.field == field)
            text = step.text;
    return text;
}

namespace {

// The texts of the steps of that kind, in order.
std::vector<std::string> textsOf(const std::vector<PressStep>& steps, PressStep::Kind kind)
{
    std::vector<std::string> texts;
    for (const PressStep& step : steps)
        if (step.kind == kind)
            texts.push_back(step.text);
    return texts;
}

} // namespace

std::vector<std::string> PressRecord::informationTexts() const
{
    return textsOf(steps, PressStep::Kind::Information);
}

std::vector<std::string> PressRecord::fileNames() const
{
    return textsOf(steps, PressStep::Kind::File);
}

PressRecorder::PressRecorder(std::map<InputField, std::string> fields, int project,
                             const MemoryIncludeWriter* memory)
    : fields_(std::move(fields)), project_(project), memory_(memory)
{
}

void PressRecorder::press(CalculateCommand& command, const PressEnvironment& environment)
{
    try {
        command.press(*this, environment);
    } catch (const KelvaraError& error) {
        record_.error = error.message();
        if (const std::string* name = error.fileName())
            record_.errorFile = *name;
    }
    record_.inputs = command.inputs();
    record_.formula = command.formula();
}

void PressRecorder::press(const PressEnvironment& environment)
{
    CalculateCommand command;
    press(command, environment);
}

void PressRecorder::setResultText(ResultField field, std::string_view text)
{
    record_.steps.push_back({PressStep::Kind::Result, field, std::string(text), std::nullopt});
}

void PressRecorder::showInformation(std::string_view text)
{
    record_.steps.push_back({PressStep::Kind::Information, ResultField::T1, std::string(text), std::nullopt});
}

void PressRecorder::fileWritten(std::string_view name)
{
    std::optional<std::string> bytes;
    if (memory_ != nullptr)
        if (const std::string* written = memory_->find(name))
            bytes = *written;
    record_.steps.push_back({PressStep::Kind::File, ResultField::T1, std::string(name), std::move(bytes)});
}

} // namespace kelvara
