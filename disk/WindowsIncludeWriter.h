#pragma once

#include "output/IncludeWriter.h"

namespace kelvara {

// The include-file writer of Windows.
//
// A press holds its folder through a named mutex that carries the folder's
// identity (volume and file index), so that two names of one folder share it
// and nothing is created in the folder; the system releases it when the holding
// process ends, however it ends.
//
// A file with one name is replaced as a whole: its text goes to a temporary
// file beside it, which is flushed to the disk and then takes the file's place
// through ReplaceFileW (which keeps the file's access list and attributes), or
// MoveFileExW with write-through for a file not there yet. A read-only file is
// refused ("File access denied"); a file with several names, a link, a device
// and a file whose folder takes no new files are written in place.
//
// The file replaced keeps the name ".<name>.kelvara.old" (ReplaceFileW's
// backup) until the press's last file: a hold dropped without finish() (an
// error ended the press) moves it back and removes the files the press added.
// Files written in place cannot come back. A press removes the temporary and
// earlier files that an ended press left behind.
class WindowsIncludeWriter : public IncludeWriter {
  public:
    std::unique_ptr<IncludeFolderHold> tryHold(const std::string& folder) override;
    std::string folderName(const std::string& folder) const override;
    PresentFile readFile(const std::string& folder, std::string_view name) const override;
};

} // namespace kelvara
