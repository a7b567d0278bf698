#include "table/NearestCrystals.h"

#include "text/NumberText.h"

#include <algorithm>
#include <cmath>

namespace kelvara {

namespace {

// Steps count whole grid units, here 500 to 20000, so the loops run on exact integers.
constexpr std::int64_t kFirstStep = kNearestFromHz / kNearestStepHz;
constexpr std::int64_t kLastStep = kNearestToHz / kNearestStepHz;

// The crystal of a grid step as a press of it reads it.
double stepMhz(std::int64_t step)
{
    return parseNumber(crystalText(step * kNearestStepHz));
}

bool everyPassFound(const CalcInputs& inputs, std::int64_t step)
{
    const TableRow row = computeRow(inputs, step * kNearestStepHz);
    return row.passes.size() == projectOf(inputs.project).passes.size() &&
           std::all_of(row.passes.begin(), row.passes.end(),
                       [](const PassOutcome& pass) { return !pass.error && pass.result.found; });
}

} // namespace

NearestCrystals nearestCrystals(const CalcInputs& inputs, double xtalMhz)
{
    // The last step below the crystal: a first guess, then set right by the
    // values the steps read as.
    std::int64_t below = kFirstStep - 1;
    if (std::isfinite(xtalMhz))
        below =
            std::clamp(static_cast<std::int64_t>(std::floor(xtalMhz * 1000.0)), kFirstStep - 1, kLastStep);
    while (below >= kFirstStep && stepMhz(below) >= xtalMhz)
        --below;
    while (below < kLastStep && stepMhz(below + 1) < xtalMhz)
        ++below;
    std::int64_t above = below + 1;
    while (above <= kLastStep && stepMhz(above) <= xtalMhz)
        ++above;

    NearestCrystals nearest;
    for (std::int64_t step = below; step >= kFirstStep; --step)
        if (everyPassFound(inputs, step)) {
            nearest.belowHz = step * kNearestStepHz;
            break;
        }
    for (std::int64_t step = above; step <= kLastStep; ++step)
        if (everyPassFound(inputs, step)) {
            nearest.aboveHz = step * kNearestStepHz;
            break;
        }
    return nearest;
}

std::optional<NearestCrystals> nearestAfterPress(const PressOutcome& press)
{
    const bool unsolved = std::any_of(press.passes.begin(), press.passes.end(), [](const PassOutcome& pass) {
        return !pass.error && !pass.result.found;
    });
    if (!unsolved || !press.inputs)
        return std::nullopt;
    return nearestCrystals(*press.inputs, press.inputs->xtalMhz);
}

std::string nearestText(const NearestCrystals& nearest)
{
    std::string text = "nearest crystals with a solution: ";
    const std::string from = crystalText(kNearestFromHz);
    const std::string to = crystalText(kNearestToHz);
    if (!nearest.belowHz && !nearest.aboveHz)
        return text + "none between " + from + " and " + to + " MHz";
    text += nearest.belowHz ? crystalText(*nearest.belowHz) + " MHz below"
                            : "none below down to " + from + " MHz";
    text += ", ";
    text +=
        nearest.aboveHz ? crystalText(*nearest.aboveHz) + " MHz above" : "none above up to " + to + " MHz";
    return text;
}

} // namespace kelvara
