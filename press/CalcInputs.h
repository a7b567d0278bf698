#pragma once

#include "projects/Projects.h"

#include <cstdint>

namespace kelvara {

// The inputs of one press as the press read them from the field texts, with
// the project's formula for its predivider: what the runs search with, and
// what the explanation, the nearest crystals and the crystal table take
// (readInputs in press/InputReading.h fills it).
struct CalcInputs {
    ProjectKind project = ProjectKind::AllLed;
    double xtalMhz = 0.0;
    double ifMhz = 0.0;
    std::int32_t predivider = 0;
    double expectedVhf = 0.0;
    double observedVhf = 0.0;
    double expectedUhf = 0.0;
    double observedUhf = 0.0;
    double ratioVhf = 0.0;
    double ratioUhf = 0.0;
    TimingFormula formula;
};

} // namespace kelvara
