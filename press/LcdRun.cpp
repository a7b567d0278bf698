#include "press/LcdRun.h"

#include "output/IncludeNames.h"
#include "press/CrystalPasses.h"
#include "press/RunSteps.h"

namespace kelvara {

namespace {
const std::string kNotFound = "Calculation was completed, but solution as NOT found...\n"
                              "            Try different parameters, please.";
} // namespace

void runLcdSolution(ProjectKind project, const TimingFormula& formula, const CalcInputs& inputs,
                    CalcWindow& window, PressFolder& folder)
{
    for (const PassOutcome& pass : crystalPasses(project, formula, inputs)) {
        if (pass.error)
            throw *pass.error;
        window.passSearched(pass);
        const SearchResult& found = pass.result;
        if (!found.found)
            return window.showInformation(kNotFound);
        writeConstantsFile(folder, kLcdConstantsFile, "", found.constants, hasT4(pass.pass), window);
        writeNopFile(folder, kLcdNopFile, found.constants.z, window);
    }
}

} // namespace kelvara
