#include "ui/CommandLine.h"

#include "form/FormRules.h"
#include "process/FolderCheck.h"

#include <QCommandLineParser>
#include <QFile>

namespace kelvara {

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Finds the gate-time loop constants of frequency-counter firmware and writes\n"
                       "them as assembler include files. Without a folder the files go to the working\n"
                       "directory."));
    const QCommandLineOption help = parser.addHelpOption();
    // -V as most tools have it; -v as well, which the window took first.
    const QCommandLineOption version({QStringLiteral("V"), QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays version information."));
    parser.addOption(version);
    parser.addPositionalArgument(
        QStringLiteral("folder"),
        QStringLiteral("The folder the include files go to; a file means its folder."),
        QStringLiteral("[FOLDER]"));

    CommandLine line;
    const bool understood = parser.parse(arguments);
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        line.action = CommandLine::Action::Help;
        line.text = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::Version;
        return line;
    }
    line.action = CommandLine::Action::Fail;
    if (!understood) {
        line.text = parser.errorText();
        return line;
    }
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1) {
        line.text = QStringLiteral("Give one folder only, not %1.").arg(folders.size());
        return line;
    }
    line.action = CommandLine::Action::OpenWindow;
    if (folders.isEmpty())
        return line;
    const FolderChoice choice = chooseIncludeFolder(corePath(folders.front()));
    if (!choice.problem.empty()) {
        line.action = CommandLine::Action::Fail;
        line.text = fromCorePath(choice.problem);
        return line;
    }
    line.folder = fromCorePath(choice.folder);
    return line;
}

std::string corePath(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

QString fromCorePath(const std::string& path)
{
#ifdef Q_OS_WIN
    return QString::fromStdString(path);
#else
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

bool displayMayExist(const QStringList& arguments, const std::function<QByteArray(const char*)>& environment)
{
    QString platform = QString::fromLocal8Bit(environment("QT_QPA_PLATFORM"));
    bool displayOption = false;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform"))
            platform = arguments.at(i + 1);
        if (argument == QLatin1String("-display") || argument == QLatin1String("--display"))
            displayOption = true;
    }
    const bool x11 = displayOption || !environment("DISPLAY").isEmpty();
    const bool wayland =
        !environment("WAYLAND_DISPLAY").isEmpty() || !environment("WAYLAND_SOCKET").isEmpty();
    if (platform.isEmpty())
        return x11 || wayland;
    for (const QString& name : platform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (name.startsWith(QLatin1String("xcb"))       ? x11
            : name.startsWith(QLatin1String("wayland")) ? wayland
                                                        : true)
            return true;
    }
    return false;
}

QString captionWithFolder(const QString& caption, const QString& folder, const QString& home)
{
    return QString::fromStdString(
        kelvara::captionWithFolder(caption.toStdString(), folder.toStdString(), home.toStdString()));
}

} // namespace kelvara
