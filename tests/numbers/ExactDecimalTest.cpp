// The exact decimal texts of binary numbers: every row's text was worked out
// with exact rational arithmetic (a binary fraction m / 2^k is m x 5^k / 10^k).

#include "numbers/ExactDecimal.h"
#include "numbers/Extended.h"
#include "tests/support/TestNames.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace kelvara {
namespace {

using test::PrintTo;

struct ExactCase {
    const char* name;
    Extended value;
    std::string text;
};

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

const ExactCase kExactCases[] = {
    {"Zero", Extended(0), "0"},
    {"NegativeZero", -Extended(0), "-0"},
    {"One", Extended(1), "1"},
    {"Half", Extended(0.5), "0.5"},
    {"WholeTarget", Extended(250000), "250000"},
    {"SixteenthsOfAMegahertz", Extended(10.0625), "10.0625"},
    {"NegativeSixteenths", Extended(-10.0625), "-10.0625"},
    {"DoubleOneTenth", Extended(0.1), "0.1000000000000000055511151231257827021181583404541015625"},
    {"DoubleCrystal10_001", Extended(10.001), "10.0009999999999994457766661071218550205230712890625"},
    {"ExtendedOneTenth", Extended(1) / Extended(10),
     "0.1000000000000000000013552527156068805425093160010874271392822265625"},
    {"AllSixtyFourBits", Extended(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
    {"TwoToTheSixtyFour", Extended::fromBits(Extended::kBias + 64, kTop), "18446744073709551616"},
    {"Infinity", Extended::fromBits(Extended::kExponentMask, kTop), "inf"},
    {"NegativeInfinity", Extended::fromBits(Extended::kSignBit | Extended::kExponentMask, kTop), "-inf"},
    {"NaN", Extended::fromBits(Extended::kExponentMask, kTop | (kTop >> 1)), "nan"},
};

class ExactDecimalTable : public testing::TestWithParam<ExactCase> {};

TEST_P(ExactDecimalTable, GivesEveryDigit)
{
    EXPECT_EQ(exactDecimal(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, ExactDecimalTable, testing::ValuesIn(kExactCases), test::RowName());

TEST(ExactDecimal, DoubleTakesTheSameDigitsAsItsExtendedValue)
{
    for (const double value : {0.1, 10.001, 1.0000200004000079, -3.5, 1e300, 4.9406564584124654e-324})
        EXPECT_EQ(exactDecimal(value), exactDecimal(Extended(value))) << value;
}

// The ends of the range: the smallest denormals have as many decimals as
// their exponent says, the largest finite extended value 4933 digits.
TEST(ExactDecimal, EndsOfTheRange)
{
    const std::string smallestDouble = exactDecimal(Extended::fromBits(Extended::kBias - 1074, kTop));
    EXPECT_EQ(smallestDouble.size(), 2U + 1074U);
    EXPECT_EQ(smallestDouble.substr(0, 2 + 323 + 20), "0." + std::string(323, '0') + "49406564584124654417");
    EXPECT_EQ(smallestDouble.substr(smallestDouble.size() - 10), "3447265625");
    EXPECT_EQ(exactDecimal(4.9406564584124654e-324), smallestDouble);

    // 2^-16445: 5^16445 has 11495 digits and ends in ...6845703125.
    const std::string smallestExtended = exactDecimal(Extended::fromBits(0, 1));
    EXPECT_EQ(smallestExtended.size(), 2U + 16445U);
    EXPECT_EQ(smallestExtended.substr(0, 2 + 16445 - 11495 + 20),
              "0." + std::string(16445 - 11495, '0') + "36451995318824746025");
    EXPECT_EQ(smallestExtended.substr(smallestExtended.size() - 10), "6845703125");

    const std::string largest = exactDecimal(Extended::fromBits(0x7FFE, ~std::uint64_t{0}));
    EXPECT_EQ(largest.size(), 4933U);
    EXPECT_EQ(largest.substr(0, 20), "11897314953572317650");
    EXPECT_EQ(largest.substr(largest.size() - 10), "1989770240");
}

// Quotients of whole numbers: those that end are given whole, those that do
// not are cut after the significant digits asked for, never rounded.
struct QuotientCase {
    const char* name;
    Wide numerator;
    Wide denominator;
    int digits;
    std::string text;
};

const QuotientCase kQuotientCases[] = {
    {"ZeroOverAnything", 0, 7, 20, "0"},
    {"Whole", 1'000'000, 4, 20, "250000"},
    {"EndsInOneDecimal", 1'000'000, 10'000'000, 20, "0.1"},
    {"EndsAfterManyZeros", 1, Wide{1'000'000'000'000'000'000ULL} * 1'000, 20, "0.000000000000000000001"},
    {"OneThirdIsCut", 1, 3, 5, "0.33333..."},
    {"CutNotRounded", 2, 3, 5, "0.66666..."},
    {"LeadingZerosAreNotSignificant", 1, 7'000, 4, "0.0001428..."},
    {"WholePartCountsAsSignificant", 22, 7, 3, "3.14..."},
    {"WholePartLongerThanTheDigitsIsKept", 1'000'001, 3, 2, "333333..."},
    {"EndsExactlyAtTheLastDigit", 1, 8, 3, "0.125"},
    {"OneDigitTooMany", 1, 32, 3, "0.0312..."},
    // A gate time: 251562 cycles x 4 at 10.0625 MHz.
    {"GateAtASixteenthOfAMegahertz", Wide{251562} * 4 * 16, Wide{161} * 1'000'000, 20,
     "0.099999801242236024844..."},
    // Numerator and denominator past 64 bits.
    {"WideOperands", (Wide{1} << 100) + 1, Wide{1} << 100, 40,
     "1.000000000000000000000000000000788860905..."},
};

class QuotientTable : public testing::TestWithParam<QuotientCase> {};

TEST_P(QuotientTable, GivesTheExactDigitsOrCutsThem)
{
    const QuotientCase& c = GetParam();
    EXPECT_EQ(quotientDecimal(c.numerator, c.denominator, c.digits), c.text);
}

INSTANTIATE_TEST_SUITE_P(Quotients, QuotientTable, testing::ValuesIn(kQuotientCases), test::RowName());

} // namespace
} // namespace kelvara
