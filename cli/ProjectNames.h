#pragma once

#include "projects/Projects.h"

#include <string_view>

namespace kelvara::cli {

// The short name the command line knows a project by.
inline std::string_view projectName(ProjectKind project)
{
    return projectOf(project).name;
}

} // namespace kelvara::cli
