#pragma once

#include "press/CalcInputs.h"
#include "press/PressOutcome.h"
#include "table/CrystalTable.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvara {

// The crystals nearest to one, below and above it, on the crystal table's
// 1 kHz grid within 0.5..20 MHz, for which every pass of the project finds its
// constants with the same readings and predivider; none on a side that has no
// such crystal.
struct NearestCrystals {
    std::optional<std::int64_t> belowHz;
    std::optional<std::int64_t> aboveHz;

    friend bool operator==(const NearestCrystals&, const NearestCrystals&) = default;
};

// The grid of the search: every whole kHz from 0.5 to 20 MHz.
inline constexpr std::int64_t kNearestStepHz = 1'000;
inline constexpr std::int64_t kNearestFromHz = 500'000;
inline constexpr std::int64_t kNearestToHz = 20'000'000;

// Searches outward from `xtalMhz` (as a press read it; it may lie between two
// grid crystals): the grid crystals strictly below it, nearest first, until
// one has a solution in every pass, then those strictly above it. A crystal is
// below or above by the value its text reads as, as a press of it would.
// The other inputs are those of `inputs`.
NearestCrystals nearestCrystals(const CalcInputs& inputs, double xtalMhz);

// The nearest crystals after a press, when one of the passes it reached found
// no solution: with the inputs the press read and its crystal. None when every
// pass found its constants or when no pass was reached.
std::optional<NearestCrystals> nearestAfterPress(const PressOutcome& press);

// The line that names them: "nearest crystals with a solution: 15.137 MHz
// below, none above up to 20 MHz", or "...: none between 0.5 and 20 MHz".
std::string nearestText(const NearestCrystals& nearest);

} // namespace kelvara
