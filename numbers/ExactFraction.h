#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvara {

// A rational number, numerator / denominator, exactly: every double is one
// (a binary fraction), and so is what + - * / make of them. For the figures
// the program states exactly, such as a calibration's parts per million; not
// for the arithmetic of a press, which is the extended numbers'.
class ExactFraction {
  public:
    ExactFraction() = default;
    // The value of the finite double, exactly.
    static ExactFraction of(double value);
    static ExactFraction of(std::int64_t value);

    friend ExactFraction operator+(const ExactFraction& a, const ExactFraction& b);
    friend ExactFraction operator-(const ExactFraction& a, const ExactFraction& b);
    friend ExactFraction operator*(const ExactFraction& a, const ExactFraction& b);
    // The divisor must not be 0.
    friend ExactFraction operator/(const ExactFraction& a, const ExactFraction& b);
    ExactFraction operator-() const;

    // -1, 0 or 1.
    int sign() const;
    ExactFraction magnitude() const;
    friend bool operator<(const ExactFraction& a, const ExactFraction& b);
    friend bool operator==(const ExactFraction& a, const ExactFraction& b);

    // The value in decimal: every digit when it ends within `significantDigits`
    // significant digits ("4", "-0.5", "12.3"), else its first
    // `significantDigits` significant digits, cut and not rounded, and "..."
    // ("-12.29984871..."). "-" before a negative value, no exponent.
    std::string decimal(int significantDigits) const;

    // A natural number, 32 bits a limb, the least significant first; no
    // limbs for 0.
    using Natural = std::vector<std::uint32_t>;

  private:
    ExactFraction(bool negative, Natural numerator, Natural denominator);

    bool negative_ = false;
    Natural numerator_;
    Natural denominator_ = {1};
};

} // namespace kelvara
