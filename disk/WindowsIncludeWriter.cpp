#include "disk/WindowsIncludeWriter.h"

#include "errors/FileErrors.h"
#include "errors/KelvaraError.h"
#include "output/IncludeNames.h"
#include "text/WideText.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>
#include <windows.h>

namespace kelvara {

namespace {

// A kernel handle, closed when it goes.
class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle == nullptr ? INVALID_HANDLE_VALUE : handle) {}
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    void reset() noexcept
    {
        if (valid())
            ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }
    // Closes the handle; the error code of a failed close, else 0.
    DWORD close() noexcept
    {
        const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
        return handle == INVALID_HANDLE_VALUE || ::CloseHandle(handle) != 0 ? 0 : ::GetLastError();
    }

  private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

[[noreturn]] void failWithLastError()
{
    raiseWindowsFileError(::GetLastError());
}

std::wstring folderPath(const std::string& folder)
{
    return folder.empty() ? std::wstring(L".") : toUtf16(folder);
}

std::wstring join(const std::wstring& folder, std::wstring_view name)
{
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/')
        path += L'\\';
    path += name;
    return path;
}

// The temporary name of the file `name`: ".<name>.kelvara.tmp". One is
// enough, as only the press that holds the folder writes there.
std::wstring temporaryName(std::string_view name)
{
    return L"." + toUtf16(name) + L".kelvara.tmp";
}

// The name the file `name` replaced keeps until the press's last file:
// ".<name>.kelvara.old".
std::wstring earlierName(std::string_view name)
{
    return L"." + toUtf16(name) + L".kelvara.old";
}

// Removes the temporaries and earlier files that presses which ended before
// their last file left behind: the folder is this press's now, so each one is
// stale.
void removeStaleNames(const std::wstring& folder)
{
    for (const char* name : kIncludeFileNames) {
        ::DeleteFileW(join(folder, temporaryName(name)).c_str());
        ::DeleteFileW(join(folder, earlierName(name)).c_str());
    }
}

// The identity of the open file: its volume and file index.
struct FileId {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> fileIdOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file, &info) == 0)
        return std::nullopt;
    return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::optional<FileId> fileIdOf(const std::wstring& path)
{
    const Handle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return file.valid() ? fileIdOf(file.get()) : std::nullopt;
}

// The folder's identity: one name for each folder, whatever path leads to it.
std::wstring folderMutexName(const std::wstring& folder)
{
    const Handle handle(::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle.valid() || ::GetFileInformationByHandle(handle.get(), &info) == 0)
        failWithLastError();
    const auto hex = [](DWORD value) {
        wchar_t text[9] = {};
        for (int i = 7; i >= 0; --i, value >>= 4)
            text[i] = L"0123456789abcdef"[value & 0xF];
        return std::wstring(text, 8);
    };
    return L"Local\\Kelvara.IncludeFolder." + hex(info.dwVolumeSerialNumber) + L"." +
           hex(info.nFileIndexHigh) + hex(info.nFileIndexLow);
}

void writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (::WriteFile(file, bytes.data(), chunk, &written, nullptr) == 0)
            failWithLastError();
        bytes.remove_prefix(written);
    }
}

// Opens the file for writing as creating or emptying it would, so that other
// programs may read it but not write it while it is open.
Handle openInPlace(const std::wstring& path, DWORD disposition)
{
    Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        failWithLastError();
    return file;
}

bool isDiskFile(HANDLE file)
{
    return ::GetFileType(file) == FILE_TYPE_DISK;
}

// Writes the whole text into the open file from its start and closes it.
void writeInPlace(Handle& file, std::string_view bytes)
{
    const bool disk = isDiskFile(file.get());
    if (disk && (::SetFilePointerEx(file.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN) == 0 ||
                 ::SetEndOfFile(file.get()) == 0))
        failWithLastError();
    writeAll(file.get(), bytes);
    if (disk && ::FlushFileBuffers(file.get()) == 0)
        failWithLastError();
    if (const DWORD error = file.close(); error != 0)
        raiseWindowsFileError(error);
}

class Hold;

class Pending : public PendingInclude {
  public:
    Pending(Hold& hold, const std::wstring& folder, std::string_view name);
    ~Pending() override { discard(); }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;

    void commit(std::string_view bytes) override;

  private:
    void createTemporary(const std::wstring& folder, std::string_view name);
    void discard() noexcept;

    Hold& hold_;
    std::wstring target_;
    std::wstring earlier_; // the name the replaced file keeps until the press's last file
    bool exists_ = false;
    Handle file_;            // the temporary, or the target itself when written in place
    std::wstring temporary_; // the temporary's path while it has one
};

// A press's hold on its folder. The files a press put in place go back when
// the hold is dropped without finish() (an error ended the press): a replaced
// file returns from its earlier name, an added one goes.
class Hold : public IncludeFolderHold {
  public:
    Hold(std::wstring folder, Handle mutex) : folder_(std::move(folder)), mutex_(std::move(mutex)) {}
    ~Hold() override
    {
        takeBack();
        ::ReleaseMutex(mutex_.get());
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    std::unique_ptr<PendingInclude> begin(std::string_view name) override
    {
        return std::make_unique<Pending>(*this, folder_, name);
    }
    // Each file was on the disk, and its move written through, at its commit:
    // the earlier files go.
    void finish() override
    {
        for (const Placed& file : placed_)
            if (!file.earlier.empty())
                ::DeleteFileW(file.earlier.c_str());
        placed_.clear();
    }

    bool placedBefore(const std::wstring& target) const
    {
        return std::any_of(placed_.begin(), placed_.end(),
                           [&](const Placed& file) { return file.target == target; });
    }
    // `target` is the new file `made` now; `earlier` the name the file it
    // replaced has ("" none: there was none).
    void placed(const std::wstring& target, const std::optional<FileId>& made, std::wstring earlier)
    {
        for (Placed& file : placed_) {
            if (file.target == target) {
                file.made = made;
                return;
            }
        }
        placed_.push_back(Placed{target, made, std::move(earlier)});
    }

  private:
    struct Placed {
        std::wstring target;
        std::optional<FileId> made;
        std::wstring earlier;
    };

    void takeBack() noexcept
    {
        for (auto file = placed_.rbegin(); file != placed_.rend(); ++file) {
            // Only the file this press put there goes back.
            if (!file->made || fileIdOf(file->target) != file->made)
                continue;
            if (!file->earlier.empty())
                ::MoveFileExW(file->earlier.c_str(), file->target.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
            else
                ::DeleteFileW(file->target.c_str());
        }
        placed_.clear();
    }

    std::wstring folder_;
    Handle mutex_;
    std::vector<Placed> placed_;
};

Pending::Pending(Hold& hold, const std::wstring& folder, std::string_view name)
    : hold_(hold), target_(join(folder, toUtf16(name))), earlier_(join(folder, earlierName(name)))
{
    const DWORD attributes = ::GetFileAttributesW(target_.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (const DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND)
            raiseWindowsFileError(error);
        createTemporary(folder, name);
        return;
    }
    // A folder in the file's place, or a read-only file, may not be written.
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        raiseWindowsFileError(ERROR_ACCESS_DENIED);
    exists_ = true;
    // A link (symbolic or junction) stays a link: what it leads to is written,
    // and made when it is not there yet.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        file_ = openInPlace(target_, OPEN_ALWAYS);
        return;
    }
    // Opening it finds early what forbids writing it: its access list, or
    // another program that has it open for writing ("I/O error 32").
    Handle probe = openInPlace(target_, OPEN_EXISTING);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool severalNames =
        ::GetFileInformationByHandle(probe.get(), &info) != 0 && info.nNumberOfLinks > 1;
    // Every name of a file with several sees the new text; a device is written.
    if (severalNames || !isDiskFile(probe.get())) {
        file_ = std::move(probe);
        return;
    }
    probe.reset();
    createTemporary(folder, name);
}

void Pending::createTemporary(const std::wstring& folder, std::string_view name)
{
    const std::wstring path = join(folder, temporaryName(name));
    file_ = Handle(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file_.valid()) {
        temporary_ = path;
        return;
    }
    const DWORD error = ::GetLastError();
    // A folder that takes no new files keeps its files, which may well be
    // writable, written in place.
    if (error == ERROR_ACCESS_DENIED && exists_) {
        file_ = openInPlace(target_, OPEN_EXISTING);
        return;
    }
    raiseWindowsFileError(error);
}

void Pending::commit(std::string_view bytes)
{
    if (temporary_.empty()) {
        writeInPlace(file_, bytes);
        return;
    }
    std::optional<FileId> made;
    try {
        writeAll(file_.get(), bytes);
        if (::FlushFileBuffers(file_.get()) == 0)
            failWithLastError();
        made = fileIdOf(file_.get());
        if (const DWORD error = file_.close(); error != 0)
            raiseWindowsFileError(error);
    } catch (...) {
        discard();
        throw;
    }
    // ReplaceFileW gives the new text the old file's identity: its access list,
    // attributes, creation time and streams; the file it replaces keeps the
    // earlier name until the press's last file, to come back from if the
    // press fails. A file not there yet is moved in place, the move on the
    // disk before the call returns.
    const bool keepEarlier = exists_ && !hold_.placedBefore(target_);
    if (keepEarlier)
        ::DeleteFileW(earlier_.c_str());
    const bool placed =
        exists_ ? ::ReplaceFileW(target_.c_str(), temporary_.c_str(),
                                 keepEarlier ? earlier_.c_str() : nullptr, 0, nullptr, nullptr) != 0
                : ::MoveFileExW(temporary_.c_str(), target_.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (placed) {
        temporary_.clear();
        hold_.placed(target_, made, keepEarlier ? earlier_ : std::wstring());
        return;
    }
    const DWORD error = ::GetLastError();
    // The replaced file was moved to its earlier name, the new one not to
    // the file's: the earlier one comes back.
    if (keepEarlier && error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        ::MoveFileExW(earlier_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    discard();
    // Another program has the file open without letting it be replaced, but
    // may let it be written: it is written in place.
    if (exists_ && (error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_SHARING_VIOLATION)) {
        Handle file = openInPlace(target_, OPEN_EXISTING);
        writeInPlace(file, bytes);
        return;
    }
    raiseWindowsFileError(error);
}

void Pending::discard() noexcept
{
    file_.reset();
    if (!temporary_.empty())
        ::DeleteFileW(temporary_.c_str());
    temporary_.clear();
}

} // namespace

std::unique_ptr<IncludeFolderHold> WindowsIncludeWriter::tryHold(const std::string& folder)
{
    const std::wstring path = folderPath(folder);
    Handle mutex(::CreateMutexW(nullptr, FALSE, folderMutexName(path).c_str()));
    if (!mutex.valid()) {
        // Another user's press holds it, and its mutex is not ours to open.
        if (::GetLastError() == ERROR_ACCESS_DENIED)
            return nullptr;
        failWithLastError();
    }
    const DWORD taken = ::WaitForSingleObject(mutex.get(), 0);
    if (taken == WAIT_TIMEOUT)
        return nullptr;
    // WAIT_ABANDONED: the press that held it ended without letting go.
    if (taken != WAIT_OBJECT_0 && taken != WAIT_ABANDONED)
        failWithLastError();
    removeStaleNames(path);
    return std::make_unique<Hold>(path, std::move(mutex));
}

std::string WindowsIncludeWriter::folderName(const std::string& folder) const
{
    const std::wstring path = folderPath(folder);
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return toUtf8(path);
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return toUtf8(path);
    full.resize(length);
    return toUtf8(full);
}

} // namespace kelvara
