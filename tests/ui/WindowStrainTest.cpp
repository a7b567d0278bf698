// The window under strain: the keyboard on the buttons and fields, pastes of
// megabytes into every field, the longest texts a field holds with their exact
// messages, a box with a word wider than itself, and many boxes in a row.
#include "tests/ui/UiTestSupport.h"
#include "ui/MessageBoxServices.h"
#include "ui/Startup.h"
#include "ui/Tform1.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <functional>
#include <memory>

using namespace kelvara;
using namespace kelvara::uitest;

namespace {

using Kind = ShownBox::Kind;

const QString kLedDone = qs(test::kLedDone);
const QString kRangeCheck = qs(test::inErrorBox(test::kRangeCheck));

// Every field a user can type into, by object name; "cmbSelect" is the combo
// box's text part.
const char* const kFields[] = {"edtXtal",      "edtIF",        "edtObserved", "edtExpected", "edtObservedU",
                               "edtExpectedU", "lbledtDivide", "ledtT1",      "ledtT2",      "ledtT3",
                               "ledtT4",       "ledtZ",        "cmbSelect"};

QLineEdit* fieldOf(const QWidget& window, const QByteArray& name)
{
    if (name == "cmbSelect")
        return control<QComboBox>(window, "cmbSelect")->lineEdit();
    return control<QLineEdit>(window, name.constData());
}

void paste(QLineEdit* edit, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// Runs `act` once the event loop runs and returns the loop's exit code; 99 when
// nothing ended the loop within 20 s.
int execAfter(const std::function<void()>& act)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(20000);
    QTimer::singleShot(0, qApp, act);
    return QApplication::exec();
}

// Closes the next box by OK as soon as it is shown and notes what it showed.
struct SeenBox {
    bool found = false;
    QString text;
    QString rendered;
    int labelWidth = 0;
    int labelHeight = 0;
    int lineSpacing = 0;
    qreal widestLine = 0;
};

void closeWhenShown(SeenBox& seen)
{
    whenBoxShown([&seen](QMessageBox* box) {
        seen.found = true;
        seen.text = box->text();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            // What the label paints.
            label->grab();
            seen.labelWidth = label->width();
            seen.labelHeight = label->height();
            seen.lineSpacing = label->fontMetrics().lineSpacing();
            if (auto* document = label->findChild<QTextDocument*>()) {
                seen.rendered = document->toPlainText();
                seen.widestLine = document->idealWidth();
            }
        }
        box->accept();
    });
}

} // namespace

class WindowStrainTest : public MainWindowTest {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void keysOnButtons_data();
    void keysOnButtons();
    void enterInFieldPressesNothing_data();
    void enterInFieldPressesNothing();
    void pasteKeepsTheLongestText_data();
    void pasteKeepsTheLongestText();
    void longestTexts_data();
    void longestTexts();
    void boxWrapsLongWords_data();
    void boxWrapsLongWords();
    void noBoxOutlivesItsPress();
    // Last: ending the program's loop leaves Qt unable to run another modal box.
    void keysOnClose_data() { keysOnButtons_data(); }
    void keysOnClose() { keysOnButtons(); }
};

void WindowStrainTest::init()
{
    QVERIFY(openWindow());
}

void WindowStrainTest::cleanup()
{
    closeWindow();
}

void WindowStrainTest::keysOnButtons_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Enter", Qt::Key_Return, Qt::NoModifier},
                {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
                {"Space", Qt::Key_Space, Qt::NoModifier}};
    const char* const button =
        QTest::currentTestFunction() == QByteArrayView("keysOnClose") ? "btnClose" : "btnCalculate";
    for (const auto& key : keys)
        QTest::addRow("%s on %s", key.name, button)
            << QByteArray(button) << static_cast<int>(key.key) << static_cast<int>(key.modifiers.toInt());
}

void WindowStrainTest::keysOnButtons()
{
    QFETCH(QByteArray, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    auto* pressed = control<QPushButton>(*window_, button.constData());
    pressed->setFocus(Qt::TabFocusReason);
    QVERIFY(pressed->hasFocus());
    QSignalSpy calculate(control<QPushButton>(*window_, "btnCalculate"), &QPushButton::clicked);
    QSignalSpy close(control<QPushButton>(*window_, "btnClose"), &QPushButton::clicked);
    const auto hit = [pressed, key, modifiers] {
        QTest::keyClick(pressed, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    };

    if (button == "btnClose") {
        QCOMPARE(execAfter(hit), 0);
        QCOMPARE(close.count(), 1);
        QCOMPARE(calculate.count(), 0);
        QVERIFY(services_->boxes().empty());
    } else {
        hit();
        QCOMPARE(calculate.count(), 1);
        QCOMPARE(close.count(), 0);
        QCOMPARE(services_->texts(Kind::Information), QStringList{kLedDone});
        QCOMPARE(control<QLineEdit>(*window_, "ledtT1")->text(), QString("161"));
    }
    // Neither button became a default button on the way.
    for (const char* name : {"btnCalculate", "btnClose"}) {
        QVERIFY(!control<QPushButton>(*window_, name)->isDefault());
        QVERIFY(!control<QPushButton>(*window_, name)->autoDefault());
    }
}

void WindowStrainTest::enterInFieldPressesNothing_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    for (const char* field : kFields) {
        QTest::addRow("Enter in %s", field)
            << QByteArray(field) << static_cast<int>(Qt::Key_Return) << static_cast<int>(Qt::NoModifier);
        QTest::addRow("keypad Enter in %s", field)
            << QByteArray(field) << static_cast<int>(Qt::Key_Enter) << static_cast<int>(Qt::KeypadModifier);
    }
}

void WindowStrainTest::enterInFieldPressesNothing()
{
    QFETCH(QByteArray, field);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    QLineEdit* edit = fieldOf(*window_, field);
    edit->setFocus(Qt::TabFocusReason);
    QSignalSpy calculate(control<QPushButton>(*window_, "btnCalculate"), &QPushButton::clicked);
    QSignalSpy close(control<QPushButton>(*window_, "btnClose"), &QPushButton::clicked);
    QTest::keyClick(edit, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::processEvents();

    QCOMPARE(calculate.count(), 0);
    QCOMPARE(close.count(), 0);
    QVERIFY(services_->boxes().empty());
    QVERIFY(workingDirEntries().isEmpty());
    QVERIFY(window_->isVisible());
}

// However large the paste, the field keeps the first 32,767 characters, and
// repaints with them. (How long that takes, `make bench` measures.)
void WindowStrainTest::pasteKeepsTheLongestText_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("size");
    for (const char* field : kFields)
        for (const int size : {1'000'000, 5'000'000})
            QTest::addRow("%d MB into %s", size / 1'000'000, field) << QByteArray(field) << size;
}

void WindowStrainTest::pasteKeepsTheLongestText()
{
    QFETCH(QByteArray, field);
    QFETCH(int, size);

    QString text(size, QLatin1Char('7'));
    text[0] = QLatin1Char('1');
    text[Tform1::kMaxFieldLength - 1] = QLatin1Char('2');
    text[Tform1::kMaxFieldLength] = QLatin1Char('3');
    QGuiApplication::clipboard()->setText(text);
    QLineEdit* edit = fieldOf(*window_, field);
    edit->setFocus(Qt::TabFocusReason);

    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    window_->grab();
    QTest::keyClick(edit, Qt::Key_Backspace);
    window_->grab();

    QCOMPARE(edit->text(), text.left(Tform1::kMaxFieldLength - 1));
}

// Texts up to the most a field holds keep their exact messages, and a longer
// paste gives the message of its first 32,767 characters.
void WindowStrainTest::longestTexts_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("xtal");     // the crystal field's text before the paste
    QTest::addColumn<QString>("expected"); // the VHF expected reading
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("box");

    const int info = static_cast<int>(Kind::Information);
    const int error = static_cast<int>(Kind::Error);
    const QString digits32767(Tform1::kMaxFieldLength, QLatin1Char('4'));
    const auto conversion = [](const QString& text) {
        return qs(test::inErrorBox(test::conversionError(text.toStdString())));
    };
    const auto plausibility = [](const QString& text) { return qs(test::implausible(text.toStdString())); };
    const QString blankPadded255 = "10" + QString(253, QLatin1Char(' '));

    QTest::newRow("32,767 digits as predivider") << QByteArray("lbledtDivide") << digits32767 << QString("10")
                                                 << QString("1000000") << error << conversion(digits32767);
    QTest::newRow("1 MB of digits as predivider, cut to 32,767")
        << QByteArray("lbledtDivide") << QString(1'000'000, QLatin1Char('4')) << QString("10")
        << QString("1000000") << error << conversion(digits32767);
    QTest::newRow("256 digits as predivider")
        << QByteArray("lbledtDivide") << QString(256, QLatin1Char('5')) << QString("10") << QString("1000000")
        << error << conversion(QString(256, QLatin1Char('5')));
    QTest::newRow("32,767 digits as crystal")
        << QByteArray("edtXtal") << digits32767 << QString() << QString("1000000") << error << kRangeCheck;
    QTest::newRow("256 characters as crystal")
        << QByteArray("edtXtal") << "10" + QString(254, QLatin1Char(' ')) << QString() << QString("1000000")
        << error << kRangeCheck;
    QTest::newRow("255 characters as crystal, quoted whole")
        << QByteArray("edtXtal") << blankPadded255 << QString() << QString("0") << info
        << plausibility(blankPadded255);
    QTest::newRow("32,767 digits as IF")
        << QByteArray("edtIF") << digits32767 << QString("10") << QString("1000000") << error << kRangeCheck;
    QTest::newRow("32,767 digits as UHF reading")
        << QByteArray("edtObservedU") << digits32767 << QString("10") << QString("1000000") << error
        << kRangeCheck;
    QTest::newRow("5 MB of letters as VHF reading, cut to 32,767")
        << QByteArray("edtExpected") << QString(5'000'000, QLatin1Char('x')) << QString("10") << QString()
        << error << kRangeCheck;
}

void WindowStrainTest::longestTexts()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QFETCH(QString, xtal);
    QFETCH(QString, expected);
    QFETCH(int, kind);
    QFETCH(QString, box);

    if (!expected.isEmpty())
        paste(fieldOf(*window_, "edtExpected"), expected);
    if (!xtal.isEmpty())
        paste(fieldOf(*window_, "edtXtal"), xtal);
    paste(fieldOf(*window_, field), text);
    QCOMPARE(fieldOf(*window_, field)->text(), text.left(Tform1::kMaxFieldLength));
    QTest::mouseClick(control<QPushButton>(*window_, "btnCalculate"), Qt::LeftButton);

    QCOMPARE(services_->boxes().size(), std::size_t{1});
    QCOMPARE(static_cast<int>(services_->boxes().front().kind), kind);
    QCOMPARE(services_->boxes().front().text, box);
}

// The program's own box: a word wider than half the screen wraps inside itself,
// the whole text shown and kept; short texts keep their lines.
void WindowStrainTest::boxWrapsLongWords_data()
{
    QTest::addColumn<QString>("predivider");
    QTest::addColumn<bool>("wraps");
    QTest::newRow("12 digits") << QString(12, QLatin1Char('7')) << false;
    QTest::newRow("200 digits") << QString(200, QLatin1Char('7')) << true;
    QTest::newRow("5,000 digits") << QString(5000, QLatin1Char('7')) << true;
    QTest::newRow("32,767 digits") << QString(Tform1::kMaxFieldLength, QLatin1Char('7')) << true;
}

void WindowStrainTest::boxWrapsLongWords()
{
    QFETCH(QString, predivider);
    QFETCH(bool, wraps);

    MessageBoxServices services(QStringLiteral("Kelvara"));
    Tform1 window(services, test::systemFolder());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    control<QLineEdit>(window, "lbledtDivide")->setText(predivider);

    SeenBox seen;
    closeWhenShown(seen);
    QTest::mouseClick(control<QPushButton>(window, "btnCalculate"), Qt::LeftButton);

    QVERIFY(seen.found);
    const QString text = qs(test::inErrorBox(test::conversionError(predivider.toStdString())));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.rendered, text);
    const int half = window.screen()->availableGeometry().width() / 2;
    QVERIFY2(seen.labelWidth <= half, qPrintable(QString::number(seen.labelWidth)));
    // No line is wider than the label: nothing is cut off at its edge.
    QVERIFY2(seen.widestLine <= seen.labelWidth, qPrintable(QString::number(seen.widestLine)));
    const int lines = (seen.labelHeight + seen.lineSpacing / 2) / seen.lineSpacing;
    if (wraps)
        QVERIFY2(lines >= 2, qPrintable(QString::number(lines)));
    else
        QCOMPARE(lines, 1);
}

// Each box is gone once its press has ended: the program's widgets and the
// application's objects are as many as before.
void WindowStrainTest::noBoxOutlivesItsPress()
{
    MessageBoxServices services(QStringLiteral("Kelvara"));
    Tform1 window(services, test::systemFolder());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    control<QLineEdit>(window, "lbledtDivide")->setText(QStringLiteral("x"));
    auto* calculate = control<QPushButton>(window, "btnCalculate");

    const auto press = [&] {
        SeenBox seen;
        closeWhenShown(seen);
        QTest::mouseClick(calculate, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return seen.found;
    };
    QVERIFY(press());
    const qsizetype widgets = QApplication::allWidgets().size();
    const qsizetype topLevel = QApplication::topLevelWidgets().size();
    const qsizetype objects = qApp->findChildren<QObject*>().size();
    for (int i = 0; i < 20; ++i)
        QVERIFY(press());
    QCOMPARE(QApplication::allWidgets().size(), widgets);
    QCOMPARE(qApp->findChildren<QObject*>().size(), objects);
    QCOMPARE(QApplication::topLevelWidgets().size(), topLevel);
}

QTEST_MAIN(WindowStrainTest)
#include "WindowStrainTest.moc"
