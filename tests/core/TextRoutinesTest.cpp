/*
 * Pins down the text helpers behind number entry and display: checking a typed number, converting
 * it to an integer, trimming, counting characters, writing decimals and finding the locale's
 * decimal separator. The predivider rows run each text through the check and then the conversion,
 * because the two accept different sets of texts. Non-ASCII inputs are spelled as raw UTF-8 bytes,
 * so the expectations don't depend on the source encoding. The separator test changes the process
 * environment through a scoped guard that restores it before the next case starts.
 */
#include "text/TextRoutines.h"
#include "errors/KelvaraError.h"
#include "text/DecimalSeparator.h"

#include "tests/support/ExpectError.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/TestNames.h"
#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kelvara {
namespace {

using test::PrintTo;

// One predivider text: what the check says with the point and with the comma as
// the locale's separator, and what StrToInt makes of it (nothing: the error).
struct PredividerCase {
    const char* name;
    std::string text;
    bool validWithPoint;
    bool validWithComma;
    // Empty means the conversion must raise an error; a text that converts to 0 still holds a
    // value.
    std::optional<std::int32_t> value;
};

class PredividerText : public testing::TestWithParam<PredividerCase> {};

// The separator is passed in explicitly, so the outcome doesn't depend on the locale of the
// machine running the test.
TEST_P(PredividerText, CheckThenConversion)
{
    const auto& c = GetParam();
    EXPECT_EQ(isValidNumber(c.text, U'.'), c.validWithPoint);
    EXPECT_EQ(isValidNumber(c.text, U','), c.validWithComma);
    // This asks whether a value is present, not whether it is nonzero: the row "0" holds 0 and
    // takes the first branch.
    if (c.value) {
        EXPECT_EQ(StrToInt(c.text), *c.value);
    } else {
        // The expected error is built from the untouched text, blanks included.
        test::expectError([&] { StrToInt(c.text); }, test::conversionError(c.text));
    }
}

// Passing the check doesn't promise a conversion: "12 " and "2.5" pass with the point yet fail to
// convert, and 2147483648 is one above the 32-bit signed maximum.
INSTANTIATE_TEST_SUITE_P(
    Texts, PredividerText,
    testing::Values(PredividerCase{"One", "1", true, true, 1},
                    PredividerCase{"LeadingZeros", "007", true, true, 7},
                    PredividerCase{"Zero", "0", true, true, 0},
                    PredividerCase{"LeadingBlanks", "  12", true, true, 12},
                    PredividerCase{"TrailingBlank", "12 ", true, true, std::nullopt},
                    PredividerCase{"LeadingTab", "\t12", true, true, std::nullopt},
                    PredividerCase{"PointDecimal", "2.5", true, false, std::nullopt},
                    PredividerCase{"PointAtEnd", "5.", true, false, std::nullopt},
                    PredividerCase{"PointAlone", ".", true, false, std::nullopt},
                    PredividerCase{"Largest", "2147483647", true, true, 2147483647},
                    PredividerCase{"TooLarge", "2147483648", true, true, std::nullopt},
                    PredividerCase{"FarTooLarge", "99999999999999999999", true, true, std::nullopt},
                    PredividerCase{"TwoPoints", "1.2.3", false, false, std::nullopt},
                    PredividerCase{"CommaDecimal", "2,5", false, true, std::nullopt},
                    PredividerCase{"Minus", "-5", false, false, std::nullopt},
                    PredividerCase{"Plus", "+5", false, false, std::nullopt},
                    PredividerCase{"Exponent", "1e3", false, false, std::nullopt},
                    PredividerCase{"BlankInside", "1 2", false, false, std::nullopt},
                    PredividerCase{"Empty", "", false, false, std::nullopt},
                    PredividerCase{"BlanksAndTabs", " \t ", false, false, std::nullopt},
                    PredividerCase{"ArabicIndicDigit", "\xD9\xA3", false, false, std::nullopt},
                    PredividerCase{"AccentedAfterDigit", "5\xC3\xA9", false, false, std::nullopt}),
    test::RowName());

// The literal is split after \xAB because a hex escape takes every hex digit that follows, so an
// adjoining 5 would become part of it.
TEST(IsValidNumber, KnowsNonAsciiSeparators)
{
    // The Arabic decimal separator U+066B.
    EXPECT_TRUE(isValidNumber("2\xD9\xAB"
                              "5",
                              U'\u066B'));
    // The given separator replaces the point rather than adding to it.
    EXPECT_FALSE(isValidNumber("2.5", U'\u066B'));
}

TEST(Trim, StripsControlCharactersAndBlanksAtBothEnds)
{
    EXPECT_EQ(Trim("\t\r\n 1 2 \x01\x1F"), "1 2");
    // Bytes above 127 are negative where char is signed, so a plain signed comparison with 32
    // would strip this letter.
    EXPECT_EQ(Trim(" \xC3\xA9 "), "\xC3\xA9");
    EXPECT_EQ(Trim("\x7F"), "\x7F"); // code 127 is above 32
    EXPECT_EQ(Trim("   "), "");
}

TEST(CharacterCount, CountsWhatTheUserTyped)
{
    EXPECT_EQ(characterCount("abc"), 3U);
    // Two, three and four bytes: nine in all, but three characters.
    EXPECT_EQ(characterCount("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 3U);
    EXPECT_EQ(characterCount("\xFF\xC3"), 2U);     // two stray bytes
    // Each byte of a rejected sequence counts separately, hence 3 here and 2 for the over-long
    // form.
    EXPECT_EQ(characterCount("\xED\xA0\x80"), 3U); // an encoded surrogate is no character
    EXPECT_EQ(characterCount("\xC0\xAF"), 2U);     // an over-long form neither
}

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The old value is copied before setenv runs, since that call may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        // An unset variable is removed again rather than left empty, which programs can tell
        // apart.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

struct DecimalCase {
    const char* name;
    std::uint64_t value;
    const char* text;
};

const DecimalCase kDecimalCases[] = {
    {"Zero", 0, "0"},
    {"LargestLoopConstant", 255, "255"},
    {"TrailingZerosKept", 1000000, "1000000"},
    {"NoGroupingAbove32Bits", 4294967296ULL, "4294967296"},
    {"Largest64BitValue", 18446744073709551615ULL, "18446744073709551615"},
};

class Decimal : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(Decimal, WritesPlainDigits)
{
    EXPECT_EQ(decimal(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, Decimal, ::testing::ValuesIn(kDecimalCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// LC_ALL takes precedence over LC_NUMERIC and LANG, so setting it alone decides the case.
TEST(DecimalSeparator, ComesFromTheUsersLocale)
{
    {
        const ScopedEnv lcAll("LC_ALL", "de_DE.UTF-8");
        EXPECT_EQ(readUserDecimalSeparator(), U',');
    }
    {
        const ScopedEnv lcAll("LC_ALL", "C");
        EXPECT_EQ(readUserDecimalSeparator(), U'.');
    }
    {
        // A locale name that doesn't exist must give the point instead of failing.
        const ScopedEnv lcAll("LC_ALL", "xx_NOWHERE.UTF-8");
        EXPECT_EQ(readUserDecimalSeparator(), U'.');
    }
}

} // namespace
} // namespace kelvara
