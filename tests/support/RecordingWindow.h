#pragma once

#include "press/PressRecord.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kelvara::test {

// A stand-in for the main window that records, in order, everything the
// Calculate command and the runs do to it: what a press shows (its record, as
// the companion's and the page's), and beside it every call in order, the wait
// cursor and the rounds of events included.
class RecordingWindow : public PressRecorder {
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

    void setResultText(ResultField field, std::string_view text) override;
    void showInformation(std::string_view text) override;
    void setWaitCursor() override;
    void restoreCursor() override;
    void processPendingEvents() override;
    // Sleeps as a window without events would, and counts the wait.
    void waitForFolder(std::chrono::milliseconds time) override;

    const std::vector<Event>& events() const { return events_; }
    // The passes searched and the include files written, in order.
    const std::vector<PassOutcome>& passes() const { return record().passes; }
    std::vector<std::string> filesWritten() const { return record().fileNames(); }
    std::vector<std::string> informationTexts() const { return record().informationTexts(); }
    std::string resultText(ResultField field) const { return record().resultText(field); }
    // T1, T2, T3, T4, Z as the result fields show them, joined by blanks.
    std::string results() const;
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
    int cursorDepth_ = 0;
    bool snapshotFiles_ = true;
    std::vector<Event> events_;
    int folderWaits_ = 0;
    std::chrono::milliseconds folderWaitTime_{0};
};

} // namespace kelvara::test
