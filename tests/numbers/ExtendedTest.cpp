// The extended numbers on edge operands: every row holds the bits the result
// must have, so the tables check the same on every processor; on x86-64 each
// row is also run through the x87 unit, which must give those bits too.

#include "numbers/Extended.h"
#include "numbers/PowersOfTen.h"
#include "tests/support/TestNames.h"
#include "tests/support/X87Reference.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <vector>

namespace kelvara {
namespace {

using test::hexBits;
using test::PrintTo;

// An extended number as the tables write it: the sign in the top bit over a 15-bit exponent biased
// by 0x3FFF, and a 64-bit significand whose top bit is the integer bit, stored and not implied.
// {0x4002, 0xA000000000000000} is 1.25 x 2^3 = 10. It stays a plain aggregate so that rows can
// nest it in braces.
struct Bits {
    std::uint16_t signAndExponent;
    std::uint64_t significand;

    Extended value() const { return Extended::fromBits(signAndExponent, significand); }
};

enum class Operation { Add, Subtract, Multiply, Divide };

struct ArithmeticCase {
    const char* name;
    Operation operation;
    Bits a;
    Bits b;
    Bits result;
};

class Arithmetic : public testing::TestWithParam<ArithmeticCase> {};

// Results are compared as bits, not with ==, which would take -0 for +0 and would fail on every
// NaN, even the right one.
TEST_P(Arithmetic, GivesTheseBits)
{
    const auto& c = GetParam();
    const Extended a = c.a.value();
    const Extended b = c.b.value();
    Extended result;
    // There is no default branch: an operation added to the enum needs a case here, or `result`
    // keeps its initial value.
    switch (c.operation) {
    case Operation::Add:
        result = a + b;
        break;
    case Operation::Subtract:
        result = a - b;
        break;
    case Operation::Multiply:
        result = a * b;
        break;
    case Operation::Divide:
        result = a / b;
        break;
    }
    EXPECT_EQ(hexBits(result), hexBits(c.result.value()));
#ifdef KELVARA_HAVE_X87
    const long double x = test::toX87(a);
    const long double y = test::toX87(b);
    // The same operation in long double, whose format on the x87 is this very one. The last arm
    // takes whatever is not named before it, so a new operation needs its own arm here as well.
    const long double hardware = c.operation == Operation::Add        ? x + y
                                 : c.operation == Operation::Subtract ? x - y
                                 : c.operation == Operation::Multiply ? x * y
                                                                      : x / y;
    // The hardware is held against the row and not against `result`. A failure here alone points
    // at the table, while a failure above alone points at the arithmetic.
    EXPECT_EQ(hexBits(test::fromX87(hardware)), hexBits(c.result.value())) << "the x87 unit";
#endif
}

constexpr Operation kAdd = Operation::Add;
constexpr Operation kSub = Operation::Subtract;
constexpr Operation kMul = Operation::Multiply;
constexpr Operation kDiv = Operation::Divide;

// Exponent fields can be checked by hand. In CancellationIsExact, 1 + 2^-63 less 1 leaves 2^-63,
// and 0x3FFF - 63 is 0x3FC0. In ProductBecomesDenormal, 2^-16382 x 2^-2 is below the normal range,
// so the exponent field is 0 and the integer bit moves down two places to 0x2000000000000000. The
// invalid operations all give the one negative quiet NaN. With two NaN operands, a quiet one beats
// a signalling one, then the larger significand wins, then the positive sign.
INSTANTIATE_TEST_SUITE_P(Edges, Arithmetic,
                         testing::Values(ArithmeticCase{"OnePlusOne",
                                                        kAdd,
                                                        {0x3FFF, 0x8000000000000000},
                                                        {0x3FFF, 0x8000000000000000},
                                                        {0x4000, 0x8000000000000000}},
                                         // 2^63 + 1 + 1/2 lies halfway: to the even 2^63 + 2.
                                         ArithmeticCase{"HalfwayGoesUpToEven",
                                                        kAdd,
                                                        {0x403E, 0x8000000000000001},
                                                        {0x3FFE, 0x8000000000000000},
                                                        {0x403E, 0x8000000000000002}},
                                         ArithmeticCase{"HalfwayStaysEven",
                                                        kAdd,
                                                        {0x403E, 0x8000000000000000},
                                                        {0x3FFE, 0x8000000000000000},
                                                        {0x403E, 0x8000000000000000}},
                                         ArithmeticCase{"CarryIntoTheNextPowerOfTwo",
                                                        kAdd,
                                                        {0x403E, 0xFFFFFFFFFFFFFFFF},
                                                        {0x3FFE, 0x8000000000000000},
                                                        {0x403F, 0x8000000000000000}},
                                         ArithmeticCase{"CancellationIsExact",
                                                        kSub,
                                                        {0x3FFF, 0x8000000000000001},
                                                        {0x3FFF, 0x8000000000000000},
                                                        {0x3FC0, 0x8000000000000000}},
                                         ArithmeticCase{"EqualDifferenceIsPositiveZero",
                                                        kSub,
                                                        {0x4000, 0xC000000000000000},
                                                        {0x4000, 0xC000000000000000},
                                                        {0x0000, 0x0000000000000000}},
                                         ArithmeticCase{"NegativeZerosSumNegative",
                                                        kAdd,
                                                        {0x8000, 0x0000000000000000},
                                                        {0x8000, 0x0000000000000000},
                                                        {0x8000, 0x0000000000000000}},
                                         ArithmeticCase{"MixedZerosSumPositive",
                                                        kAdd,
                                                        {0x8000, 0x0000000000000000},
                                                        {0x0000, 0x0000000000000000},
                                                        {0x0000, 0x0000000000000000}},
                                         ArithmeticCase{"FarSmallerAddendVanishes",
                                                        kAdd,
                                                        {0x3FFF, 0x8000000000000000},
                                                        {0x0000, 0x0000000000000001},
                                                        {0x3FFF, 0x8000000000000000}},
                                         ArithmeticCase{"InfinityMinusInfinityIsInvalid",
                                                        kSub,
                                                        {0x7FFF, 0x8000000000000000},
                                                        {0x7FFF, 0x8000000000000000},
                                                        {0xFFFF, 0xC000000000000000}},
                                         ArithmeticCase{"QuietNaNOverSignalling",
                                                        kAdd,
                                                        {0x7FFF, 0x8000000000000789},
                                                        {0x7FFF, 0xC000000000000123},
                                                        {0x7FFF, 0xC000000000000123}},
                                         ArithmeticCase{"LargerNaNSignificandWins",
                                                        kMul,
                                                        {0x7FFF, 0xC000000000000123},
                                                        {0x7FFF, 0xC000000000000456},
                                                        {0x7FFF, 0xC000000000000456}},
                                         ArithmeticCase{"EqualNaNsPositiveWins",
                                                        kAdd,
                                                        {0xFFFF, 0xC000000000000123},
                                                        {0x7FFF, 0xC000000000000123},
                                                        {0x7FFF, 0xC000000000000123}},
                                         ArithmeticCase{"SignallingNaNComesOutQuiet",
                                                        kAdd,
                                                        {0x7FFF, 0x8000000000000789},
                                                        {0x3FFF, 0x8000000000000000},
                                                        {0x7FFF, 0xC000000000000789}},
                                         // (2^32 + 1)^2 = 2^64 + 2^33 + 1: the last 1 is half a unit.
                                         ArithmeticCase{"ProductHalfwayStaysEven",
                                                        kMul,
                                                        {0x401F, 0x8000000100000000},
                                                        {0x401F, 0x8000000100000000},
                                                        {0x403F, 0x8000000200000002}},
                                         ArithmeticCase{"ProductOverflowsToInfinity",
                                                        kMul,
                                                        {0x7FFE, 0xFFFFFFFFFFFFFFFF},
                                                        {0x4001, 0x8000000000000000},
                                                        {0x7FFF, 0x8000000000000000}},
                                         ArithmeticCase{"ProductBecomesDenormal",
                                                        kMul,
                                                        {0x0001, 0x8000000000000000},
                                                        {0x3FFD, 0x8000000000000000},
                                                        {0x0000, 0x2000000000000000}},
                                         ArithmeticCase{"ProductUnderflowsToNegativeZero",
                                                        kMul,
                                                        {0x8000, 0x0000000000000001},
                                                        {0x3FFD, 0x8000000000000000},
                                                        {0x8000, 0x0000000000000000}},
                                         // (2^64 - 1) / 2 in the denormal range is halfway: up to the even
                                         // 2^63, the smallest normal.
                                         ArithmeticCase{"ProductRoundsUpToSmallestNormal",
                                                        kMul,
                                                        {0x0001, 0xFFFFFFFFFFFFFFFF},
                                                        {0x3FFE, 0x8000000000000000},
                                                        {0x0001, 0x8000000000000000}},
                                         ArithmeticCase{"ZeroTimesInfinityIsInvalid",
                                                        kMul,
                                                        {0x0000, 0x0000000000000000},
                                                        {0xFFFF, 0x8000000000000000},
                                                        {0xFFFF, 0xC000000000000000}},
                                         ArithmeticCase{"OneThird",
                                                        kDiv,
                                                        {0x3FFF, 0x8000000000000000},
                                                        {0x4000, 0xC000000000000000},
                                                        {0x3FFD, 0xAAAAAAAAAAAAAAAB}},
                                         ArithmeticCase{"ExactQuotient",
                                                        kDiv,
                                                        {0x4002, 0xA000000000000000},
                                                        {0x4001, 0x8000000000000000},
                                                        {0x4000, 0xA000000000000000}},
                                         ArithmeticCase{"DivisionByZeroIsInfinity",
                                                        kDiv,
                                                        {0x3FFF, 0x8000000000000000},
                                                        {0x8000, 0x0000000000000000},
                                                        {0xFFFF, 0x8000000000000000}},
                                         ArithmeticCase{"ZeroByZeroIsInvalid",
                                                        kDiv,
                                                        {0x0000, 0x0000000000000000},
                                                        {0x0000, 0x0000000000000000},
                                                        {0xFFFF, 0xC000000000000000}},
                                         ArithmeticCase{"QuotientBecomesDenormal",
                                                        kDiv,
                                                        {0x0001, 0x8000000000000000},
                                                        {0x4000, 0xC000000000000000},
                                                        {0x0000, 0x2AAAAAAAAAAAAAAB}},
                                         ArithmeticCase{"QuotientOverflowsToInfinity",
                                                        kDiv,
                                                        {0x7FFE, 0xFFFFFFFFFFFFFFFF},
                                                        {0x3FFD, 0x8000000000000000},
                                                        {0x7FFF, 0x8000000000000000}},
                                         ArithmeticCase{"DenormalByDenormal",
                                                        kDiv,
                                                        {0x0000, 0x0000000000000001},
                                                        {0x0000, 0x0000000000000003},
                                                        {0x3FFD, 0xAAAAAAAAAAAAAAAB}}),
                         test::RowName());

// One step of reading a number digit by digit: `value` times ten plus `digit` must give `result`.
struct ScanStepCase {
    const char* name;
    Bits value;
    unsigned digit;
    Bits result;
};

class TimesTenPlus : public testing::TestWithParam<ScanStepCase> {};

// The step has to round twice, once after the product and once after the sum, just as two separate
// operations do. A single rounding at the end would give other bits for some rows.
TEST_P(TimesTenPlus, GivesTheseBits)
{
    const auto& c = GetParam();
    EXPECT_EQ(hexBits(timesTenPlus(c.value.value(), c.digit)), hexBits(c.result.value()));
    EXPECT_EQ(hexBits(c.value.value() * 10 + Extended(c.digit)), hexBits(c.result.value()))
        << "the two operations one by one";
#ifdef KELVARA_HAVE_X87
    const long double hardware = test::toX87(c.value.value()) * 10.0L + static_cast<long double>(c.digit);
    EXPECT_EQ(hexBits(test::fromX87(hardware)), hexBits(c.result.value())) << "the x87 unit";
#endif
}

// DigitBelowHalfVanishes tells two roundings from one. (2^64 + 2) x 10 is 10 x 2^64 + 20, which
// rounds to + 16; adding 7 makes 23, and that rounds back to 16. Rounded only once, 20 + 7 = 27
// would go up to 32. In WholeNumberStaysExact, 6172.5 becomes 61731 with nothing to round. In
// FractionRoundsTwice the product rounds up in its last bit, and the sum then lies halfway and
// falls back to the even neighbour.
INSTANTIATE_TEST_SUITE_P(
    Edges, TimesTenPlus,
    testing::Values(
        ScanStepCase{"ZeroAndADigit", {0x0000, 0x0000000000000000}, 7, {0x4001, 0xE000000000000000}},
        ScanStepCase{"WholeNumberStaysExact", {0x400B, 0xC0E4000000000000}, 6, {0x400E, 0xF123000000000000}},
        // 1844674407370955161 x 10 + 5, 6, 7: 2^64 - 1, 2^64, and 2^64 + 1 halfway
        // between 2^64 and 2^64 + 2.
        ScanStepCase{"Reaches2To64Minus1", {0x403B, 0xCCCCCCCCCCCCCCC8}, 5, {0x403E, 0xFFFFFFFFFFFFFFFF}},
        ScanStepCase{"Reaches2To64", {0x403B, 0xCCCCCCCCCCCCCCC8}, 6, {0x403F, 0x8000000000000000}},
        ScanStepCase{
            "Past2To64HalfwayStaysEven", {0x403B, 0xCCCCCCCCCCCCCCC8}, 7, {0x403F, 0x8000000000000000}},
        // (2^64 + 2) x 10 rounds to a unit of 16: a digit below 8 vanishes, 8 is
        // halfway, 9 rounds up.
        ScanStepCase{"DigitBelowHalfVanishes", {0x403F, 0x8000000000000001}, 7, {0x4042, 0xA000000000000001}},
        ScanStepCase{
            "DigitEightHalfwayGoesUpToEven", {0x403F, 0x8000000000000001}, 8, {0x4042, 0xA000000000000002}},
        ScanStepCase{"DigitNineRoundsUp", {0x403F, 0x8000000000000001}, 9, {0x4042, 0xA000000000000002}},
        ScanStepCase{
            "DigitEightHalfwayStaysEven", {0x403F, 0x8000000000000003}, 8, {0x4042, 0xA000000000000004}},
        ScanStepCase{
            "LargeValueDigitVanishes", {0x40FF, 0xFFFFFFFFFFFFFFFF}, 9, {0x4103, 0x9FFFFFFFFFFFFFFF}},
        ScanStepCase{"FractionRoundsTwice", {0x3FFD, 0xDD0A000000000001}, 6, {0x4002, 0xA513200000000000}}),
    test::RowName());

// `overflow` marks a finite value that became infinite by narrowing. An operand that was infinite
// already does not set it, although the resulting bits are the same.
struct ToDoubleCase {
    const char* name;
    Bits value;
    std::uint64_t result; // the double's bits
    bool overflow;
};

class ToDouble : public testing::TestWithParam<ToDoubleCase> {};

// narrowToDouble and the plain conversion to double must agree on every row; only the first also
// reports the overflow. The bits are compared so that the sign of zero and the payload of a NaN
// count.
TEST_P(ToDouble, GivesTheseBits)
{
    const auto& c = GetParam();
    const NarrowedDouble narrowed = narrowToDouble(c.value.value());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(narrowed.value), c.result);
    EXPECT_EQ(narrowed.overflow, c.overflow);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(c.value.value())), c.result);
#ifdef KELVARA_HAVE_X87
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(test::toX87(c.value.value()))), c.result)
        << "the x87 unit";
#endif
}

// A normal double keeps 53 of the 64 significand bits, so the low 11 go and 0x400 is exactly half
// a unit: 0x400 falls to the even 0, while 0xC00, one and a half units, goes up to 2. Below the
// normal range fewer bits are left. The smallest subnormal is 2^-1074 (0x3BCD is 0x3FFF - 1074);
// half of it ties with zero and gives zero, and anything more rounds up. NaN payloads are cut, not
// rounded: 0xFFF shifted right by 11 leaves 1.
INSTANTIATE_TEST_SUITE_P(
    Edges, ToDouble,
    testing::Values(
        ToDoubleCase{"One", {0x3FFF, 0x8000000000000000}, 0x3FF0000000000000, false},
        ToDoubleCase{"OneThird", {0x3FFD, 0xAAAAAAAAAAAAAAAB}, 0x3FD5555555555555, false},
        ToDoubleCase{"HalfwayStaysEven", {0x3FFF, 0x8000000000000400}, 0x3FF0000000000000, false},
        ToDoubleCase{"HalfwayGoesUpToEven", {0x3FFF, 0x8000000000000C00}, 0x3FF0000000000002, false},
        ToDoubleCase{"CarryIntoTheNextPowerOfTwo", {0x3FFF, 0xFFFFFFFFFFFFFC00}, 0x4000000000000000, false},
        ToDoubleCase{"LargestDouble", {0x43FE, 0xFFFFFFFFFFFFF800}, 0x7FEFFFFFFFFFFFFF, false},
        ToDoubleCase{
            "JustBelowHalfwayPastTheLargest", {0x43FE, 0xFFFFFFFFFFFFFBFF}, 0x7FEFFFFFFFFFFFFF, false},
        ToDoubleCase{
            "HalfwayPastTheLargestOverflows", {0x43FE, 0xFFFFFFFFFFFFFC00}, 0x7FF0000000000000, true},
        ToDoubleCase{"FarTooLargeOverflowsNegative", {0xFFFE, 0x8000000000000000}, 0xFFF0000000000000, true},
        ToDoubleCase{"InfinityIsNoOverflow", {0x7FFF, 0x8000000000000000}, 0x7FF0000000000000, false},
        ToDoubleCase{"SmallestSubnormal", {0x3BCD, 0x8000000000000000}, 0x0000000000000001, false},
        ToDoubleCase{"SubnormalHalfwayGoesUpToEven", {0x3BCD, 0xC000000000000000}, 0x0000000000000002, false},
        ToDoubleCase{"HalfTheSmallestIsZero", {0x3BCC, 0x8000000000000000}, 0x0000000000000000, false},
        ToDoubleCase{"BelowHalfTheSmallestIsZero", {0x3BCB, 0xFFFFFFFFFFFFFFFF}, 0x0000000000000000, false},
        ToDoubleCase{"AboveHalfTheSmallestRoundsUp", {0xBBCC, 0x8000000000000001}, 0x8000000000000001, false},
        ToDoubleCase{
            "SubnormalRoundsUpToSmallestNormal", {0x3C00, 0xFFFFFFFFFFFFFFFF}, 0x0010000000000000, false},
        ToDoubleCase{"ExtendedDenormalIsZero", {0x0000, 0x0000000000000001}, 0x0000000000000000, false},
        ToDoubleCase{"NegativeZero", {0x8000, 0x0000000000000000}, 0x8000000000000000, false},
        ToDoubleCase{"NaNKeepsTheTopOfItsPayload", {0xFFFF, 0xC000000000000FFF}, 0xFFF8000000000001, false},
        ToDoubleCase{"SignallingNaNComesOutQuiet", {0x7FFF, 0x8000000000001000}, 0x7FF8000000000002, false}),
    test::RowName());

struct RoundCase {
    const char* name;
    Bits value;
    std::optional<std::int64_t> result; // none: out of the signed 64-bit range
};

class RoundToInt64 : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundToInt64, GivesThisInteger)
{
    const auto& c = GetParam();
    EXPECT_EQ(roundToNearestInt64(c.value.value()), c.result);
#ifdef KELVARA_HAVE_X87
    // nearbyintl follows the current rounding mode, which is to nearest with ties to even unless a
    // program changes it.
    const long double rounded = std::nearbyintl(test::toX87(c.value.value()));
    // The range is tested before the cast because converting a value that does not fit is
    // undefined. The lower end is included and the upper is not, since -2^63 is an int64 and 2^63
    // is not. A NaN fails both comparisons and so counts as not fitting.
    const bool fits = rounded >= -0x1p63L && rounded < 0x1p63L;
    EXPECT_EQ(fits ? std::optional<std::int64_t>(static_cast<std::int64_t>(rounded)) : std::nullopt, c.result)
        << "the x87 unit";
#endif
}

// Ties go to the even integer, so 2.5 gives 2 and 3.5 gives 4. Whether a value fits can only be
// settled after rounding: 2^63 - 1/2 is itself below the limit but rounds onto it. In the row
// Largest the unit is 1/2, so 0xFFFFFFFFFFFFFFFE stands for exactly 2^63 - 1.
INSTANTIATE_TEST_SUITE_P(
    Edges, RoundToInt64,
    testing::Values(
        RoundCase{"TwoAndAHalfToTwo", {0x4000, 0xA000000000000000}, 2},
        RoundCase{"ThreeAndAHalfToFour", {0x4000, 0xE000000000000000}, 4},
        RoundCase{"MinusTwoAndAHalfToMinusTwo", {0xC000, 0xA000000000000000}, -2},
        RoundCase{"HalfToZero", {0x3FFE, 0x8000000000000000}, 0},
        RoundCase{"JustAboveHalfToOne", {0x3FFE, 0x8000000000000001}, 1},
        RoundCase{"DenormalToZero", {0x0000, 0x0000000000000001}, 0},
        RoundCase{"Largest", {0x403D, 0xFFFFFFFFFFFFFFFE}, std::numeric_limits<std::int64_t>::max()},
        // 2^63 - 1/2 is halfway: to the even 2^63, which does not fit.
        RoundCase{"HalfBelow2To63RoundsOutOfRange", {0x403D, 0xFFFFFFFFFFFFFFFF}, std::nullopt},
        RoundCase{"TwoTo63OutOfRange", {0x403E, 0x8000000000000000}, std::nullopt},
        RoundCase{"MinusTwoTo63Fits", {0xC03E, 0x8000000000000000}, std::numeric_limits<std::int64_t>::min()},
        RoundCase{"MinusTwoTo63MinusOneOutOfRange", {0xC03E, 0x8000000000000001}, std::nullopt},
        RoundCase{"InfinityOutOfRange", {0x7FFF, 0x8000000000000000}, std::nullopt},
        RoundCase{"NaNOutOfRange", {0xFFFF, 0xC000000000000000}, std::nullopt}),
    test::RowName());

struct FromDoubleCase {
    const char* name;
    std::uint64_t value; // the double's bits
    Bits result;
};

class FromDouble : public testing::TestWithParam<FromDoubleCase> {};

// Every finite double fits an extended number exactly, so no finite row here involves rounding.
TEST_P(FromDouble, GivesTheseBits)
{
    const auto& c = GetParam();
    // The row holds bits because a literal cannot spell out a NaN's payload or whether it signals.
    const auto value = std::bit_cast<double>(c.value);
    EXPECT_EQ(hexBits(Extended(value)), hexBits(c.result.value()));
#ifdef KELVARA_HAVE_X87
    EXPECT_EQ(hexBits(test::fromX87(static_cast<long double>(value))), hexBits(c.result.value()))
        << "the x87 unit";
#endif
}

// Subnormal doubles turn into normal extended numbers: the 52 ones of LargestSubnormal move up by
// 12 to 0xFFFFFFFFFFFFF000, with the exponent lowered to match. A NaN's payload moves up by 11
// bits, 0x123 to 0x91800, and a signalling NaN also gets its quiet bit, which is why the last two
// rows share one result. The row named Infinity holds the negative one.
INSTANTIATE_TEST_SUITE_P(
    Edges, FromDouble,
    testing::Values(FromDoubleCase{"One", 0x3FF0000000000000, {0x3FFF, 0x8000000000000000}},
                    FromDoubleCase{"NegativeZero", 0x8000000000000000, {0x8000, 0x0000000000000000}},
                    FromDoubleCase{"SmallestSubnormal", 0x0000000000000001, {0x3BCD, 0x8000000000000000}},
                    FromDoubleCase{"LargestSubnormal", 0x000FFFFFFFFFFFFF, {0x3C00, 0xFFFFFFFFFFFFF000}},
                    FromDoubleCase{"LargestDouble", 0x7FEFFFFFFFFFFFFF, {0x43FE, 0xFFFFFFFFFFFFF800}},
                    FromDoubleCase{"Infinity", 0xFFF0000000000000, {0xFFFF, 0x8000000000000000}},
                    FromDoubleCase{"QuietNaN", 0x7FF8000000000123, {0x7FFF, 0xC000000000091800}},
                    FromDoubleCase{
                        "SignallingNaNComesOutQuiet", 0x7FF0000000000123, {0x7FFF, 0xC000000000091800}}),
    test::RowName());

// The row keeps the converted number and not the integer, because one field type for all integers
// would send every row through the same constructor.
struct FromIntegerCase {
    const char* name;
    Extended converted; // by the constructor of the integer's own type
    Bits result;
};

class FromInteger : public testing::TestWithParam<FromIntegerCase> {};

TEST_P(FromInteger, IsExact)
{
    EXPECT_EQ(hexBits(GetParam().converted), hexBits(GetParam().result.value()));
}

// The smallest int64 is the delicate row: its magnitude 2^63 has no positive int64, so it cannot
// be had by negating in the same type. The largest int64 has 63 bits and is shifted up by one,
// which gives 0xFFFFFFFFFFFFFFFE with exponent 62. Zero has no top bit to shift up and is all zero
// bits. LargestUnsigned expects an `unsigned` of 32 bits.
INSTANTIATE_TEST_SUITE_P(Edges, FromInteger,
                         testing::Values(FromIntegerCase{"Zero", Extended(0), {0x0000, 0x0000000000000000}},
                                         FromIntegerCase{"Ten", Extended(10), {0x4002, 0xA000000000000000}},
                                         FromIntegerCase{
                                             "MinusOne", Extended(-1), {0xBFFF, 0x8000000000000000}},
                                         FromIntegerCase{"SmallestInt32",
                                                         Extended(std::numeric_limits<std::int32_t>::min()),
                                                         {0xC01E, 0x8000000000000000}},
                                         FromIntegerCase{"SmallestInt64",
                                                         Extended(std::numeric_limits<std::int64_t>::min()),
                                                         {0xC03E, 0x8000000000000000}},
                                         FromIntegerCase{"LargestInt64",
                                                         Extended(std::numeric_limits<std::int64_t>::max()),
                                                         {0x403D, 0xFFFFFFFFFFFFFFFE}},
                                         FromIntegerCase{"LargestUint64",
                                                         Extended(std::numeric_limits<std::uint64_t>::max()),
                                                         {0x403E, 0xFFFFFFFFFFFFFFFF}},
                                         FromIntegerCase{"LargestUnsigned",
                                                         Extended(std::numeric_limits<unsigned>::max()),
                                                         {0x401E, 0xFFFFFFFF00000000}}),
                         test::RowName());

// Unordered is the relation of a NaN to any number, itself included.
enum class Order { Less, Equal, Greater, Unordered };

struct CompareCase {
    const char* name;
    Bits a;
    Bits b;
    Order order;
};

class Compare : public testing::TestWithParam<CompareCase> {};

// Every comparison operator, as the order implies.
std::string comparisons(bool lt, bool le, bool gt, bool ge, bool eq, bool ne)
{
    // Joins the operators that hold into one text, so a failed row shows at once which of them
    // differ. Less gives "< <= !=" and Unordered gives only " !=".
    return std::string() + (lt ? "<" : "") + (le ? " <=" : "") + (gt ? " >" : "") + (ge ? " >=" : "") +
           (eq ? " ==" : "") + (ne ? " !=" : "");
}

TEST_P(Compare, OrdersAsNumbers)
{
    const auto& c = GetParam();
    const Extended a = c.a.value();
    const Extended b = c.b.value();
    const Order o = c.order;
    // For an unordered pair all of these are false but the last. That is why != is derived from
    // "not Equal" and not from "Less or Greater".
    const std::string expected =
        comparisons(o == Order::Less, o == Order::Less || o == Order::Equal, o == Order::Greater,
                    o == Order::Greater || o == Order::Equal, o == Order::Equal, o != Order::Equal);
    // All six operators are evaluated on the operands themselves; none is inferred from another.
    EXPECT_EQ(comparisons(a<b, a <= b, a> b, a >= b, a == b, a != b), expected);
#ifdef KELVARA_HAVE_X87
    const long double x = test::toX87(a);
    const long double y = test::toX87(b);
    EXPECT_EQ(comparisons(x<y, x <= y, x> y, x >= y, x == y, x != y), expected) << "the x87 unit";
#endif
}

// Comparing the raw bits as integers would fail several of these rows. The two zeros differ in
// their sign bit and are equal, a NaN equals not even the same bits, and among negative numbers
// the larger significand is the smaller number. The largest denormal and the smallest normal are
// neighbours across a change of exponent field.
INSTANTIATE_TEST_SUITE_P(
    Edges, Compare,
    testing::Values(
        CompareCase{
            "ZerosAreEqual", {0x8000, 0x0000000000000000}, {0x0000, 0x0000000000000000}, Order::Equal},
        CompareCase{"NaNIsUnorderedWithItself",
                    {0x7FFF, 0xC000000000000000},
                    {0x7FFF, 0xC000000000000000},
                    Order::Unordered},
        CompareCase{"NaNIsUnorderedWithInfinity",
                    {0xFFFF, 0xC000000000000000},
                    {0x7FFF, 0x8000000000000000},
                    Order::Unordered},
        CompareCase{"DenormalBelowSmallestNormal",
                    {0x0000, 0x7FFFFFFFFFFFFFFF},
                    {0x0001, 0x8000000000000000},
                    Order::Less},
        CompareCase{"NegativeDenormalBelowNegativeZero",
                    {0x8000, 0x0000000000000001},
                    {0x8000, 0x0000000000000000},
                    Order::Less},
        CompareCase{
            "LargerNegativeIsLess", {0xC000, 0x8000000000000001}, {0xC000, 0x8000000000000000}, Order::Less},
        CompareCase{
            "NeighboursDiffer", {0x3FFF, 0x8000000000000001}, {0x3FFF, 0x8000000000000000}, Order::Greater},
        CompareCase{"InfinityAboveLargest",
                    {0x7FFF, 0x8000000000000000},
                    {0x7FFE, 0xFFFFFFFFFFFFFFFF},
                    Order::Greater}),
    test::RowName());

struct ExponentCase {
    const char* name;
    Bits value;
    int exponent;
};

class BinaryExponent : public testing::TestWithParam<ExponentCase> {};

// The exponent is that of the highest set bit, whatever the sign: x lies in 2^e to 2^(e+1) by
// magnitude.
TEST_P(BinaryExponent, IsTheTopBitsPlace)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.value.value().binaryExponent(), c.exponent);
#ifdef KELVARA_HAVE_X87
    // ilogb treats a denormal as if it were normalized, so it too reports the place of the top set
    // bit and not the fixed exponent of the denormal range.
    EXPECT_EQ(std::ilogb(test::toX87(c.value.value())), c.exponent) << "the x87 unit";
#endif
}

// The exponent field less 0x3FFF gives the answer for normal values: 0x4002 for -10 gives 3. The
// smallest denormal has only its lowest bit set, 63 places below the integer bit, so -16382 - 63 =
// -16445. Zero, infinity and NaN have no such place and are not in the table.
INSTANTIATE_TEST_SUITE_P(Edges, BinaryExponent,
                         testing::Values(ExponentCase{"One", {0x3FFF, 0x8000000000000000}, 0},
                                         ExponentCase{"JustBelowOne", {0x3FFE, 0xFFFFFFFFFFFFFFFF}, -1},
                                         ExponentCase{"MinusTen", {0xC002, 0xA000000000000000}, 3},
                                         ExponentCase{"Largest", {0x7FFE, 0xFFFFFFFFFFFFFFFF}, 16383},
                                         ExponentCase{"SmallestNormal", {0x0001, 0x8000000000000000}, -16382},
                                         ExponentCase{
                                             "SmallestDenormal", {0x0000, 0x0000000000000001}, -16445}),
                         test::RowName());

// `n` is narrowed to a byte for the call, so rows must stay within 0 to 255.
struct PowerCase {
    const char* name;
    int n;
    Bits power;
};

class PowerOfTen : public testing::TestWithParam<PowerCase> {};

TEST_P(PowerOfTen, GivesTheseBits)
{
    const auto& c = GetParam();
    EXPECT_EQ(hexBits(powerOfTen(static_cast<std::uint8_t>(c.n))), hexBits(c.power.value()));
}

// Exact to 10^27, correctly rounded past it. The bits are those of Python's
// exact integers: 10**n rounded to 64 significant bits, ties to even.
INSTANTIATE_TEST_SUITE_P(Table, PowerOfTen,
                         testing::Values(PowerCase{"TenTo0", 0, {0x3FFF, 0x8000000000000000}},
                                         PowerCase{"TenTo1", 1, {0x4002, 0xA000000000000000}},
                                         PowerCase{"TenTo19", 19, {0x403E, 0x8AC7230489E80000}},
                                         PowerCase{"TenTo27", 27, {0x4058, 0xCECB8F27F4200F3A}},
                                         PowerCase{"TenTo28", 28, {0x405C, 0x813F3978F8940984}},
                                         PowerCase{"TenTo43", 43, {0x408D, 0xE596B7B0C643C719}},
                                         PowerCase{"TenTo44", 44, {0x4091, 0x8F7E32CE7BEA5C70}},
                                         PowerCase{"TenTo70", 70, {0x40E7, 0xB975D6B6EE39E437}},
                                         PowerCase{"TenTo176", 176, {0x4247, 0xCA28A291859BBF93}},
                                         PowerCase{"TenTo254", 254, {0x434A, 0xDA3C0F568CC4F3E9}},
                                         PowerCase{"TenTo255", 255, {0x434E, 0x8865899617FB1871}}),
                         test::RowName());

// A decimal number in base 10^9 limbs, least significant first: 10^n is a one
// and n zeros, and a binary value is built by doubling, so the check below
// shares nothing with the table's binary multiplication by ten.
using Decimal = std::vector<std::uint32_t>;
// One limb holds nine decimal digits. Twice a limb plus a carry is at most 1999999999, which keeps
// every carry at 0 or 1.
constexpr std::uint32_t kLimb = 1000000000;

// Splits off nine digits at a time from the low end: 2^63 = 9223372036854775808 becomes 854775808,
// 223372036, 9. The loop runs at least once, so zero is one limb of 0 and not an empty number.
Decimal decimalOf(std::uint64_t value)
{
    Decimal result;
    do {
        result.push_back(static_cast<std::uint32_t>(value % kLimb));
        value /= kLimb;
    } while (value != 0);
    return result;
}

// Doubles in place, from the lowest limb up, handing the carry on. A limb of 999999999 with a
// carry becomes 1999999999, so it stays 999999999 and carries 1.
void doubleIt(Decimal& number)
{
    std::uint32_t carry = 0;
    for (auto& limb : number) {
        const std::uint64_t twice = std::uint64_t{limb} * 2 + carry;
        limb = static_cast<std::uint32_t>(twice % kLimb);
        carry = static_cast<std::uint32_t>(twice / kLimb);
    }
    // A limb is added only for a real carry. No zero limb appears at the top, which `compare`
    // depends on.
    if (carry != 0)
        number.push_back(carry);
}

// Each group of nine zeros is one zero limb and the rest goes into the top limb: 10^20 is two zero
// limbs and then 100.
Decimal tenTo(int n)
{
    Decimal result(static_cast<std::size_t>(n / 9), 0);
    std::uint32_t top = 1;
    for (int i = 0; i < n % 9; ++i)
        top *= 10;
    result.push_back(top);
    return result;
}

// Gives -1, 0 or 1. The longer number is taken as the larger, which holds only while neither has
// zero limbs at the top.
int compare(const Decimal& a, const Decimal& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Walks from the top limb down, since the highest difference decides. The index is tested
    // before it is lowered, so the unsigned counter ends after limb 0 without wrapping into the
    // body.
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

// (significand * 2^times + plus) * 2^shift, with plus -1 or +1, in decimal.
Decimal midpoint(std::uint64_t significand, int times, int plus, int shift)
{
    // The order matters: the 1 is added or taken after the first doublings and before the shift,
    // so it counts as a fraction of the significand's last unit. With `times` 1 it is half a unit,
    // with 2 a quarter.
    Decimal result = decimalOf(significand);
    for (int i = 0; i < times; ++i)
        doubleIt(result);
    if (plus > 0) {
        // Adds 1 and carries while a limb fills up. The next limb is created before the loop moves
        // on to it, so a carry out of the top has somewhere to go.
        for (std::size_t i = 0; ++result[i] == kLimb; ++i) {
            result[i] = 0;
            if (i + 1 == result.size())
                result.push_back(0);
        }
    } else {
        // Takes 1 and borrows while a limb was 0; the wrapped limb is overwritten with 999999999
        // at once. The number must not be zero, or the borrow would run off the end. The callers
        // pass at least 2^63 doubled once, so it stops in time.
        for (std::size_t i = 0; result[i]-- == 0; ++i)
            result[i] = kLimb - 1;
    }
    // A `shift` of zero or less doubles nothing, so callers must not need a negative one.
    for (int i = 0; i < shift; ++i)
        doubleIt(result);
    return result;
}

// Every power is 10^n rounded to nearest, ties to even: 10^n lies between the
// midpoints to the neighbouring values, on a midpoint only when the significand
// is even. The midpoints are odd multiples of half a unit in the last place.
TEST(PowerOfTenTable, EveryPowerIsTheCorrectlyRoundedOne)
{
    for (int n = 0; n <= 255; ++n) {
        const Extended power = powerOfTen(static_cast<std::uint8_t>(n));
        const std::uint64_t significand = power.significand();
        // The exponent belongs to the integer bit and the last bit lies 63 places lower. For 1000
        // the exponent is 9 and the shift is -54; for 10^20 it is 66 and 3.
        const int unitShift =
            power.signAndExponent() - Extended::kBias - 63; // a unit in the last place is 2^unitShift
        // These two stop the test at once, because everything below relies on them: the shift was
        // computed without masking the sign, and the midpoints assume a full 64-bit significand.
        ASSERT_EQ(power.signAndExponent() & 0x8000, 0) << "10^" << n;
        ASSERT_NE(significand & Extended::kIntegerBit, 0u) << "10^" << n;
        const Decimal exact = tenTo(n);
        // Such a power is below 2^64, which holds up to 10^19, so it must be met exactly and no
        // rounding interval applies.
        if (unitShift <= 0) {
            // Small enough to be exact: the significand is 10^n times 2^-unitShift.
            Decimal exactTimes = exact;
            // Scales 10^n up instead of dividing the significand, so both sides stay whole: 1000
            // doubled 54 times must equal the stored significand.
            for (int i = 0; i < -unitShift; ++i)
                doubleIt(exactTimes);
            EXPECT_EQ(compare(decimalOf(significand), exactTimes), 0)
                << "10^" << n << " is " << hexBits(power);
            continue;
        }
        // Below the lowest value of a binade the gap is half as wide.
        const bool binadeStart = significand == Extended::kIntegerBit;
        // Normally the midpoint is half a unit down, (2s - 1) x 2^(unitShift - 1). At the start of
        // a binade it is a quarter of a unit down, (4s - 1) x 2^(unitShift - 2). Without that
        // case, a power rounded to such a start could lie too far below and still pass.
        const Decimal below = binadeStart ? midpoint(significand, 2, -1, unitShift - 2)
                                          : midpoint(significand, 1, -1, unitShift - 1);
        const Decimal above = midpoint(significand, 1, +1, unitShift - 1);
        // An exact tie is allowed only for an even significand, because the neighbour on the other
        // side of the midpoint is then odd and loses the tie.
        const bool even = (significand & 1) == 0;
        const int fromBelow = compare(exact, below);
        const int toAbove = compare(exact, above);
        // Together the two checks leave room for just one significand, so they also settle the
        // powers past 10^19 that are still exact.
        EXPECT_TRUE(fromBelow > 0 || (fromBelow == 0 && even))
            << "10^" << n << " is below " << hexBits(power);
        EXPECT_TRUE(toAbove < 0 || (toAbove == 0 && even)) << "10^" << n << " is above " << hexBits(power);
    }
}

// Holds all 256 powers that a byte can ask for against what x87PowerOfTen gives for the same
// exponent, bit for bit.
TEST(PowerOfTenTable, EveryPowerIsTheOneGlibcReadsFromItsText)
{
#ifdef KELVARA_HAVE_X87
    for (int n = 0; n <= 255; ++n)
        EXPECT_EQ(hexBits(powerOfTen(static_cast<std::uint8_t>(n))),
                  hexBits(test::fromX87(test::x87PowerOfTen(n))))
            << "10^" << n;
#else
    // Marks the test as skipped, so that a run without the x87 unit does not report the comparison
    // as passed.
    GTEST_SKIP() << "no x87 long double here; the two checks above cover the table";
#endif
}

} // namespace
} // namespace kelvara
