#pragma once

#include "disk/FileSystem.h"
#include "output/IncludeWriter.h"

#include <string>
#include <string_view>

namespace kelvara {

// The include-file writer of POSIX systems, through the calls of `ops`: the
// plain POSIX ones (macOS, the BSDs) or Linux's, which keep more of a file.
//
// A press holds its folder with an flock on the open folder, which the system
// drops with the press's process however it ends; a file system without locks
// lets presses go without taking turns. It holds as well every folder that
// the include files' symbolic links lead to, since their files are replaced
// there: presses from several folders whose files lead into one shared folder
// take turns there too. The folders are taken in the order of their device and
// inode numbers, and a press that finds one held lets go of the others and
// tries again later, so that presses never wait for each other in a circle.
// The links are followed again once their folders are held, and again when a
// file is begun: a link that changed meanwhile makes the press let go and
// start again (a few times, then it is as busy), so that a file is only ever
// written in a folder the press holds, where the link leads while it holds it.
//
// A link that belongs to another user than the one the press runs as (root's
// aside) is only followed to a file of that same user, or into a folder of
// theirs for a file not there yet: a press never writes through a link where
// the link's owner could not, which a press run by root would otherwise do.
//
// A regular file with one name, or a file not there yet, is replaced: its text
// goes to the temporary file temporaryName(name) beside it (beside the file a
// symbolic link leads to, so that the link stays a link), which is synced and
// then renamed over the file. The replacement keeps the file's owner, group,
// mode and whatever else `ops` can keep. A failure at any step, a pending file
// dropped, or a process killed at any moment leaves the earlier file whole (or
// no file, where there was none).
//
// Until the press's last file the file replaced keeps a second name,
// earlierName(name), so that a press that ends with an error (its hold
// dropped before finish()) puts every file it replaced back and removes every
// file it added. finish() syncs the folders and lets those names go. A killed
// press cannot put anything back: its folders keep what it had renamed so far,
// as without the second names, and the next press that holds a folder removes
// every temporary or earlier name of ours there. Only a press that holds a
// folder makes, renames or removes such names in it.
//
// Written in place instead (emptied, then written, as an editor that cannot
// rename does), and so never put back: a device or FIFO, a file with several
// names (every name sees the new text), a file whose owner, group, mode or
// attributes the replacement could not keep (another user's file), a file in a
// folder where no temporary file can be made or renamed (a folder that may not
// be written, an append-only one, where `ops` can tell). Only these can be left
// incomplete by a failure. A new file is never written in place, except in an
// append-only folder.
class PosixIncludeWriter : public IncludeWriter {
  public:
    explicit PosixIncludeWriter(const FileSystem& ops = posixFileSystem()) : ops_(ops) {}

    std::unique_ptr<IncludeFolderHold> tryHold(const std::string& folder) override;
    std::string folderName(const std::string& folder) const override;
    std::string busyFolderName(const std::string& folder) const override;
    PresentFile readFile(const std::string& folder, std::string_view name) const override;

    // ".<name>.kelvara.tmp"
    static std::string temporaryName(std::string_view name);
    // ".<name>.kelvara.old": the replaced file until the press's last file.
    static std::string earlierName(std::string_view name);

  private:
    const FileSystem& ops_;
    std::string busyFolder_; // the folder the last tryHold() found held, as a link names it; "" its own
};

} // namespace kelvara
