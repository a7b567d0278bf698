#pragma once

#include "cli/CliOptions.h"
#include "output/IncludeWriter.h"
#include "report/PressReport.h"

namespace kelvara::cli {

// The field texts of the options, as the window's fields would hold them.
FieldTexts fieldTextsOf(const CliOptions& options);

// One press of Calculate with the options' texts and project, the given
// decimal separator and the options' folder, whose include files `writer`
// writes (a dry run keeps them in memory instead), with the options' warnings.
PressReport companionPress(const CliOptions& options, char32_t decimalSeparator, IncludeWriter& writer);

// --check: the press runs in memory, and each include file it would write is
// compared (press/IncludeComparison.h) with the one in the options' folder as
// `writer` reads it. Nothing is written and the folder's turn is not taken.
CheckReport companionCheck(const CliOptions& options, char32_t decimalSeparator, const IncludeWriter& writer);

} // namespace kelvara::cli
