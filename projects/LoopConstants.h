#pragma once

#include <cstdint>

namespace kelvara {

// The loop constants of a gate-time loop. The LED run leaves t4 unset.
struct LoopConstants {
    std::uint8_t t1 = 0;
    std::uint8_t t2 = 0;
    std::uint8_t t3 = 0;
    std::uint8_t t4 = 0;
    std::uint8_t z = 0;

    friend bool operator==(const LoopConstants&, const LoopConstants&) = default;
};

// The outcome of one search: found, and then the constants of the solution.
struct SearchResult {
    bool found = false;
    LoopConstants constants;

    friend bool operator==(const SearchResult&, const SearchResult&) = default;
};

} // namespace kelvara
