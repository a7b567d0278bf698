// Any bytes as a field text, through the field parsing of a press: the number
// fields' cleanNumberText/parseNumber and the predivider's isValidNumber/StrToInt.
// Each routine is checked against the rule it implements, written out here a
// second time in the plainest way; any difference, any other exception and any
// sanitizer report ends the run.

#include "errors/KelvaraError.h"
#include "tests/support/ExpectedText.h"
#include "text/NumberText.h"
#include "text/TextRoutines.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using namespace kelvara;

// Field texts longer than this add nothing: the range check sits at 255
// characters, and 255 characters of up to two bytes each fit well below it.
constexpr std::size_t kMaxBytes = 600;
constexpr std::size_t kMaxCharacters = 255;

void require(bool condition, const char* what, std::string_view text)
{
    if (condition)
        return;
    std::fprintf(stderr, "violated: %s (text of %zu bytes)\n", what, text.size());
    __builtin_trap();
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The cleaning rule byte by byte: digits, points and commas (as points) are
// single bytes in UTF-8 and never part of a longer sequence.
std::string expectedCleaned(std::string_view text)
{
    std::string kept;
    for (const char c : text)
        if (isDigit(c) || c == '.' || c == ',')
            kept += c == ',' ? '.' : c;
    if (kept.empty())
        return " ";
    return kept.front() == '.' ? "0" + kept : kept;
}

bool isCleanShape(const std::string& cleaned)
{
    if (cleaned == " ")
        return true;
    if (cleaned.empty() || !isDigit(cleaned.front()))
        return false;
    for (const char c : cleaned)
        if (!isDigit(c) && c != '.')
            return false;
    return true;
}

// Runs `action`; true when it raised "Range check error", false when it returned.
// Any other outcome is a fault.
template <class Action> bool raisesRangeCheck(Action action, std::string_view text)
{
    try {
        action();
    } catch (const KelvaraError& error) {
        require(error.message() == test::kRangeCheck,
                "the only error of the number fields is the range error", text);
        return true;
    } catch (...) {
        require(false, "the number fields raise nothing but KelvaraError", text);
    }
    return false;
}

void checkNumberField(std::string_view text)
{
    const bool tooLong = characterCount(text) > kMaxCharacters;

    std::string cleaned;
    const bool cleanRaised = raisesRangeCheck([&] { cleaned = cleanNumberText(text); }, text);
    require(cleanRaised == tooLong, "cleanNumberText raises exactly for more than 255 characters", text);

    double value = -1.0;
    const bool parseRaised = raisesRangeCheck([&] { value = parseNumber(text); }, text);
    require(parseRaised == tooLong, "parseNumber raises exactly for more than 255 characters", text);
    if (tooLong)
        return;

    require(isCleanShape(cleaned), "cleaned text is one blank, or a digit then digits and points", text);
    require(cleaned == expectedCleaned(text), "cleaned text keeps the digits and points in order", text);
    // A leading point gains a "0", so 255 characters can clean to 256, which a
    // second cleaning would refuse; below that, cleaning again changes nothing.
    if (cleaned.size() <= kMaxCharacters)
        require(cleanNumberText(cleaned) == cleaned, "cleaning a cleaned text changes nothing", text);

    require(std::isfinite(value) && value >= 0.0, "parseNumber is finite and not negative", text);
    if (cleaned == " ")
        require(value == 0.0, "a text without digits reads as 0", text);
    require(static_cast<double>(scanDecimal(cleaned)) == value, "the number is the scan of the cleaned text",
            text);
}

bool expectedValidNumber(std::string_view text, char separator)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32U)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32U)
        --last;
    if (first == last)
        return false;
    int separators = 0;
    for (std::size_t i = first; i < last; ++i) {
        if (isDigit(text[i]))
            continue;
        if (text[i] != separator || ++separators > 1)
            return false;
    }
    return true;
}

// Leading blanks, then at least one digit up to the end, at most 2147483647;
// -1 for every text the conversion refuses.
std::int64_t expectedInteger(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos == text.size())
        return -1;
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        if (!isDigit(text[pos]))
            return -1;
        value = value * 10 + (text[pos] - '0');
        if (value > 2147483647)
            return -1;
    }
    return value;
}

void checkPredividerField(std::string_view text)
{
    for (const char separator : {'.', ','}) {
        bool valid = false;
        try {
            valid = isValidNumber(text, static_cast<char32_t>(separator));
        } catch (...) {
            require(false, "isValidNumber never raises", text);
        }
        require(valid == expectedValidNumber(text, separator), "isValidNumber follows its rule", text);
    }

    const std::int64_t expected = expectedInteger(text);
    try {
        const std::int32_t value = StrToInt(text);
        require(value >= 0, "StrToInt yields 0..2147483647", text);
        require(value == expected, "StrToInt yields the value of the digits", text);
    } catch (const KelvaraError& error) {
        const std::string message = test::conversionError(std::string(text));
        require(error.message() == message, "StrToInt raises the conversion error with the whole text", text);
        require(expected < 0, "StrToInt refuses only what is no integer", text);
    } catch (...) {
        require(false, "StrToInt raises nothing but KelvaraError", text);
    }
}

bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= 32U;
}

void checkTrim(std::string_view text)
{
    const std::string trimmed = Trim(text);
    std::size_t lead = 0;
    while (lead < text.size() && isBlankOrControl(text[lead]))
        ++lead;
    require(text.substr(lead, trimmed.size()) == trimmed,
            "Trim keeps the text from its first visible character", text);
    for (std::size_t i = lead + trimmed.size(); i < text.size(); ++i)
        require(isBlankOrControl(text[i]), "Trim drops only characters of code 32 or less", text);
    if (!trimmed.empty())
        require(!isBlankOrControl(trimmed.back()), "Trim leaves no character of code 32 or less at the end",
                text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxBytes)
        size = kMaxBytes;
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkNumberField(text);
    checkPredividerField(text);
    checkTrim(text);
    return 0;
}
