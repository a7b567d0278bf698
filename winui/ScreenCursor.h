#pragma once

#include <vector>

#include <windows.h>

namespace kelvara::winui {

// The cursor the program shows over all of its windows, whatever the control
// under the mouse would show: a stack, the last cursor set in force, the
// controls' own cursors when it is empty. The windows ask it on WM_SETCURSOR.
class ScreenCursor {
  public:
    // Puts `cursor` in force until the matching pop().
    void push(HCURSOR cursor);
    // Puts back the cursor in force before the last push().
    void pop();
    // The cursor in force, or nullptr for the controls' own.
    HCURSOR current() const { return stack_.empty() ? nullptr : stack_.back(); }
    // Shows the cursor in force now, without waiting for the mouse to move.
    void show() const;

  private:
    std::vector<HCURSOR> stack_;
};

// A cursor in force for the guard's lifetime.
class CursorInForce {
  public:
    CursorInForce(ScreenCursor& screen, HCURSOR cursor) : screen_(screen) { screen_.push(cursor); }
    ~CursorInForce() { screen_.pop(); }
    CursorInForce(const CursorInForce&) = delete;
    CursorInForce& operator=(const CursorInForce&) = delete;

  private:
    ScreenCursor& screen_;
};

} // namespace kelvara::winui
