#pragma once

#include "report/PressReport.h"

#include <string>

namespace kelvara::cli {

// Appends "T1=42 T2=210 T3=148 Z=1" (T4 too for an LCD pass), or "no solution".
void appendConstants(std::string& out, Pass pass, const SearchResult& result);

// The text report of a press for stdout: one line per pass (followed, when it
// found constants, by what they do for the calibration and, with `explain`, by
// its explanation, each line indented by two blanks), one per
// include file, then the messages as the window shows them, and after a pass
// without a solution the line that names the nearest crystals with one.
std::string pressText(const PressReport& report, bool explain = false);

// What goes to stderr: the error as the window's error box shows it, and for a
// file error a line naming the file and its folder; or nothing.
std::string pressErrorText(const PressReport& report);

// --check as text: a line per file compared ("same=iftable.inc", "differs=..."
// with its changed lines), or the press's own lines when it made no files.
std::string checkText(const CheckReport& report);
// What goes to stderr: why the check failed, or nothing.
std::string checkErrorText(const CheckReport& report);

} // namespace kelvara::cli
