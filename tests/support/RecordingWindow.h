#pragma once

#include "press/CalcWindow.h"
#include "press/CalculateCommand.h"
#include "press/PressEnvironment.h"
#include "press/PressOutcome.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvara::test {

// A stand-in for the main window that records, in order, everything the
// Calculate command and the runs do to it: every call, the wait cursor and the
// rounds of events included; and beside it the outcome of its last press.
class RecordingWindow : public CalcWindow {
  public:
    enum class Kind { SetResult, Information, WaitCursor, RestoreCursor, ProcessEvents };
    struct Event {
        Kind kind;
        ResultField field = ResultField::T1; // SetResult
        std::string text;                    // SetResult, Information
        // Information: the include files present when the box opened, with their bytes.
        std::map<std::string, std::string> files;
    };

    // The window's initial field contents, with item 0 (AllLed) selected.
    // `snapshotFiles`: whether each information box records the include files
    // present in the working directory (the fuzzer turns it off for speed).
    explicit RecordingWindow(bool snapshotFiles = true);

    void setField(InputField field, std::string text) { fields_[field] = std::move(text); }
    void selectProject(int position) { project_ = position; }

    // Presses Calculate once in `environment`; the outcome of the press (that
    // of the press before when this one was dropped, arriving during a press).
    const PressOutcome& press(CalculateCommand& command, const PressEnvironment& environment);
    const PressOutcome& press(const PressEnvironment& environment);
    // The outcome of the last press.
    const PressOutcome& record() const { return record_; }

    std::string fieldText(InputField field) const override { return fields_[field]; }
    int selectedProject() const override { return project_; }
    void setResultText(ResultField field, std::string_view text) override;
    void showInformation(std::string_view text) override;
    void setWaitCursor() override;
    void restoreCursor() override;
    void processPendingEvents() override;
    // Sleeps as a window without events would, and counts the wait.
    void waitForFolder(std::chrono::milliseconds time) override;

    const std::vector<Event>& events() const { return events_; }
    // The passes reached and the include files written, in order, since the
    // window was made.
    const std::vector<PassOutcome>& passes() const { return passes_; }
    const std::vector<std::string>& filesWritten() const { return files_; }
    // The information boxes' texts, in order, since the window was made.
    std::vector<std::string> informationTexts() const;
    // The field's text now; empty when it was never set.
    std::string resultText(ResultField field) const;
    // T1, T2, T3, T4, Z as the result fields show them, joined by blanks.
    std::string results() const;
    // The message of the error that ended the last press, or none.
    std::optional<std::string> error() const;
    // How many wait cursors are in force now.
    int cursorDepth() const { return cursorDepth_; }
    // How many events of that kind were recorded.
    int count(Kind kind) const;
    // Whether every round of pending events came while a wait cursor was shown.
    bool eventsOnlyUnderWaitCursor() const;

    // Called on every round of pending events, e.g. to press Calculate again.
    std::function<void()> onProcessEvents;
    // How often, and how long in all, the press waited for its include folder.
    int folderWaits() const { return folderWaits_; }
    std::chrono::milliseconds folderWaitTime() const { return folderWaitTime_; }

  private:
    FieldTexts fields_;
    int project_ = 0;
    PressOutcome record_;
    std::vector<PassOutcome> passes_;
    std::vector<std::string> files_;
    int cursorDepth_ = 0;
    bool snapshotFiles_ = true;
    std::vector<Event> events_;
    int folderWaits_ = 0;
    std::chrono::milliseconds folderWaitTime_{0};
};

} // namespace kelvara::test
