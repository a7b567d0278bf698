#pragma once

// The Windows window, Kelvara.exe, as the tests under wine meet it: a process
// of its own, started in a folder, its controls found by their identifiers
// and driven by their own messages (a field's text set, a project chosen from
// the list, a button clicked), the boxes it opens read and closed with their
// OK button, and keys and clicks sent as a person's.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

namespace kelvara::wintest {

std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// The text of any window, asked with WM_GETTEXT (which another process's
// controls answer), and its class.
std::wstring windowText(HWND window);
std::wstring className(HWND window);
// A window's rectangle in the coordinates of `parent`'s client area (the
// screen's when `parent` is null).
RECT rectIn(HWND window, HWND parent);

// A fresh folder under the system's temporary folder, removed with what it
// holds at the end.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& path() const { return path_; }
    std::string utf8Path() const { return narrow(path_); }
    std::wstring pathOf(std::string_view name) const { return path_ + L"\\" + wide(name); }
    // The names in the folder, sorted.
    std::vector<std::string> entries() const;
    // A file's bytes; none when it cannot be read.
    std::optional<std::string> read(std::string_view name) const;
    void write(std::string_view name, std::string_view bytes) const;
    // Removes everything in the folder.
    void clear() const;

  private:
    std::wstring path_;
};

// A box the window opened, as it was while open.
struct BoxSeen {
    std::wstring caption;
    std::string text;
    // A visible icon on the box (the error box's stop sign).
    bool icon = false;
    std::vector<std::wstring> buttons;
    // Whether its one button is the default one.
    bool okIsDefault = false;
    // Its place on the screen, and the work area of the screen.
    RECT place{};
    RECT workArea{};
    // Whether the main window took no input while the box was open.
    bool ownerDisabled = false;
    // The folder's names when it opened.
    std::vector<std::string> files;
};

// The boxes open now on the thread, top-level dialog windows.
std::vector<HWND> openBoxes(DWORD thread);
// The boxes of a process without a window of its own (one that refuses its
// command line), waited for up to `milliseconds`.
std::vector<HWND> boxesOfProcess(HANDLE process, DWORD milliseconds);
BoxSeen readBox(HWND box);
// Closes the box with its OK button and waits until it is gone.
void closeBox(HWND box);

// The path of Kelvara.exe: KELVARA_WINDOW_PROGRAM, or beside the test program.
std::wstring windowProgram();

class WindowProcess {
  public:
    struct Start {
        std::wstring workingDir;
        std::vector<std::wstring> args = {};
        std::wstring program = windowProgram();
        // Whether the process gets pipes as its standard output and error (read
        // by output()/errors()); otherwise it has none at all.
        bool pipes = true;
        // Whether to wait for the main window (a refused command line makes none).
        bool waitForWindow = true;
    };

    explicit WindowProcess(Start start);
    ~WindowProcess();
    WindowProcess(const WindowProcess&) = delete;
    WindowProcess& operator=(const WindowProcess&) = delete;

    // Whether the main window was found.
    bool hasWindow() const { return window_ != nullptr; }
    HWND window() const { return window_; }
    HWND panel() const { return panel_; }
    DWORD thread() const { return thread_; }
    HANDLE process() const { return process_.hProcess; }

    // A control of the panel by its name in the window's layout.
    HWND control(std::string_view name) const;
    // Sets a field's text (WM_SETTEXT), as a paste replaces it.
    void setText(std::string_view name, std::string_view utf8) const;
    std::string text(std::string_view name) const;
    // The five result fields T1, T2, T3, T4, Z, joined by blanks.
    std::string results() const;

    // Clicks the button and returns once the window has handled the click
    // (a press, with every box it opened on the way): each box is read and
    // closed with OK; `whileOpen` is called while one is open. The folder's
    // names are taken at each box.
    std::vector<BoxSeen> click(std::string_view name, const ScratchFolder* folder = nullptr,
                               const std::function<void(const BoxSeen&)>& whileOpen = {});

    // Picks the item at `position` from the dropped-down list with the mouse.
    void chooseProject(int position) const;
    // Replaces the text of the combo box's text part by typing it: all of
    // it selected, then the new text typed (or Delete for an empty one).
    void typeProjectText(std::string_view utf8) const;
    // The combo box's parts: its text part and its list.
    HWND comboEdit() const;
    HWND comboList() const;

    // The control with the keyboard focus (one of the panel's; for the combo
    // box's text part, the combo box), and moving the focus there.
    HWND focus() const;
    void setFocus(HWND control) const;
    // Keys as a person presses them, to the window in front: a virtual key
    // with the modifiers held (VK_MENU for Alt, VK_SHIFT).
    void pressKey(WORD key, std::vector<WORD> modifiers = {}) const;
    // Types the text into the control with the focus, character by character.
    void typeText(std::string_view utf8) const;

    // Waits until the window has handled what was sent to it so far.
    void settle() const;
    // The exit status once the process has ended within `milliseconds`;
    // none while it runs.
    std::optional<DWORD> exitCode(DWORD milliseconds) const;
    // What it wrote to its standard output and error (read once it has ended).
    std::string output();
    std::string errors();

  private:
    void readPipes();

    PROCESS_INFORMATION process_{};
    HANDLE outRead_ = nullptr;
    HANDLE errRead_ = nullptr;
    std::string out_;
    std::string err_;
    bool pipesRead_ = false;
    HWND window_ = nullptr;
    HWND panel_ = nullptr;
    DWORD thread_ = 0;
};

} // namespace kelvara::wintest
