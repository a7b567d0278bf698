#pragma once

#include "calc/Projects.h"

#include <array>
#include <string_view>

namespace kelvara::cli {

// The short names the command line knows the projects by, in combo-box order.
inline constexpr std::array<std::string_view, kProjectCount> kProjectNames = {
    "all-led", "vhf-uhf-256", "vhf-uhf-64", "vhf-uhf-128", "eight-digit-led", "two-dot-led",
    "atv-128", "atv-256",     "led-n",      "all-lcd",     "lcd-n",
};

inline std::string_view projectName(ProjectKind project)
{
    return kProjectNames[static_cast<std::size_t>(project)];
}

} // namespace kelvara::cli
