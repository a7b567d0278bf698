#include "text/NumberText.h"
#include "errors/KelvaraError.h"

#include "tests/support/ExpectError.h"
#include "tests/support/ExpectedText.h"
#include "tests/support/TestNames.h"
#include <cmath>

#include <gtest/gtest.h>
#include <string>

namespace kelvara {
namespace {

using test::PrintTo;

struct CleanCase {
    const char* name;
    std::string text;
    std::string cleaned;
    double value;
};

class NumberField : public testing::TestWithParam<CleanCase> {};

TEST_P(NumberField, CleansAndParses)
{
    const auto& c = GetParam();
    EXPECT_EQ(cleanNumberText(c.text), c.cleaned);
    EXPECT_EQ(parseNumber(c.text), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberField,
    testing::Values(CleanCase{"Plain", "10", "10", 10.0}, CleanCase{"Empty", "", " ", 0.0},
                    CleanCase{"OnlyBlanks", "   ", " ", 0.0}, CleanCase{"Letters", "abc", " ", 0.0},
                    CleanCase{"Unit", " 12 MHz", "12", 12.0},
                    CleanCase{"BlankInside", "12 345", "12345", 12345.0},
                    CleanCase{"LeadingPoint", ".5", "0.5", 0.5}, CleanCase{"TrailingPoint", "5.", "5.", 5.0},
                    CleanCase{"Sign", "-3", "3", 3.0}, CleanCase{"Exponent", "1e3", "13", 13.0},
                    CleanCase{"TwoPoints", "1.2.3", "1.2.3", 12.0},
                    CleanCase{"TwoPointsLeadingZero", "0.5.5", "0.5.5", 5.0},
                    CleanCase{"PointPoint", "..5", "0..5", 0.0}, CleanCase{"Comma", "10,5", "10.5", 10.5},
                    CleanCase{"CommaAsIf", "10,7", "10.7", 10.7},
                    CleanCase{"ThousandsCommas", "1,000,000", "1.000.000", 1000.0},
                    CleanCase{"LeadingComma", ",25", "0.25", 0.25},
                    CleanCase{"ControlCharacters", "\t1\n0\r", "10", 10.0},
                    CleanCase{"AccentedLetters",
                              "\xC3\xA9"
                              "4\xC3\xBC.5",
                              "4.5", 4.5},
                    CleanCase{"FullwidthDigitIsNoDigit",
                              "\xEF\xBC\x91"
                              "2",
                              "2", 2.0},
                    CleanCase{"InvalidUtf8Bytes",
                              "\xFF"
                              "7\xC0",
                              "7", 7.0}),
    test::RowName());

TEST(ParseNumber, RoundsTheExtendedScanToDoubleOnce)
{
    // 0.1 scanned as 1 / 10 in extended precision, then rounded to double, is the
    // double nearest to 0.1; so are the classic decimals.
    EXPECT_EQ(parseNumber("0.1"), 0.1);
    EXPECT_EQ(parseNumber("10.0625"), 10.0625);
    EXPECT_EQ(parseNumber("42949.67295"), 42949.67295);
    EXPECT_EQ(parseNumber("9.9999995"), 9.9999995);
    // Twenty digits: the integer scan rounds each step to 64 bits, then once to double.
    EXPECT_EQ(parseNumber("12345678901234567890"), 12345678901234567890.0);
}

TEST(ParseNumber, HandlesTheLongestText)
{
    const std::string nines(255, '9');
    EXPECT_EQ(cleanNumberText(nines), nines);
    const double value = parseNumber(nines);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_NEAR(value / 1e255, 1.0, 1e-15);
}

TEST(ParseNumber, LongFractionsDivideByTheirPowerOfTen)
{
    const std::string tiny = "0." + std::string(252, '0') + "1"; // 255 characters, 10^-253
    EXPECT_NEAR(parseNumber(tiny) / 1e-253, 1.0, 1e-15);
    EXPECT_EQ(parseNumber("0." + std::string(30, '0') + "5"), 5e-31);
}

struct LengthCase {
    const char* name;
    std::string text;
    bool raises;
};

class FieldLength : public testing::TestWithParam<LengthCase> {};

TEST_P(FieldLength, RaisesRangeCheckPast255Characters)
{
    const auto& c = GetParam();
    if (c.raises) {
        test::expectError([&] { parseNumber(c.text); }, test::kRangeCheck);
        test::expectError([&] { cleanNumberText(c.text); }, test::kRangeCheck);
    } else {
        EXPECT_NO_THROW(parseNumber(c.text));
    }
}

std::string repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

INSTANTIATE_TEST_SUITE_P(Texts, FieldLength,
                         testing::Values(LengthCase{"Ascii255", std::string(255, 'x'), false},
                                         LengthCase{"Ascii256", std::string(256, 'x'), true},
                                         LengthCase{"Digits256", std::string(256, '1'), true},
                                         LengthCase{"Accented255", repeat("\xC3\xA9", 255), false},
                                         LengthCase{"Accented256", repeat("\xC3\xA9", 256), true},
                                         LengthCase{"FourByte255", repeat("\xF0\x9F\x98\x80", 255), false},
                                         LengthCase{"FourByte256", repeat("\xF0\x9F\x98\x80", 256), true},
                                         LengthCase{"InvalidBytes255", std::string(255, '\xFF'), false},
                                         LengthCase{"TenThousand", std::string(10000, '5'), true}),
                         test::RowName());

} // namespace
} // namespace kelvara
