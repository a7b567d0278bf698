#include "press/LedRun.h"

#include "output/IncludeNames.h"
#include "press/CrystalPasses.h"
#include "press/RunSteps.h"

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
    for (const PassOutcome& pass : crystalPasses(project, formula, inputs)) {
        if (pass.error)
            throw *pass.error;
        window.passSearched(pass);
        const SearchResult& found = pass.result;
        if (pass.pass == Pass::Uhf) {
            if (!found.found)
                return window.showInformation(kUhfNotFound);
            writeConstantsFile(folder, kUhfConstantsFile, "A", found.constants, hasT4(pass.pass), window);
            window.showInformation(kUhfFound);
        } else if (found.found) {
            writeConstantsFile(folder, kLedConstantsFile, vhfUhf ? "X" : "", found.constants,
                               hasT4(pass.pass), window);
            writeNopFile(folder, kLedNopFile, found.constants.z, window);
            window.showInformation(vhfUhf ? kHfFound : kFound);
        } else {
            window.showInformation(kNotFound);
        }
    }
}

} // namespace kelvara
