#pragma once

#include "errors/KelvaraError.h"
#include "projects/LoopConstants.h"
#include "projects/Projects.h"

#include <optional>

namespace kelvara {

// One pass of a crystal: its target count and what its search found, or the
// error that ends a press there (then the target is 0 and nothing is found).
struct PassOutcome {
    Pass pass = Pass::Led;
    TargetCount target = 0;
    SearchResult result;
    std::optional<KelvaraError> error;
};

} // namespace kelvara
