#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvara {

// The firmware projects, by their position in the project combo box.
enum class ProjectKind : int {
    AllLed = 0,
    VhfUhf256 = 1,
    VhfUhf64 = 2,
    VhfUhf128 = 3,
    EightDigitLed = 4,
    TwoDotLed = 5,
    Atv128 = 6,
    Atv256 = 7,
    LedN = 8,
    AllLcd = 9,
    LcdN = 10,
};

inline constexpr int kProjectCount = 11;

// The combo box's items, character for character. Display text only.
inline constexpr std::array<std::string_view, kProjectCount> kProjectItemTexts = {
    "All LED             :   25 000 * Fx =  60*[7*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z",
    "VHF_UHF/256 :   25 000 * Fx =    T*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z",
    "VHF_UHF/64   :   25 000 * Fx =    T*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z",
    "VHF_UHF/128 :   25 000 * Fx =    T*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z",
    "8 digit LED       : 250 000 * Fx = 255*[8*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z",
    "2 dot LED        :   25 000 * Fx =   60*[7*(42 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z",
    "ATV 128          :   32 000 * Fx =   60*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z",
    "ATV 256          :   64 000 * Fx =   60*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z",
    "LED:N       :    N* 250(0)* Fx =   60*[7*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z",
    "All LCD            :   25 000 * Fx =   T3*[T2*(4 + 9*T1) + 4]             +  5 + 9*T4 + Z",
    "LCD:N       :    N* 250(0) * Fx =   T3*[T2*(4 + 9*T1) + 4]             +  5 + 9*T4 + Z",
};

// The project at a combo-box position, or none for -1 and every other position
// outside 0..10.
std::optional<ProjectKind> projectAt(int position);

bool isLcdFamily(ProjectKind project);

// The predivider text that choosing a project sets in the window: "256", "64"
// and "128" for the three VHF/UHF projects, "1" for every other project and for
// none.
std::string_view predividerTextFor(std::optional<ProjectKind> project);
bool isVhfUhf(ProjectKind project);
bool isAtv(ProjectKind project);

// The constants of one project. The LED formula's own coefficients (3, 6, 3, 12
// and 3) and the whole LCD formula are fixed; the uhf* fields are set for the
// VHF/UHF projects only and are zero elsewhere.
struct TimingFormula {
    std::int32_t cyclesPerMhz = 0;
    std::int32_t outerCount = 0;
    std::int32_t innerCount = 0;
    std::int32_t innerBase = 0;
    std::int32_t uhfCyclesPerMhz = 0;
    std::int32_t uhfOuterCount = 0;
    std::int32_t uhfInnerCount = 0;
    std::int32_t uhfInnerBase = 0;

    friend bool operator==(const TimingFormula&, const TimingFormula&) = default;
};

// The project's constants; for LedN the factor is predivider x 25000, which
// raises "Integer overflow" when it does not fit 32 signed bits.
TimingFormula formulaFor(ProjectKind project, std::int32_t predivider);

using TargetCount = std::uint32_t;

// factor x xtalMhz x ratio in extended precision, rounded half to even.
// Raises "Invalid floating point operation" beyond the signed 64-bit range and
// "Range check error" outside 0..4294967295.
TargetCount computeTargetCount(std::int32_t factor, double xtalMhz, double ratio);

// A x (B x (C + 3 x T1) + 6 + 3 x T2) + 12 + 3 x T3 + Z, in checked unsigned
// 32-bit arithmetic.
std::uint32_t ledCycleCount(std::int32_t a, std::int32_t b, std::int32_t c, std::uint8_t t1, std::uint8_t t2,
                            std::uint8_t t3, std::uint8_t z);

// T3 x (T2 x (4 + 9 x T1) + 4) + 5 + 9 x T4 + Z, in unsigned 32-bit arithmetic.
std::uint32_t lcdCycleCount(std::uint8_t t1, std::uint8_t t2, std::uint8_t t3, std::uint8_t t4,
                            std::uint8_t z);

} // namespace kelvara
