#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace kelvara {

// What the window's command line, `kelvara [FOLDER]`, asks for.
struct CommandLine {
    enum class Action { OpenWindow, Help, Version, Fail };
    Action action = Action::OpenWindow;
    // OpenWindow: the folder the include files go to; empty for the working directory.
    QString folder;
    // Help: the usage text; Fail: the one line that says what is wrong.
    QString text;
};

// Reads the arguments (the program's name first, Qt's own options already
// taken out). A file stands for its folder; a folder that does not exist, is
// not a folder or may not be written, an unknown option or a second folder fail.
CommandLine readCommandLine(const QStringList& arguments);

// A path as the core takes it and gives it back: UTF-8 on Windows, elsewhere
// the bytes QFile passes to the system.
std::string corePath(const QString& path);
QString fromCorePath(const std::string& path);

// Whether the window could find a display to show a box on: the platform that
// `-platform` or QT_QPA_PLATFORM names (any of a ";" list), or by default X11
// or Wayland; X11 needs DISPLAY (or `-display`), Wayland WAYLAND_DISPLAY or
// WAYLAND_SOCKET, and the other platforms (offscreen and the like) nothing.
// `environment` reads a variable (empty when not set).
// Why the window cannot open where no display is: "no display to open the
// window on; kelvara-cli does a press without a window".
QString noDisplayText();

bool displayMayExist(const QStringList& arguments,
                     const std::function<QByteArray(const char*)>& environment = qgetenv);

// The window's caption with the folder after it, the home folder shown as "~".
QString captionWithFolder(const QString& caption, const QString& folder, const QString& home);

} // namespace kelvara
