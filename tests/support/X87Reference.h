#pragma once

// The processor's own extended numbers as the reference for ours: the x87
// `long double` of x86-64, whose + - * / round exactly on every x87, and the
// decimal scan computed with them. Nothing here calls a transcendental
// function of the C library, whose last bit differs between processors. Only
// on x86-64 (KELVARA_HAVE_X87); elsewhere `long double` is another type and the
// tests compare with fixed bits alone.

#include "numbers/Extended.h"

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <string>

#if defined(__x86_64__) && LDBL_MANT_DIG == 64
#define KELVARA_HAVE_X87 1
#include <cstdlib>
#include <cstring>
#include <string_view>
#endif

namespace kelvara::test {

// The bits of a value as "ssss:significand" in hex, for messages that show them.
inline std::string hexBits(Extended x)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016llx", static_cast<unsigned>(x.signAndExponent()),
                  static_cast<unsigned long long>(x.significand()));
    return text;
}

#ifdef KELVARA_HAVE_X87

inline long double toX87(Extended x)
{
    long double h = 0;
    const std::uint64_t significand = x.significand();
    const std::uint16_t signAndExponent = x.signAndExponent();
    std::memcpy(&h, &significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&h) + 8, &signAndExponent, 2);
    return h;
}

inline Extended fromX87(long double h)
{
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, &h, 8);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&h) + 8, 2);
    return Extended::fromBits(signAndExponent, significand);
}

// Ten to the power n as glibc's strtold reads "1e<n>": the exact power rounded
// once, with integer arithmetic, so the same bits on every x87.
inline long double x87PowerOfTen(int n)
{
    const std::string text = "1e" + std::to_string(n);
    return std::strtold(text.c_str(), nullptr);
}

// The decimal scan of a cleaned text as the program did it with long double.
inline long double x87Scan(std::string_view cleaned)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    long double value = 0.0L;
    std::size_t pos = 0;
    while (pos < cleaned.size() && cleaned[pos] == ' ')
        ++pos;
    for (; pos < cleaned.size() && isDigit(cleaned[pos]); ++pos)
        value = value * 10.0L + static_cast<long double>(cleaned[pos] - '0');
    if (pos == cleaned.size() || cleaned[pos] != '.')
        return value;
    int decimals = 0;
    for (++pos; pos < cleaned.size(); ++pos) {
        if (!isDigit(cleaned[pos]))
            return value;
        value = value * 10.0L + static_cast<long double>(cleaned[pos] - '0');
        ++decimals;
    }
    return value / x87PowerOfTen(decimals);
}

#endif

} // namespace kelvara::test
