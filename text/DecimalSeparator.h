#pragma once

namespace kelvara {

// The decimal separator of the user's locale, read from the environment
// (LC_ALL, LC_NUMERIC, LANG), on Windows from the user's regional settings;
// '.' when the locale is unknown or not installed.
// A front end reads it at start and again whenever it learns that the locale
// changed, and hands it to each press.
char32_t readUserDecimalSeparator();

} // namespace kelvara
