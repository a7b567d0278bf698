#include "tests/support/RecordingWindow.h"

#include "press/InputFields.h"
#include "tests/support/ScratchDir.h"

namespace kelvara::test {

RecordingWindow::RecordingWindow(bool snapshotFiles)
    : fields_(initialFieldTexts()), snapshotFiles_(snapshotFiles)
{
}

const PressOutcome& RecordingWindow::press(CalculateCommand& command, const PressEnvironment& environment)
{
    if (std::optional<PressOutcome> outcome = command.press(*this, environment)) {
        record_ = std::move(*outcome);
        passes_.insert(passes_.end(), record_.passes.begin(), record_.passes.end());
        for (const IncludeFile& file : record_.files)
            files_.push_back(file.name);
    }
    return record_;
}

const PressOutcome& RecordingWindow::press(const PressEnvironment& environment)
{
    CalculateCommand command;
    return press(command, environment);
}

void RecordingWindow::setResultText(ResultField field, std::string_view text)
{
    events_.push_back({Kind::SetResult, field, std::string(text), {}});
}

void RecordingWindow::showInformation(std::string_view text)
{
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

std::vector<std::string> RecordingWindow::informationTexts() const
{
    std::vector<std::string> texts;
    for (const auto& event : events_)
        if (event.kind == Kind::Information)
            texts.push_back(event.text);
    return texts;
}

std::string RecordingWindow::resultText(ResultField field) const
{
    std::string text;
    for (const auto& event : events_)
        if (event.kind == Kind::SetResult && event.field == field)
            text = event.text;
    return text;
}

std::optional<std::string> RecordingWindow::error() const
{
    if (!record_.error)
        return std::nullopt;
    return record_.error->message;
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
