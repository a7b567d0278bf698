#pragma once

// What the page shows after a press besides the window's own doing: how each
// searched pass was found, and after a pass without a solution the nearest
// crystals that have one. Both come from the core, as the companion's do.

#include "explain/PassExplanation.h"
#include "table/NearestCrystals.h"

#include <emscripten/val.h>

#include <map>
#include <optional>
#include <span>
#include <string>

namespace kelvara::web {

// [{pass, lines: [text]}], one per searched pass.
inline emscripten::val explanationsOf(std::span<const PassOutcome> passes, const TimingFormula& formula,
                                      const CalcInputs& inputs)
{
    using emscripten::val;
    val list = val::array();
    for (const PassOutcome& outcome : passes) {
        val lines = val::array();
        for (const std::string& line : explanationLines(explainPass(outcome, formula, inputs)))
            lines.call<void>("push", line);
        val entry = val::object();
        entry.set("pass", std::string(passName(outcome.pass)));
        entry.set("lines", lines);
        list.call<void>("push", entry);
    }
    return list;
}

// The line that names the nearest crystals, or null when no searched pass
// went without a solution.
inline emscripten::val nearestOf(std::optional<ProjectKind> project,
                                 const std::map<InputField, std::string>& fields, char32_t decimalSeparator,
                                 const CalcInputs& inputs, std::span<const PassOutcome> passes)
{
    if (!project)
        return emscripten::val::null();
    const auto nearest = nearestAfterPress(*project, fields, decimalSeparator, inputs.xtalMhz, passes);
    return nearest ? emscripten::val(nearestText(*nearest)) : emscripten::val::null();
}

} // namespace kelvara::web
