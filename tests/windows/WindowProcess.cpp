#include "tests/windows/WindowProcess.h"

#include "text/WideText.h"
#include "winui/Form1Layout.h"
#include "winui/MessageBoxes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace kelvara::wintest {

namespace {

using namespace std::chrono_literals;

// How many items the dropped-down list shows.
constexpr int kListRowsShown = 8;

// Waits until `ready` holds, looking every few milliseconds; false after `limit`.
bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit = 20s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        ::Sleep(2);
    }
    return true;
}

std::wstring commandLine(const std::wstring& program, const std::vector<std::wstring>& args)
{
    // Each argument quoted as CommandLineToArgvW reads it back.
    const auto quoted = [](const std::wstring& argument) {
        std::wstring text = L"\"";
        std::size_t backslashes = 0;
        for (const wchar_t c : argument) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
            backslashes = 0;
            text += c;
        }
        text.append(backslashes * 2, L'\\');
        return text + L"\"";
    };
    std::wstring line = quoted(program);
    for (const auto& argument : args)
        line += L" " + quoted(argument);
    return line;
}

std::string readAll(HANDLE pipe)
{
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (pipe != nullptr && ::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

void sendInputs(std::vector<INPUT> inputs)
{
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

INPUT keyInput(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// The tests see the window's pixels as they are: the test program is as
// aware of the screen's resolution as the window.
const bool kAware = ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) != FALSE;

} // namespace

std::wstring wide(std::string_view utf8)
{
    return toUtf16(utf8);
}

std::string narrow(std::wstring_view utf16)
{
    return toUtf8(utf16);
}

std::wstring windowText(HWND window)
{
    DWORD_PTR length = 0;
    if (!::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 30000, &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                          30000, &copied);
    text.resize(std::min<std::size_t>(copied, length));
    return text;
}

std::wstring className(HWND window)
{
    wchar_t name[256] = {};
    ::GetClassNameW(window, name, 256);
    return name;
}

RECT rectIn(HWND window, HWND parent)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    if (parent != nullptr)
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// --- ScratchFolder ---------------------------------------------------------

ScratchFolder::ScratchFolder()
{
    // Process numbers come round again under wine: the time and a count make
    // the name new, and a name that is taken is passed over.
    static std::atomic<int> made{0};
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temp);
    std::wstring path;
    for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
        const std::wstring candidate = std::wstring(temp) + L"kelvara-window-" +
                                       std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                       std::to_wstring(::GetTickCount64()) + L"-" + std::to_wstring(++made);
        if (::CreateDirectoryW(candidate.c_str(), nullptr))
            path = candidate;
    }
    if (path.empty())
        throw std::runtime_error("cannot make a scratch folder in " + narrow(temp));
    wchar_t full[4096] = {};
    const DWORD length = ::GetLongPathNameW(path.c_str(), full, 4096);
    path_ = length > 0 && length < 4096 ? std::wstring(full, length) : path;
}

ScratchFolder::~ScratchFolder()
{
    clear();
    ::RemoveDirectoryW(path_.c_str());
}

std::vector<std::string> ScratchFolder::entries() const
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((path_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(narrow(name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> ScratchFolder::read(std::string_view name) const
{
    const HANDLE file = ::CreateFileW(pathOf(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string bytes = readAll(file);
    ::CloseHandle(file);
    return bytes;
}

void ScratchFolder::write(std::string_view name, std::string_view bytes) const
{
    const HANDLE file = ::CreateFileW(pathOf(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (file == INVALID_HANDLE_VALUE ||
        !::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        throw std::runtime_error("cannot write " + std::string(name));
    ::CloseHandle(file);
}

void ScratchFolder::clear() const
{
    for (const std::string& name : entries()) {
        const std::wstring path = pathOf(name);
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!::DeleteFileW(path.c_str()))
            ::RemoveDirectoryW(path.c_str());
    }
}

// --- Boxes -----------------------------------------------------------------

std::vector<HWND> openBoxes(DWORD thread)
{
    std::vector<HWND> boxes;
    ::EnumThreadWindows(
        thread,
        [](HWND window, LPARAM found) -> BOOL {
            if (::IsWindowVisible(window) && className(window) == L"#32770")
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

std::vector<HWND> boxesOfProcess(HANDLE process, DWORD milliseconds)
{
    struct Search {
        DWORD process;
        std::vector<HWND> boxes;
    } search{::GetProcessId(process), {}};
    waitFor(
        [&search] {
            ::EnumWindows(
                [](HWND window, LPARAM state) -> BOOL {
                    auto& found = *reinterpret_cast<Search*>(state);
                    DWORD owner = 0;
                    ::GetWindowThreadProcessId(window, &owner);
                    if (owner == found.process && ::IsWindowVisible(window) && className(window) == L"#32770")
                        found.boxes.push_back(window);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            return !search.boxes.empty();
        },
        std::chrono::milliseconds(milliseconds));
    return search.boxes;
}

BoxSeen readBox(HWND box)
{
    BoxSeen seen;
    seen.caption = windowText(box);
    seen.text = narrow(windowText(::GetDlgItem(box, winui::kBoxTextId)));
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const auto style = static_cast<DWORD>(::GetWindowLongW(child, GWL_STYLE));
        const std::wstring kind = className(child);
        if (kind == L"Static" && (style & SS_TYPEMASK) == SS_ICON && ::IsWindowVisible(child) &&
            ::SendMessageW(child, STM_GETICON, 0, 0) != 0)
            seen.icon = true;
        if (kind == L"Button" && ::IsWindowVisible(child)) {
            seen.buttons.push_back(windowText(child));
            seen.okIsDefault = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        }
    }
    seen.place = rectIn(box, nullptr);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(box, MONITOR_DEFAULTTOPRIMARY), &monitor);
    seen.workArea = monitor.rcWork;
    const HWND owner = ::GetWindow(box, GW_OWNER);
    seen.ownerDisabled = owner != nullptr && !::IsWindowEnabled(owner);
    return seen;
}

void closeBox(HWND box)
{
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (className(child) == L"Button" && ::IsWindowVisible(child)) {
            ::PostMessageW(child, BM_CLICK, 0, 0);
            break;
        }
    }
    waitFor([box] { return !::IsWindow(box) || !::IsWindowVisible(box); });
}

std::wstring windowProgram()
{
    wchar_t given[4096] = {};
    if (::GetEnvironmentVariableW(L"KELVARA_WINDOW_PROGRAM", given, 4096) > 0)
        return given;
    wchar_t self[4096] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, self, 4096);
    std::wstring path(self, length);
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"Kelvara.exe";
}

// --- WindowProcess ---------------------------------------------------------

WindowProcess::WindowProcess(Start start)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    HANDLE outWrite = nullptr;
    HANDLE errWrite = nullptr;
    if (start.pipes) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        ::CreatePipe(&outRead_, &outWrite, &inherit, 0);
        ::CreatePipe(&errRead_, &errWrite, &inherit, 0);
        ::SetHandleInformation(outRead_, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(errRead_, HANDLE_FLAG_INHERIT, 0);
        startup.hStdOutput = outWrite;
        startup.hStdError = errWrite;
    }
    std::wstring line = commandLine(start.program, start.args);
    const BOOL started =
        ::CreateProcessW(start.program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         start.workingDir.empty() ? nullptr : start.workingDir.c_str(), &startup, &process_);
    for (HANDLE end : {outWrite, errWrite})
        if (end != nullptr)
            ::CloseHandle(end);
    if (!started)
        throw std::runtime_error("cannot start " + narrow(start.program));
    if (!start.waitForWindow)
        return;
    ::WaitForInputIdle(process_.hProcess, 20000);
    waitFor([this] {
        ::EnumWindows(
            [](HWND window, LPARAM self) -> BOOL {
                auto& me = *reinterpret_cast<WindowProcess*>(self);
                DWORD owner = 0;
                const DWORD thread = ::GetWindowThreadProcessId(window, &owner);
                if (owner == me.process_.dwProcessId && className(window) == L"Tform1" &&
                    ::IsWindowVisible(window)) {
                    me.window_ = window;
                    me.thread_ = thread;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(this));
        // A program that refuses its command line shows a box instead.
        return window_ != nullptr || ::WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0 ||
               !boxesOfProcess(process_.hProcess, 0).empty();
    });
    if (window_ != nullptr) {
        panel_ = ::GetDlgItem(window_, winui::kPanelId);
        settle();
    }
}

WindowProcess::~WindowProcess()
{
    if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        for (HWND box : openBoxes(thread_))
            closeBox(box);
        if (window_ != nullptr && ::IsWindow(window_))
            ::PostMessageW(window_, WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0)
            ::TerminateProcess(process_.hProcess, 99);
    }
    readPipes();
    for (HANDLE handle : {process_.hProcess, process_.hThread, outRead_, errRead_})
        if (handle != nullptr)
            ::CloseHandle(handle);
}

HWND WindowProcess::control(std::string_view name) const
{
    const int id = winui::controlId(name);
    if (id == 0)
        throw std::runtime_error("the window has no control named " + std::string(name));
    return ::GetDlgItem(panel_, id);
}

void WindowProcess::setText(std::string_view name, std::string_view utf8) const
{
    const std::wstring text = wide(utf8);
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(control(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL,
                          30000, &result);
}

std::string WindowProcess::text(std::string_view name) const
{
    return narrow(windowText(control(name)));
}

std::string WindowProcess::results() const
{
    return text("ledtT1") + " " + text("ledtT2") + " " + text("ledtT3") + " " + text("ledtT4") + " " +
           text("ledtZ");
}

std::vector<BoxSeen> WindowProcess::click(std::string_view name, const ScratchFolder* folder,
                                          const std::function<void(const BoxSeen&)>& whileOpen)
{
    const HWND button = control(name);
    std::atomic<bool> done{false};
    // The click is handled within the message, so the message returns when
    // the press has ended; its boxes are closed meanwhile from here.
    std::thread clicker([&] {
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, 120000, &result);
        done = true;
    });
    std::vector<BoxSeen> seen;
    while (!done) {
        for (HWND box : openBoxes(thread_)) {
            BoxSeen shown = readBox(box);
            if (folder != nullptr)
                shown.files = folder->entries();
            if (whileOpen)
                whileOpen(shown);
            seen.push_back(shown);
            closeBox(box);
        }
        ::Sleep(1);
    }
    clicker.join();
    return seen;
}

HWND WindowProcess::comboEdit() const
{
    return ::FindWindowExW(control("cmbSelect"), nullptr, L"Edit", nullptr);
}

HWND WindowProcess::comboList() const
{
    // The list of a drop-down combo box is a window of its own, owned by it.
    struct Search {
        HWND combo;
        HWND list;
    } search{control("cmbSelect"), nullptr};
    ::EnumThreadWindows(
        thread_,
        [](HWND window, LPARAM state) -> BOOL {
            auto& found = *reinterpret_cast<Search*>(state);
            if (className(window) == L"ComboLBox")
                found.list = window;
            return found.list == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.list == nullptr)
        search.list = ::FindWindowExW(search.combo, nullptr, L"ComboLBox", nullptr);
    return search.list;
}

namespace {

// The mouse moved to a point of the screen, and clicked there when `click`.
void mouseAt(POINT where, bool click)
{
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    std::vector<INPUT> inputs(click ? 3 : 1);
    const DWORD flags[] = {MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        inputs[i].type = INPUT_MOUSE;
        inputs[i].mi.dx = ::MulDiv(where.x, 65535, width - 1);
        inputs[i].mi.dy = ::MulDiv(where.y, 65535, height - 1);
        inputs[i].mi.dwFlags = flags[i] | MOUSEEVENTF_ABSOLUTE;
    }
    sendInputs(inputs);
    ::Sleep(30);
}

} // namespace

void WindowProcess::chooseProject(int position) const
{
    const HWND combo = control("cmbSelect");
    ::SetForegroundWindow(window_);
    // A click on the arrow drops the list down.
    const RECT box = rectIn(combo, nullptr);
    mouseAt({box.right - ::GetSystemMetrics(SM_CXVSCROLL) / 2 - 2, (box.top + box.bottom) / 2}, true);
    const HWND list = comboList();
    waitFor([list] { return ::IsWindowVisible(list) != FALSE; });
    settle();
    // The item into view, the mouse onto it, a click.
    const auto top = static_cast<int>(::SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    if (position < top || position >= top + kListRowsShown)
        ::SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(position), 0);
    settle();
    RECT client{};
    ::GetClientRect(list, &client);
    const auto itemHeight = static_cast<int>(::SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    const auto shownTop = static_cast<int>(::SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    POINT where{client.right / 2, (position - shownTop) * itemHeight + itemHeight / 2};
    ::ClientToScreen(list, &where);
    mouseAt(where, false);
    mouseAt(where, true);
    waitFor([list] { return !::IsWindowVisible(list); }, 5s);
    settle();
}

void WindowProcess::typeProjectText(std::string_view utf8) const
{
    const HWND edit = comboEdit();
    setFocus(control("cmbSelect"));
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(edit, EM_SETSEL, 0, -1, SMTO_NORMAL, 30000, &result);
    if (utf8.empty())
        pressKey(VK_DELETE);
    else
        typeText(utf8);
    const std::wstring wanted = wide(utf8);
    waitFor([&] { return windowText(edit) == wanted; }, 5s);
    settle();
}

void WindowProcess::typeText(std::string_view utf8) const
{
    std::vector<INPUT> inputs;
    for (const wchar_t unit : wide(utf8)) {
        for (const DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = unit;
            input.ki.dwFlags = KEYEVENTF_UNICODE | up;
            inputs.push_back(input);
        }
    }
    sendInputs(inputs);
    ::Sleep(30);
    settle();
}

HWND WindowProcess::focus() const
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!::GetGUIThreadInfo(thread_, &info))
        return nullptr;
    if (info.hwndFocus != nullptr && info.hwndFocus == comboEdit())
        return control("cmbSelect");
    return info.hwndFocus;
}

void WindowProcess::setFocus(HWND target) const
{
    if (target == control("cmbSelect"))
        target = comboEdit();
    ::SetForegroundWindow(window_);
    ::AttachThreadInput(::GetCurrentThreadId(), thread_, TRUE);
    ::SetFocus(target);
    ::AttachThreadInput(::GetCurrentThreadId(), thread_, FALSE);
    settle();
}

void WindowProcess::pressKey(WORD key, std::vector<WORD> modifiers) const
{
    std::vector<INPUT> inputs;
    for (const WORD modifier : modifiers)
        inputs.push_back(keyInput(modifier, false));
    inputs.push_back(keyInput(key, false));
    inputs.push_back(keyInput(key, true));
    std::reverse(modifiers.begin(), modifiers.end());
    for (const WORD modifier : modifiers)
        inputs.push_back(keyInput(modifier, true));
    sendInputs(inputs);
    // The keys reach the window as input, after what is sent to it: a moment
    // for them to arrive, then the window has handled them.
    ::Sleep(30);
    settle();
}

void WindowProcess::settle() const
{
    DWORD_PTR result = 0;
    // Twice: a message the first one's handling posted is handled before the second.
    for (int i = 0; i < 2; ++i)
        ::SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
}

std::optional<DWORD> WindowProcess::exitCode(DWORD milliseconds) const
{
    if (::WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

void WindowProcess::readPipes()
{
    if (pipesRead_)
        return;
    pipesRead_ = true;
    out_ = readAll(outRead_);
    err_ = readAll(errRead_);
}

std::string WindowProcess::output()
{
    exitCode(20000);
    readPipes();
    return out_;
}

std::string WindowProcess::errors()
{
    exitCode(20000);
    readPipes();
    return err_;
}

} // namespace kelvara::wintest
