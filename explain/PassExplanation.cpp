#include "explain/PassExplanation.h"

#include "numbers/ExactDecimal.h"
#include "press/CrystalPasses.h"
#include "text/TextRoutines.h"

#include <cmath>

namespace kelvara {

namespace {

// The crystal in MHz as whole / 2^shift, exactly: doubling a double is exact,
// and one within 0.5..20 is whole after at most 52 doublings.
struct BinaryFraction {
    std::uint64_t whole = 0;
    int shift = 0;
};

BinaryFraction binaryFraction(double mhz)
{
    BinaryFraction f;
    while (std::floor(mhz) != mhz && f.shift < 64) {
        mhz *= 2;
        ++f.shift;
    }
    f.whole = static_cast<std::uint64_t>(mhz);
    return f;
}

std::string number(std::int64_t value)
{
    return std::to_string(value);
}

// The loop formula of the pass, as the project list writes it (with round
// brackets), its T and Z given as texts.
std::string loopFormula(Pass pass, const TimingFormula& f, const std::string& t1, const std::string& t2,
                        const std::string& t3, const std::string& t4, const std::string& z)
{
    if (pass == Pass::Lcd)
        return t3 + "*(" + t2 + "*(4 + 9*" + t1 + ") + 4) + 5 + 9*" + t4 + " + " + z;
    const PassConstants k = passConstants(pass, f);
    return number(k.outerCount) + "*(" + number(k.innerCount) + "*(" + number(k.innerBase) + " + 3*" + t1 +
           ") + 6 + 3*" + t2 + ") + 12 + 3*" + t3 + " + " + z;
}

} // namespace

PassExplanation explainPass(const PassOutcome& outcome, const CalcInputs& inputs)
{
    const TimingFormula& formula = inputs.formula;
    PassExplanation e;
    e.pass = outcome.pass;
    const bool uhf = outcome.pass == Pass::Uhf;
    e.factor = passConstants(e.pass, formula).factor;
    if (projectOf(inputs.project).factorTimesPredivider)
        e.predivider = inputs.predivider;
    e.crystalMhz = inputs.xtalMhz;
    e.expected = uhf ? inputs.expectedUhf : inputs.expectedVhf;
    e.observed = uhf ? inputs.observedUhf : inputs.observedVhf;
    e.ratio = passRatio(e.pass, inputs);
    e.product = targetProduct(e.factor, e.crystalMhz, e.ratio);
    e.target = outcome.target;
    e.found = outcome.result.found;
    e.constants = outcome.result.constants;
    const LoopConstants& c = e.constants;
    if (e.found) {
        e.formula =
            loopFormula(e.pass, formula, number(c.t1), number(c.t2), number(c.t3), number(c.t4), number(c.z));
        if (e.pass == Pass::Lcd) {
            e.cycles = lcdCycleCount(c.t1, c.t2, c.t3, c.t4, c.z);
        } else {
            const PassConstants k = passConstants(e.pass, formula);
            e.cycles = ledCycleCount(k.outerCount, k.innerCount, k.innerBase, c.t1, c.t2, c.t3, c.z);
        }
        // Four clock periods per instruction cycle: cycles x 4 / (whole / 2^shift
        // x 10^6) seconds.
        const BinaryFraction crystal = binaryFraction(e.crystalMhz);
        if (crystal.whole != 0 && crystal.shift < 64) {
            // cppcheck-suppress shiftTooManyBits ; Wide has 128 bits, cycles x 4 fewer than 34
            e.gateNumerator = (Wide{e.cycles} * 4) << crystal.shift;
            e.gateDenominator = Wide{crystal.whole} * 1'000'000;
        }
    } else {
        e.formula = loopFormula(e.pass, formula, "T1", "T2", "T3", "T4", "Z");
    }
    return e;
}

std::vector<std::string> explanationLines(const PassExplanation& e)
{
    std::vector<std::string> lines;
    std::string factor = "factor = " + number(e.factor) + " (cycles per MHz";
    if (e.predivider)
        factor += ": the predivider " + number(*e.predivider) + " times " +
                  number(projectOf(ProjectKind::LedN).formula.cyclesPerMhz);
    lines.push_back(factor + ")");
    const std::string crystal = exactDecimal(e.crystalMhz);
    lines.push_back("crystal = " + crystal + " MHz");
    const std::string readings = e.pass == Pass::Uhf ? "UHF" : "VHF";
    lines.push_back("ratio = " + exactDecimal(e.ratio) +
                    (e.observed == 0.0 ? " (the observed " + readings + " reading is 0)"
                                       : " (expected " + exactDecimal(e.expected) + " / observed " +
                                             exactDecimal(e.observed) + ", " + readings + ")"));
    lines.push_back("factor*crystal*ratio = " + exactDecimal(e.product) + " (extended precision)");
    lines.push_back("target = " + number(e.target) +
                    " (rounded to the nearest whole number, a half to the even one)");
    if (!e.found) {
        const std::string letters = hasT4(e.pass) ? "T1, T2, T3, T4, Z" : "T1, T2, T3, Z";
        lines.push_back("cycles = no " + letters + " give " + number(e.target) + " in " + e.formula);
        return lines;
    }
    lines.push_back("cycles = " + e.formula + " = " + number(e.cycles));
    lines.push_back("gate = " + number(e.cycles) + "*4 / (" + crystal + "*10^6) s = " + gateSecondsText(e) +
                    " s");
    return lines;
}

std::string gateSecondsText(const PassExplanation& e)
{
    return quotientDecimal(e.gateNumerator, e.gateDenominator, 20);
}

} // namespace kelvara
