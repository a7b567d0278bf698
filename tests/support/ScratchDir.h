#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvara::test {

// A fresh temporary directory that is the working directory for the object's
// lifetime; the earlier working directory returns and the folder is removed
// afterwards. It is made in `base`, or in the system's temporary directory.
// With `Enter::No` the working directory stays: the folder is only made and
// removed, for a press that is handed its include folder.
class ScratchDir {
  public:
    enum class Enter { Yes, No };
    explicit ScratchDir(const std::string& base = {}, Enter enter = Enter::Yes);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::string previous_; // empty when the working directory stayed
};

// The bytes of a file, or nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& name);
void writeFile(const std::string& name, const std::string& bytes);
// The names in the working directory or in `dir`, sorted (without "." and "..").
std::vector<std::string> directoryEntries(const std::string& dir = ".");

// The include files the program writes.
inline const std::vector<std::string> kIncludeFiles = {"iftable.inc",  "t1234led.inc", "z4led.inc",
                                                       "t123uled.inc", "t1234lcd.inc", "z4lcd.inc"};

// The include files in the working directory, with their bytes.
std::map<std::string, std::string> includeFilesPresent();
// Every entry of the working directory with its bytes ("<unreadable>" for one
// that cannot be read, e.g. a directory).
std::map<std::string, std::string> workingDirFiles();

} // namespace kelvara::test
