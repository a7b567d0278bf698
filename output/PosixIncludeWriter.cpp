#include "output/PosixIncludeWriter.h"

#include "output/IncludeFileWriter.h"

namespace kelvara {

namespace {

std::string pathOf(const std::string& folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    std::string full = folder;
    if (full.back() != '/')
        full += '/';
    full += name;
    return full;
}

class Pending : public PendingInclude {
  public:
    Pending(const FileSystem& ops, const std::string& path) : file_(ops, path) {}
    void commit(std::string_view bytes) override
    {
        file_.write(bytes);
        file_.close();
    }

  private:
    IncludeFileWriter file_;
};

class Hold : public IncludeFolderHold {
  public:
    Hold(const FileSystem& ops, std::string folder) : ops_(ops), folder_(std::move(folder)) {}
    std::unique_ptr<PendingInclude> begin(std::string_view name) override
    {
        return std::make_unique<Pending>(ops_, pathOf(folder_, name));
    }
    void finish() override {}

  private:
    const FileSystem& ops_;
    std::string folder_;
};

} // namespace

std::unique_ptr<IncludeFolderHold> PosixIncludeWriter::tryHold(const std::string& folder)
{
    return std::make_unique<Hold>(ops_, folder);
}

std::string PosixIncludeWriter::folderName(const std::string& folder) const
{
    std::string resolved;
    if (ops_.realpath(folder.empty() ? "." : folder.c_str(), resolved) == 0)
        return resolved;
    return folder.empty() ? "." : folder;
}

} // namespace kelvara
