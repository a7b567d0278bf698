#include "numbers/Extended.h"

#include "numbers/Wide.h"

#include <limits>
#include <utility>

namespace kelvara {

namespace {

constexpr int kBias = Extended::kBias;
constexpr std::uint16_t kSignBit = Extended::kSignBit;
constexpr std::uint16_t kExponentMask = Extended::kExponentMask;
constexpr std::uint64_t kIntegerBit = Extended::kIntegerBit;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63; // half of a unit, left-aligned in 64 bits

// The default NaN an invalid operation gives.
constexpr Extended kIndefinite = Extended::fromBits(kSignBit | kExponentMask, kIntegerBit | kQuietBit);

std::uint16_t signOf(bool negative)
{
    return negative ? kSignBit : 0;
}

Extended zero(bool negative)
{
    return Extended::fromBits(signOf(negative), 0);
}

Extended infinity(bool negative)
{
    return Extended::fromBits(signOf(negative) | kExponentMask, kIntegerBit);
}

// A finite value other than zero as significand x 2^(exponent - 63), the
// significand's top bit set (denormals are normalized).
struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

Unpacked unpack(Extended x)
{
    const int field = x.signAndExponent() & kExponentMask;
    std::uint64_t significand = x.significand();
    int exponent = field - kBias;
    if (field == 0) {
        const int leadingZeros = std::countl_zero(significand);
        significand <<= leadingZeros;
        exponent = 1 - kBias - leadingZeros;
    }
    return {x.isNegative(), exponent, significand};
}

// An encoding the unit never produces and refuses as an operand: a nonzero
// exponent without the integer bit.
bool isUnsupported(Extended x)
{
    return (x.signAndExponent() & kExponentMask) != 0 && (x.significand() & kIntegerBit) == 0;
}

bool isSignalling(Extended x)
{
    return x.isNaN() && (x.significand() & kQuietBit) == 0;
}

Extended quiet(Extended x)
{
    return Extended::fromBits(x.signAndExponent(), x.significand() | kQuietBit);
}

// The result of an operation with at least one NaN operand.
Extended propagateNaN(Extended a, Extended b)
{
    if (!b.isNaN())
        return quiet(a);
    if (!a.isNaN())
        return quiet(b);
    if (isSignalling(a) != isSignalling(b))
        return isSignalling(a) ? b : a;
    if (a.significand() != b.significand())
        return quiet(a.significand() > b.significand() ? a : b);
    return quiet(a.isNegative() ? b : a);
}

int leadingZeros(Wide x)
{
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

// x shifted right, the bits shifted out kept as one sticky bit at the bottom.
Wide shiftRightSticky(Wide x, int places)
{
    if (places == 0)
        return x;
    if (places >= 128)
        return x != 0 ? 1 : 0;
    const bool sticky = (x << (128 - places)) != 0;
    return (x >> places) | (sticky ? 1 : 0);
}

// Rounds significand x 2^(exponent - 127) (the significand's top bit set; its
// lowest bit may stand for everything below it) to the nearest Extended.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a number's parts in the order of its encoding
Extended round(bool negative, int exponent, Wide significand)
{
    int field = exponent + kBias;
    if (field < 1) { // below the normal range: keep the bits a denormal has
        const int places = 1 - field;
        if (places > 64)
            return zero(negative);
        significand = shiftRightSticky(significand, places);
        field = 0;
    }
    auto high = static_cast<std::uint64_t>(significand >> 64);
    const auto low = static_cast<std::uint64_t>(significand);
    if (low > kHalf || (low == kHalf && (high & 1) != 0)) {
        ++high;
        if (high == 0) { // carried out of the top: the next binade
            high = kIntegerBit;
            ++field;
        } else if (field == 0 && high == kIntegerBit) { // the smallest normal
            field = 1;
        }
    }
    if (field >= kExponentMask)
        return infinity(negative);
    return Extended::fromBits(static_cast<std::uint16_t>(signOf(negative) | field), high);
}

// a + b, or a - b when `subtract`.
Extended addOrSubtract(Extended a, Extended b, bool subtract)
{
    if (a.isNaN() || b.isNaN())
        return propagateNaN(a, b);
    if (isUnsupported(a) || isUnsupported(b))
        return kIndefinite;
    const bool bNegative = b.isNegative() != subtract;
    if (a.isInfinite()) {
        if (b.isInfinite() && a.isNegative() != bNegative)
            return kIndefinite;
        return a;
    }
    if (b.isInfinite())
        return infinity(bNegative);
    if (b.isZero()) {
        if (a.isZero())
            return zero(a.isNegative() && bNegative);
        return a;
    }
    if (a.isZero())
        return Extended::fromBits(
            static_cast<std::uint16_t>(signOf(bNegative) | (b.signAndExponent() & kExponentMask)),
            b.significand());

    Unpacked x = unpack(a);
    Unpacked y = unpack(b);
    y.negative = bNegative;
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand))
        std::swap(x, y);
    // |x| >= |y|. Both significands sit one place below the top, the room a carry needs.
    const Wide xs = Wide{x.significand} << 63;
    const Wide ys = shiftRightSticky(Wide{y.significand} << 63, x.exponent - y.exponent);
    Wide sum = 0;
    if (x.negative == y.negative) {
        sum = xs + ys;
    } else {
        sum = xs - ys;
        if (sum == 0)
            return zero(false);
    }
    const int places = leadingZeros(sum);
    return round(x.negative, x.exponent + 1 - places, sum << places);
}

} // namespace

int Extended::binaryExponent() const
{
    return unpack(*this).exponent;
}

Extended operator+(Extended a, Extended b)
{
    return addOrSubtract(a, b, false);
}

Extended operator-(Extended a, Extended b)
{
    return addOrSubtract(a, b, true);
}

Extended operator*(Extended a, Extended b)
{
    if (a.isNaN() || b.isNaN())
        return propagateNaN(a, b);
    if (isUnsupported(a) || isUnsupported(b))
        return kIndefinite;
    const bool negative = a.isNegative() != b.isNegative();
    if (a.isInfinite() || b.isInfinite()) {
        if (a.isZero() || b.isZero())
            return kIndefinite;
        return infinity(negative);
    }
    if (a.isZero() || b.isZero())
        return zero(negative);
    const Unpacked x = unpack(a);
    const Unpacked y = unpack(b);
    Wide product = Wide{x.significand} * y.significand;
    int exponent = x.exponent + y.exponent + 1;
    if ((product >> 127) == 0) {
        product <<= 1;
        --exponent;
    }
    return round(negative, exponent, product);
}

Extended operator/(Extended a, Extended b)
{
    if (a.isNaN() || b.isNaN())
        return propagateNaN(a, b);
    if (isUnsupported(a) || isUnsupported(b))
        return kIndefinite;
    const bool negative = a.isNegative() != b.isNegative();
    if (a.isInfinite())
        return b.isInfinite() ? kIndefinite : infinity(negative);
    if (b.isInfinite())
        return zero(negative);
    if (b.isZero())
        return a.isZero() ? kIndefinite : infinity(negative);
    if (a.isZero())
        return zero(negative);
    const Unpacked x = unpack(a);
    const Unpacked y = unpack(b);
    // The quotient of the significands to 64 or 65 bits; the remainder decides
    // the rest. No quotient of two 64-bit significands lies exactly halfway, so
    // a remainder is always more or less than half.
    const Wide dividend = Wide{x.significand} << 64;
    const Wide quotient = dividend / y.significand;
    const auto remainder = static_cast<std::uint64_t>(dividend % y.significand);
    Wide significand = 0;
    int exponent = x.exponent - y.exponent;
    if ((quotient >> 64) != 0) {
        significand = (quotient << 63) | (remainder != 0 ? 1 : 0);
    } else {
        // 64 bits: whether the remainder is more than half the divisor gives the
        // bit below them.
        const bool aboveHalf = remainder > y.significand - remainder;
        significand = (quotient << 64) | (aboveHalf ? kHalf : 0) | (remainder != 0 ? 1 : 0);
        --exponent;
    }
    return round(negative, exponent, significand);
}

Extended timesTenPlus(Extended value, unsigned digit)
{
    // The field with the sign: only positive values take the short ways.
    const int field = value.signAndExponent();
    const std::uint64_t significand = value.significand();
    if (digit > 9 || (significand & kIntegerBit) == 0) {
        // zero, a denormal, or a digit no scan has: the operations themselves
    } else if (field >= kBias && field < kBias + 64) {
        // A whole number below 2^64 stays exact while the result fits 64 bits.
        const int fractionBits = kBias + 63 - field;
        std::uint64_t result = 0;
        if ((significand & ((std::uint64_t{1} << fractionBits) - 1)) == 0 &&
            !__builtin_mul_overflow(significand >> fractionBits, std::uint64_t{10}, &result) &&
            !__builtin_add_overflow(result, std::uint64_t{digit}, &result))
            return Extended(result); // NOLINT(bugprone-narrowing-conversions): the integer constructor, exact
    } else if (field >= kBias + 64 && field < kExponentMask - 8) {
        // From 2^64 on, the product of the significand and 10 has 3 or 4 bits
        // more than a significand holds, and afterwards a unit in the last place
        // is 16 or more: the digit can round the sum up only when it is more
        // than half a unit, and only while a unit is 16.
        const Wide product = Wide{significand} * 10;
        const int places = 64 - leadingZeros(product);
        std::uint64_t high = static_cast<std::uint64_t>(product >> places);
        const std::uint64_t rest = static_cast<std::uint64_t>(product) << (64 - places);
        int exponent = field - kBias + places;
        const auto up = [&high, &exponent] {
            if (++high == 0) {
                high = kIntegerBit;
                ++exponent;
            }
        };
        if (rest > kHalf || (rest == kHalf && (high & 1) != 0))
            up();
        if (exponent == 67 && (digit > 8 || (digit == 8 && (high & 1) != 0)))
            up();
        return Extended::fromBits(static_cast<std::uint16_t>(exponent + kBias), high);
    }
    return value * 10 + Extended(digit);
}

Extended::operator double() const
{
    return narrowToDouble(*this).value;
}

NarrowedDouble narrowToDouble(Extended value)
{
    const std::uint64_t sign = value.isNegative() ? std::uint64_t{1} << 63 : 0;
    constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;
    constexpr std::uint64_t kExponentOne = std::uint64_t{1} << 52;
    const auto bitsOf = [](std::uint64_t bits) { return __builtin_bit_cast(double, bits); };
    if (value.isNaN())
        return {bitsOf(sign | 0x7FFULL << 52 | std::uint64_t{1} << 51 |
                       ((value.significand() >> 11) & kFractionMask)),
                false};
    if (value.isInfinite())
        return {bitsOf(sign | 0x7FFULL << 52), false};
    if (value.isZero())
        return {bitsOf(sign), false};
    if (isUnsupported(value))
        return {narrowToDouble(kIndefinite).value, false};

    const Unpacked x = unpack(value);
    int field = x.exponent + 1023;
    // The 53 bits a double keeps (fewer for a subnormal) and the rest,
    // left-aligned, whose top bit is the half.
    std::uint64_t kept = 0;
    std::uint64_t rest = 0;
    if (field >= 1) {
        kept = x.significand >> 11;
        rest = x.significand << 53;
    } else {
        const int places = 12 - field; // 12 or more
        if (places > 64)
            return {bitsOf(sign), false};
        kept = places == 64 ? 0 : x.significand >> places;
        rest = places == 64 ? x.significand : x.significand << (64 - places);
        field = 0;
    }
    if (rest > kHalf || (rest == kHalf && (kept & 1) != 0)) {
        ++kept;
        if (field >= 1 && kept == kExponentOne << 1) {
            kept = kExponentOne;
            ++field;
        }
    }
    if (field >= 0x7FF)
        return {bitsOf(sign | 0x7FFULL << 52), true};
    // A subnormal rounded up to 2^52 becomes the smallest normal by itself.
    const std::uint64_t exponentBits = field >= 1 ? static_cast<std::uint64_t>(field) << 52 : 0;
    return {bitsOf(sign | exponentBits | (kept & (field >= 1 ? kFractionMask : ~0ULL))), false};
}

std::optional<std::int64_t> roundToNearestInt64(Extended value)
{
    if (!value.isFinite() || isUnsupported(value))
        return std::nullopt;
    if (value.isZero())
        return 0;
    const Unpacked x = unpack(value);
    if (x.exponent < -1) // below one half
        return 0;
    if (x.exponent >= 63) { // 2^63 or more: only -2^63 fits
        if (x.negative && x.exponent == 63 && x.significand == kIntegerBit)
            return std::numeric_limits<std::int64_t>::min();
        return std::nullopt;
    }
    const int fractionBits = 63 - x.exponent; // 1..64
    std::uint64_t whole = fractionBits == 64 ? 0 : x.significand >> fractionBits;
    const std::uint64_t fraction = x.significand << (64 - fractionBits);
    if (fraction > kHalf || (fraction == kHalf && (whole & 1) != 0))
        ++whole;
    if (whole > (x.negative ? kHalf : kHalf - 1))
        return std::nullopt;
    return x.negative ? static_cast<std::int64_t>(0 - whole) : static_cast<std::int64_t>(whole);
}

} // namespace kelvara
