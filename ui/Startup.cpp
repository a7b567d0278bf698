#include "ui/Startup.h"

#include "disk/SystemIncludeWriter.h"
#include "process/StandardOutput.h"
#include "ui/AppTitle.h"
#include "ui/CommandLine.h"
#include "ui/MessageBoxServices.h"
#include "ui/Tform1.h"
#include "ui/WindowOptions.h"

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
    return kWindowExitRefused;
}

int runKelvara(int& argc, char** argv)
{
    keepStandardDescriptors();
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVARA_VERSION));

    // Help, version and a command line the window cannot start from are
    // answered before the window's application starts: they need no display.
    const QStringList arguments = argumentsOf(argc, argv);
    const CommandLine early = readCommandLine(arguments);
    if (early.action == CommandLine::Action::Help || early.action == CommandLine::Action::Version) {
        const QCoreApplication terminal(argc, argv);
        const QString text = early.action == CommandLine::Action::Help
                                 ? readCommandLine(QCoreApplication::arguments()).text
                                 : QCoreApplication::applicationName() + QLatin1Char(' ') +
                                       QCoreApplication::applicationVersion() + QLatin1Char('\n');
        CheckedOutput out(stdout);
        out.write(text.toLocal8Bit().toStdString());
        return finishOutput(out, QCoreApplication::applicationName().toStdString(), kWindowExitDone, stderr);
    }
    // Without a display the line goes to the terminal alone. Qt's own options
    // are unknown to this early reading; one of them that names a platform
    // counts as a display, and the line is read again below.
    // A command line that would open the window, where there is no display
    // to open it on, is answered in one line too (Qt would abort).
    if (!displayMayExist(arguments)) {
        const QCoreApplication terminal(argc, argv);
        const QString problem = early.action == CommandLine::Action::Fail ? early.text : noDisplayText();
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(problem));
        return kWindowExitRefused;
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

    // The include files go through the system's writer into the folder the
    // command line names.
    const auto writer = makeSystemIncludeWriter();
    Tform1 form1(services, IncludeFolder{*writer, corePath(line.folder)});
    if (!line.folder.isEmpty())
        form1.setWindowTitle(captionWithFolder(form1.windowTitle(), line.folder, QDir::homePath()));
    showMainWindow(form1);

    return QApplication::exec();
}

} // namespace kelvara
