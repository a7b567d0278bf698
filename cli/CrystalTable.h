#pragma once

#include "cli/CliOptions.h"
#include "press/CalcInputs.h"
#include "press/CrystalPasses.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvara::cli {

// What every row of a feasibility table shares: the project, its formula and
// the readings with their two correction ratios, read from the options by the
// press's own steps.
struct TableSetup {
    ProjectKind project = ProjectKind::AllLed;
    TimingFormula formula;
    CalcInputs inputs; // all but the crystal
};

// The setup, or why the options refuse the table: the message of an input
// check (the press's predivider messages, the table's own one for an
// implausible VHF ratio), or the error a press would end with (conversion,
// overflow).
struct TablePreparation {
    std::optional<TableSetup> setup;
    std::optional<std::string> message;
    std::optional<std::string> error; // the error's message
    int exitStatus = 0;
};

TablePreparation prepareTable(const CliOptions& options, char32_t decimalSeparator);

// One crystal of the table and its passes.
struct TableRow {
    std::int64_t crystalHz = 0;
    CrystalPasses passes;
};

// The crystal as decimal MHz text without trailing zeros ("0.5", "10.001", "20").
std::string crystalText(std::int64_t hz);

// The passes a press searches for the crystal, parsed from its text as the
// window parses its field.
TableRow computeRow(const TableSetup& setup, std::int64_t crystalHz);

// Where a table goes piece by piece; false when a piece did not arrive.
using TextSink = std::function<bool(std::string_view)>;

// Prints the table as it computes it, row after row, so that memory stays the
// same whatever the number of rows: text, JSON or CSV rows, or (the
// summaries) the bands of crystals with a solution, per pass. Stops at the
// first piece the sink refuses and returns false then.
bool printTable(const TableSetup& setup, const CrystalRange& range, TableFormat format, const TextSink& out);

// A refused table: the message (stdout) or the error's box text (stderr), as
// text; with JSON, one object with both on stdout.
std::string refusalText(const TablePreparation& preparation);
std::string refusalJson(ProjectKind project, const TablePreparation& preparation);

} // namespace kelvara::cli
