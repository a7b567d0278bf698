#include "winui/StartingConsole.h"

#include "process/WindowsConsole.h"

#include <windows.h>

namespace kelvara::winui {

namespace {

bool usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The console of the program that started this one, attached once; nullptr
// when it has none.
HANDLE parentConsole()
{
    static const HANDLE console = [] {
        if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED)
            return static_cast<HANDLE>(nullptr);
        const HANDLE output =
            ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
        return output == INVALID_HANDLE_VALUE ? static_cast<HANDLE>(nullptr) : output;
    }();
    return console;
}

bool writeBytes(HANDLE file, std::string_view text)
{
    while (!text.empty()) {
        DWORD written = 0;
        if (!::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written == 0)
            return false;
        text.remove_prefix(written);
    }
    return true;
}

} // namespace

Written writeToStartingConsole(Stream stream, std::string_view text)
{
    HANDLE target = ::GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (!usable(target))
        target = parentConsole();
    if (target == nullptr)
        return Written::Nowhere;
    const bool done = isConsole(target) ? writeConsole(target, text) : writeBytes(target, text);
    return done ? Written::Done : Written::Failed;
}

} // namespace kelvara::winui
