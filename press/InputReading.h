#pragma once

#include "errors/KelvaraError.h"
#include "press/CalcInputs.h"
#include "press/InputFields.h"
#include "projects/Projects.h"

#include <optional>
#include <string>
#include <string_view>

namespace kelvara {

// The inputs of a press, read once from the field texts in the Calculate
// command's order of checks; or what ends the press before its first file.
struct InputReading {
    // Set when the press gets to its files.
    std::optional<CalcInputs> inputs;
    // The information box that ends the press: before any file when `inputs`
    // is empty (an input check), after the IF table when it is set (the VHF
    // correction ratio is not plausible).
    std::optional<std::string> refusal;
    // The error that ends the press before any file (a conversion error, a
    // text too long, an overflow).
    std::optional<KelvaraError> error;
};

// Which fields a reading takes its crystal from.
enum class CrystalSource {
    Field, // a press: the crystal and the IF from their fields
    Rows,  // a crystal table: every row has its own crystal, and no IF is read
};

// Reads the field texts, the project position (-1 for none) and the locale's
// decimal separator in the command's order: the crystal text not empty, the
// predivider text not empty and a number, the predivider, crystal and IF
// converted, the crystal within 0.5..20 MHz, the four readings and the two
// correction ratios, the project, the IF within the table's bytes, the
// project's formula, then the plausibility of the VHF ratio. With
// CrystalSource::Rows the crystal's and the IF's steps are left out and the
// inputs hold neither.
InputReading readInputs(const FieldTexts& texts, int position, char32_t decimalSeparator,
                        CrystalSource crystal = CrystalSource::Field);

// Expected over observed, in extended precision and stored as a double; 1.0 when
// the observed reading is exactly 0. Raises "Floating point overflow" when the
// quotient does not fit a double.
double correctionRatio(double expected, double observed);

// The plausibility check: a VHF ratio within 0.5..2, both bounds included.
bool isPlausibleRatio(double ratioVhf);

// The crystals a press takes, in MHz, both bounds included; others get the
// range message.
inline constexpr double kXtalLeastMhz = 0.5;
inline constexpr double kXtalMostMhz = 20.0;

// The largest IF in MHz that the project's IF table holds, as the message
// that refuses a larger one writes it: "167.77215", or "16777.215" for a
// project that divides the IF by 100.
std::string ifLimitText(ProjectKind project);

// The information box an IF gets whose table value does not fit the table's
// three bytes (above 167.77215 MHz, or 16777.215 MHz for a project that
// divides the IF by 100); none when it fits.
std::optional<std::string> ifRefusal(ProjectKind project, double ifMhz);

} // namespace kelvara
