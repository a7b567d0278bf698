#pragma once

#include "output/IncludeFolder.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kelvara {

// The text of a busy folder's error: the folder as the writer names it.
std::string folderBusyMessage(std::string_view folderName);

// The include folder as one press uses it. The press takes the folder at its
// first file and holds it until this object goes, so that presses into one
// folder take turns and the folder always ends with one press's whole set. A
// press that finds the folder held tries again after pauses, the front end
// going on with its events meanwhile, until the folder's wait has passed; then
// it raises the busy error, having written nothing. A press that succeeded
// calls finish() after its last file; one that goes without (an error ended
// it) leaves the folder as it found it, where the writer can bring its files
// back (see IncludeFolderHold).
class PressFolder {
  public:
    // Lets time pass while the press waits for the folder.
    using Pause = std::function<void(std::chrono::milliseconds)>;

    // Without `pause` the press sleeps.
    PressFolder(const IncludeFolder& folder, Pause pause = {});
    ~PressFolder();
    PressFolder(const PressFolder&) = delete;
    PressFolder& operator=(const PressFolder&) = delete;

    // Takes the folder now, waiting for it as the first file would; the first
    // file takes it otherwise. A press calls it to tell a busy folder apart
    // from the errors of its files.
    void take();
    // Begins the file `name` (see IncludeFolderHold::begin), taking the folder
    // first if this is the press's first file.
    std::unique_ptr<PendingInclude> begin(std::string_view name);
    // Begins and commits the file `name` with `bytes`.
    void write(std::string_view name, std::string_view bytes);
    // After the last file of a press that succeeded: its files stay (nothing
    // to do when it wrote none).
    void finish();

    // How long each pause is at most.
    static constexpr std::chrono::milliseconds kPauseStep{20};

  private:
    IncludeFolder folder_;
    Pause pause_;
    std::unique_ptr<IncludeFolderHold> hold_;
};

} // namespace kelvara
