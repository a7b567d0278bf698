#include "press/CrystalPasses.h"

#include "search/LcdSearch.h"
#include "search/LedSearch.h"

namespace kelvara {

namespace {

PassOutcome searchPass(Pass pass, const CalcInputs& inputs)
{
    const PassConstants k = passConstants(pass, inputs.formula);
    PassOutcome outcome{pass, 0, {}, std::nullopt};
    outcome.target = computeTargetCount(k.factor, inputs.xtalMhz, passRatio(pass, inputs));
    outcome.result = pass == Pass::Lcd
                         ? searchLcdConstants(outcome.target)
                         : searchLedConstants(k.outerCount, k.innerCount, k.innerBase, outcome.target);
    return outcome;
}

} // namespace

CrystalPasses crystalPasses(const CalcInputs& inputs)
{
    CrystalPasses passes;
    for (const Pass pass : projectOf(inputs.project).passes) {
        try {
            passes.add(searchPass(pass, inputs));
        } catch (const KelvaraError& error) {
            passes.add({pass, 0, {}, error});
            break;
        }
    }
    return passes;
}

} // namespace kelvara
