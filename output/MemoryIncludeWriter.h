#pragma once

#include "output/IncludeWriter.h"

#include <string>
#include <vector>

namespace kelvara {

// Keeps the include files in memory instead of a folder: for a dry run, which
// writes nothing, and for front ends without a file system of their own. Every
// folder is the same one. One press holds it at a time, as a folder, and a hold
// dropped without finish() leaves the files as it found them.
class MemoryIncludeWriter : public IncludeWriter {
  public:
    std::unique_ptr<IncludeFolderHold> tryHold(const std::string& folder) override;
    std::string folderName(const std::string& folder) const override;
    // The file as last committed; missing when it never was.
    PresentFile readFile(const std::string& folder, std::string_view name) const override;

    // The files committed, each with its latest bytes, in the order each name
    // was first committed.
    const std::vector<IncludeFile>& files() const { return files_; }
    // The latest bytes of `name`; nullptr when it was never committed.
    const std::string* find(std::string_view name) const;
    // Forgets every file.
    void clear() { files_.clear(); }

  private:
    class Hold;
    class Pending;
    void store(std::string_view name, std::string_view bytes);

    std::vector<IncludeFile> files_;
    bool held_ = false;
};

} // namespace kelvara
