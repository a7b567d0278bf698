// The window's presses and the presses of other processes into one folder take
// turns: a window press holds its folder while its boxes are open, and a
// window press waiting for a folder that another process holds keeps the
// event loop going, then either writes its files or ends with the busy error.
#include "errors/KelvaraError.h"
#include "press/CalculateCommand.h"
#include "tests/core/ChildProcess.h"
#include "tests/support/FolderHolder.h"
#include "tests/support/LedPress.h"
#include "tests/support/RecordingWindow.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/Startup.h"
#include "ui/Tform1.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>

using namespace kelvara;
using namespace kelvara::uitest;
using namespace std::chrono_literals;

namespace {

// A press of the core in a process of its own into `folder`, waiting for it at
// most `wait`: "no error" or the error's text.
std::string pressElsewhere(const std::string& folder, std::chrono::milliseconds wait)
{
    const test::ChildResult child = test::runInChild([&] { return test::pressLedInto(folder, wait); });
    return child.exitedNormally() ? child.answer : "status " + std::to_string(child.status);
}

} // namespace

class FolderTurnWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void openBoxKeepsTheFolderTheWindowsPress();
    void waitingPressKeepsTheEventLoopGoing();
    void folderHeldThroughTheWaitEndsWithTheErrorBox();
};

namespace {

struct WindowInFolder {
    explicit WindowInFolder(const std::string& folder,
                            std::chrono::milliseconds wait = IncludeFolder::kDefaultWait)
        : window(services, test::systemFolder(folder, wait))
    {
        showMainWindow(window);
    }
    void pressCalculate()
    {
        auto* calculate = window.findChild<QPushButton*>(QStringLiteral("btnCalculate"));
        QVERIFY(calculate != nullptr);
        QTest::mouseClick(calculate, Qt::LeftButton);
    }

    RecordingServices services;
    Tform1 window;
};

} // namespace

// While the box "include files were created" is open the folder is still the
// window press's: a press of another process ends with the busy error; once the
// window's press is over the other press goes through.
void FolderTurnWindowTest::openBoxKeepsTheFolderTheWindowsPress()
{
    const ScratchWorkingDir dir;
    const std::string folder = dir.path().toStdString();
    WindowInFolder form(folder);
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    std::vector<std::string> whileOpen;
    form.services.onShow = [&](const ShownBox&) { whileOpen.push_back(pressElsewhere(folder, 200ms)); };
    form.pressCalculate();

    QCOMPARE(form.services.boxes().size(), std::size_t{1});
    QCOMPARE(form.services.boxes().front().text, qs(test::kLedDone));
    QCOMPARE(whileOpen, std::vector<std::string>{test::folderBusy(folder)});
    QCOMPARE(pressElsewhere(folder, 200ms), std::string("no error"));
}

// Another process holds the folder for a while: the window's press waits for it
// with its event loop going (a timer keeps firing during the press), then
// writes its files and shows its box.
void FolderTurnWindowTest::waitingPressKeepsTheEventLoopGoing()
{
    const ScratchWorkingDir dir;
    WindowInFolder form(dir.path().toStdString());
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    const test::FolderHolder holder(dir.path().toStdString(), 400ms);
    QVERIFY(holder.holds());

    const int before = ticks;
    form.pressCalculate();
    const int during = ticks - before;

    QVERIFY2(during >= 5, qPrintable(QStringLiteral("%1 timer events during the press").arg(during)));
    QCOMPARE(form.services.texts(ShownBox::Kind::Information), QStringList{qs(test::kLedDone)});
    QCOMPARE(form.services.texts(ShownBox::Kind::Error), QStringList{});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{"iftable.inc", "t1234led.inc", "z4led.inc"}));
}

// Held for longer than the press waits: the error box names the folder and no
// file is written.
void FolderTurnWindowTest::folderHeldThroughTheWaitEndsWithTheErrorBox()
{
    const ScratchWorkingDir dir;
    const std::string folder = dir.path().toStdString();
    WindowInFolder form(folder, 300ms);
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    const test::FolderHolder holder(folder);
    QVERIFY(holder.holds());
    form.pressCalculate();

    QCOMPARE(form.services.texts(ShownBox::Kind::Information), QStringList{});
    QCOMPARE(form.services.texts(ShownBox::Kind::Error),
             QStringList{qs(test::inErrorBox(test::folderBusy(folder)))});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

QTEST_MAIN(FolderTurnWindowTest)
#include "FolderTurnWindowTest.moc"
