#pragma once

#include <QString>
#include <QStringList>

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

// The window's caption with the folder after it, the home folder shown as "~".
QString captionWithFolder(const QString& caption, const QString& folder, const QString& home);

} // namespace kelvara
