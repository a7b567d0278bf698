#pragma once

#include "press/IncludeComparison.h"
#include "press/PressOutcome.h"
#include "projects/Projects.h"
#include "report/ExitStatus.h"
#include "table/NearestCrystals.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvara {

// A press as the companion and the page report it: the project asked for, what
// the press did, and after a pass without a solution the nearest crystals that
// have one.
struct PressReport {
    std::optional<ProjectKind> project; // none: no project was chosen
    PressOutcome outcome;
    std::optional<NearestCrystals> nearest;
    bool dryRun = false;               // the files went to memory, not to the folder
    std::string folder;                // where the include files go, as the user knows it
    std::vector<std::string> warnings; // how the options' texts are read

    // kExitDone every pass found its constants; kExitRefused the press was
    // refused or a pass found none; kExitError an error ended it.
    int exitStatus() const;
};

// A press of the field texts, project position and decimal separator into
// memory, and its files compared with those there.
struct CheckReport {
    PressReport press;
    IncludeCheck check;
    // Why the folder cannot be checked at all (the working directory was
    // removed); then nothing is compared.
    std::optional<std::string> folderProblem;

    int exitStatus() const { return folderProblem ? kCheckFailed : check.exitStatus(); }
};

// The report of a press: its outcome with the nearest crystals after a pass
// without a solution.
PressReport reportPress(std::optional<ProjectKind> project, PressOutcome outcome);

} // namespace kelvara
