#include "winui/Panel.h"

namespace kelvara::winui {

namespace {

// One bevel one pixel wide along the inside of `box`: `topLeft` on the top and
// left edges, `bottomRight` on the bottom and right ones, which take the two
// corners where the colours meet.
void drawBevel(HDC dc, RECT box, COLORREF topLeft, COLORREF bottomRight)
{
    const int right = box.right - 1;
    const int bottom = box.bottom - 1;
    HPEN light = ::CreatePen(PS_SOLID, 1, topLeft);
    HPEN dark = ::CreatePen(PS_SOLID, 1, bottomRight);
    HGDIOBJ before = ::SelectObject(dc, light);
    ::MoveToEx(dc, box.left, bottom, nullptr);
    ::LineTo(dc, box.left, box.top);
    ::LineTo(dc, right, box.top);
    ::SelectObject(dc, dark);
    ::LineTo(dc, right, bottom);
    ::LineTo(dc, box.left - 1, bottom);
    ::SelectObject(dc, before);
    ::DeleteObject(light);
    ::DeleteObject(dark);
}

void paint(HWND panel)
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(panel, &ps);
    RECT box;
    ::GetClientRect(panel, &box);
    ::FillRect(dc, &box, ::GetSysColorBrush(COLOR_BTNFACE));
    const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    drawBevel(dc, box, highlight, shadow);
    ::InflateRect(&box, -1, -1);
    drawBevel(dc, box, shadow, highlight);
    ::EndPaint(panel, &ps);
}

LRESULT CALLBACK panelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        paint(panel);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_COMMAND:
    case WM_NOTIFY:
        return ::SendMessageW(::GetParent(panel), message, wParam, lParam);
    case WM_CTLCOLORSTATIC: {
        // The labels: the window's text on the panel's colour.
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    default:
        return ::DefWindowProcW(panel, message, wParam, lParam);
    }
}

} // namespace

void registerPanelClass(HINSTANCE instance)
{
    WNDCLASSEXW panelClass{};
    panelClass.cbSize = sizeof panelClass;
    panelClass.lpfnWndProc = panelProc;
    panelClass.hInstance = instance;
    panelClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    panelClass.lpszClassName = kPanelClass;
    ::RegisterClassExW(&panelClass);
}

} // namespace kelvara::winui
