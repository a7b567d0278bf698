#include "tests/support/RecordingWindow.h"

#include "press/InputFields.h"
#include "tests/support/ScratchDir.h"

namespace kelvara::test {

namespace {

std::map<InputField, std::string> initialFieldTexts()
{
    std::map<InputField, std::string> texts;
    for (const InputFieldFacts& facts : kInputFields)
        texts[facts.field] = std::string(facts.initialText);
    return texts;
}

} // namespace

RecordingWindow::RecordingWindow(bool snapshotFiles)
    : PressRecorder(initialFieldTexts(), 0), snapshotFiles_(snapshotFiles)
{
}

void RecordingWindow::setResultText(ResultField field, std::string_view text)
{
    PressRecorder::setResultText(field, text);
    events_.push_back({Kind::SetResult, field, std::string(text), {}});
}

void RecordingWindow::showInformation(std::string_view text)
{
    PressRecorder::showInformation(text);
    Event event{Kind::Information, ResultField::T1, std::string(text), {}};
    if (snapshotFiles_)
        event.files = includeFilesPresent();
    events_.push_back(std::move(event));
}

void RecordingWindow::setWaitCursor()
{
    ++cursorDepth_;
    events_.push_back({Kind::WaitCursor, ResultField::T1, {}, {}});
}

void RecordingWindow::restoreCursor()
{
    --cursorDepth_;
    events_.push_back({Kind::RestoreCursor, ResultField::T1, {}, {}});
}

void RecordingWindow::processPendingEvents()
{
    events_.push_back({Kind::ProcessEvents, ResultField::T1, {}, {}});
    if (onProcessEvents)
        onProcessEvents();
}

void RecordingWindow::waitForFolder(std::chrono::milliseconds time)
{
    ++folderWaits_;
    folderWaitTime_ += time;
    CalcWindow::waitForFolder(time);
}

int RecordingWindow::count(Kind kind) const
{
    int n = 0;
    for (const auto& event : events_)
        n += event.kind == kind ? 1 : 0;
    return n;
}

bool RecordingWindow::eventsOnlyUnderWaitCursor() const
{
    int depth = 0;
    for (const auto& event : events_) {
        if (event.kind == Kind::WaitCursor)
            ++depth;
        else if (event.kind == Kind::RestoreCursor)
            --depth;
        else if (event.kind == Kind::ProcessEvents && depth <= 0)
            return false;
    }
    return true;
}

std::string RecordingWindow::results() const
{
    std::string joined;
    for (const auto field :
         {ResultField::T1, ResultField::T2, ResultField::T3, ResultField::T4, ResultField::Z}) {
        if (field != ResultField::T1)
            joined += ' ';
        joined += resultText(field);
    }
    return joined;
}

} // namespace kelvara::test
