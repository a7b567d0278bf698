#include "press/PressOutcome.h"

#include <algorithm>

namespace kelvara {

const PassOutcome* PressOutcome::shown() const
{
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        if (step->kind == PressStep::Kind::Constants)
            return &passes[step->index];
    return nullptr;
}

std::vector<std::string> PressOutcome::fileNames() const
{
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const IncludeFile& file : files)
        names.push_back(file.name);
    return names;
}

bool PressOutcome::everyPassFound() const
{
    return !error && !passes.empty() &&
           std::all_of(passes.begin(), passes.end(),
                       [](const PassOutcome& pass) { return pass.result.found; });
}

std::array<std::optional<std::uint8_t>, 5> resultValues(const PressOutcome& outcome)
{
    std::array<std::optional<std::uint8_t>, 5> values;
    if (const PassOutcome* pass = outcome.shown()) {
        const LoopConstants& c = pass->result.constants;
        values = {c.t1, c.t2, c.t3, std::nullopt, c.z};
        if (hasT4(pass->pass))
            values[3] = c.t4;
    }
    return values;
}

} // namespace kelvara
