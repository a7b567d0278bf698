#include "process/WindowsConsole.h"

#include "text/WideText.h"

#include <algorithm>
#include <string>

#include <windows.h>

namespace kelvara {

bool writeConsole(void* console, std::string_view text)
{
    const std::wstring wide = toUtf16(text);
    constexpr std::size_t kChunk = 16384;
    for (std::size_t done = 0; done < wide.size();) {
        const auto chunk = static_cast<DWORD>(std::min(wide.size() - done, kChunk));
        DWORD written = 0;
        if (::WriteConsoleW(console, wide.data() + done, chunk, &written, nullptr) == 0 || written == 0)
            return false;
        done += written;
    }
    return true;
}

bool isConsole(void* handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

} // namespace kelvara
