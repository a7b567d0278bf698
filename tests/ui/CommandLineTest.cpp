// The window's command line: `kelvara [FOLDER]`, --help and --version, the
// folder's checks and the caption that names the folder.
#include "ui/CommandLine.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/Startup.h"
#include "ui/Tform1.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelvara;
using namespace kelvara::uitest;

Q_DECLARE_METATYPE(kelvara::CommandLine::Action)

class CommandLineTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();

    void readsTheCommandLine_data();
    void readsTheCommandLine();
    void folderThatMayNotBeWritten();
    void caption_data();
    void caption();
    void startupProblemGoesToTerminalAndBox();
    void displayMayExist_data();
    void displayMayExist();
    void refusedWithoutDisplay_data();
    void refusedWithoutDisplay();
    void pressWritesIntoTheFolder();

  private:
    QTemporaryDir scratch_;
};

void CommandLineTest::initTestCase()
{
    QVERIFY(scratch_.isValid());
    QVERIFY(QDir(scratch_.path()).mkpath(QStringLiteral("firmware/counter")));
    QFile source(scratch_.filePath(QStringLiteral("firmware/counter/counter.asm")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.close();
    QVERIFY(QDir::setCurrent(scratch_.path()));
}

void CommandLineTest::readsTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("folder"); // relative to the scratch folder
    QTest::addColumn<QString>("text");

    using A = CommandLine::Action;
    const QString none;
    QTest::newRow("no argument") << QStringList{} << A::OpenWindow << none << none;
    QTest::newRow("folder") << QStringList{"firmware/counter"} << A::OpenWindow << "firmware/counter" << none;
    QTest::newRow("folder with slash")
        << QStringList{"firmware/counter/"} << A::OpenWindow << "firmware/counter" << none;
    QTest::newRow("dot") << QStringList{"."} << A::OpenWindow << "" << none;
    QTest::newRow("file means its folder")
        << QStringList{"firmware/counter/counter.asm"} << A::OpenWindow << "firmware/counter" << none;
    QTest::newRow("help") << QStringList{"--help"} << A::Help << none << none;
    QTest::newRow("h") << QStringList{"-h"} << A::Help << none << none;
    QTest::newRow("help with folder") << QStringList{"firmware", "--help"} << A::Help << none << none;
    QTest::newRow("version") << QStringList{"--version"} << A::Version << none << none;
    QTest::newRow("V") << QStringList{"-V"} << A::Version << none << none;
    QTest::newRow("v") << QStringList{"-v"} << A::Version << none << none;
    QTest::newRow("missing folder") << QStringList{"nowhere"} << A::Fail << none
                                    << qs(test::folderMissing("nowhere"));
    QTest::newRow("path through a file") << QStringList{"firmware/counter/counter.asm/x"} << A::Fail << none
                                         << qs(test::notAFolder("firmware/counter/counter.asm/x"));
    QTest::newRow("device is no folder")
        << QStringList{"/dev/null"} << A::Fail << none << qs(test::notAFolder("/dev/null"));
    QTest::newRow("empty folder name") << QStringList{""} << A::Fail << none << qs(test::folderMissing(""));
    QTest::newRow("two folders") << QStringList{"firmware", "firmware/counter"} << A::Fail << none
                                 << qs(test::oneFolderOnly(2));
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << A::Fail << none
                                    << qs(test::unknownOption("frobnicate"));
}

void CommandLineTest::readsTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, folder);
    QFETCH(QString, text);

    arguments.prepend(QStringLiteral("kelvara"));
    const CommandLine line = readCommandLine(arguments);
    QCOMPARE(line.action, action);
    if (action == CommandLine::Action::OpenWindow && arguments.size() > 1)
        QCOMPARE(line.folder, QDir::cleanPath(scratch_.filePath(folder)));
    else
        QCOMPARE(line.folder, QString());
    if (action == CommandLine::Action::Help) {
        QVERIFY(line.text.contains(QLatin1String("[FOLDER]")));
        QVERIFY(line.text.contains(QLatin1String("--version")));
        // Every line fits 80 columns, but the first names the program as it
        // was started (here the test's own path).
        for (const QString& helpLine : line.text.split(QLatin1Char('\n')))
            QVERIFY2(helpLine.startsWith(QLatin1String("Usage: ")) || helpLine.size() <= 80,
                     qPrintable(helpLine));
    } else {
        QCOMPARE(line.text, text);
    }
}

void CommandLineTest::folderThatMayNotBeWritten()
{
    if (::geteuid() == 0)
        QSKIP("root may write every folder; run as a normal user to check the refusal");
    QVERIFY(QDir(scratch_.path()).mkpath(QStringLiteral("locked")));
    QVERIFY(::chmod(QFile::encodeName(scratch_.filePath(QStringLiteral("locked"))).constData(), 0555) == 0);
    const CommandLine line = readCommandLine({QStringLiteral("kelvara"), QStringLiteral("locked")});
    QCOMPARE(line.action, CommandLine::Action::Fail);
    QCOMPARE(line.text, qs(test::folderNotWritable(scratch_.path().toStdString() + "/locked")));
}

void CommandLineTest::caption_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("caption");

    const QString base = QStringLiteral("Kelvara for LED and LCD Projects \u2014 ");
    QTest::newRow("below home") << "/home/ann/fw/counter"
                                << "/home/ann" << base + "~/fw/counter";
    QTest::newRow("home itself") << "/home/ann"
                                 << "/home/ann" << base + "~";
    QTest::newRow("home as prefix only") << "/home/anna/fw"
                                         << "/home/ann" << base + "/home/anna/fw";
    QTest::newRow("outside home") << "/srv/fw"
                                  << "/home/ann" << base + "/srv/fw";
    QTest::newRow("root as home") << "/srv/fw"
                                  << "/" << base + "/srv/fw";
}

void CommandLineTest::caption()
{
    QFETCH(QString, folder);
    QFETCH(QString, home);
    QFETCH(QString, caption);
    QCOMPARE(captionWithFolder(QStringLiteral("Kelvara for LED and LCD Projects"), folder, home), caption);
}

void CommandLineTest::startupProblemGoesToTerminalAndBox()
{
    RecordingServices services;
    std::FILE* err = std::tmpfile();
    QVERIFY(err != nullptr);
    const QString problem = qs(test::folderMissing("nowhere"));
    QCOMPARE(reportStartupProblem(problem, services, err), 2);

    std::rewind(err);
    char line[256] = {};
    QVERIFY(std::fgets(line, sizeof line, err) != nullptr);
    std::fclose(err);
    QCOMPARE(QString::fromLocal8Bit(line),
             QCoreApplication::applicationName() + QStringLiteral(": ") + problem + QLatin1Char('\n'));
    QCOMPARE(services.boxes().size(), std::size_t{1});
    QCOMPARE(services.boxes().front().kind, ShownBox::Kind::Error);
    QCOMPARE(services.boxes().front().text, problem);
}

void CommandLineTest::displayMayExist_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<bool>("mayExist");

    const QStringList none;
    QTest::newRow("nothing") << none << none << false;
    QTest::newRow("X11") << none << QStringList{"DISPLAY=:0"} << true;
    QTest::newRow("empty DISPLAY") << none << QStringList{"DISPLAY="} << false;
    QTest::newRow("Wayland") << none << QStringList{"WAYLAND_DISPLAY=wayland-0"} << true;
    QTest::newRow("Wayland socket") << none << QStringList{"WAYLAND_SOCKET=3"} << true;
    QTest::newRow("offscreen platform") << none << QStringList{"QT_QPA_PLATFORM=offscreen"} << true;
    QTest::newRow("xcb platform without X11") << none << QStringList{"QT_QPA_PLATFORM=xcb"} << false;
    QTest::newRow("xcb platform with X11")
        << none << QStringList{"QT_QPA_PLATFORM=xcb", "DISPLAY=:1"} << true;
    QTest::newRow("wayland platform, X11 only")
        << none << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=:1"} << false;
    QTest::newRow("platform list falls back to X11")
        << none << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:1"} << true;
    QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"} << none << true;
    QTest::newRow("--platform xcb without X11") << QStringList{"--platform", "xcb"} << none << false;
    QTest::newRow("-platform over the variable")
        << QStringList{"-platform", "xcb"} << QStringList{"QT_QPA_PLATFORM=offscreen"} << false;
    QTest::newRow("-display") << QStringList{"-display", ":2"} << none << true;
    QTest::newRow("-platform without its value") << QStringList{"-platform"} << none << false;
}

void CommandLineTest::displayMayExist()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(bool, mayExist);
    arguments.prepend(QStringLiteral("kelvara"));
    const auto variable = [&environment](const char* name) {
        const QString prefix = QLatin1String(name) + QLatin1Char('=');
        for (const QString& entry : environment)
            if (entry.startsWith(prefix))
                return entry.mid(prefix.size()).toLocal8Bit();
        return QByteArray();
    };
    QCOMPARE(kelvara::displayMayExist(arguments, variable), mayExist);
}

void CommandLineTest::refusedWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");

    QTest::newRow("unknown option") << QStringList{"--bogus"} << qs(test::unknownOption("bogus"));
    QTest::newRow("missing folder") << QStringList{"/nonexistent"} << qs(test::folderMissing("/nonexistent"));
    QTest::newRow("two folders") << QStringList{"firmware", "firmware/counter"} << qs(test::oneFolderOnly(2));
    QTest::newRow("no arguments") << QStringList{} << qs(test::kNoDisplay);
    QTest::newRow("a folder that is there") << QStringList{"."} << qs(test::kNoDisplay);
}

// The real program, started where no display is: a command line it cannot
// start from gets its line on stderr and exit status 2, and so does one it
// could start from, with nothing of Qt's (which would abort for want of a
// display).
void CommandLineTest::refusedWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KELVARA_WINDOW_PATH), arguments);
    QVERIFY(program.waitForFinished(60'000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 2);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
             QStringLiteral("kelvara: ") + line + QLatin1Char('\n'));
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

// The folder the command line named is where a press's include files go; the
// working directory gets none.
void CommandLineTest::pressWritesIntoTheFolder()
{
    const QString folder = scratch_.filePath(QStringLiteral("firmware/counter"));
    RecordingServices services;
    Tform1 window(services, test::systemFolder(QFile::encodeName(folder).toStdString()));
    showMainWindow(window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* calculate = window.findChild<QPushButton*>(QStringLiteral("btnCalculate"));
    QVERIFY(calculate != nullptr);
    QTest::mouseClick(calculate, Qt::LeftButton);

    QCOMPARE(services.boxes().size(), std::size_t{1});
    QCOMPARE(services.boxes().front().kind, ShownBox::Kind::Information);
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{"counter.asm", "iftable.inc", "t1234led.inc", "z4led.inc"}));
    QCOMPARE(QDir(scratch_.path()).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
