#pragma once

// The one JSON shape of what the program reports: a press, a check of include
// files, a crystal table's rows, with one spelling of each key. The companion
// prints it (--json), the page parses what its binding returns.

#include "explain/Calibration.h"
#include "explain/PassExplanation.h"
#include "report/PressReport.h"
#include "table/CrystalTable.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvara {

using Json = nlohmann::ordered_json;

// The text of `json` with `indent` blanks a level (-1: on one line) and a
// line end; a byte that is not UTF-8 (a field text's) becomes U+FFFD.
std::string jsonText(const Json& json, int indent = 2);

// {index, name}, or {index: -1, name: null} for no project.
Json projectJson(std::optional<ProjectKind> project);

// {"T1", "T2", "T3", ["T4",] "Z"} of a found pass, or null.
Json constantsJson(Pass pass, const SearchResult& result);

// {message, text, file, folder}: the error's message, the text of its box, for
// a file error the include file and its folder, for an error of the folder
// itself the folder (else null).
Json errorJson(const std::string& message, const std::optional<std::string>& file = std::nullopt,
               std::string_view folder = {}, bool inFolder = false);

// {factor, predivider, crystal_mhz, ratio, product, target, found, formula,
// cycles, gate_seconds, lines}: the explanation of a pass, its exact decimals
// as strings (cycles and gate_seconds null without a solution).
Json explanationJson(const PassExplanation& explanation);

// {readings ("VHF" or "UHF"), expected, observed (exact decimals),
// correction_ppm, deviation_ppm (null without a correction), cycle_ppm,
// left_ppm (exact, or cut with "..."), within_half_cycle, trimmer, lines}.
Json calibrationJson(const PassCalibration& calibration);

// {below, above (MHz numbers or null), text}, or null.
Json nearestJson(const std::optional<NearestCrystals>& nearest);

// A crystal in MHz as a JSON number: its text (at most six decimals), which
// every JSON reader reads back as that decimal.
Json crystalJson(std::int64_t hz);

// The report of a press: {project, dry_run, passes: [{pass, target, found,
// constants, explain, calibration (null without constants)}], results: {T1..Z: number or null}, messages,
// nearest, files: [{name, written (false in a dry run, and after an error, which took the press's files
// back), bytes}], steps: [{constants: pass} | {message: i} | {file: i}] in the press's order, warnings,
// error, exit_status}.
Json pressJson(const PressReport& report);

// The check of a press's files: {project, folder, passes: [{pass, target,
// found, constants}], files: [{name, state, link, diff, note, problem}],
// messages, warnings, failure (why no file was compared, or null), error,
// exit_status}.
Json checkJson(const CheckReport& report);

// A row of a crystal table: {xtal, passes: [{pass, target (null after an
// error), found, constants, error (the box's text, or null)}]}.
Json tableRowJson(const TableRow& row);

// What every row of a table shares: {project, ratio_vhf, ratio_uhf, warnings}.
Json tableHeadJson(const CalcInputs& inputs, const std::vector<std::string>& warnings);

} // namespace kelvara
