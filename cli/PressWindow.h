#pragma once

#include "cli/CliOptions.h"
#include "output/MemoryIncludeWriter.h"
#include "press/PressRecord.h"
#include "table/NearestCrystals.h"

#include <string>

namespace kelvara::cli {

// What one press did (the record: passes, result fields, messages, include
// files written or, in a dry run, that would have been, and the error that
// ended it), with the project, whether it was a dry run and the folder.
struct PressReport : PressRecord {
    ProjectKind project = ProjectKind::AllLed;
    bool dryRun = false;
    std::string folder; // where the include files go, as the user knows it
    // After a pass without a solution: the nearest crystals that have one.
    std::optional<NearestCrystals> nearest;

    // 0 every pass found its constants; 1 the press was refused or a pass found
    // none; 2 an error ended it.
    int exitStatus() const;
};

// One press of Calculate with the options' texts, the given decimal separator
// and the options' folder, whose include files `writer` writes (a dry run keeps
// them in memory instead); errors end up in the report.
PressReport runPress(const CliOptions& options, char32_t decimalSeparator, IncludeWriter& writer);

} // namespace kelvara::cli
