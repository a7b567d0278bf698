#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace kelvara::winui {

// The information box: modal to `owner`, centred on the screen, captioned
// `title`, no icon, one "OK" button that is both the default and the cancel
// button (Enter, Esc and the close button all close it). Each line feed
// starts a new line, the blanks after it indent that line, and lines wrap at
// half the screen's width (inside a word wider than that, too). Returns when
// it is closed. The text is UTF-8.
void showInformationBox(HWND owner, const std::wstring& title, std::string_view text);

// The error box: the system's message box with the stop icon and one "OK"
// button, captioned `title`. The text is UTF-8.
void showErrorBox(HWND owner, const std::wstring& title, std::string_view text);

// The control of either box that holds its text.
inline constexpr int kBoxTextId = 0xFFFF;

} // namespace kelvara::winui
