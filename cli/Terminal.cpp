#include "cli/Terminal.h"

#include "process/StandardOutput.h"

#include <csignal>

#ifdef _WIN32
#include "process/WindowsConsole.h"
#include "text/WideText.h"

#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace kelvara::cli {

#ifdef _WIN32

namespace {

// The console `stream` writes to, or nullptr when it goes to a file or pipe.
HANDLE consoleOf(std::FILE* stream)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    return isConsole(handle) ? handle : nullptr;
}

} // namespace

#endif

std::vector<std::string> utf8Arguments(int argc, const char* const* argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

#ifdef _WIN32

std::vector<std::string> utf8Arguments(int argc, const wchar_t* const* wideArgv)
{
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(toUtf8(wideArgv[i]));
    return args;
}

void useBinaryStandardStreams()
{
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

bool consoleIsOurs()
{
    // Output sent elsewhere (a file, a pipe, a test) does not vanish with the console.
    DWORD processes[2];
    return consoleOf(stdout) != nullptr && ::GetConsoleProcessList(processes, 2) == 1;
}

void waitForKey()
{
    static_cast<void>(::_getch());
}

bool writeText(std::FILE* stream, std::string_view text)
{
    const HANDLE console = consoleOf(stream);
    if (console == nullptr)
        return CheckedOutput::writeBytes(stream, text);
    return std::fflush(stream) == 0 && writeConsole(console, text);
}

#else

void useBinaryStandardStreams() {}

bool consoleIsOurs()
{
    return false;
}

void waitForKey() {}

bool writeText(std::FILE* stream, std::string_view text)
{
    return CheckedOutput::writeBytes(stream, text);
}

#endif

namespace {

// Set by the SIGINT handler, read between the rows of a table.
volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int)
{
    interrupted = 1;
}

} // namespace

void stopOnInterrupt()
{
    std::signal(SIGINT, onInterrupt);
}

bool interruptRequested()
{
    return interrupted != 0;
}

} // namespace kelvara::cli
