#pragma once

#include "press/InputFields.h"

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

namespace kelvara {

// The result fields the runs fill, shown as decimal text.
enum class ResultField { T1, T2, T3, T4, Z };

// What a press of Calculate needs from a window and its application: the
// field texts (UTF-8), the selected project position, the result fields, the
// modal information box, the wait cursor and one round of pending events. The
// windows implement it; the tests use a recording stand-in.
class CalcWindow {
  public:
    virtual ~CalcWindow() = default;

    virtual std::string fieldText(InputField field) const = 0;
    // 0..10, or -1 when no item is selected.
    virtual int selectedProject() const = 0;
    virtual void setResultText(ResultField field, std::string_view text) = 0;

    // Shows the text in the modal information box; returns when it is closed.
    virtual void showInformation(std::string_view text) = 0;
    // Remembers the cursor in force and shows the wait cursor.
    virtual void setWaitCursor() = 0;
    // Sets back the cursor remembered by setWaitCursor.
    virtual void restoreCursor() = 0;
    // Lets the window process its pending events once.
    virtual void processPendingEvents() = 0;
    // Lets `time` pass while the press waits for its include folder, which
    // another press holds. A window goes on handling its events meanwhile.
    virtual void waitForFolder(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }
};

// Every field's text, each read once.
FieldTexts fieldTextsOf(const CalcWindow& window);

// Shows the wait cursor for its lifetime and sets the earlier cursor back on
// every way out, errors included.
class WaitCursor {
  public:
    explicit WaitCursor(CalcWindow& window) : window_(window) { window_.setWaitCursor(); }
    ~WaitCursor() { window_.restoreCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    CalcWindow& window_;
};

} // namespace kelvara
