#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvara {

// The one error type of the program. Its message is the user's exact text; the
// window shows it in the error box (see errorBoxText) once the event's handling
// has ended.
class KelvaraError : public std::runtime_error {
  public:
    explicit KelvaraError(const std::string& message)
        : std::runtime_error(message), message_(std::make_shared<const std::string>(message))
    {
    }

    // The whole message. what() ends at the first NUL character, and a field
    // text quoted in the conversion error may hold one.
    const std::string& message() const noexcept { return *message_; }

    // The bare name of the include file whose writing raised the error, or
    // null; the message stays the user's exact text.
    const std::string* fileName() const noexcept { return fileName_.get(); }
    void setFileName(std::string_view name) { fileName_ = std::make_shared<const std::string>(name); }

    // Whether the error came from the include folder itself (it could not be
    // opened or held), not from one of its files.
    bool inFolder() const noexcept { return inFolder_; }
    void setInFolder() noexcept { inFolder_ = true; }

  private:
    std::shared_ptr<const std::string> message_; // shared: copying stays nothrow
    std::shared_ptr<const std::string> fileName_;
    bool inFolder_ = false;
};

namespace msg {
inline constexpr std::string_view kRangeCheck = "Range check error";
inline constexpr std::string_view kIntegerOverflow = "Integer overflow";
inline constexpr std::string_view kInvalidFloatOp = "Invalid floating point operation";
inline constexpr std::string_view kFloatOverflow = "Floating point overflow";
} // namespace msg

[[noreturn]] void raise(std::string_view message);
[[noreturn]] void raiseRangeCheck();
[[noreturn]] void raiseIntegerOverflow();
[[noreturn]] void raiseInvalidFloatOp();
[[noreturn]] void raiseFloatOverflow();

// "'<text>' is not a valid integer value", the text exactly as given.
std::string conversionErrorMessage(std::string_view text);

// The text of the error box: the message, with "." appended when its last
// character's code is above that of ".".
std::string errorBoxText(std::string_view message);

} // namespace kelvara
