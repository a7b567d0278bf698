#pragma once

#include <string>

namespace kelvara {

// The C library's text for an errno value as the "C" locale gives it, whatever
// the user's locale: the sentences it ends are English too.
std::string systemErrorText(int errnoValue);

} // namespace kelvara
