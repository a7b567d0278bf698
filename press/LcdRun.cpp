#include "output/IncludeFiles.h"
#include "press/CrystalPasses.h"
#include "press/PressPlan.h"

namespace kelvara {

namespace {
const std::string kNotFound = "Calculation was completed, but solution as NOT found...\n"
                              "            Try different parameters, please.";
} // namespace

void planLcdRun(const CalcInputs& inputs, PressPlan& plan)
{
    for (const PassOutcome& pass : crystalPasses(inputs)) {
        if (pass.error) {
            plan.steps.emplace_back(EndWithError{*pass.error});
            return;
        }
        const std::size_t index = plan.passes.size();
        plan.passes.push_back(pass);
        plan.steps.emplace_back(ReachPass{index});
        const SearchResult& found = pass.result;
        if (!found.found) {
            plan.steps.emplace_back(ShowBox{kNotFound});
            return;
        }
        plan.steps.emplace_back(
            WriteFile{{kLcdConstantsFile, constantsFile("", found.constants, hasT4(pass.pass))}, index});
        plan.steps.emplace_back(WriteFile{{kLcdNopFile, nopFile(found.constants.z)}, std::nullopt});
    }
}

} // namespace kelvara
