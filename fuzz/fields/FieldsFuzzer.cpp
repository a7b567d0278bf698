// Any bytes as a field text, through the field parsing of a press: the number
// fields' cleanNumberText/parseNumber and the predivider's isValidNumber/StrToInt.
// Each routine is checked against the rule it implements: the cleaning against
// the rule written out a second time in the plainest way, the predivider's
// check and conversion against the same rules said another way (a regular
// expression of the text, the standard library's conversion of its digits);
// any difference, any other exception and any sanitizer report ends the run.

#include "errors/KelvaraError.h"
#include "tests/support/ExpectedText.h"
#include "text/NumberText.h"
#include "text/TextRoutines.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>
#include <string_view>
#include <system_error>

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

// Every character of code 1 to 32 (the NUL is one too: see trimmed()).
const std::string kBlankOrControl = [] {
    std::string characters(1, '\0');
    for (char c = 1; c <= 32; ++c)
        characters += c;
    return characters;
}();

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

// The text without the characters of code 32 or less at its ends, as Trim
// is checked to give it (checkTrim).
std::string_view trimmed(std::string_view text)
{
    const std::string_view kept = text.substr(0, text.find_last_not_of(kBlankOrControl) + 1);
    const std::size_t first = kept.find_first_not_of(kBlankOrControl);
    return first == std::string_view::npos ? std::string_view() : kept.substr(first);
}

// A number of the locale: digits with at most one separator among them,
// something at all.
bool expectedValidNumber(std::string_view text, char separator)
{
    static const std::regex withPoint("[0-9]*[.]?[0-9]*");
    static const std::regex withComma("[0-9]*[,]?[0-9]*");
    const std::string_view rest = trimmed(text);
    return !rest.empty() &&
           std::regex_match(rest.begin(), rest.end(), separator == ',' ? withComma : withPoint);
}

// Blanks, then one digit or more up to the end, whose value the standard
// library reads as at most 2147483647; -1 for every text the conversion refuses.
std::int64_t expectedInteger(std::string_view text)
{
    static const std::regex digitsAfterBlanks(" *([0-9]+)");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_match(text.begin(), text.end(), match, digitsAfterBlanks))
        return -1;
    const std::string_view digits(&*match[1].first, static_cast<std::size_t>(match[1].length()));
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || value > 2147483647)
        return -1;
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
