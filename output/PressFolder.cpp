#include "output/PressFolder.h"

#include "errors/KelvaraError.h"

#include <algorithm>
#include <thread>

namespace kelvara {

std::string folderBusyMessage(std::string_view folderName)
{
    std::string text = "The folder \"";
    text += folderName;
    text += "\" is in use by another calculation";
    return text;
}

namespace {

// The writer's hold on the folder; an error of the folder's own (it cannot be
// opened, say) is marked as one.
std::unique_ptr<IncludeFolderHold> holdOrMark(IncludeWriter& writer, const std::string& folder)
{
    try {
        return writer.tryHold(folder);
    } catch (KelvaraError& error) {
        error.setInFolder();
        throw;
    }
}

} // namespace

PressFolder::PressFolder(const IncludeFolder& folder, Pause pause) : folder_(folder), pause_(std::move(pause))
{
    if (!pause_)
        pause_ = [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); };
}

PressFolder::~PressFolder() = default;

void PressFolder::take()
{
    if (!hold_) {
        IncludeWriter& writer = folder_.writer;
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + folder_.wait;
        while (!(hold_ = holdOrMark(writer, folder_.path))) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= std::chrono::milliseconds::zero())
                raise(folderBusyMessage(writer.busyFolderName(folder_.path)));
            pause_(std::min(left, kPauseStep));
        }
    }
}

std::unique_ptr<PendingInclude> PressFolder::begin(std::string_view name)
{
    take();
    return hold_->begin(name);
}

void PressFolder::write(std::string_view name, std::string_view bytes)
{
    begin(name)->commit(bytes);
}

void PressFolder::finish()
{
    // What finishing the folder's files raises (syncing the folder) is the
    // folder's own error.
    try {
        if (hold_)
            hold_->finish();
    } catch (KelvaraError& error) {
        error.setInFolder();
        throw;
    }
}

} // namespace kelvara
