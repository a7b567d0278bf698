#include "press/CalculateCommand.h"

#include "errors/CheckedRounding.h"
#include "output/IncludeFiles.h"
#include "press/LcdRun.h"
#include "press/LedRun.h"
#include "press/RunSteps.h"
#include "text/NumberText.h"
#include "text/TextRoutines.h"

#include <string>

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

std::optional<std::string_view> predividerRefusal(std::string_view text, char32_t decimalSeparator)
{
    if (text.empty())
        return kDivideEmpty;
    if (!isValidNumber(text, decimalSeparator))
        return kDivideInvalid;
    return std::nullopt;
}

void readCorrection(const std::function<std::string(InputField)>& fieldText, CalcInputs& inputs)
{
    inputs.expectedVhf = parseNumber(fieldText(InputField::Expected));
    inputs.observedVhf = parseNumber(fieldText(InputField::Observed));
    inputs.expectedUhf = parseNumber(fieldText(InputField::ExpectedU));
    inputs.observedUhf = parseNumber(fieldText(InputField::ObservedU));
    inputs.ratioVhf = correctionRatio(inputs.expectedVhf, inputs.observedVhf);
    inputs.ratioUhf = correctionRatio(inputs.expectedUhf, inputs.observedUhf);
}

bool isPlausibleRatio(double ratioVhf)
{
    // A NaN fails both comparisons and so counts as implausible.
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
    // Only an exact 0 is caught here; a tiny reading is divided by, and its quotient may overflow.
    if (observed == 0.0)
        return 1.0;
    return storeAsDouble(Extended(expected) / Extended(observed));
}

void CalculateCommand::press(CalcWindow& window, const PressEnvironment& environment)
{
    // Tested before the flag object is made: its destructor clears the flag whatever it was, so a
    // dropped press that made one would let a further press into the running one.
    if (running_)
        return;
    RunningFlag running(running_);
    run(window, environment);
}

void CalculateCommand::run(CalcWindow& window, const PressEnvironment& environment)
{
    const WaitCursor waitCursor(window);
    for (const auto field :
         {ResultField::T1, ResultField::T2, ResultField::T3, ResultField::T4, ResultField::Z})
        window.setResultText(field, "");
    window.processPendingEvents();

    inputs_ = CalcInputs{};
    const std::string xtalText = window.fieldText(InputField::Xtal);
    if (xtalText.empty())
        return window.showInformation(kXtalEmpty);
    const std::string divideText = window.fieldText(InputField::Divide);
    if (const auto refusal = predividerRefusal(divideText, environment.decimalSeparator))
        return window.showInformation(*refusal);

    inputs_.predivider = StrToInt(divideText);
    inputs_.xtalMhz = parseNumber(xtalText);
    inputs_.ifMhz = parseNumber(window.fieldText(InputField::IF));
    if (inputs_.xtalMhz < kXtalLeastMhz || inputs_.xtalMhz > kXtalMostMhz)
        return window.showInformation(kXtalRange);

    readCorrection([&window](InputField field) { return window.fieldText(field); }, inputs_);

    // Without a project there is no formula to search with and no file to write.
    inputs_.project = projectAt(window.selectedProject());
    if (!inputs_.project)
        return window.showInformation(kNoProject);
    const ProjectKind project = *inputs_.project;
    // An IF the table cannot hold would be written wrapped round.
    if (const auto refusal = ifRefusal(project, inputs_.ifMhz))
        return window.showInformation(*refusal);
    formula_ = formulaFor(project, inputs_.predivider);

    // The folder is taken before the first file and held to the end of the
    // press.
    PressFolder folder(environment.output,
                       [&window](std::chrono::milliseconds time) { window.waitForFolder(time); });
    folder.take();
    writingFile(kIfTableFile, [&] { folder.write(kIfTableFile, ifTableFile(project, inputs_.ifMhz)); });
    window.fileWritten(kIfTableFile);

    if (!isPlausibleRatio(inputs_.ratioVhf))
        window.showInformation(implausibleRatioMessage(xtalText));
    else if (isLcdFamily(project))
        runLcdSolution(project, formula_, inputs_, window, folder);
    else
        runLedSolution(project, formula_, inputs_, window, folder);
    folder.finish();
}

} // namespace kelvara
