#include "press/LedRun.h"

#include "output/IncludeNames.h"
#include "press/RunSteps.h"
#include "search/LedSearch.h"

namespace kelvara {

namespace {

const std::string kFound = "Calculation was completed, include files were created...\n"
                           "            Now you can start compilation.";
const std::string kHfFound = "Calculation for HF was completed, include files were created...\n"
                             "            Now it will start UHF calculation.";
const std::string kNotFound = "Calculation was completed, but solution as NOT found...\n"
                              "            Try different parameters (lower Xtal frequency), please.";
const std::string kUhfFound = "Calculation for UHF was completed, include files are created...\n"
                              "              You can start the compillation.";
const std::string kUhfNotFound = "Calculation for UHF was completed, but solution as NOT found...\n"
                                 "              Try slower Xtal, please.";

} // namespace

void runLedSolution(ProjectKind project, const TimingFormula& formula, const CalcInputs& inputs,
                    CalcWindow& window, PressFolder& folder)
{
    const bool vhfUhf = isVhfUhf(project);

    const TargetCount target = computeTargetCount(formula.cyclesPerMhz, inputs.xtalMhz, inputs.ratioVhf);
    const SearchResult first =
        searchLedConstants(formula.outerCount, formula.innerCount, formula.innerBase, target);
    window.passSearched({Pass::Led, target, first});
    if (first.found) {
        writeConstantsFile(folder, kLedConstantsFile, vhfUhf ? "X" : "", first.constants, false, window);
        writeNopFile(folder, kLedNopFile, first.constants.z, window);
        window.showInformation(vhfUhf ? kHfFound : kFound);
    } else {
        window.showInformation(kNotFound);
    }

    if (!vhfUhf)
        return;
    const TargetCount uhfTarget =
        computeTargetCount(formula.uhfCyclesPerMhz, inputs.xtalMhz, inputs.ratioUhf);
    const SearchResult uhf =
        searchLedConstants(formula.uhfOuterCount, formula.uhfInnerCount, formula.uhfInnerBase, uhfTarget);
    window.passSearched({Pass::Uhf, uhfTarget, uhf});
    if (uhf.found) {
        writeConstantsFile(folder, kUhfConstantsFile, "A", uhf.constants, false, window);
        window.showInformation(kUhfFound);
    } else {
        window.showInformation(kUhfNotFound);
    }
}

} // namespace kelvara
