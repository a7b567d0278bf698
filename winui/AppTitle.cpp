#include "winui/AppTitle.h"

#include "form/FormRules.h"
#include "text/WideText.h"

#include <windows.h>

namespace kelvara::winui {

namespace {

std::wstring executablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The file's name with the letter case it has on the disk.
std::wstring nameOnDisk(const std::wstring& path)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return path;
    ::FindClose(search);
    return found.cFileName;
}

} // namespace

std::wstring applicationTitle()
{
    const TitleParts parts = applicationTitleParts(toUtf8(nameOnDisk(executablePath())), "\\/");
    std::wstring rest = toUtf16(parts.rest);
    ::CharLowerBuffW(rest.data(), static_cast<DWORD>(rest.size()));
    return toUtf16(parts.first) + rest;
}

} // namespace kelvara::winui
