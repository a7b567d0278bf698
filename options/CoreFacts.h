#pragma once

#include "options/OptionText.h"

namespace kelvara::options {

// The facts of the core that both programs' texts name, each as the code that
// owns it gives it: the projects (PROJECT_COUNT, PROJECT_NUMBERS,
// PROJECT_NAMES, UHF_PROJECTS), the predivider's rule (PREDIVIDER_PROJECTS,
// PREDIVIDER_DEFAULTS), the IF table's limits and its message (IF_LIMIT,
// IF_LIMIT_DIVIDED, IF_DIVISOR, IF_DIVIDED_PROJECTS, IF_MESSAGE,
// IF_MESSAGE_DIVIDED), the crystals a press takes (XTAL_LEAST, XTAL_MOST), the
// crystal table's limit, its CSV head line (CSV_HEAD) and the grid of the nearest crystals
// (TABLE_ROWS_MOST, NEAREST_STEP, NEAREST_FROM, NEAREST_TO), the include
// files (IF_TABLE_FILE, LED_CONSTANTS_FILE, LED_NOP_FILE, UHF_CONSTANTS_FILE,
// LCD_CONSTANTS_FILE, LCD_NOP_FILE, INCLUDE_FILES) and how long a press waits
// for a held folder (FOLDER_WAIT).
Facts coreFacts();

} // namespace kelvara::options
