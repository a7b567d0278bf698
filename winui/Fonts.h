#pragma once

#include "winui/Form1Layout.h"

#include <string>

#include <windows.h>

namespace kelvara::winui {

// The window's three fonts at one screen resolution: "MS Sans Serif" at
// 8 points (character height 11 pixels at 96 dots per inch), the same in bold,
// and 9 points bold for the buttons.
class WindowFonts {
  public:
    explicit WindowFonts(UINT dpi);
    ~WindowFonts();
    WindowFonts(const WindowFonts&) = delete;
    WindowFonts& operator=(const WindowFonts&) = delete;

    HFONT font(FontKind kind) const;
    // The face the fonts were made with.
    const std::wstring& face() const { return face_; }

  private:
    std::wstring face_;
    HFONT regular_ = nullptr;
    HFONT bold_ = nullptr;
    HFONT button_ = nullptr;
};

// The face of the window's fonts at `dpi`: "MS Sans Serif" where the system
// has it, as long as it can be drawn at that size (at 96 dots per inch, or in
// an outline version); otherwise its outline twin "Microsoft Sans Serif";
// otherwise its pixel pictures at the nearest size all the same; and where
// the system has neither, the face of its message boxes (the dialog face "MS
// Shell Dlg 2" when the system names none).
std::wstring windowFace(UINT dpi);

} // namespace kelvara::winui
