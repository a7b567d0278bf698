#include "winui/ScreenCursor.h"

namespace kelvara::winui {

void ScreenCursor::push(HCURSOR cursor)
{
    stack_.push_back(cursor);
    show();
}

void ScreenCursor::pop()
{
    if (!stack_.empty())
        stack_.pop_back();
    show();
}

void ScreenCursor::show() const
{
    if (HCURSOR cursor = current()) {
        ::SetCursor(cursor);
        return;
    }
    // The control under the mouse chooses, as when the mouse moves: asked
    // directly where it is one of this thread's windows.
    POINT where;
    HWND under = ::GetCursorPos(&where) ? ::WindowFromPoint(where) : nullptr;
    if (under == nullptr || ::GetWindowThreadProcessId(under, nullptr) != ::GetCurrentThreadId()) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        return;
    }
    const auto hit = static_cast<WORD>(::SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(where.x, where.y)));
    ::SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hit, WM_MOUSEMOVE));
}

} // namespace kelvara::winui
