// The real boxes: opened by the program's own services, read while they are
// open (caption, text, icon, button, modality, place, wrapping) and closed the
// ways a person closes them.
#include "tests/ui/UiTestSupport.h"
#include "ui/AppTitle.h"
#include "ui/MessageBoxServices.h"
#include "ui/Tform1.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextDocument>

#include <functional>
#include <memory>

using namespace kelvara;
using namespace kelvara::uitest;

namespace {

// What the test read from a box while it was open.
struct SeenBox {
    // Stays false until the callback has run. realBox checks it first, because the other members
    // would otherwise be compared with their mere defaults.
    bool found = false;
    QString title;
    QString text;
    QString rendered; // the text as the label lays it out
    int labelHeight = 0;
    int lineSpacing = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool hasIconPixmap = false;
    Qt::TextFormat format = Qt::AutoText;
    Qt::TextInteractionFlags interaction;
    QStringList buttons;
    bool okIsDefault = false;
    bool okIsEscape = false;
    Qt::WindowModality modality = Qt::NonModal;
    QPoint centre;
    int labelWidth = 0;
    // Empty when no override cursor was in force while the box was open.
    std::optional<Qt::CursorShape> cursor;
};

// Waits for the box to open, reads it, then closes it with `close`.
void readAndClose(SeenBox& seen, const std::function<void(QMessageBox*)>& close)
{
    // whenBoxShown returns at once and the callback runs later, from the event loop. `close` is
    // therefore captured by copy, while `seen` is captured by reference and must outlive the box.
    whenBoxShown([&seen, close](QMessageBox* box) {
        seen.found = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.hasIconPixmap = !box->iconPixmap().isNull();
        seen.format = box->textFormat();
        seen.interaction = box->textInteractionFlags();
        // The ampersand that marks a button's shortcut is dropped, so "&OK" and "OK" read the
        // same.
        for (const auto* button : box->buttons())
            seen.buttons << button->text().remove(QLatin1Char('&'));
        seen.okIsDefault = box->defaultButton() == box->button(QMessageBox::Ok);
        seen.okIsEscape = box->escapeButton() == box->button(QMessageBox::Ok);
        seen.modality = box->windowModality();
        seen.centre = box->frameGeometry().center();
        seen.cursor = overrideShape();
        // This is the object name QMessageBox gives its own text label; the measurements stay 0
        // when no such label is found.
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            seen.labelWidth = label->width();
            seen.labelHeight = label->height();
            seen.lineSpacing = label->fontMetrics().lineSpacing();
            if (const auto* document = label->findChild<QTextDocument*>())
                seen.rendered = document->toPlainText();
        }
        // Closing comes last, since everything above has to be read from the box while it is still
        // open.
        close(box);
    });
}

// Sixty words, "frequency0" to "frequency59", joined by single blanks: 10 * 10 + 50 * 11 + 59 =
// 709 characters. There is no line feed in it, so any second line in the label comes from
// wrapping.
QString longText()
{
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("frequency%1").arg(i);
    return words.join(QLatin1Char(' '));
}

} // namespace

// Builds its window on MessageBoxServices instead of using MainWindowTest, whose recording
// services return without opening a box.
class MessageBoxTest : public QObject {
    Q_OBJECT

  private slots:
    void realBox_data();
    void realBox();
    void titleOfThisProgram();
};

void MessageBoxTest::realBox_data()
{
    // `error` picks the call that opens the box, `closeBy` the way it is closed (anything but
    // "esc" and "enter" means a click on OK), and `wraps` the set of size checks at the end of
    // realBox.
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("closeBy");
    QTest::addColumn<bool>("wraps");

    const QString twoLines = qs(test::kLedDone);
    QTest::newRow("information, closed by OK") << false << twoLines << "ok" << false;
    QTest::newRow("information, closed by Esc") << false << twoLines << "esc" << false;
    QTest::newRow("information, closed by Enter") << false << twoLines << "enter" << false;
    // Read as rich text, "<b>10</b>" would be laid out as a bold "10" and the comparison with the
    // rendered text would fail.
    QTest::newRow("markup stays text") << false << qs(test::implausible("<b>10</b>")) << "ok" << false;
    QTest::newRow("long text wraps at half the screen") << false << longText() << "ok" << true;
    QTest::newRow("error box") << true << qs(test::inErrorBox(test::kFileAccessDenied)) << "ok" << false;
    QTest::newRow("error box, closed by Esc")
        << true << qs(test::inErrorBox(test::conversionError("12 "))) << "esc" << false;
}

// The box runs its own event loop, so the call that opens it returns only after the box is closed.
// The reader is set up beforehand and does its work during that call; all checks follow afterwards
// on the values it saved.
void MessageBoxTest::realBox()
{
    QFETCH(bool, error);
    QFETCH(QString, text);
    QFETCH(QString, closeBy);
    QFETCH(bool, wraps);

    MessageBoxServices services(QStringLiteral("Kelvara"));
    Tform1 window(services, test::systemFolder());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    SeenBox seen;
    // Keys go to the box itself and not to its button, so Enter and Esc work only through the
    // box's default and escape buttons.
    readAndClose(seen, [closeBy](QMessageBox* box) {
        if (closeBy == QLatin1String("esc"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (closeBy == QLatin1String("enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    // Error boxes are opened directly on the services, without the window's cursor handling, which
    // is why the cursor checks below skip them.
    if (error)
        services.showError(&window, text);
    else
        window.showInformation(text.toStdString()); // through the window, with its cursor

    QVERIFY(seen.found);
    QCOMPARE(seen.title, QStringLiteral("Kelvara"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, error ? QMessageBox::Critical : QMessageBox::NoIcon);
    QCOMPARE(seen.hasIconPixmap, error);
    QCOMPARE(seen.format, Qt::PlainText);
    QVERIFY(seen.interaction.testFlag(Qt::TextSelectableByMouse));
    QCOMPARE(seen.buttons, QStringList{"OK"});
    QVERIFY(seen.okIsDefault);
    QVERIFY(seen.okIsEscape);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    // Line feeds, leading blanks and markup reach the label as they are.
    QCOMPARE(seen.rendered, text);

    const QRect screen = window.screen()->availableGeometry();
    // The distance is |dx| + |dy|, so being one pixel off in both directions, as rounding of odd
    // sizes can cause, still passes.
    QVERIFY2((seen.centre - screen.center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box centre %1,%2").arg(seen.centre.x()).arg(seen.centre.y())));
    // How many lines the label shows: its height in line spacings.
    const int lines = (seen.labelHeight + seen.lineSpacing / 2) / seen.lineSpacing;
    // Adding half a spacing rounds the line count to the nearest whole number: a height of 46 with
    // a spacing of 16 gives (46 + 8) / 16 = 3, where plain division gives 2.
    if (wraps) {
        QCOMPARE(seen.labelWidth, screen.width() / 2);
        // Only a lower bound, as the exact number of lines depends on the font and the screen
        // width.
        QVERIFY2(lines >= 3, qPrintable(QString::number(lines)));
    } else {
        QVERIFY(seen.labelWidth < screen.width() / 2);
        // Without wrapping, only line feeds start new lines: one feed means two lines.
        QCOMPARE(lines, static_cast<int>(text.count(QLatin1Char('\n'))) + 1);
    }
    // The arrow must be in force while the box is open, and no override cursor may be left once
    // the call has returned.
    if (!error) {
        QCOMPARE(seen.cursor, std::optional<Qt::CursorShape>(Qt::ArrowCursor));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// The caption of the program's boxes comes from the file of its executable.
void MessageBoxTest::titleOfThisProgram()
{
    // Checked on its own first, so that a renamed executable fails here and not as a wrong
    // caption.
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QCOMPARE(file, QStringLiteral("kelvara_ui_box_tests"));
    QCOMPARE(applicationTitle(), QStringLiteral("kelvara_ui_box_tests"));
}

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
