#pragma once

#include "cli/PressWindow.h"
#include "explain/PassExplanation.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvara::cli {

using Json = nlohmann::ordered_json;

// Appends "T1=42 T2=210 T3=148 Z=1" (T4 too for an LCD pass), or "no solution".
void appendConstants(std::string& out, Pass pass, const SearchResult& result);

// {"T1", "T2", "T3", ["T4",] "Z"} of a found pass, or null.
Json constantsJson(Pass pass, const SearchResult& result);

// {"message", "text", "file", "folder"}: the error's message, the text of its
// box, and for a file error the include file and its folder (else null).
Json errorJson(const std::string& message, const std::optional<std::string>& file = std::nullopt,
               std::string_view folder = {});

// The text report of a press for stdout: one line per pass (with `explain`,
// followed by its explanation, each line indented by two blanks), one per
// include file, then the messages as the window shows them, and after a pass
// without a solution the line that names the nearest crystals with one.
std::string pressText(const PressReport& report, bool explain = false);

// {factor, predivider, crystal_mhz, ratio, product, target, found, formula,
// cycles, gate_seconds, lines}: the explanation of a pass, its exact decimals
// as strings (cycles and gate_seconds null without a solution).
Json explanationJson(const PassExplanation& explanation);

// {below, above (MHz numbers or null), text}, or null.
Json nearestJson(const std::optional<NearestCrystals>& nearest);

// What goes to stderr: the error as the window's error box shows it, and for a
// file error a line naming the file and its folder; or nothing.
std::string pressErrorText(const PressReport& report);

// The JSON report of a press, one object (see --help for its keys).
std::string pressJson(const PressReport& report, const std::vector<std::string>& warnings = {});

// A result field's text in JSON: a number when it is a whole number written
// plainly (no sign, no leading zero), null when it is empty, else the text.
Json resultJson(const std::string& text);

} // namespace kelvara::cli
