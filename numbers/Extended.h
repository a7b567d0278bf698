#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>

namespace kelvara {

// A binary floating-point number of 80 bits: a sign, a 15-bit exponent biased by
// 16383 and a 64-bit significand whose integer bit is explicit. Every operation
// rounds its exact result once to the nearest such number, an exact half to the
// one with an even significand, and behaves as the x87 unit of an x86-64
// processor does at its default settings (64-bit precision, every exception
// masked):
// - results too small for the normal range are denormalized, too large ones
//   become infinite; zeros keep their sign;
// - an invalid operation (0 x inf, inf - inf, 0 / 0, inf / inf) gives the
//   default NaN, sign set, significand 0xC000000000000000;
// - a NaN operand gives that NaN made quiet; of two NaNs the quiet one wins, then
//   the one with the larger significand, then the positive one.
// Values are plain data: the same bits on every processor and compiler.
class Extended {
  public:
    static constexpr int kBias = 16383;
    static constexpr std::uint16_t kSignBit = 0x8000;
    static constexpr std::uint16_t kExponentMask = 0x7FFF; // the exponent of infinities and NaNs
    static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

    constexpr Extended() = default; // +0

    // Integers convert exactly (64 significand bits hold every 64-bit integer),
    // and implicitly, as the language's own conversions do.
    template <std::integral T>
    requires(!std::same_as<T, bool>) constexpr Extended(T value)
    {
        if constexpr (std::signed_integral<T>) {
            const auto magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                             : static_cast<std::uint64_t>(value);
            *this = fromMagnitude(value < 0, magnitude);
        } else {
            *this = fromMagnitude(false, static_cast<std::uint64_t>(value));
        }
    }

    // Exact as well; a signalling NaN becomes quiet.
    explicit constexpr Extended(double value);

    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the 80-bit encoding's halves
    static constexpr Extended fromBits(std::uint16_t signAndExponent, std::uint64_t significand)
    {
        Extended x;
        x.signAndExponent_ = signAndExponent;
        x.significand_ = significand;
        return x;
    }

    constexpr std::uint16_t signAndExponent() const { return signAndExponent_; }
    constexpr std::uint64_t significand() const { return significand_; }

    constexpr bool isNegative() const { return (signAndExponent_ & kSignBit) != 0; }
    constexpr bool isZero() const { return exponentField() == 0 && significand_ == 0; }
    constexpr bool isInfinite() const
    {
        return exponentField() == kExponentMask && significand_ == kIntegerBit;
    }
    constexpr bool isNaN() const { return exponentField() == kExponentMask && significand_ != kIntegerBit; }
    constexpr bool isFinite() const { return exponentField() != kExponentMask; }

    // e such that 2^e <= |value| < 2^(e+1); for finite values other than zero.
    int binaryExponent() const;

    // Rounded to the nearest double, an exact half to the even one, as a store to
    // a double does: too large gives infinity, too small a subnormal or zero.
    explicit operator double() const;

    friend Extended operator+(Extended a, Extended b);
    friend Extended operator-(Extended a, Extended b);
    friend Extended operator*(Extended a, Extended b);
    friend Extended operator/(Extended a, Extended b);
    // The sign flipped, NaNs included.
    friend constexpr Extended operator-(Extended a)
    {
        return fromBits(static_cast<std::uint16_t>(a.signAndExponent_ ^ kSignBit), a.significand_);
    }

    Extended& operator+=(Extended b) { return *this = *this + b; }
    Extended& operator-=(Extended b) { return *this = *this - b; }
    Extended& operator*=(Extended b) { return *this = *this * b; }
    Extended& operator/=(Extended b) { return *this = *this / b; }

    // Numeric comparison: -0 equals +0, a NaN is unordered (every comparison with
    // it is false, != true).
    friend constexpr bool operator==(Extended a, Extended b) { return (a <=> b) == 0; }
    friend constexpr std::partial_ordering operator<=>(Extended a, Extended b);

    // The same bits.
    constexpr bool identical(Extended other) const
    {
        return signAndExponent_ == other.signAndExponent_ && significand_ == other.significand_;
    }

  private:
    constexpr std::uint16_t exponentField() const { return signAndExponent_ & kExponentMask; }

    static constexpr Extended fromMagnitude(bool negative, std::uint64_t magnitude)
    {
        const std::uint16_t sign = negative ? kSignBit : 0;
        if (magnitude == 0)
            return fromBits(sign, 0);
        const int leadingZeros = std::countl_zero(magnitude);
        return fromBits(static_cast<std::uint16_t>(sign | (kBias + 63 - leadingZeros)),
                        magnitude << leadingZeros);
    }

    std::uint64_t significand_ = 0;
    std::uint16_t signAndExponent_ = 0;
};

constexpr Extended::Extended(double value)
{
    // The compilers' own bit cast: the C++ library of the WebAssembly toolchain
    // has no std::bit_cast yet.
    const auto bits = __builtin_bit_cast(std::uint64_t, value);
    const std::uint16_t sign = (bits >> 63) != 0 ? kSignBit : 0;
    const auto exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (exponent == 0x7FF) {
        constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
        *this = fromBits(static_cast<std::uint16_t>(sign | kExponentMask),
                         kIntegerBit | (fraction == 0 ? 0 : kQuietBit | (fraction << 11)));
    } else if (exponent == 0) {
        if (fraction == 0) {
            *this = fromBits(sign, 0);
        } else { // subnormal: fraction x 2^-1074
            const int leadingZeros = std::countl_zero(fraction);
            *this = fromBits(static_cast<std::uint16_t>(sign | (kBias - 1011 - leadingZeros)),
                             fraction << leadingZeros);
        }
    } else {
        *this = fromBits(static_cast<std::uint16_t>(sign | (exponent - 1023 + kBias)),
                         kIntegerBit | (fraction << 11));
    }
}

constexpr std::partial_ordering operator<=>(Extended a, Extended b)
{
    if (a.isNaN() || b.isNaN())
        return std::partial_ordering::unordered;
    if (a.isZero() && b.isZero())
        return std::partial_ordering::equivalent;
    if (a.isNegative() != b.isNegative())
        return a.isNegative() ? std::partial_ordering::less : std::partial_ordering::greater;
    // Same sign: the encodings order the magnitudes, denormals below normals.
    const auto order = a.exponentField() != b.exponentField() ? a.exponentField() <=> b.exponentField()
                                                              : a.significand_ <=> b.significand_;
    // cppcheck-suppress compareBoolExpressionWithInt ; 0 <=> order turns a three-way order round
    return a.isNegative() ? 0 <=> order : order;
}

// value x 10 + digit (digit 0..9), each operation rounded as above; the decimal
// scan's step, fast for the values a scan reaches.
Extended timesTenPlus(Extended value, unsigned digit);

// A double and whether it overflowed: a finite value rounded to infinity.
struct NarrowedDouble {
    double value;
    bool overflow;
};

// The value rounded to a double (see operator double) and whether that
// overflowed.
NarrowedDouble narrowToDouble(Extended value);

// The value rounded to the nearest integer, an exact half to the even one; none
// when that lies outside the signed 64-bit range or the value is a NaN.
std::optional<std::int64_t> roundToNearestInt64(Extended value);

} // namespace kelvara
