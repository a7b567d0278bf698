#include "output/MemoryIncludeWriter.h"

#include <algorithm>

namespace kelvara {

class MemoryIncludeWriter::Pending : public PendingInclude {
  public:
    Pending(MemoryIncludeWriter& writer, std::string_view name) : writer_(writer), name_(name) {}
    void commit(std::string_view bytes) override { writer_.store(name_, bytes); }

  private:
    MemoryIncludeWriter& writer_;
    std::string name_;
};

class MemoryIncludeWriter::Hold : public IncludeFolderHold {
  public:
    explicit Hold(MemoryIncludeWriter& writer) : writer_(writer), found_(writer.files_)
    {
        writer_.held_ = true;
    }
    // What was committed since the last finish() goes: the files are those
    // the press found.
    ~Hold() override
    {
        writer_.files_ = std::move(found_);
        writer_.held_ = false;
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    std::unique_ptr<PendingInclude> begin(std::string_view name) override
    {
        return std::make_unique<Pending>(writer_, name);
    }
    void finish() override { found_ = writer_.files_; }

  private:
    MemoryIncludeWriter& writer_;
    std::vector<IncludeFile> found_; // as the press found them, or at its finish()
};

std::unique_ptr<IncludeFolderHold> MemoryIncludeWriter::tryHold(const std::string& /*folder*/)
{
    if (held_)
        return nullptr;
    return std::make_unique<Hold>(*this);
}

std::string MemoryIncludeWriter::folderName(const std::string& folder) const
{
    return folder.empty() ? "." : folder;
}

PresentFile MemoryIncludeWriter::readFile(const std::string& /*folder*/, std::string_view name) const
{
    PresentFile present;
    if (const std::string* bytes = find(name)) {
        present.kind = PresentFile::Kind::Plain;
        present.bytes = *bytes;
    }
    return present;
}

const std::string* MemoryIncludeWriter::find(std::string_view name) const
{
    const auto found = std::find_if(files_.begin(), files_.end(),
                                    [name](const IncludeFile& file) { return file.name == name; });
    return found == files_.end() ? nullptr : &found->bytes;
}

void MemoryIncludeWriter::store(std::string_view name, std::string_view bytes)
{
    const auto found = std::find_if(files_.begin(), files_.end(),
                                    [name](const IncludeFile& file) { return file.name == name; });
    if (found != files_.end())
        found->bytes = bytes;
    else
        files_.push_back({std::string(name), std::string(bytes)});
}

} // namespace kelvara
