#include "ui/CommandLine.h"

#include "output/FolderCheck.h"

#include <QCommandLineParser>
#include <QFile>

namespace kelvara {

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Finds the gate-time loop constants of frequency-counter firmware and writes them as "
                       "assembler include files.\nWithout a folder the files go to the working directory."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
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

QString captionWithFolder(const QString& caption, const QString& folder, const QString& home)
{
    QString shown = folder;
    if (!home.isEmpty() && home != QLatin1String("/")) {
        if (folder == home)
            shown = QStringLiteral("~");
        else if (folder.startsWith(home + QLatin1Char('/')))
            shown = QLatin1Char('~') + folder.mid(home.size());
    }
    return caption + QStringLiteral(" \u2014 ") + shown;
}

} // namespace kelvara
