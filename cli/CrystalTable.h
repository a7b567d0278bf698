#pragma once

#include "cli/CliOptions.h"
#include "press/CalcWindow.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kelvara::cli {

// What every row of a feasibility table shares: the project, its formula and the
// two correction ratios, read from the options as a press reads its fields.
struct TableSetup {
    ProjectKind project = ProjectKind::AllLed;
    TimingFormula formula;
    double ratioVhf = 1.0;
    double ratioUhf = 1.0;
};

// The setup, or what to print and the exit status when the options' texts
// refuse the table (the press's predivider messages, an implausible VHF ratio)
// or raise an error (conversion, overflow).
struct TablePreparation {
    std::optional<TableSetup> setup;
    int exitStatus = 0;
    std::string out;
    std::string err;
};

TablePreparation prepareTable(const CliOptions& options, char32_t decimalSeparator);

// One pass of one crystal: its target and constants, or the error that the
// press would have ended with.
struct TablePass {
    Pass pass = Pass::Led;
    TargetCount target = 0;
    SearchResult result;
    std::optional<std::string> error; // the error's message
};

struct TableRow {
    std::int64_t crystalHz = 0;
    std::array<TablePass, 2> passes;
    int passCount = 0;
};

// The crystal as decimal MHz text without trailing zeros ("0.5", "10.001", "20").
std::string crystalText(std::int64_t hz);

// The passes a press would search for the crystal, with the crystal parsed from
// its text as the window parses its field. A pass that raises ends the row.
TableRow computeRow(const TableSetup& setup, std::int64_t crystalHz);

// The whole table as text, one line per pass, or as one JSON object.
std::string tableText(const TableSetup& setup, const CrystalRange& range);
std::string tableJson(const TableSetup& setup, const CrystalRange& range);

} // namespace kelvara::cli
