#include "tests/support/SystemWriter.h"

#include "disk/SystemIncludeWriter.h"

namespace kelvara::test {

IncludeWriter& systemWriter()
{
    static const auto writer = makeSystemIncludeWriter();
    return *writer;
}

IncludeFolder systemFolder(const std::string& folder, std::chrono::milliseconds wait)
{
    return IncludeFolder{systemWriter(), folder, wait};
}

PressEnvironment pressEnvironment(char32_t separator)
{
    return PressEnvironment{separator, systemFolder()};
}

} // namespace kelvara::test
