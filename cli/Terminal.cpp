#include "cli/Terminal.h"

#include "process/StandardOutput.h"
#include "text/TextRoutines.h"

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

namespace {

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the value, then how many digits it takes
void appendHex(std::string& out, const char* prefix, unsigned value, int digits)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += kHex[(value >> shift) & 0xFU];
}

} // namespace

std::string escapeControls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = nextCharacter(text, pos);
        switch (c) {
        case U'\a':
            out += "\\a";
            continue;
        case U'\b':
            out += "\\b";
            continue;
        case U'\t':
            out += "\\t";
            continue;
        case U'\n':
            out += "\\n";
            continue;
        case U'\v':
            out += "\\v";
            continue;
        case U'\f':
            out += "\\f";
            continue;
        case U'\r':
            out += "\\r";
            continue;
        case U'\x1B':
            out += "\\e";
            continue;
        default:
            break;
        }
        if (c >= 0xDC80U && c <= 0xDCFFU) // a byte that is no UTF-8
            appendHex(out, "\\x", static_cast<unsigned>(c - 0xDC00U), 2);
        else if (c < 0x20U || c == 0x7FU)
            appendHex(out, "\\x", static_cast<unsigned>(c), 2);
        else if (c >= 0x80U && c <= 0x9FU)
            appendHex(out, "\\u", static_cast<unsigned>(c), 4);
        else
            out.append(text.substr(start, pos - start));
    }
    return out;
}

std::string escapeControlsInLines(std::string_view text)
{
    std::string out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        out += escapeControls(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        out += '\n';
        text.remove_prefix(end + 1);
    }
    return out;
}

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
