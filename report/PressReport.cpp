#include "report/PressReport.h"

namespace kelvara {

int PressReport::exitStatus() const
{
    if (outcome.error)
        return kExitError;
    return outcome.everyPassFound() ? kExitDone : kExitRefused;
}

PressReport reportPress(std::optional<ProjectKind> project, PressOutcome outcome)
{
    PressReport report;
    report.project = project;
    report.nearest = nearestAfterPress(outcome);
    report.outcome = std::move(outcome);
    return report;
}

} // namespace kelvara
