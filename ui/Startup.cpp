#include "ui/Startup.h"

#include "ui/AppTitle.h"
#include "ui/CommandLine.h"
#include "ui/MessageBoxServices.h"
#include "ui/Tform1.h"

#include <QApplication>
#include <QDir>

namespace kelvara {

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

void showMainWindow(Tform1& form1)
{
    form1.centreOnScreen();
    form1.show();
    form1.focusFirstField();
}

int reportStartupProblem(const QString& problem, AppServices& services, std::FILE* err)
{
    std::fprintf(err, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(problem));
    std::fflush(err);
    services.showError(nullptr, problem);
    return 2;
}

int runKelvara(int& argc, char** argv)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVARA_VERSION));

    // Help and version are for a terminal and need no display: they are answered
    // before the window's application starts.
    const CommandLine early = readCommandLine(argumentsOf(argc, argv));
    if (early.action == CommandLine::Action::Help || early.action == CommandLine::Action::Version) {
        const QCoreApplication terminal(argc, argv);
        const QString text = early.action == CommandLine::Action::Help
                                 ? readCommandLine(QCoreApplication::arguments()).text
                                 : QCoreApplication::applicationName() + QLatin1Char(' ') +
                                       QCoreApplication::applicationVersion() + QLatin1Char('\n');
        std::fputs(qPrintable(text), stdout);
        return 0;
    }

    QApplication application(argc, argv);
    // Lets the desktop match the window to the installed kelvara.desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvara"));

    // The title is set on every box as its caption, never as the application's
    // display name, which would be appended to every window title.
    MessageBoxServices services(applicationTitle());
    // Read again now that Qt has taken out its own options (-platform and the like).
    const CommandLine line = readCommandLine(QCoreApplication::arguments());
    if (line.action != CommandLine::Action::OpenWindow)
        return reportStartupProblem(line.text, services, stderr);

    IncludeFolder output;
    output.path = corePath(line.folder);
    Tform1 form1(services, output);
    if (!line.folder.isEmpty())
        form1.setWindowTitle(captionWithFolder(form1.windowTitle(), line.folder, QDir::homePath()));
    showMainWindow(form1);

    return QApplication::exec();
}

} // namespace kelvara
