#pragma once

#include <QString>

namespace kelvara {

// The application title that captions every message box: the executable's file
// name without its folder, cut at its first ".", with every character after the
// first in lower case ("/opt/KELVARA.bin" gives "Kelvara", "kelvara" stays).
QString applicationTitleFromPath(const QString& executablePath);

// The title of the running program, from the file of its executable.
QString applicationTitle();

} // namespace kelvara
