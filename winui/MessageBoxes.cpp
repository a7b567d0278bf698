#include "winui/MessageBoxes.h"

#include "form/FormRules.h"
#include "text/WideText.h"

#include <algorithm>
#include <array>

namespace kelvara::winui {

namespace {

constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kBoxExStyle = WS_EX_DLGMODALFRAME;
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL;

struct InformationBox {
    std::wstring title;
    std::wstring text;
    HFONT font = nullptr;
};

// What the box needs of the screen: its work area, where the box is centred,
// and the width of the whole screen, half of which a line may take.
struct Screen {
    FormRect workArea;
    int width = 0;
};

Screen screenOf(HWND window)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
    const RECT& work = info.rcWork;
    return {{work.left, work.top, work.right - work.left, work.bottom - work.top},
            info.rcMonitor.right - info.rcMonitor.left};
}

void layOut(HWND box, InformationBox& content)
{
    const UINT dpi = ::GetDpiForWindow(box);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    content.font = ::CreateFontIndirectW(&metrics.lfMessageFont);

    HDC dc = ::GetDC(box);
    HGDIOBJ before = ::SelectObject(dc, content.font);
    TEXTMETRICW textMetrics{};
    ::GetTextMetricsW(dc, &textMetrics);
    // The dialog units of the font: its average character width and its height.
    SIZE alphabet{};
    ::GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &alphabet);
    const int unitX = (alphabet.cx / 26 + 1) / 2;
    const int unitY = textMetrics.tmHeight;
    const Screen screen = screenOf(box);
    RECT textBox{0, 0, std::max(1, screen.width / 2), 0};
    ::DrawTextW(dc, content.text.c_str(), static_cast<int>(content.text.size()), &textBox,
                kTextFormat | DT_CALCRECT);
    ::SelectObject(dc, before);
    ::ReleaseDC(box, dc);

    const int margin = ::MulDiv(8, unitX, 4);
    const int marginY = ::MulDiv(8, unitY, 8);
    const int spacing = ::MulDiv(10, unitY, 8);
    const int buttonWidth = ::MulDiv(50, unitX, 4);
    const int buttonHeight = ::MulDiv(14, unitY, 8);
    const int textWidth = textBox.right - textBox.left;
    const int textHeight = textBox.bottom - textBox.top;
    const int clientWidth = std::max(textWidth, buttonWidth) + 2 * margin;
    const int clientHeight = marginY + textHeight + spacing + buttonHeight + marginY;

    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    HWND label = ::CreateWindowExW(
        0, L"Static", content.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL,
        margin, marginY, textWidth, textHeight, box,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBoxTextId)), instance, nullptr);
    HWND ok = ::CreateWindowExW(0, L"Button", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                (clientWidth - buttonWidth) / 2, marginY + textHeight + spacing, buttonWidth,
                                buttonHeight, box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)),
                                instance, nullptr);
    for (HWND control : {label, ok})
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(content.font), FALSE);

    RECT outer{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectExForDpi(&outer, kBoxStyle, FALSE, kBoxExStyle, dpi);
    const FormSize size{outer.right - outer.left, outer.bottom - outer.top};
    const FormPoint corner = centredTopLeft(screen.workArea, size);
    ::SetWindowTextW(box, content.title.c_str());
    ::SetWindowPos(box, nullptr, corner.x, corner.y, size.width, size.height, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetFocus(ok);
}

INT_PTR CALLBACK informationProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        ::SetWindowLongPtrW(box, DWLP_USER, lParam);
        layOut(box, *reinterpret_cast<InformationBox*>(lParam));
        return FALSE; // the focus is set
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            ::EndDialog(box, IDOK);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// An empty dialog template: the box makes its controls when it knows its text.
struct alignas(DWORD) EmptyTemplate {
    DLGTEMPLATE dialog;
    std::array<WORD, 3> menuClassTitle; // none, the dialog class, no title
};

} // namespace

void showInformationBox(HWND owner, const std::wstring& title, std::string_view text)
{
    InformationBox content{title, toUtf16(text)};
    EmptyTemplate empty{};
    empty.dialog.style = kBoxStyle;
    empty.dialog.dwExtendedStyle = kBoxExStyle;
    ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), &empty.dialog, owner, informationProc,
                              reinterpret_cast<LPARAM>(&content));
    if (content.font != nullptr)
        ::DeleteObject(content.font);
}

void showErrorBox(HWND owner, const std::wstring& title, std::string_view text)
{
    ::MessageBoxW(owner, toUtf16(text).c_str(), title.c_str(), MB_OK | MB_ICONSTOP);
}

} // namespace kelvara::winui
