#include "press/InputReading.h"

#include "errors/CheckedRounding.h"
#include "output/IncludeFiles.h"
#include "text/NumberText.h"
#include "text/TextRoutines.h"

namespace kelvara {

namespace {

constexpr std::string_view kXtalEmpty = "Xtal frequency cant be empty!";
constexpr std::string_view kDivideEmpty = "Predivision factor cant be empty!";
constexpr std::string_view kDivideInvalid = "Predivision factor must be valid number!";
constexpr std::string_view kXtalRange =
    "Xtal frequency should be larger than 500 kHz and smaller than 20 MHz!";
constexpr std::string_view kNoProject = "Select a project / timing formula, please.";

std::string implausibleRatioMessage(std::string_view xtalText)
{
    std::string text = "Do you really have ";
    text += xtalText;
    text += " MHz Xtal?\nSomething is wrong... Change your selection, please.";
    return text;
}

InputReading refused(std::string_view message)
{
    InputReading reading;
    reading.refusal = std::string(message);
    return reading;
}

// The steps that raise nothing but the errors of the conversions, or end at
// an input check.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): readInputs' own parameters, passed on in their order
InputReading read(const FieldTexts& texts, int position, char32_t decimalSeparator, CrystalSource crystal)
{
    const bool press = crystal == CrystalSource::Field;
    const std::string& xtalText = texts[InputField::Xtal];
    if (press && xtalText.empty())
        return refused(kXtalEmpty);
    const std::string& divideText = texts[InputField::Divide];
    if (divideText.empty())
        return refused(kDivideEmpty);
    if (!isValidNumber(divideText, decimalSeparator))
        return refused(kDivideInvalid);

    CalcInputs inputs;
    inputs.predivider = StrToInt(divideText);
    if (press) {
        inputs.xtalMhz = parseNumber(xtalText);
        inputs.ifMhz = parseNumber(texts[InputField::IF]);
        if (inputs.xtalMhz < kXtalLeastMhz || inputs.xtalMhz > kXtalMostMhz)
            return refused(kXtalRange);
    }

    inputs.expectedVhf = parseNumber(texts[InputField::Expected]);
    inputs.observedVhf = parseNumber(texts[InputField::Observed]);
    inputs.expectedUhf = parseNumber(texts[InputField::ExpectedU]);
    inputs.observedUhf = parseNumber(texts[InputField::ObservedU]);
    inputs.ratioVhf = correctionRatio(inputs.expectedVhf, inputs.observedVhf);
    inputs.ratioUhf = correctionRatio(inputs.expectedUhf, inputs.observedUhf);

    // Without a project there is no formula to search with and no file to write.
    const std::optional<ProjectKind> project = projectAt(position);
    if (!project)
        return refused(kNoProject);
    inputs.project = *project;
    // An IF the table cannot hold would be written wrapped round.
    if (press)
        if (auto refusal = ifRefusal(inputs.project, inputs.ifMhz))
            return refused(*refusal);
    inputs.formula = formulaFor(inputs.project, inputs.predivider);

    if (!isPlausibleRatio(inputs.ratioVhf))
        return InputReading{inputs, implausibleRatioMessage(xtalText), std::nullopt};
    return InputReading{inputs, std::nullopt, std::nullopt};
}

} // namespace

InputReading readInputs(const FieldTexts& texts, int position, char32_t decimalSeparator,
                        CrystalSource crystal)
{
    try {
        return read(texts, position, decimalSeparator, crystal);
    } catch (const KelvaraError& error) {
        InputReading reading;
        reading.error = error;
        return reading;
    }
}

bool isPlausibleRatio(double ratioVhf)
{
    return ratioVhf >= 0.5 && ratioVhf <= 2.0;
}

std::string ifLimitText(ProjectKind project)
{
    // The table counts 10 Hz steps of the IF divided by the project's divisor.
    const std::uint64_t steps =
        std::uint64_t{kIfTableMost} * static_cast<std::uint64_t>(projectOf(project).ifDivisor);
    std::string limit = decimal(steps / 100'000);
    if (std::uint64_t fraction = steps % 100'000; fraction != 0) {
        std::string digits = decimal(fraction + 100'000).substr(1);
        while (digits.back() == '0')
            digits.pop_back();
        limit += "." + digits;
    }
    return limit;
}

std::optional<std::string> ifRefusal(ProjectKind project, double ifMhz)
{
    if (ifFitsTable(project, ifMhz))
        return std::nullopt;
    return "IF frequency should not be larger than " + ifLimitText(project) + " MHz!";
}

double correctionRatio(double expected, double observed)
{
    if (observed == 0.0)
        return 1.0;
    return storeAsDouble(Extended(expected) / Extended(observed));
}

} // namespace kelvara
