#include "numbers/ExactDecimal.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kelvara {

namespace {

// A natural number in base 10^9, least significant limb first.
class Natural {
  public:
    explicit Natural(std::uint64_t value)
    {
        do {
            limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
            value /= kBase;
        } while (value != 0);
    }

    void multiplyBy(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product % kBase);
            carry = product / kBase;
        }
        while (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }

    // factor^count, in steps that keep each product within 64 bits.
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as the comment above says
    void multiplyByPower(std::uint32_t factor, std::uint32_t largestStep, int count)
    {
        int stepCount = 0;
        std::uint32_t step = 1;
        while (step <= largestStep / factor) {
            step *= factor;
            ++stepCount;
        }
        for (; count >= stepCount; count -= stepCount)
            multiplyBy(step);
        for (; count > 0; --count)
            multiplyBy(factor);
    }

    std::string digits() const
    {
        std::string text = std::to_string(limbs_.back());
        for (auto it = limbs_.rbegin() + 1; it != limbs_.rend(); ++it) {
            const std::string limb = std::to_string(*it);
            text += std::string(9 - limb.size(), '0') + limb;
        }
        return text;
    }

  private:
    static constexpr std::uint32_t kBase = 1'000'000'000;
    std::vector<std::uint32_t> limbs_;
};

} // namespace

std::string exactDecimal(Extended value)
{
    const std::string sign = value.isNegative() ? "-" : "";
    if (value.isNaN())
        return "nan";
    if (value.isInfinite())
        return sign + "inf";
    if (value.isZero())
        return sign + "0";
    // |value| = significand x 2^(exponent - 63), the exponent of a denormal
    // being that of the smallest normal.
    std::uint64_t significand = value.significand();
    int exponent = std::max(static_cast<int>(value.signAndExponent() & Extended::kExponentMask), 1) -
                   Extended::kBias - 63;
    while ((significand & 1) == 0) {
        significand >>= 1;
        ++exponent;
    }
    Natural digits(significand);
    if (exponent >= 0) {
        digits.multiplyByPower(2, 1U << 30, exponent);
        return sign + digits.digits();
    }
    // significand / 2^n = significand x 5^n / 10^n: n decimals.
    const int decimals = -exponent;
    digits.multiplyByPower(5, 1'000'000'000, decimals);
    const auto count = static_cast<std::size_t>(decimals);
    std::string text = digits.digits();
    if (text.size() <= count)
        text = std::string(count + 1 - text.size(), '0') + text;
    // Put together rather than inserted into (gcc 12 warns falsely of overlap there).
    const std::size_t point = text.size() - count;
    return sign + text.substr(0, point) + "." + text.substr(point);
}

std::string exactDecimal(double value)
{
    return exactDecimal(Extended(value));
}

namespace {

std::string wholeDigits(Wide value)
{
    std::string text;
    do {
        text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return text;
}

} // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a quotient's terms in their order
std::string quotientDecimal(Wide numerator, Wide denominator, int significantDigits)
{
    const Wide whole = numerator / denominator;
    Wide rest = numerator % denominator;
    std::string text = wholeDigits(whole);
    int significant = whole == 0 ? 0 : static_cast<int>(text.size());
    if (rest == 0)
        return text;
    if (significant >= significantDigits)
        return text + "...";
    text += '.';
    // Long division, one decimal at a time: rest < denominator, so rest x 10
    // fits while the denominator stays below 2^124.
    while (rest != 0) {
        if (significant >= significantDigits)
            return text + "...";
        rest *= 10;
        const auto digit = static_cast<int>(rest / denominator);
        rest %= denominator;
        text += static_cast<char>('0' + digit);
        if (digit != 0 || significant > 0)
            ++significant;
    }
    return text;
}

} // namespace kelvara
