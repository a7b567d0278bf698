#pragma once

#include <string>

namespace kelvara::winui {

// The application title that captions every box and the task-bar entry: the
// executable's file name as it is on the disk (however the program was
// started), without its folder, cut at its first ".", with every character
// after the first in lower case ("C:\Tools\KELVARA.BIN.exe" gives "Kelvara").
std::wstring applicationTitle();

} // namespace kelvara::winui
