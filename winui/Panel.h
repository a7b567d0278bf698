#pragma once

#include <windows.h>

namespace kelvara::winui {

// The panel Panel1 that every control of the window lies on: the button-face
// colour with a raised outer and a lowered inner bevel, one pixel each, and
// no caption. It hands its controls' notifications (WM_COMMAND) to the window
// it lies in, and lets the keyboard focus move through its controls.
inline constexpr const wchar_t* kPanelClass = L"TPanel";

// Registers the panel's window class once per program.
void registerPanelClass(HINSTANCE instance);

} // namespace kelvara::winui
