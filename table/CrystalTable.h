#pragma once

#include "press/CalcInputs.h"
#include "press/CrystalPasses.h"
#include "press/InputFields.h"
#include "projects/LoopConstants.h"
#include "projects/Projects.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvara {

// A crystal-feasibility table: for each crystal of a range, the passes a press
// of that crystal would search, with their targets and constants. The companion
// prints it; the browser edition plots it.

// The crystals of a table, in whole hertz: from, from + step, ... up to and
// including `to` when it lies on a step.
struct CrystalRange {
    std::int64_t fromHz = 0;
    std::int64_t toHz = 0;
    std::int64_t stepHz = 0;

    std::int64_t rowCount() const { return (toHz - fromHz) / stepHz + 1; }
    std::int64_t crystalHz(std::int64_t row) const { return fromHz + row * stepHz; }
};

// The most rows a table may have.
inline constexpr std::int64_t kMaxTableRows = 10'000'000;

// The range of FROM, TO and STEP in MHz, or why it cannot be one: each must be
// whole hertz, STEP above 0, FROM not above TO, both within 0.5..20 MHz, at most
// kMaxTableRows rows. `problem` is empty when `range` holds the range.
struct RangeCheck {
    CrystalRange range;
    std::string problem;
};

RangeCheck checkCrystalRange(double fromMhz, double toMhz, double stepMhz);

// What every row of a table shares: the inputs a press reads (the project,
// its formula, the two correction ratios), each row with its own crystal.

// The inputs, or why the field texts refuse the table: an information text (the
// press's predivider messages, or a VHF correction ratio that every press would
// meet with the plausibility message), or the message of the error a press would
// end with (conversion, overflow).
struct TableStart {
    std::optional<CalcInputs> inputs;
    std::string refusal;
    std::optional<std::string> error;
};

// The press's reading of the texts (press/InputReading.h) without the crystal
// and IF texts: every row has its own crystal.
TableStart startTable(ProjectKind project, const FieldTexts& texts, char32_t decimalSeparator);

// The passes of one crystal: each with its target and constants, or the error
// that the press would have ended with.
struct TableRow {
    std::int64_t crystalHz = 0;
    CrystalPasses passes;
};

// The crystal as decimal MHz text without trailing zeros ("0.5", "10.001", "20").
std::string crystalText(std::int64_t hz);

// The passes a press of `inputs` searches for the crystal (crystalPasses),
// with the crystal parsed from its text as the window parses its field. A pass
// that raises ends the row.
TableRow computeRow(const CalcInputs& inputs, std::int64_t crystalHz);

// Whether every pass of the row found its constants: a pass that raised ends
// the row, so such a row has not.
bool everyPassFound(const TableRow& row);

// The head line of a table as CSV, and the lines of one row: one per pass, its
// crystal, pass, target (empty after an error), found, T1..Z (empty when none
// was found; T4 only for an LCD pass) and the error box's text (quoted when it
// holds a comma, a quote or a line end).
inline constexpr std::string_view kCsvHead = "xtal,pass,target,found,T1,T2,T3,T4,Z,error\n";
void appendRowCsv(std::string& out, const TableRow& row);

} // namespace kelvara
