#include "press/LcdRun.h"

#include "output/IncludeNames.h"
#include "press/RunSteps.h"
#include "search/LcdSearch.h"

namespace kelvara {

namespace {
const std::string kNotFound = "Calculation was completed, but solution as NOT found...\n"
                              "            Try different parameters, please.";
} // namespace

void runLcdSolution(ProjectKind /*project*/, const TimingFormula& formula, const CalcInputs& inputs,
                    CalcWindow& window, PressFolder& folder)
{
    const TargetCount target = computeTargetCount(formula.cyclesPerMhz, inputs.xtalMhz, inputs.ratioVhf);
    const SearchResult result = searchLcdConstants(target);
    window.passSearched({Pass::Lcd, target, result});
    if (!result.found) {
        window.showInformation(kNotFound);
        return;
    }
    writeConstantsFile(folder, kLcdConstantsFile, "", result.constants, true, window);
    writeNopFile(folder, kLcdNopFile, result.constants.z, window);
}

} // namespace kelvara
