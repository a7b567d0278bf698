// The extended numbers on edge operands: every row holds the bits the result
// must have, so the tables check the same on every processor; on x86-64 each
// row is also run through the x87 unit, which must give those bits too.

#include "numbers/Extended.h"
#include "numbers/PowersOfTen.h"
#include "tests/support/TestNames.h"
#include "tests/support/X87Reference.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace kelvara {
namespace {

using test::hexBits;
using test::PrintTo;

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

TEST_P(Arithmetic, GivesTheseBits)
{
    const auto& c = GetParam();
    const Extended a = c.a.value();
    const Extended b = c.b.value();
    Extended result;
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
    const long double hardware = c.operation == Operation::Add        ? x + y
                                 : c.operation == Operation::Subtract ? x - y
                                 : c.operation == Operation::Multiply ? x * y
                                                                      : x / y;
    EXPECT_EQ(hexBits(test::fromX87(hardware)), hexBits(c.result.value())) << "the x87 unit";
#endif
}

constexpr Operation kAdd = Operation::Add;
constexpr Operation kSub = Operation::Subtract;
constexpr Operation kMul = Operation::Multiply;
constexpr Operation kDiv = Operation::Divide;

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

struct ScanStepCase {
    const char* name;
    Bits value;
    unsigned digit;
    Bits result;
};

class TimesTenPlus : public testing::TestWithParam<ScanStepCase> {};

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

struct ToDoubleCase {
    const char* name;
    Bits value;
    std::uint64_t result; // the double's bits
    bool overflow;
};

class ToDouble : public testing::TestWithParam<ToDoubleCase> {};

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
    const long double rounded = std::nearbyintl(test::toX87(c.value.value()));
    const bool fits = rounded >= -0x1p63L && rounded < 0x1p63L;
    EXPECT_EQ(fits ? std::optional<std::int64_t>(static_cast<std::int64_t>(rounded)) : std::nullopt, c.result)
        << "the x87 unit";
#endif
}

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

TEST_P(FromDouble, GivesTheseBits)
{
    const auto& c = GetParam();
    const auto value = std::bit_cast<double>(c.value);
    EXPECT_EQ(hexBits(Extended(value)), hexBits(c.result.value()));
#ifdef KELVARA_HAVE_X87
    EXPECT_EQ(hexBits(test::fromX87(static_cast<long double>(value))), hexBits(c.result.value()))
        << "the x87 unit";
#endif
}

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
    return std::string() + (lt ? "<" : "") + (le ? " <=" : "") + (gt ? " >" : "") + (ge ? " >=" : "") +
           (eq ? " ==" : "") + (ne ? " !=" : "");
}

TEST_P(Compare, OrdersAsNumbers)
{
    const auto& c = GetParam();
    const Extended a = c.a.value();
    const Extended b = c.b.value();
    const Order o = c.order;
    const std::string expected =
        comparisons(o == Order::Less, o == Order::Less || o == Order::Equal, o == Order::Greater,
                    o == Order::Greater || o == Order::Equal, o == Order::Equal, o != Order::Equal);
    EXPECT_EQ(comparisons(a<b, a <= b, a> b, a >= b, a == b, a != b), expected);
#ifdef KELVARA_HAVE_X87
    const long double x = test::toX87(a);
    const long double y = test::toX87(b);
    EXPECT_EQ(comparisons(x<y, x <= y, x> y, x >= y, x == y, x != y), expected) << "the x87 unit";
#endif
}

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

TEST_P(BinaryExponent, IsTheTopBitsPlace)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.value.value().binaryExponent(), c.exponent);
#ifdef KELVARA_HAVE_X87
    EXPECT_EQ(std::ilogb(test::toX87(c.value.value())), c.exponent) << "the x87 unit";
#endif
}

INSTANTIATE_TEST_SUITE_P(Edges, BinaryExponent,
                         testing::Values(ExponentCase{"One", {0x3FFF, 0x8000000000000000}, 0},
                                         ExponentCase{"JustBelowOne", {0x3FFE, 0xFFFFFFFFFFFFFFFF}, -1},
                                         ExponentCase{"MinusTen", {0xC002, 0xA000000000000000}, 3},
                                         ExponentCase{"Largest", {0x7FFE, 0xFFFFFFFFFFFFFFFF}, 16383},
                                         ExponentCase{"SmallestNormal", {0x0001, 0x8000000000000000}, -16382},
                                         ExponentCase{
                                             "SmallestDenormal", {0x0000, 0x0000000000000001}, -16445}),
                         test::RowName());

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

// Exact to 10^27; past that the correctly rounded power, except where the
// program's earlier powers were one unit off it (10^43, 10^70, 10^255).
INSTANTIATE_TEST_SUITE_P(Table, PowerOfTen,
                         testing::Values(PowerCase{"TenTo0", 0, {0x3FFF, 0x8000000000000000}},
                                         PowerCase{"TenTo1", 1, {0x4002, 0xA000000000000000}},
                                         PowerCase{"TenTo19", 19, {0x403E, 0x8AC7230489E80000}},
                                         PowerCase{"TenTo27", 27, {0x4058, 0xCECB8F27F4200F3A}},
                                         PowerCase{"TenTo28", 28, {0x405C, 0x813F3978F8940984}},
                                         PowerCase{"TenTo43", 43, {0x408D, 0xE596B7B0C643C71A}},
                                         PowerCase{"TenTo44", 44, {0x4091, 0x8F7E32CE7BEA5C70}},
                                         PowerCase{"TenTo70", 70, {0x40E7, 0xB975D6B6EE39E436}},
                                         PowerCase{"TenTo254", 254, {0x434A, 0xDA3C0F568CC4F3E9}},
                                         PowerCase{"TenTo255", 255, {0x434E, 0x8865899617FB1872}}),
                         test::RowName());

TEST(PowerOfTenTable, EveryPowerIsTheOneTheProgramHadOnTheX87)
{
#ifdef KELVARA_HAVE_X87
    for (int n = 0; n <= 255; ++n)
        EXPECT_EQ(hexBits(powerOfTen(static_cast<std::uint8_t>(n))),
                  hexBits(test::fromX87(test::x87PowerOfTen(n))))
            << "10^" << n;
#else
    GTEST_SKIP() << "no x87 unit here; the fixed rows of PowerOfTen check the table";
#endif
}

} // namespace
} // namespace kelvara
