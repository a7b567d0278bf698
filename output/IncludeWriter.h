#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kelvara {

// An include file as a press hands it over: its bare name and its bytes.
struct IncludeFile {
    std::string name;
    std::string bytes;
    bool operator==(const IncludeFile&) const = default;
};

// What is there under an include file's name, as a check reads it.
struct PresentFile {
    enum class Kind { Missing, Plain, Problem };
    Kind kind = Kind::Missing;
    std::string bytes;
    // The symbolic link's own text when the name is a link; a press writes
    // through a link to a plain file, so the check reads the file it leads to.
    std::optional<std::string> link;
    std::string problem; // why it cannot be compared: "it is a folder", ...
};

// How include files reach a folder, in three steps that any system can fill:
//
//   IncludeWriter::tryHold(folder)  a press takes the folder; no other press
//                                   writes there until the hold is dropped
//   IncludeFolderHold::begin(name)  a file is begun: whatever forbids writing it
//                                   (a directory in its place, a file that may
//                                   not be written, a folder that may not be
//                                   written) is found here, before the press
//                                   shows what the file will hold
//   PendingInclude::commit(bytes)   the whole text is written and put in place;
//                                   a failure here (a full disk) comes after
//   IncludeFolderHold::finish()     after the last file of a press that
//                                   succeeded: the files stay
//
// A file that was begun but not committed, or whose commit failed, keeps its
// earlier text wherever the system allows it (the writers say where it cannot).
// A hold dropped without finish() is a press that ended with an error: the
// files it committed go back, so that the folder holds the set it found (the
// files replaced with their earlier text, the files added gone), except where
// the system cannot bring a file back (the writers say where: a file written
// in place). Every failure raises the file error (KelvaraError) whose text the
// user knows for its cause: "Disk full", "File access denied", "File not
// found", ...

// One include file on its way, from begin() to commit().
class PendingInclude {
  public:
    virtual ~PendingInclude() = default;

    // Writes `bytes` as the file's whole content and puts the file in place.
    // Called at most once.
    virtual void commit(std::string_view bytes) = 0;
};

// A press's hold on its include folder, from its first file to its last.
class IncludeFolderHold {
  public:
    // Lets the next press in. A hold dropped without finish() (a press that
    // ended in an error) first puts back what its commits replaced and
    // removes what they added, wherever the system allows it.
    virtual ~IncludeFolderHold() = default;

    // Begins the file `name`, a bare name such as "iftable.inc".
    virtual std::unique_ptr<PendingInclude> begin(std::string_view name) = 0;

    // After the last file of a press that succeeded: the committed files are
    // the folder's now, and stay after a power loss where the system needs a
    // last step for that. A failure here raises its file error, and the hold
    // then puts the files back as above when it is dropped.
    virtual void finish() = 0;
};

// One system's way of writing include files.
class IncludeWriter {
  public:
    virtual ~IncludeWriter() = default;

    // Takes `folder` ("" for the working directory) for one press; empty when
    // another press holds it now. Never waits.
    virtual std::unique_ptr<IncludeFolderHold> tryHold(const std::string& folder) = 0;

    // The folder as a message names it for the user: absolute where the system
    // can tell.
    virtual std::string folderName(const std::string& folder) const = 0;

    // The folder that the last tryHold(folder) found held, as a message names
    // it: `folder` itself, or one that its files lead to (through links) where
    // the system follows them.
    virtual std::string busyFolderName(const std::string& folder) const { return folderName(folder); }

    // Reads the include file `name` of `folder` as it is now, without taking
    // the folder and without waiting: a press replaces its files whole, so a
    // read sees one press's file or another's, never half of one. A link is
    // followed only to a plain file; a folder, a device or a FIFO in its place,
    // or a file that cannot be read, is a problem.
    virtual PresentFile readFile(const std::string& folder, std::string_view name) const = 0;
};

} // namespace kelvara
