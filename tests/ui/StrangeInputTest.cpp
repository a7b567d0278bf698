// Long and strange input through the real window: pasted texts of 10,000
// characters, letters of other alphabets, control characters and blanks. Each
// press ends in its own message or error box, and the next ordinary press in the
// same window works.
#include "tests/ui/UiTestSupport.h"
#include "ui/Startup.h"
#include "ui/Tform1.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace kelvara;
using namespace kelvara::uitest;

namespace {

using Kind = ShownBox::Kind;

const QString kLedDone = qs(test::kLedDone);

} // namespace

class StrangeInputTest : public MainWindowTest {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void pasted_data();
    void pasted();
    void crystalRepeatedAsHeld_data();
    void crystalRepeatedAsHeld();
    void longProjectText();

  private:
    void paste(const char* field, const QString& text);
    void click() const { QTest::mouseClick(control<QPushButton>(*window_, "btnCalculate"), Qt::LeftButton); }
};

void StrangeInputTest::init()
{
    QVERIFY(openWindow());
}

void StrangeInputTest::cleanup()
{
    closeWindow();
}

void StrangeInputTest::paste(const char* field, const QString& text)
{
    auto* edit = control<QLineEdit>(*window_, field);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

void StrangeInputTest::pasted_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("box");       // the box's text; empty: the text pasted, quoted
    QTest::addColumn<QStringList>("files"); // the working directory afterwards
    QTest::addColumn<QString>("expected");  // the VHF expected reading

    const int error = static_cast<int>(Kind::Error);
    const QStringList none;

    // How the core reads long and strange field texts has its table in the
    // core's tests (CalculateCommandTest's PressEnds and PressGoesOn). Here: the
    // window's fields hand on every character they hold, up to the 32,767 a
    // field takes.
    QTest::newRow("32,767 digits as predivider, the most a field holds")
        << QByteArray("lbledtDivide") << QString(32767, QLatin1Char('4')) << error << QString() << none
        << QString("1000000");
    QTest::newRow("32,767 digits as crystal")
        << QByteArray("edtXtal") << QString(32767, QLatin1Char('4')) << error
        << qs(test::inErrorBox(test::kRangeCheck)) << none << QString("1000000");
}

void StrangeInputTest::pasted()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, box);
    QFETCH(QStringList, files);

    QFETCH(QString, expected);

    paste("edtExpected", expected);
    paste(field.constData(), text);
    QCOMPARE(control<QLineEdit>(*window_, field.constData())->text(), text);
    click();

    QCOMPARE(services_->boxes().size(), std::size_t{1});
    const ShownBox& shown = services_->boxes().front();
    QCOMPARE(static_cast<int>(shown.kind), kind);
    QCOMPARE(shown.text,
             box.isEmpty() ? qs(test::inErrorBox(test::conversionError(text.toStdString()))) : box);
    QCOMPARE(workingDirEntries(), files);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    // The window stays usable: the field as the user left it, and an ordinary
    // press afterwards runs through.
    QCOMPARE(control<QLineEdit>(*window_, field.constData())->text(), text);
    for (const char* name : {"edtXtal", "edtIF", "edtObservedU", "edtExpected"})
        paste(name,
              name == QByteArray("edtObservedU") || name == QByteArray("edtExpected") ? "1000000" : "10");
    paste("lbledtDivide", "1");
    click();
    QCOMPARE(services_->boxes().size(), std::size_t{2});
    QCOMPARE(services_->boxes().back().text, kLedDone);
    QCOMPARE(control<QLineEdit>(*window_, "ledtT1")->text(), QString("161"));
}

// The plausibility message repeats the crystal text exactly as the field holds
// it, whatever the paste left there.
void StrangeInputTest::crystalRepeatedAsHeld_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("line break inside") << QString("1\n0");
    QTest::newRow("NUL inside") << QString("1") + QChar(0) + QString("0");
    QTest::newRow("unpaired surrogate") << QString(QChar(0xD800)) + QString("10");
    QTest::newRow("right-to-left text") << QString::fromUtf8("א 10 ב");
}

void StrangeInputTest::crystalRepeatedAsHeld()
{
    QFETCH(QString, text);
    paste("edtExpected", "0");
    paste("edtXtal", text);
    const QString held = control<QLineEdit>(*window_, "edtXtal")->text();
    QVERIFY(!held.isEmpty());
    click();

    QCOMPARE(services_->boxes().size(), std::size_t{1});
    const ShownBox& shown = services_->boxes().front();
    QCOMPARE(shown.kind, Kind::Information);
    // The field's text travels as UTF-8, where an unpaired surrogate becomes U+FFFD.
    const QString echoed = QString::fromUtf8(held.toUtf8());
    QCOMPARE(shown.text, qs(test::implausible(echoed.toStdString())));
    QCOMPARE(workingDirEntries(), QStringList{"iftable.inc"});
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// A long text typed into the combo box's text part selects no project: the
// predivider goes back to "1" and Calculate asks for a project.
void StrangeInputTest::longProjectText()
{
    auto* combo = control<QComboBox>(*window_, "cmbSelect");
    paste("lbledtDivide", "64");
    QGuiApplication::clipboard()->setText(QString(10000, QLatin1Char('L')));
    QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(combo->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(combo->currentText().size(), 10000);
    QCOMPARE(control<QLineEdit>(*window_, "lbledtDivide")->text(), QString("1"));
    click();
    QCOMPARE(services_->boxes().size(), std::size_t{1});
    QCOMPARE(services_->boxes().front().text, qs(test::kNoProject));
    QVERIFY(workingDirEntries().isEmpty());
}

QTEST_MAIN(StrangeInputTest)
#include "StrangeInputTest.moc"
