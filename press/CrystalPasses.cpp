#include "press/CrystalPasses.h"

#include "search/LcdSearch.h"
#include "search/LedSearch.h"

namespace kelvara {

namespace {

PassOutcome searchPass(Pass pass, const TimingFormula& f, const CalcInputs& inputs)
{
    PassOutcome outcome{pass, 0, {}, std::nullopt};
    switch (pass) {
    case Pass::Led:
        outcome.target = computeTargetCount(f.cyclesPerMhz, inputs.xtalMhz, inputs.ratioVhf);
        outcome.result = searchLedConstants(f.outerCount, f.innerCount, f.innerBase, outcome.target);
        break;
    case Pass::Uhf:
        outcome.target = computeTargetCount(f.uhfCyclesPerMhz, inputs.xtalMhz, inputs.ratioUhf);
        outcome.result = searchLedConstants(f.uhfOuterCount, f.uhfInnerCount, f.uhfInnerBase, outcome.target);
        break;
    case Pass::Lcd:
        outcome.target = computeTargetCount(f.cyclesPerMhz, inputs.xtalMhz, inputs.ratioVhf);
        outcome.result = searchLcdConstants(outcome.target);
        break;
    }
    return outcome;
}

} // namespace

CrystalPasses crystalPasses(ProjectKind project, const TimingFormula& formula, const CalcInputs& inputs)
{
    CrystalPasses passes;
    for (const Pass pass : projectOf(project).passes) {
        try {
            passes.add(searchPass(pass, formula, inputs));
        } catch (const KelvaraError& error) {
            passes.add({pass, 0, {}, error});
            break;
        }
    }
    return passes;
}

} // namespace kelvara
