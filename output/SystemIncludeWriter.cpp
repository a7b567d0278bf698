// The include-file writer of the system the program is built for.

#include "output/IncludeWriter.h"
#include "output/PosixIncludeWriter.h"

namespace kelvara {

std::unique_ptr<IncludeWriter> makeSystemIncludeWriter()
{
    return std::make_unique<PosixIncludeWriter>();
}

} // namespace kelvara
