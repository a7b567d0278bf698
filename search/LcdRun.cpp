#include "search/LcdRun.h"

#include "output/IncludeFileWriter.h"
#include "search/LcdSearch.h"
#include "search/RunSteps.h"

namespace kelvara {

namespace {
const std::string kNotFound = "Calculation was completed, but solution as NOT found...\n"
                              "            Try different parameters, please.";
} // namespace

void runLcdSolution(ProjectKind /*project*/, const TimingFormula& formula, const CalcInputs& inputs,
                    CalcWindow& window, const IncludeFolder& folder)
{
    const TargetCount target = computeTargetCount(formula.cyclesPerMhz, inputs.xtalMhz, inputs.ratioVhf);
    const SearchResult result = searchLcdConstants(target);
    window.passSearched({Pass::Lcd, target, result});
    if (!result.found) {
        window.showInformation(kNotFound);
        return;
    }
    const LoopConstants& found = result.constants;
    {
        IncludeFileWriter file(folder, "t1234lcd.inc");
        showConstants(window, found, true);
        window.processPendingEvents();
        file.writeLine(equLine("T1", found.t1));
        file.writeLine(equLine("T2", found.t2));
        file.writeLine(equLine("T3", found.t3));
        file.writeLine(equLine("T4", found.t4));
        file.close();
        window.fileWritten("t1234lcd.inc");
    }
    writeNopFile(folder, "z4lcd.inc", found.z, window);
}

} // namespace kelvara
