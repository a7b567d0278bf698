#pragma once

// The companion's crystal table (--xtal-range): its setup from the options,
// its rows as text, JSON or CSV as the core's table (table/) computes them, and
// its refusals.

#include "cli/CliOptions.h"
#include "table/CrystalTable.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::cli {

// The inputs every row shares, or why the options refuse the table: the
// message of an input check (the press's predivider messages, the table's own
// one for an implausible VHF ratio) with exit status 1, or the error a press
// would end with (conversion, overflow) with exit status 2.
struct TablePreparation {
    std::optional<CalcInputs> inputs;
    std::optional<std::string> message;
    std::optional<std::string> error; // the error's message
    int exitStatus = 0;
};

TablePreparation prepareTable(const CliOptions& options, char32_t decimalSeparator);

// Where a table goes piece by piece; false when a piece did not arrive.
using TextSink = std::function<bool(std::string_view)>;

// How printing a table ended.
enum class TableEnd { Done, OutputFailed, Interrupted };

// Prints the table as it computes it, row after row, so that memory stays the
// same whatever the number of rows: text, JSON or CSV rows, or (the
// summaries) the bands of crystals with a solution, per pass. Stops at the
// first piece the sink refuses, and after the row in hand when
// interruptRequested() (Ctrl-C) says so; JSON rows are closed even then, and
// a summary gives the crystals counted so far, said to be cut short.
TableEnd printTable(const CalcInputs& inputs, const CrystalRange& range, TableFormat format,
                    const TextSink& out, const std::vector<std::string>& warnings = {});

// A refused table: the message for stdout as text (the error goes to stderr),
// or with JSON one object holding both.
std::string refusalText(const TablePreparation& preparation);
std::string refusalJson(ProjectKind project, const TablePreparation& preparation,
                        const std::vector<std::string>& warnings = {});

} // namespace kelvara::cli
