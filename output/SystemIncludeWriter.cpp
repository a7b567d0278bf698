// The include-file writer of the system the program is built for.

#include "output/IncludeWriter.h"

#if defined(_WIN32)
#include "output/WindowsIncludeWriter.h"
#else
#include "output/PosixIncludeWriter.h"
#endif

#if defined(__linux__)
#include "output/LinuxFileSystem.h"
#endif

namespace kelvara {

std::unique_ptr<IncludeWriter> makeSystemIncludeWriter()
{
#if defined(_WIN32)
    return std::make_unique<WindowsIncludeWriter>();
#elif defined(__linux__)
    return std::make_unique<PosixIncludeWriter>(linuxFileSystem());
#else
    return std::make_unique<PosixIncludeWriter>(posixFileSystem());
#endif
}

} // namespace kelvara
