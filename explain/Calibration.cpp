#include "explain/Calibration.h"

#include "press/CrystalPasses.h"

namespace kelvara {

namespace {

const ExactFraction kMillion = ExactFraction::of(std::int64_t{1'000'000});

// "12.3 ppm high", "0.5 ppm low", by the sign of `off`.
std::string highOrLow(const ExactFraction& off)
{
    return ppmText(off.magnitude()) + (off.sign() > 0 ? " ppm high" : " ppm low");
}

} // namespace

PassCalibration calibratePass(const PassOutcome& outcome, const CalcInputs& inputs)
{
    PassCalibration c;
    c.pass = outcome.pass;
    const bool uhf = outcome.pass == Pass::Uhf;
    c.expected = uhf ? inputs.expectedUhf : inputs.expectedVhf;
    c.observed = uhf ? inputs.observedUhf : inputs.observedVhf;
    const ExactFraction expected = ExactFraction::of(c.expected);
    const ExactFraction observed = ExactFraction::of(c.observed);
    const ExactFraction one = ExactFraction::of(std::int64_t{1});

    // The ratio the readings ask for, exactly (a press rounds it to a double).
    ExactFraction ratio = one;
    if (c.observed != 0.0) {
        ratio = expected / observed;
        c.correction = ratio - one;
        if (c.expected != 0.0)
            c.deviation = observed / expected - one;
    }
    const ExactFraction target = ExactFraction::of(std::int64_t{outcome.target});
    c.cycle = one / target;
    const ExactFraction product =
        ExactFraction::of(std::int64_t{passConstants(c.pass, inputs.formula).factor}) *
        ExactFraction::of(inputs.xtalMhz) * ratio;
    c.left = (target - product) / product;
    const ExactFraction halfCycle = c.cycle / ExactFraction::of(std::int64_t{2});
    c.withinHalfCycle = !(halfCycle < c.left.magnitude());
    c.needsTrimmer = c.correction && c.correction->sign() != 0 && c.correction->magnitude() < halfCycle;
    return c;
}

std::string ppmText(const ExactFraction& fraction)
{
    return (fraction * kMillion).decimal(kPpmDigits);
}

std::vector<std::string> calibrationLines(const PassCalibration& c)
{
    std::vector<std::string> lines;
    const std::string readings = c.pass == Pass::Uhf ? "UHF" : "VHF";
    if (!c.correction) {
        lines.push_back("correction = none (the observed " + readings + " reading is 0)");
    } else if (c.correction->sign() == 0) {
        lines.push_back("correction = 0 ppm (" + readings + " readings: the counter reads right)");
    } else {
        std::string line = "correction = " + ppmText(*c.correction) + " ppm (" + readings + " readings";
        if (c.deviation)
            line += ": the counter reads " + highOrLow(*c.deviation);
        lines.push_back(line + ")");
    }
    lines.push_back("one cycle = " + ppmText(c.cycle) + " ppm of the gate, the finest step of the constants");
    std::string left = "left = " + ppmText(c.left) + " ppm after whole cycles, " +
                       (c.withinHalfCycle ? "within" : "beyond") + " half a cycle";
    left +=
        c.left.sign() == 0 ? ": the counter will read right" : ": the counter will read " + highOrLow(c.left);
    lines.push_back(left);
    if (c.needsTrimmer)
        lines.push_back("the correction is less than half a cycle (" +
                        ppmText(c.cycle / ExactFraction::of(std::int64_t{2})) +
                        " ppm): these constants cannot make it, the crystal's trimmer can");
    return lines;
}

} // namespace kelvara
