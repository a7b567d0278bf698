#pragma once

#include "press/CalcWindow.h"
#include "press/CalculateCommand.h"
#include "press/PressEnvironment.h"
#include "winui/Fonts.h"
#include "winui/Form1Layout.h"
#include "winui/ScreenCursor.h"

#include <array>
#include <memory>
#include <string>

#include <windows.h>

namespace kelvara::winui {

// The window class of the main window.
inline constexpr const wchar_t* kFormClass = L"Tform1";

// The main window Form1 with the Windows API's own controls: every input of a
// calculation as the text of a field, the project choice, the result fields,
// Calculate and Close, at the places of Form1Layout.h (scaled from 96 dots per
// inch to the screen's resolution). Nothing follows the window's size.
class Form1 final : public CalcWindow {
  public:
    // Makes the window, hidden, with its initial contents, and runs
    // formCreate. The include files of every press go to `output`; the boxes
    // are captioned `title`; `caption` is the window's own.
    Form1(HINSTANCE instance, IncludeFolder output, std::wstring title, const std::wstring& caption);
    ~Form1() override;
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // Centres the window on its screen, shows it, activates it and puts the
    // keyboard focus in ledtT2, the first field in tab order.
    void show(int showCommand);
    HWND handle() const { return window_; }

    // Hands one message of the thread's queue to its window, with the keyboard
    // handling of a dialog (Tab, the mnemonics).
    void dispatch(MSG& message);

    // What the Calculate command reads and writes.
    std::string fieldText(InputField field) const override;
    int selectedProject() const override;
    void setResultText(ResultField field, std::string_view text) override;
    void showInformation(std::string_view text) override;
    void setWaitCursor() override;
    void restoreCursor() override;
    void processPendingEvents() override;
    void waitForFolder(std::chrono::milliseconds time) override;

  private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(int id, int code);

    // The event handlers.
    void formCreate();
    void btnCalculateClick();
    void btnCloseClick();
    // The project at `position` (-1: none) was chosen or typed.
    void cmbSelectChange(int position);

    // One press of Calculate with the error box of its error, if any.
    void pressCalculate();
    void requestQuit();

    void createControls();
    // Fonts, places and sizes of every control at the resolution `dpi`.
    void layOut(UINT dpi);
    FormSize outerSize(UINT dpi) const;
    void showFirstCharacterOfProject();
    void showError(std::string_view text);

    HWND control(std::string_view name) const;
    HWND inputEdit(InputField field) const;
    HWND resultEdit(ResultField field) const;

    HINSTANCE instance_;
    HWND window_ = nullptr;
    HWND panel_ = nullptr;
    std::array<HWND, kControls.size()> controls_{};
    std::unique_ptr<WindowFonts> fonts_;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    HWND lastFocus_ = nullptr;

    std::wstring title_;
    ScreenCursor cursor_;
    CalculateCommand command_;
    // The decimal separator of the user's regional settings (read again when
    // they change) and where the include files go.
    PressEnvironment environment_;
    // Close was asked for while a press ran; the program ends when the press has.
    bool quitRequested_ = false;
};

} // namespace kelvara::winui
