#pragma once

#include "numbers/Extended.h"
#include "numbers/Wide.h"
#include "press/CalcInputs.h"
#include "press/PassOutcome.h"
#include "projects/LoopConstants.h"
#include "projects/Projects.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvara {

// How a searched pass came to its constants, number by number: the factor,
// the crystal and the correction ratio, their product and the target count
// rounded from it, the loop formula with the found constants put in and the
// cycle count it gives, and the gate time those cycles take at the crystal.
struct PassExplanation {
    Pass pass = Pass::Led;
    std::int32_t factor = 0;
    std::optional<std::int32_t> predivider; // the LedN factor is the predivider times its own
    double crystalMhz = 0.0;
    double expected = 0.0; // the readings the ratio is formed from (VHF, or UHF for the UHF pass)
    double observed = 0.0;
    double ratio = 0.0;
    Extended product; // factor x crystal x ratio, each product rounded to extended precision
    TargetCount target = 0;
    bool found = false;
    LoopConstants constants;
    std::string formula;      // the loop formula: with the found constants, else with their letters
    std::uint32_t cycles = 0; // what the formula gives with the found constants
    // The gate time in seconds, cycles x 4 / (crystal x 10^6), exactly: the
    // crystal (a double) is a binary fraction, so the quotient is one of two
    // whole numbers.
    Wide gateNumerator = 0;
    Wide gateDenominator = 1;
};

// The explanation of a pass that a press of `inputs` searched.
PassExplanation explainPass(const PassOutcome& outcome, const CalcInputs& inputs);

// The explanation as lines of text, every number exact ("name = value ..."):
//   factor = 25000 (cycles per MHz)
//   crystal = 10 MHz
//   ratio = 1 (expected 1000000 / observed 1000000, VHF)
//   factor*crystal*ratio = 250000 (extended precision)
//   target = 250000 (rounded to the nearest whole number, a half to the even one)
//   cycles = 60*(7*(36 + 3*161) + 6 + 3*175) + 12 + 3*49 + 1 = 250000
//   gate = 250000*4 / (10*10^6) s = 0.1 s
// A pass without a solution ends with "cycles = no T1, T2, T3, Z give 400000 in ...".
std::vector<std::string> explanationLines(const PassExplanation& explanation);

// The gate time's decimal text: every digit when it ends within 20 significant
// digits, else the first 20 and "..." ("0.09999980124223602484..."); each
// digit shown is the exact quotient's.
std::string gateSecondsText(const PassExplanation& explanation);

} // namespace kelvara
