#pragma once

#include "cli/CliOptions.h"
#include "table/CrystalTable.h"

#include <optional>
#include <string>

namespace kelvara::cli {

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

// The whole table as text, one line per pass, or as one JSON object.
std::string tableText(const TableSetup& setup, const CrystalRange& range);
std::string tableJson(const TableSetup& setup, const CrystalRange& range);

} // namespace kelvara::cli
