#include "numbers/ExactFraction.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace kelvara {

namespace {

using Limbs = ExactFraction::Natural;

void trim(Limbs& n)
{
    while (!n.empty() && n.back() == 0)
        n.pop_back();
}

Limbs natural(std::uint64_t value)
{
    Limbs n{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
    trim(n);
    return n;
}

int compare(const Limbs& a, const Limbs& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

Limbs add(const Limbs& a, const Limbs& b)
{
    Limbs sum(std::max(a.size(), b.size()) + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        carry += (i < a.size() ? a[i] : 0U) + std::uint64_t{i < b.size() ? b[i] : 0U};
        sum[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    trim(sum);
    return sum;
}

// a - b, with a >= b.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a - b in their order
Limbs subtract(const Limbs& a, const Limbs& b)
{
    Limbs difference(a.size(), 0);
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t limb = std::int64_t{a[i]} - (i < b.size() ? b[i] : 0U) - borrow;
        borrow = limb < 0 ? 1 : 0;
        if (limb < 0)
            limb += std::int64_t{1} << 32;
        difference[i] = static_cast<std::uint32_t>(limb);
    }
    trim(difference);
    return difference;
}

Limbs multiply(const Limbs& a, const Limbs& b)
{
    if (a.empty() || b.empty())
        return {};
    Limbs product(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            carry += std::uint64_t{a[i]} * b[j] + product[i + j];
            product[i + j] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        product[i + b.size()] = static_cast<std::uint32_t>(carry);
    }
    trim(product);
    return product;
}

Limbs shiftedLeft(const Limbs& n, int bits)
{
    if (n.empty())
        return {};
    Limbs shifted(static_cast<std::size_t>(bits / 32), 0);
    const int rest = bits % 32;
    std::uint32_t carry = 0;
    for (const std::uint32_t limb : n) {
        shifted.push_back(rest == 0 ? limb : (limb << rest) | carry);
        carry = rest == 0 ? 0 : limb >> (32 - rest);
    }
    shifted.push_back(carry);
    trim(shifted);
    return shifted;
}

// n / d and n % d (d not 0), bit by bit.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): n / d in their order
std::pair<Limbs, Limbs> divide(const Limbs& n, const Limbs& d)
{
    Limbs quotient(n.size(), 0);
    Limbs rest;
    for (std::size_t i = n.size() * 32; i-- > 0;) {
        rest = shiftedLeft(rest, 1);
        if ((n[i / 32] >> (i % 32)) & 1U) {
            if (rest.empty())
                rest.push_back(1);
            else
                rest[0] |= 1U;
        }
        if (compare(rest, d) >= 0) {
            rest = subtract(rest, d);
            quotient[i / 32] |= 1U << (i % 32);
        }
    }
    trim(quotient);
    return {quotient, rest};
}

std::string digitsOf(Limbs n)
{
    if (n.empty())
        return "0";
    std::string text;
    const Limbs billion = natural(1'000'000'000);
    while (!n.empty()) {
        auto [quotient, rest] = divide(n, billion);
        std::string limb = std::to_string(rest.empty() ? 0U : rest[0]);
        if (!quotient.empty())
            limb.insert(0, 9 - limb.size(), '0');
        text.insert(0, limb);
        n = std::move(quotient);
    }
    return text;
}

} // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a fraction's terms in their order
ExactFraction::ExactFraction(bool negative, Limbs numerator, Limbs denominator)
    : negative_(negative && !numerator.empty()), numerator_(std::move(numerator)),
      denominator_(std::move(denominator))
{
}

ExactFraction ExactFraction::of(double value)
{
    // value = significand x 2^exponent, both whole.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    exponent -= 64;
    if (significand == 0)
        return {};
    const auto zeros = static_cast<unsigned>(std::countr_zero(significand)); // 0..63
    const Limbs whole = natural(significand >> zeros);
    exponent += static_cast<int>(zeros);
    if (exponent >= 0)
        return {value < 0, shiftedLeft(whole, exponent), {1}};
    return {value < 0, whole, shiftedLeft({1}, -exponent)};
}

ExactFraction ExactFraction::of(std::int64_t value)
{
    const std::uint64_t magnitude =
        value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    return {value < 0, natural(magnitude), {1}};
}

ExactFraction operator+(const ExactFraction& a, const ExactFraction& b)
{
    Limbs left = multiply(a.numerator_, b.denominator_);
    Limbs right = multiply(b.numerator_, a.denominator_);
    Limbs denominator = multiply(a.denominator_, b.denominator_);
    if (a.negative_ == b.negative_)
        return {a.negative_, add(left, right), std::move(denominator)};
    if (compare(left, right) >= 0)
        return {a.negative_, subtract(left, right), std::move(denominator)};
    return {b.negative_, subtract(right, left), std::move(denominator)};
}

ExactFraction ExactFraction::operator-() const
{
    return {!negative_, numerator_, denominator_};
}

ExactFraction operator-(const ExactFraction& a, const ExactFraction& b)
{
    return a + -b;
}

ExactFraction operator*(const ExactFraction& a, const ExactFraction& b)
{
    return {a.negative_ != b.negative_, multiply(a.numerator_, b.numerator_),
            multiply(a.denominator_, b.denominator_)};
}

ExactFraction operator/(const ExactFraction& a, const ExactFraction& b)
{
    return {a.negative_ != b.negative_, multiply(a.numerator_, b.denominator_),
            multiply(a.denominator_, b.numerator_)};
}

int ExactFraction::sign() const
{
    return numerator_.empty() ? 0 : negative_ ? -1 : 1;
}

ExactFraction ExactFraction::magnitude() const
{
    return {false, numerator_, denominator_};
}

bool operator<(const ExactFraction& a, const ExactFraction& b)
{
    return (a - b).sign() < 0;
}

bool operator==(const ExactFraction& a, const ExactFraction& b)
{
    return (a - b).sign() == 0;
}

std::string ExactFraction::decimal(int significantDigits) const
{
    auto [whole, rest] = divide(numerator_, denominator_);
    const std::string wholeDigits = digitsOf(whole);
    std::string text = (negative_ ? "-" : "") + wholeDigits;
    int significant = whole.empty() ? 0 : static_cast<int>(wholeDigits.size());
    if (rest.empty())
        return text;
    if (significant >= significantDigits)
        return text + "...";
    text += '.';
    const Limbs ten = natural(10);
    while (!rest.empty()) {
        if (significant >= significantDigits)
            return text + "...";
        auto [digit, next] = divide(multiply(rest, ten), denominator_);
        rest = std::move(next);
        const int value = digit.empty() ? 0 : static_cast<int>(digit[0]);
        text += static_cast<char>('0' + value);
        if (value != 0 || significant > 0)
            ++significant;
    }
    return text;
}

} // namespace kelvara
