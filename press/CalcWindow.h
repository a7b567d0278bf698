#pragma once

#include "errors/KelvaraError.h"
#include "projects/LoopConstants.h"
#include "projects/Projects.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace kelvara {

// The input fields the Calculate command reads.
enum class InputField { Xtal, Divide, IF, Expected, Observed, ExpectedU, ObservedU };

// The result fields the runs fill, shown as decimal text.
enum class ResultField { T1, T2, T3, T4, Z };

// One pass of a crystal: its target count and what its search found, or the
// error that ends a press there (then the target is 0 and nothing is found).
// The window is told of searched passes only, never of one with an error.
struct PassOutcome {
    Pass pass = Pass::Led;
    TargetCount target = 0;
    SearchResult result;
    std::optional<KelvaraError> error;
};

// What the Calculate command and the runs need from the window and the
// application: field texts (UTF-8), the selected project position, the result
// fields, the modal information box, the wait cursor and one round of pending
// events. The Qt window implements it; the tests use a recording stand-in.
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

    // Told after a pass has searched, before anything of it is shown or written.
    // The window shows only the fields and boxes; a report may list the passes.
    virtual void passSearched(const PassOutcome& /*outcome*/) {}
    // Told when an include file of the press has been written whole (by its bare
    // name), to a folder or to the memory of a dry run.
    virtual void fileWritten(std::string_view /*name*/) {}
};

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
