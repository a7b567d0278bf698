#include "ui/CommandLine.h"

#include "form/FormRules.h"
#include "process/FolderCheck.h"
#include "ui/WindowOptions.h"

#include <QCommandLineParser>
#include <QFile>

namespace kelvara {

namespace {

QString qt(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Finds the gate-time loop constants of frequency-counter firmware and writes\n"
                       "them as assembler include files. Without a folder the files go to the working\n"
                       "directory."));
    // The options and the argument of the table, each with its brief.
    for (const options::OptionSpec& spec : kWindowOptions) {
        if (spec.isArgument()) {
            parser.addPositionalArgument(qt(spec.value).toLower(), qt(spec.brief),
                                         QLatin1Char('[') + qt(spec.value) + QLatin1Char(']'));
            continue;
        }
        QStringList names;
        for (const char letter : spec.shortNames)
            names << QString(QLatin1Char(letter));
        names << qt(spec.longName);
        parser.addOption(QCommandLineOption(names, qt(spec.brief)));
    }
    const QString help = QStringLiteral("help");
    const QString helpAll = QStringLiteral("help-all");
    const QString version = QStringLiteral("version");

    CommandLine line;
    const bool understood = parser.parse(arguments);
    if (parser.isSet(help) || parser.isSet(helpAll)) {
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

QString noDisplayText()
{
    return QStringLiteral("no display to open the window on; kelvara-cli does a press without a window");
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

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): in the caption's order
QString captionWithFolder(const QString& caption, const QString& folder, const QString& home)
{
    return QString::fromStdString(
        kelvara::captionWithFolder(caption.toStdString(), folder.toStdString(), home.toStdString()));
}

} // namespace kelvara
