#pragma once

#include "projects/Projects.h"

#include <cstdint>
#include <optional>

namespace kelvara {

// The parsed inputs of one press, refilled at every press before any is read.
struct CalcInputs {
    std::optional<ProjectKind> project;
    double xtalMhz = 0.0;
    double ifMhz = 0.0;
    std::int32_t predivider = 0;
    double expectedVhf = 0.0;
    double observedVhf = 0.0;
    double expectedUhf = 0.0;
    double observedUhf = 0.0;
    double ratioVhf = 0.0;
    double ratioUhf = 0.0;
};

} // namespace kelvara
