#pragma once

namespace kelvara {

// The decimal separator of the user's locale, as the predivider check knows it.
// It is read from the environment (LC_ALL, LC_NUMERIC, LANG) at start and again
// whenever the window learns that the locale changed; nothing else in the
// program depends on the locale.

// Reads the user's separator from the environment; '.' when the locale is
// unknown or not installed.
char32_t readUserDecimalSeparator();

// Reads it and keeps it as the current one.
void refreshDecimalSeparator();

char32_t currentDecimalSeparator();
void setCurrentDecimalSeparator(char32_t separator);

} // namespace kelvara
