#pragma once

#include "numbers/ExactFraction.h"
#include "press/CalcInputs.h"
#include "press/PassOutcome.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvara {

// What a found pass's constants do for a calibration, in parts per million
// (ppm) of its gate, every figure exact: the correction the readings ask for,
// how fine the constants can correct (one cycle of the pass's target), and
// what rounding to whole cycles leaves of it.
struct PassCalibration {
    Pass pass = Pass::Led;
    double expected = 0.0; // the readings of the pass (VHF, or UHF for the UHF pass)
    double observed = 0.0;
    // expected / observed - 1; none when the observed reading is 0 (no correction).
    std::optional<ExactFraction> correction;
    // observed / expected - 1: how far the counter reads high (above 0) or low;
    // none without a correction.
    std::optional<ExactFraction> deviation;
    ExactFraction cycle; // 1 / target: the finest step the constants make
    // (target - product) / product, where the product is factor x crystal x
    // expected / observed exactly: what the counter will read off after these
    // constants (above 0: high).
    ExactFraction left;
    bool withinHalfCycle = true; // |left| <= cycle / 2
    // A correction other than 0 smaller than half a cycle: the constants
    // cannot make it, the crystal's trimmer can.
    bool needsTrimmer = false;
};

// The calibration of a pass that a press of `inputs` searched and that found
// its constants.
PassCalibration calibratePass(const PassOutcome& outcome, const CalcInputs& inputs);

// The significant digits a figure is cut to when its decimals do not end.
inline constexpr int kPpmDigits = 10;

// A fraction in ppm as calibrationLines writes it: exact when its decimals
// end within kPpmDigits significant digits, else cut there with "...".
std::string ppmText(const ExactFraction& fraction);

// The calibration as lines of text:
//   correction = -12.29984871... ppm (VHF readings: the counter reads 12.30000000... ppm high)
//   one cycle = 4 ppm of the gate, the finest step of the constants
//   left = 0.3001... ppm after whole cycles, within half a cycle: the counter will read 0.3001... ppm high
// and, when the constants cannot make the correction,
//   the correction is less than half a cycle (2 ppm): these constants cannot make it, the crystal's trimmer
//   can
std::vector<std::string> calibrationLines(const PassCalibration& calibration);

} // namespace kelvara
