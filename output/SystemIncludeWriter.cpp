// The include-file writer of the system the program is built for.

#include "output/IncludeWriter.h"

#ifdef _WIN32
#include "output/WindowsIncludeWriter.h"
#else
#include "output/PosixIncludeWriter.h"
#endif

namespace kelvara {

std::unique_ptr<IncludeWriter> makeSystemIncludeWriter()
{
#ifdef _WIN32
    return std::make_unique<WindowsIncludeWriter>();
#else
    return std::make_unique<PosixIncludeWriter>();
#endif
}

} // namespace kelvara
