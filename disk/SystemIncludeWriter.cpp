/*
 * Chooses the include-file writer by preprocessor tests, so a build names only its own platform's
 * classes.
 */
#include "disk/SystemIncludeWriter.h"

#if defined(_WIN32)
#include "disk/WindowsIncludeWriter.h"
#else
#include "disk/PosixIncludeWriter.h"
#endif

#if defined(__linux__)
#include "disk/LinuxFileSystem.h"
#endif

namespace kelvara {

std::unique_ptr<IncludeWriter> makeSystemIncludeWriter()
{
#if defined(_WIN32)
    return std::make_unique<WindowsIncludeWriter>();
#elif defined(__linux__)
    // The writer keeps only a reference to these calls, so they must outlive it: linuxFileSystem()
    // returns a static object.
    return std::make_unique<PosixIncludeWriter>(linuxFileSystem());
#else
    return std::make_unique<PosixIncludeWriter>(posixFileSystem());
#endif
}

} // namespace kelvara
