#pragma once

#include <array>

namespace kelvara {

// The include files the program writes, by their bare names.
inline constexpr const char* kIfTableFile = "iftable.inc";
inline constexpr const char* kLedConstantsFile = "t1234led.inc";
inline constexpr const char* kLedNopFile = "z4led.inc";
inline constexpr const char* kUhfConstantsFile = "t123uled.inc";
inline constexpr const char* kLcdConstantsFile = "t1234lcd.inc";
inline constexpr const char* kLcdNopFile = "z4lcd.inc";

inline constexpr std::array<const char*, 6> kIncludeFileNames = {
    kIfTableFile, kLedConstantsFile, kLedNopFile, kUhfConstantsFile, kLcdConstantsFile, kLcdNopFile};

} // namespace kelvara
