/*
 * Searches a project's passes in order and turns an error raised by one into the last outcome of
 * the list, so the caller gets the passes before it as well.
 */
#include "press/CrystalPasses.h"

#include "search/LcdSearch.h"
#include "search/LedSearch.h"

namespace kelvara {

namespace {

PassOutcome searchPass(Pass pass, const TimingFormula& f, const CalcInputs& inputs)
{
    const PassConstants k = passConstants(pass, f);
    PassOutcome outcome{pass, 0, {}, std::nullopt};
    outcome.target = computeTargetCount(k.factor, inputs.xtalMhz, passRatio(pass, inputs));
    outcome.result = pass == Pass::Lcd
                         ? searchLcdConstants(outcome.target)
                         : searchLedConstants(k.outerCount, k.innerCount, k.innerBase, outcome.target);
    return outcome;
}

} // namespace

CrystalPasses crystalPasses(ProjectKind project, const TimingFormula& formula, const CalcInputs& inputs)
{
    CrystalPasses passes;
    for (const Pass pass : projectOf(project).passes) {
        try {
            // Nothing is added when searchPass() raises, so each pass leaves one outcome at most
            // and the array of kMostPasses cannot overflow.
            passes.add(searchPass(pass, formula, inputs));
        } catch (const KelvaraError& error) {
            passes.add({pass, 0, {}, error});
            break;
        }
    }
    return passes;
}

} // namespace kelvara
