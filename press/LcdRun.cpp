#include "output/IncludeFiles.h"
#include "press/CrystalPasses.h"
#include "press/PressPlan.h"

namespace kelvara {

namespace {
const std::string kLcdNotFound = "Calculation was completed, but solution as NOT found...\n"
                                 "            Try different parameters, please.";
} // namespace

void planLcdRun(const CalcInputs& inputs, PressPlan& plan)
{
    for (const PassOutcome& pass : crystalPasses(inputs)) {
        if (pass.error) {
            plan.error = pass.error;
            return;
        }
        plan.reach(pass);
        const SearchResult& found = pass.result;
        if (!found.found) {
            plan.show(kLcdNotFound);
            return;
        }
        plan.writeConstants({kLcdConstantsFile, constantsFile("", found.constants, hasT4(pass.pass))});
        plan.write({kLcdNopFile, nopFile(found.constants.z)});
    }
}

} // namespace kelvara
