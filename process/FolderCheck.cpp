#include "process/FolderCheck.h"

#include "errors/SystemErrorText.h"

#ifdef _WIN32
#include "text/WideText.h"

#include <windows.h>
#else
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvara {

#ifdef _WIN32

namespace {

// The system's text for an error code, without its final ".".
std::string systemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length != 0 ? std::wstring(text, length) : L"error " + std::to_wstring(code);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    return toUtf8(message);
}

// The full path, without a trailing "\\" (but for a drive's root, "C:\\").
std::wstring fullPath(const std::wstring& given)
{
    const DWORD needed = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return given;
    std::wstring path(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(given.c_str(), needed, path.data(), nullptr);
    path.resize(length < needed ? length : 0);
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

std::wstring parentOf(const std::wstring& path)
{
    const auto slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return path;
    const std::wstring parent = path.substr(0, slash);
    return parent.size() == 2 && parent[1] == L':' ? parent + L'\\' : parent;
}

// Whether new files may be made in the folder: opening it for adding a file
// asks its access list.
bool mayAddFiles(const std::wstring& folder)
{
    const HANDLE handle =
        ::CreateFileW(folder.c_str(), FILE_ADD_FILE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(handle);
    return true;
}

} // namespace

FolderChoice chooseIncludeFolder(const std::string& given)
{
    FolderChoice choice;
    std::wstring folder = given.empty() ? std::wstring() : fullPath(toUtf16(given));
    const std::string quoted = "\"" + given + "\"";

    const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = given.empty() ? ERROR_FILE_NOT_FOUND : ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            choice.problem = "The folder " + quoted + " does not exist.";
        else if (error == ERROR_DIRECTORY)
            choice.problem = quoted + " is not a folder.";
        else
            choice.problem = "The folder " + quoted + " cannot be opened: " + systemMessage(error) + ".";
        choice.folder = toUtf8(folder);
        return choice;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        folder = parentOf(folder);
    choice.folder = toUtf8(folder);
    if (!mayAddFiles(folder))
        choice.problem = "The folder \"" + choice.folder + "\" may not be written.";
    return choice;
}

#else

namespace {

// The working directory; false with errno when it cannot be named (it was
// removed, or a folder above it may not be read).
bool workingDirectory(std::string& path)
{
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr)
        return false;
    path = buffer;
    return true;
}

// The path made absolute against `base` unless it is, with "." and empty
// components and trailing slashes dropped; ".." is kept, since it means
// something else behind a link.
std::string absolutePath(const std::string& given, const std::string& base)
{
    const std::string joined = !given.empty() && given.front() == '/' ? given : base + "/" + given;
    std::string clean;
    std::size_t start = 0;
    while (start <= joined.size()) {
        const std::size_t end = std::min(joined.find('/', start), joined.size());
        const std::string part = joined.substr(start, end - start);
        if (!part.empty() && part != ".")
            clean += "/" + part;
        start = end + 1;
    }
    return clean.empty() ? "/" : clean;
}

std::string parentOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

} // namespace

FolderChoice chooseIncludeFolder(const std::string& given)
{
    FolderChoice choice;
    const std::string quoted = "\"" + given + "\"";
    std::string base;
    if ((given.empty() || given.front() != '/') && !workingDirectory(base) && !given.empty()) {
        // Anything else would take the folder from somewhere the user did not mean.
        const int error = errno;
        choice.folder = given;
        choice.problem =
            "The folder " + quoted +
            " cannot be opened: the working directory cannot be named: " + systemErrorText(error) + ".";
        return choice;
    }
    choice.folder = absolutePath(given, base);

    struct stat st {};
    if (given.empty() || ::stat(choice.folder.c_str(), &st) != 0) {
        const int error = given.empty() ? ENOENT : errno;
        if (error == ENOENT)
            choice.problem = "The folder " + quoted + " does not exist.";
        else if (error == ENOTDIR)
            choice.problem = quoted + " is not a folder.";
        else
            choice.problem = "The folder " + quoted + " cannot be opened: " + systemErrorText(error) + ".";
        return choice;
    }
    if (S_ISREG(st.st_mode)) {
        choice.folder = parentOf(choice.folder);
    } else if (!S_ISDIR(st.st_mode)) {
        choice.problem = quoted + " is not a folder.";
        return choice;
    }
    if (::access(choice.folder.c_str(), W_OK | X_OK) != 0)
        choice.problem = "The folder \"" + choice.folder + "\" may not be written.";
    return choice;
}

#endif

} // namespace kelvara
