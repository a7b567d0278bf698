#include "numbers/PowersOfTen.h"

#include "numbers/Wide.h"

#include <array>
#include <bit>
#include <cstddef>

namespace kelvara {

namespace {

constexpr std::size_t kPowers = 256;

// 10^n as 64-bit limbs, least significant first: 10^255 takes 848 bits.
using BigNumber = std::array<std::uint64_t, 14>;

constexpr void timesTen(BigNumber& number)
{
    // A carry is at most 9, so the 128-bit product can't overflow. A carry out of the last limb
    // would be lost; 14 limbs hold 896 bits.
    std::uint64_t carry = 0;
    for (auto& limb : number) {
        const auto product = Wide{limb} * 10 + carry;
        limb = static_cast<std::uint64_t>(product);
        // cppcheck-suppress shiftTooManyBits ; the product is Wide, 128 bits
        carry = static_cast<std::uint64_t>(product >> 64);
    }
}

constexpr bool bitAt(const BigNumber& number, int position)
{
    return ((number[static_cast<std::size_t>(position / 64)] >> (position % 64)) & 1) != 0;
}

// The number rounded to 64 significant bits, an exact half to the even neighbour.
constexpr Extended rounded(const BigNumber& number)
{
    // The number must not be zero, or this search would run past the first limb.
    std::size_t top = number.size() - 1;
    while (number[top] == 0)
        --top;
    const int length = static_cast<int>(64 * top) + 64 - std::countl_zero(number[top]);
    if (length <= 64)
        return Extended(number[0]);
    std::uint64_t significand = 0;
    for (int bit = 0; bit < 64; ++bit)
        significand |= static_cast<std::uint64_t>(bitAt(number, length - 64 + bit)) << bit;
    bool below = false; // any bit under the one worth half a unit
    for (int bit = 0; bit < length - 65; ++bit)
        below = below || bitAt(number, bit);
    int exponent = length - 1;
    // For 10^28, 94 bits long, bits 30 to 93 are kept; bit 29, the half, is 0, so it rounds down.
    if (bitAt(number, length - 65) && (below || (significand & 1) != 0)) {
        if (++significand == 0) {
            significand = Extended::kIntegerBit;
            ++exponent;
        }
    }
    return Extended::fromBits(static_cast<std::uint16_t>(Extended::kBias + exponent), significand);
}

constexpr std::array<Extended, kPowers> powers()
{
    std::array<Extended, kPowers> result;
    BigNumber number{1};
    for (std::size_t n = 0; n < kPowers; ++n) {
        if (n > 0)
            timesTen(number);
        result[n] = rounded(number);
    }
    return result;
}

constexpr std::array<Extended, kPowers> kPowerTable = powers();

} // namespace

Extended powerOfTen(std::uint8_t n)
{
    return kPowerTable[n];
}

} // namespace kelvara
