#pragma once

#include "press/CalcWindow.h"
#include "projects/Projects.h"
#include "table/CrystalTable.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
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
NearestCrystals nearestCrystals(const TableSetup& setup, double xtalMhz);

// The nearest crystals after a press, when one of its searched passes found
// no solution: with the press's project, field texts and decimal separator
// (the table's setup of them) and its crystal. None when every pass found its
// constants, when no pass was searched, or when the fields give no table.
std::optional<NearestCrystals> nearestAfterPress(ProjectKind project,
                                                 const std::map<InputField, std::string>& fields,
                                                 char32_t decimalSeparator, double xtalMhz,
                                                 std::span<const PassOutcome> passes);

// The line that names them: "nearest crystals with a solution: 15.137 MHz
// below, none above up to 20 MHz", or "...: none between 0.5 and 20 MHz".
std::string nearestText(const NearestCrystals& nearest);

} // namespace kelvara
