// Presses of Calculate from end to end through the real window: fields typed,
// the project chosen from the list, the button clicked; then the result
// fields, the boxes in their order, the cursor and the include files written
// into a scratch working directory. Also Close, re-entry and the locale.
#include "tests/support/WindowTable.h"
#include "tests/ui/UiTestSupport.h"
#include "text/DecimalSeparator.h"
#include "ui/Startup.h"
#include "ui/Tform1.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

using namespace kelvara;
using namespace kelvara::uitest;

namespace {

using Kind = ShownBox::Kind;

using test::equLines;
using test::nopLines;

const QString kLedDone = qs(test::kLedDone);
const QByteArray kIfTable10 = qbytes(test::kIfTable10);

QByteArray ledFile(const char* prefix, int t1, int t2, int t3)
{
    return qbytes(equLines(prefix, {t1, t2, t3}));
}

struct ExpectedBox {
    Kind kind;
    QString text;
    // The names in the working directory when it opened; empty: not looked at.
    QStringList files;
};

// One press: the project chosen from the list (-1: a text typed into the combo
// box instead), the fields then typed, and what the press must leave.
struct PressRow {
    int project = 0;
    std::vector<std::pair<const char*, QString>> fields;
    QStringList results; // ledtT1, ledtT2, ledtT3, ledtT4, ledtZ
    std::vector<ExpectedBox> boxes;
    std::map<QString, QByteArray> files; // every entry of the working directory afterwards
};

const QStringList kNoResults = {"", "", "", "", ""};
const char* const kResultFields[] = {"ledtT1", "ledtT2", "ledtT3", "ledtT4", "ledtZ"};

QStringList resultTexts(const QWidget& window)
{
    QStringList texts;
    for (const char* name : kResultFields)
        texts << control<QLineEdit>(window, name)->text();
    return texts;
}

QString describe(const std::vector<ShownBox>& boxes)
{
    QStringList lines;
    for (const auto& box : boxes)
        lines << QStringLiteral("%1: %2").arg(box.kind == Kind::Error ? "error" : "info", box.text);
    return lines.join(QLatin1String(" | "));
}

} // namespace

Q_DECLARE_METATYPE(PressRow)

class CalculatePressTest : public MainWindowTest {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void press_data();
    void press();
    void fileBlockedByADirectory_data();
    void fileBlockedByADirectory();
    void secondPressDuringAPressIsDropped_data();
    void secondPressDuringAPressIsDropped();
    void waysToPress_data();
    void waysToPress();
    void closeEndsTheProgram_data();
    void closeEndsTheProgram();
    void closeDuringAPressWaitsForIt_data();
    void closeDuringAPressWaitsForIt();
    void localeDecimalSeparator_data();
    void localeDecimalSeparator();
    void pastedNulQuotedWhole_data();
    void pastedNulQuotedWhole();

  private:
    QPushButton* calculate() const { return control<QPushButton>(*window_, "btnCalculate"); }
    void click() const { QTest::mouseClick(calculate(), Qt::LeftButton); }
    // Runs the event loop until the program ends; fails after 20 s.
    int execUntilQuit();
};

void CalculatePressTest::init()
{
    QVERIFY(openWindow());
}

void CalculatePressTest::cleanup()
{
    closeWindow();
}

int CalculatePressTest::execUntilQuit()
{
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(20000);
    return QApplication::exec();
}

// What the window adds to a press: the project chosen from its list, the
// fields typed, the result fields cleared at the start, the wait cursor during
// the press and the arrow over each box, the kind of each box and the point the
// error box adds. The results, messages and file bytes of every project and
// every input check have their table in the core's tests (RunsTest,
// CalculateCommandTest); the rows here are one of each kind, to show that the
// window is wired to the core.
void CalculatePressTest::press_data()
{
    QTest::addColumn<PressRow>("row");

    const std::map<QString, QByteArray> allLed10 = {{"iftable.inc", kIfTable10},
                                                    {"t1234led.inc", ledFile("", 161, 175, 49)},
                                                    {"z4led.inc", qbytes(nopLines(1))}};
    const QStringList allLedFiles = {"iftable.inc", "t1234led.inc", "z4led.inc"};

    QTest::newRow("LED: AllLed at 10 MHz") << PressRow{
        0, {}, {"161", "175", "49", "", "1"}, {{Kind::Information, kLedDone, allLedFiles}}, allLed10};
    QTest::newRow("result fields typed into are cleared")
        << PressRow{0,
                    {{"ledtT1", "99"}, {"ledtT4", "5"}, {"ledtZ", "x"}},
                    {"161", "175", "49", "", "1"},
                    {{Kind::Information, kLedDone, allLedFiles}},
                    allLed10};
    QTest::newRow("VHF/UHF: VhfUhf64, HF then UHF")
        << PressRow{2,
                    {},
                    {"31", "141", "49", "", "1"},
                    {{Kind::Information, qs(test::kHfDone), allLedFiles},
                     {Kind::Information,
                      qs(test::kUhfDone),
                      {"iftable.inc", "t1234led.inc", "t123uled.inc", "z4led.inc"}}},
                    {{"iftable.inc", kIfTable10},
                     {"t1234led.inc", ledFile("X", 161, 175, 49)},
                     {"z4led.inc", qbytes(nopLines(1))},
                     {"t123uled.inc", ledFile("A", 31, 141, 49)}}};
    QTest::newRow("LCD: AllLcd at 10 MHz, no box")
        << PressRow{9,
                    {},
                    {"11", "10", "240", "203", "8"},
                    {},
                    {{"iftable.inc", kIfTable10},
                     {"t1234lcd.inc", qbytes(equLines("", {11, 10, 240, 203}))},
                     {"z4lcd.inc", qbytes(nopLines(8))}}};
    QTest::newRow("input message: empty crystal")
        << PressRow{0, {{"edtXtal", ""}}, kNoResults, {{Kind::Information, qs(test::kXtalEmpty), {}}}, {}};
    QTest::newRow("earlier results cleared by an input message")
        << PressRow{0,
                    {{"ledtT1", "1"}, {"ledtT2", "2"}, {"ledtZ", "3"}, {"edtXtal", ""}},
                    kNoResults,
                    {{Kind::Information, qs(test::kXtalEmpty), {}}},
                    {}};
    QTest::newRow("error with a point: predivider with a trailing blank")
        << PressRow{0,
                    {{"lbledtDivide", "12 "}},
                    kNoResults,
                    {{Kind::Error, qs(test::inErrorBox(test::conversionError("12 "))), {}}},
                    {}};
    QTest::newRow("error with a point: IF text too long")
        << PressRow{0,
                    {{"edtIF", QString(256, QLatin1Char('1'))}},
                    kNoResults,
                    {{Kind::Error, qs(test::inErrorBox(test::kRangeCheck)), {}}},
                    {}};
    QTest::newRow("input message: IF beyond the table") << PressRow{
        6, {{"edtIF", "16777.216"}}, kNoResults, {{Kind::Information, qs(test::kAtvIfTooLarge), {}}}, {}};
    QTest::newRow("typed project text selects none")
        << PressRow{-1, {}, kNoResults, {{Kind::Information, qs(test::kNoProject), {}}}, {}};
}

void CalculatePressTest::press()
{
    QFETCH(PressRow, row);

    auto* combo = control<QComboBox>(*window_, "cmbSelect");
    if (row.project >= 0)
        QVERIFY(chooseProject(combo, row.project));
    else
        typeIntoCombo(combo, QStringLiteral("my project"));
    for (const auto& [name, text] : row.fields)
        typeInto(control<QLineEdit>(*window_, name), text);

    // Seen from within the press's first round of pending events.
    std::optional<Qt::CursorShape> cursorInPress;
    bool cleared = false;
    QTimer::singleShot(0, window_.get(), [&] {
        cursorInPress = overrideShape();
        cleared = resultTexts(*window_) == kNoResults;
    });
    click();

    QCOMPARE(cursorInPress, std::optional<Qt::CursorShape>(Qt::WaitCursor));
    QVERIFY(cleared);
    QCOMPARE(resultTexts(*window_), row.results);

    const auto& boxes = services_->boxes();
    QVERIFY2(boxes.size() == row.boxes.size(), qPrintable(describe(boxes)));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        QCOMPARE(boxes[i].kind, row.boxes[i].kind);
        QCOMPARE(boxes[i].text, row.boxes[i].text);
        if (!row.boxes[i].files.isEmpty())
            QCOMPARE(boxes[i].files, row.boxes[i].files);
        // The arrow while a box is open; beneath it the press's wait cursor, or
        // nothing once an error has ended the press.
        QCOMPARE(boxes[i].cursor, std::optional<Qt::CursorShape>(Qt::ArrowCursor));
        const auto beneath = boxes[i].kind == Kind::Information
                                 ? std::optional<Qt::CursorShape>(Qt::WaitCursor)
                                 : std::optional<Qt::CursorShape>();
        QCOMPARE(boxes[i].cursorBeneath, beneath);
    }
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    QStringList expectedNames;
    for (const auto& entry : row.files)
        expectedNames << entry.first;
    QCOMPARE(workingDirEntries(), expectedNames);
    for (const auto& [name, bytes] : row.files)
        QCOMPARE(readBytes(name).value_or("<unreadable>"), bytes);

    // The window takes the next press: the defaults give AllLed's solution.
    QVERIFY(window_->isEnabled());
    QVERIFY(chooseProject(combo, 0));
    typeInto(control<QLineEdit>(*window_, "edtXtal"), QStringLiteral("10"));
    typeInto(control<QLineEdit>(*window_, "edtIF"), QStringLiteral("10"));
    typeInto(control<QLineEdit>(*window_, "lbledtDivide"), QStringLiteral("1"));
    typeInto(control<QLineEdit>(*window_, "edtExpected"), QStringLiteral("1000000"));
    typeInto(control<QLineEdit>(*window_, "edtObserved"), QStringLiteral("1000000"));
    click();
    QCOMPARE(resultTexts(*window_), (QStringList{"161", "175", "49", "", "1"}));
    QCOMPARE(services_->texts(Kind::Information).last(), kLedDone);
}

// A directory where an include file should go: the error box, then a usable window.
void CalculatePressTest::fileBlockedByADirectory_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QStringList>("written"); // the files written before the failure, and taken back

    const auto strings = [](const std::vector<std::string>& texts) {
        QStringList list;
        for (const std::string& text : texts)
            list << QString::fromStdString(text);
        return list;
    };
    for (const auto& row : test::kBlockedFileRows)
        QTest::newRow(row.blocked) << row.blocked << strings(row.results) << strings(row.written);
}

void CalculatePressTest::fileBlockedByADirectory()
{
    QFETCH(QString, blocked);
    QFETCH(QStringList, results);
    QFETCH(QStringList, written);

    QVERIFY(QDir::current().mkdir(blocked));
    click();

    QCOMPARE(services_->boxes().size(), std::size_t{1});
    const ShownBox& box = services_->boxes().front();
    QCOMPARE(box.kind, Kind::Error);
    QCOMPARE(box.text, qs(test::inErrorBox(test::kFileAccessDenied)));
    QCOMPARE(box.cursor, std::optional<Qt::CursorShape>(Qt::ArrowCursor));
    QCOMPARE(box.cursorBeneath, std::optional<Qt::CursorShape>());
    QCOMPARE(box.files, QStringList{blocked}); // the folder was put back before the box
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(resultTexts(*window_), results);
    // The press wrote them, and put the folder back before its error.
    for (const QString& name : written)
        QVERIFY2(!QFileInfo::exists(name), qPrintable(name));
    QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{blocked});
    QVERIFY(QFileInfo(blocked).isDir());

    // The window stays usable: once the directory is gone the same press works.
    QVERIFY(QDir::current().rmdir(blocked));
    click();
    QCOMPARE(resultTexts(*window_), (QStringList{"161", "175", "49", "", "1"}));
    QCOMPARE(services_->boxes().size(), std::size_t{2});
    QCOMPARE(services_->boxes().back().text, kLedDone);
    QCOMPARE(readBytes("t1234led.inc").value_or(""), ledFile("", 161, 175, 49));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// A click of Calculate delivered while a press processes its pending events
// starts nothing inside the running press.
void CalculatePressTest::secondPressDuringAPressIsDropped_data()
{
    QTest::addColumn<bool>("afterResults"); // else in the round right after the fields are cleared
    QTest::newRow("after the fields are cleared") << false;
    QTest::newRow("after the results are shown") << true;
}

void CalculatePressTest::secondPressDuringAPressIsDropped()
{
    QFETCH(bool, afterResults);

    int secondClicks = 0;
    QString t1WhenClicked;
    std::optional<Qt::CursorShape> cursorWhenClicked;
    const auto secondClick = [&] {
        ++secondClicks;
        t1WhenClicked = control<QLineEdit>(*window_, "ledtT1")->text();
        cursorWhenClicked = overrideShape();
        click();
    };
    QTimer::singleShot(0, window_.get(), [&] {
        if (afterResults)
            QTimer::singleShot(0, window_.get(), secondClick);
        else
            secondClick();
    });
    click();

    QCOMPARE(secondClicks, 1);
    QCOMPARE(cursorWhenClicked, std::optional<Qt::CursorShape>(Qt::WaitCursor));
    QCOMPARE(t1WhenClicked, afterResults ? QStringLiteral("161") : QString());
    // One press, one message; the dropped click left no box and no cursor.
    QCOMPARE(services_->texts(Kind::Information), QStringList{kLedDone});
    QVERIFY(services_->texts(Kind::Error).isEmpty());
    QCOMPARE(resultTexts(*window_), (QStringList{"161", "175", "49", "", "1"}));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // A press after the press is not dropped.
    click();
    QCOMPARE(services_->texts(Kind::Information).size(), 2);
}

void CalculatePressTest::waysToPress_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("presses");

    QTest::newRow("mouse click") << "click" << true;
    QTest::newRow("Alt+C") << "alt+c" << true;
    QTest::newRow("Space on the focused button") << "space" << true;
    QTest::newRow("Enter in a field") << "enter" << false;
    QTest::newRow("Esc in a field") << "esc" << false;
    QTest::newRow("Enter in the combo box") << "combo-enter" << false;
}

void CalculatePressTest::waysToPress()
{
    QFETCH(QString, way);
    QFETCH(bool, presses);

    auto* xtal = control<QLineEdit>(*window_, "edtXtal");
    if (way == QLatin1String("click")) {
        click();
    } else if (way == QLatin1String("alt+c")) {
        QTest::keyClick(xtal, Qt::Key_C, Qt::AltModifier);
    } else if (way == QLatin1String("space")) {
        calculate()->setFocus();
        QTest::keyClick(calculate(), Qt::Key_Space);
    } else if (way == QLatin1String("enter")) {
        xtal->setFocus();
        QTest::keyClick(xtal, Qt::Key_Return);
    } else if (way == QLatin1String("esc")) {
        xtal->setFocus();
        QTest::keyClick(xtal, Qt::Key_Escape);
    } else {
        auto* combo = control<QComboBox>(*window_, "cmbSelect");
        combo->setFocus();
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    }
    // A mnemonic presses its button the way a click does, a moment later.
    if (presses)
        QTRY_COMPARE(resultTexts(*window_), (QStringList{"161", "175", "49", "", "1"}));
    else
        QTest::qWait(300);
    if (!presses)
        QCOMPARE(resultTexts(*window_), kNoResults);
    QCOMPARE(services_->texts(Kind::Information), presses ? QStringList{kLedDone} : QStringList{});
    QCOMPARE(workingDirEntries().isEmpty(), !presses);
    QVERIFY(window_->isVisible());
}

void CalculatePressTest::closeEndsTheProgram_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Close clicked") << "click";
    QTest::newRow("Alt+O") << "alt+o";
    QTest::newRow("window closed") << "close";
}

void CalculatePressTest::closeEndsTheProgram()
{
    QFETCH(QString, way);

    QTimer::singleShot(0, window_.get(), [&] {
        if (way == QLatin1String("click"))
            QTest::mouseClick(control<QPushButton>(*window_, "btnClose"), Qt::LeftButton);
        else if (way == QLatin1String("alt+o"))
            QTest::keyClick(control<QLineEdit>(*window_, "ledtT2"), Qt::Key_O, Qt::AltModifier);
        else
            window_->close();
    });
    QCOMPARE(execUntilQuit(), 0);
    QVERIFY(!window_->isVisible());
    QVERIFY(services_->boxes().empty());
    QVERIFY(workingDirEntries().isEmpty());
}

// Close during a press's pending events: the press runs to its end, with its
// message, and then the program ends.
void CalculatePressTest::closeDuringAPressWaitsForIt_data()
{
    QTest::addColumn<bool>("closeWindow"); // else the Close button
    QTest::newRow("Close clicked") << false;
    QTest::newRow("window closed") << true;
}

void CalculatePressTest::closeDuringAPressWaitsForIt()
{
    QFETCH(bool, closeWindow);

    bool visibleAtMessage = false;
    services_->onShow = [&](const ShownBox&) { visibleAtMessage = window_->isVisible(); };
    bool closedInPress = false;
    QTimer::singleShot(0, window_.get(), [&] {
        QTimer::singleShot(0, window_.get(), [&] {
            closedInPress = QGuiApplication::overrideCursor() != nullptr;
            if (closeWindow)
                window_->close();
            else
                QTest::mouseClick(control<QPushButton>(*window_, "btnClose"), Qt::LeftButton);
        });
        click();
    });
    QCOMPARE(execUntilQuit(), 0);
    QVERIFY(closedInPress);
    QCOMPARE(services_->texts(Kind::Information), QStringList{kLedDone});
    QVERIFY(visibleAtMessage);
    QCOMPARE(readBytes("t1234led.inc").value_or(""), ledFile("", 161, 175, 49));
    QVERIFY(!window_->isVisible());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// The predivider check follows the locale's decimal separator, read again when
// the window hears that the locale changed.
void CalculatePressTest::localeDecimalSeparator_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("predivider");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("text");

    const QString invalid = qs(test::kDivideInvalid);
    QTest::newRow("German, comma") << QByteArray("de_DE.UTF-8") << "2,5" << true
                                   << qs(test::inErrorBox(test::conversionError("2,5")));
    QTest::newRow("German, point") << QByteArray("de_DE.UTF-8") << "2.5" << false << invalid;
    QTest::newRow("C, comma") << QByteArray("C") << "2,5" << false << invalid;
    QTest::newRow("C, point") << QByteArray("C") << "2.5" << true
                              << qs(test::inErrorBox(test::conversionError("2.5")));
}

void CalculatePressTest::localeDecimalSeparator()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, predivider);
    QFETCH(bool, error);
    QFETCH(QString, text);

    const QByteArray previous = qgetenv("LC_ALL");
    const bool hadPrevious = qEnvironmentVariableIsSet("LC_ALL");
    const auto tellWindow = [this] {
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(window_.get(), &change);
    };
    qputenv("LC_ALL", locale);
    tellWindow();
    const char32_t separator = readUserDecimalSeparator();
    if (locale != "C" && separator != U',') {
        hadPrevious ? qputenv("LC_ALL", previous) : qunsetenv("LC_ALL");
        tellWindow();
        QSKIP("the de_DE.UTF-8 locale is not installed (scripts/setup.sh makes it)");
    }

    typeInto(control<QLineEdit>(*window_, "lbledtDivide"), predivider);
    click();

    hadPrevious ? qputenv("LC_ALL", previous) : qunsetenv("LC_ALL");
    tellWindow();

    QCOMPARE(separator, locale == "C" ? U'.' : U',');
    QCOMPARE(services_->boxes().size(), std::size_t{1});
    QCOMPARE(services_->boxes().front().kind, error ? Kind::Error : Kind::Information);
    QCOMPARE(services_->boxes().front().text, text);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// A pasted predivider may hold a NUL character; the error box quotes the whole
// field text, not the part before the NUL.
void CalculatePressTest::pastedNulQuotedWhole_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::newRow("NUL last") << QStringLiteral("12") + QChar(0);
    QTest::newRow("NUL first") << QChar(0) + QStringLiteral("12");
    QTest::newRow("NUL after blanks") << QStringLiteral("  ") + QChar(0) + QStringLiteral("7");
}

void CalculatePressTest::pastedNulQuotedWhole()
{
    QFETCH(QString, pasted);

    auto* divide = control<QLineEdit>(*window_, "lbledtDivide");
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(divide, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(divide, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(divide->text(), pasted);
    click();

    QCOMPARE(services_->boxes().size(), std::size_t{1});
    QCOMPARE(services_->boxes().front().kind, Kind::Error);
    QCOMPARE(services_->boxes().front().text,
             qs(test::inErrorBox(test::conversionError(pasted.toStdString()))));
    QVERIFY(workingDirEntries().isEmpty());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(CalculatePressTest)
#include "CalculatePressTest.moc"
