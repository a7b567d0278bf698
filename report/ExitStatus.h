#pragma once

namespace kelvara {

// The exit statuses of the companion, which its JSON and the page's carry
// too: every pass found its constants (or every file is the same); the press
// was refused, a pass found none (or a file differs or is missing); an error
// ended it (or the check could not be made, or the command line is wrong);
// Ctrl-C ended it (128 + SIGINT).
inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitError = 2;
inline constexpr int kExitInterrupted = 130;

} // namespace kelvara
