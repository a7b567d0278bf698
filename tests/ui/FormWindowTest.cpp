// The main window as a person meets it: its controls where the layout puts them,
// its initial contents, the tab order and the project choice with the
// predivider it sets. Real widgets on the offscreen platform.
#include "projects/Projects.h"
#include "tests/support/WindowTable.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/Startup.h"
#include "ui/Tform1.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <memory>

using namespace kelvara;
using namespace kelvara::uitest;

namespace {

QRect qrect(const test::PixelRect& rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

QString qtClass(test::ControlKind kind)
{
    switch (kind) {
    case test::ControlKind::ComboBox:
        return QStringLiteral("QComboBox");
    case test::ControlKind::Edit:
        return QStringLiteral("QLineEdit");
    case test::ControlKind::Button:
        return QStringLiteral("QPushButton");
    }
    return {};
}

// The text of the project at a list position, as the combo box should show it. The result of
// projectAt() is dereferenced unchecked, so the position must be one that has a project; a
// selection of -1 must not be passed.
QString itemText(int position)
{
    const auto text = projectOf(*projectAt(position)).itemText;
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The control, or the named control that owns it (the combo box for its text part).
QString namedOwner(const QWidget* widget)
{
    // The climb passes over widgets without a name and those named "qt_...", which Qt gives to its
    // own inner parts. The line edit inside the combo box therefore yields "cmbSelect", while a
    // named edit yields its own name at once.
    for (; widget != nullptr; widget = widget->parentWidget())
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
            return widget->objectName();
    // Reached for a null widget too, so a window without focus gives an empty name and fails the
    // comparison instead of crashing.
    return {};
}

// The checks on font family and text size depend on this face, so they run only where it is
// installed; positions, texts and flags are checked on every machine.
bool hasLiberationSans()
{
    return QFontDatabase::families().contains(QStringLiteral("Liberation Sans"));
}

} // namespace

// Tests one freshly built window per data row: QTest calls init() before and cleanup() after each
// test function and each row, so no row sees what an earlier one typed or chose. A slot ending in
// _data fills the table whose rows the slot of the same name fetches, by column name and type.
class FormWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void plainLabels_data();
    void plainLabels();
    void attachedLabels_data();
    void attachedLabels();
    void panelAndFrame();
    void enlargingMovesNothing();
    void centredOnTheScreen();
    void initialContents_data();
    void initialContents();
    void initialProjectAndFocus();
    void comboBoxList();
    void tabOrder();
    void captionsNameTheFields_data();
    void captionsNameTheFields();
    void noTextClipped();
    void buttonsAreNotDefault();
    void icon();
    void projectChoice_data();
    void projectChoice();
    void editingAReadingChangesNoOtherField_data();
    void editingAReadingChangesNoOtherField();

  private:
    // Declared before window_ because members are destroyed in reverse order: the window goes
    // before the services it was built with.
    std::unique_ptr<RecordingServices> services_;
    std::unique_ptr<Tform1> window_;
};

// Builds the services first, since the window's constructor takes them by reference.
void FormWindowTest::init()
{
    services_ = std::make_unique<RecordingServices>();
    window_ = std::make_unique<Tform1>(*services_, test::systemFolder());
    showMainWindow(*window_);
    // Focus and key presses reach the controls reliably only in an active window, so no test body
    // starts before activation.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// The window is destroyed while the services still exist, so a box opened during its destruction
// is counted as well. If the check fails, the macro returns early and the next init() replaces the
// old services.
void FormWindowTest::cleanup()
{
    window_.reset();
    QVERIFY2(services_->boxes().empty(), "a window test opened a box");
    services_.reset();
}

// Every control that is not a label, exactly where the layout puts it.
void FormWindowTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("pixelSize");

    for (const auto& row : test::kControlRows)
        QTest::newRow(row.name) << row.name << qtClass(row.kind) << qrect(row.geometry) << row.bold
                                << row.pixelSize;
}

void FormWindowTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(bool, bold);
    QFETCH(int, pixelSize);

    // The Latin-1 copy of the name is a temporary that lives to the end of this statement, which
    // is as long as the pointer into it is used.
    auto* widget = control<QWidget>(*window_, name.toLatin1().constData());
    QVERIFY(widget->inherits(kind.toLatin1().constData()));
    // geometry() is relative to the parent, so the rectangle below means something only once the
    // parent is known to be the panel.
    QCOMPARE(widget->parentWidget()->objectName(), QStringLiteral("Panel1"));
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(widget->isEnabled());
    QVERIFY(widget->isVisible());
    QCOMPARE(widget->font().bold(), bold);
    // pixelSize() is -1 for a font set in points, so this also demands a size given in pixels,
    // which does not vary with the screen's resolution.
    QCOMPARE(widget->font().pixelSize(), pixelSize);
    // QFontInfo tells which face is really used; font() would only repeat the one asked for, even
    // if another had been substituted.
    if (hasLiberationSans())
        QCOMPARE(QFontInfo(widget->font()).family(), QStringLiteral("Liberation Sans"));
    // The cast is null for the combo box and the buttons, so one test body serves the three kinds
    // of control.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QVERIFY(!edit->isReadOnly());
        // Qt's limit of 32,767 characters, which a longer paste is cut to.
        QCOMPARE(edit->maxLength(), 32767);
    }
}

// Labels that stand alone: at their place, as wide as their text.
void FormWindowTest::plainLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("drawn"); // as laid out with the original face
    QTest::addColumn<bool>("bold");

    for (const auto& row : test::kLabelRows)
        QTest::newRow(row.name) << row.name << row.text << qrect(row.drawn) << row.bold;
}

void FormWindowTest::plainLabels()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, drawn);
    QFETCH(bool, bold);

    auto* label = control<QLabel>(*window_, name.toLatin1().constData());
    QCOMPARE(label->text(), text);
    QCOMPARE(label->font().bold(), bold);
    QCOMPARE(label->font().pixelSize(), 11);
    QCOMPARE(label->pos(), drawn.topLeft());
    // Equal to the size hint means the label has been fitted to its text in the current font,
    // neither cutting it nor keeping a fixed width from the layout.
    QCOMPARE(label->size(), label->sizeHint());
    // A face close to the original keeps the widths within about a tenth.
    if (hasLiberationSans()) {
        // The allowance is in whole pixels: a label drawn 137 wide may differ by 137 / 8 + 1 = 18,
        // one drawn 29 wide by 4. The added pixel keeps short labels from having almost no room.
        QVERIFY2(qAbs(label->width() - drawn.width()) <= drawn.width() / 8 + 1,
                 qPrintable(QStringLiteral("width %1, drawn %2").arg(label->width()).arg(drawn.width())));
        QVERIFY2(qAbs(label->height() - drawn.height()) <= 2, qPrintable(QString::number(label->height())));
    }
}

// The caption labels of the labelled edits, placed by the rules from their real size.
void FormWindowTest::attachedLabels_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("left"); // else above
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QSize>("drawn");
    QTest::addColumn<bool>("bold");

    for (const auto& row : test::kAttachedLabelRows)
        QTest::newRow(row.field) << row.field << row.label << row.text << row.left << row.spacing
                                 << QSize(row.drawnWidth, row.drawnHeight) << row.bold;
}

void FormWindowTest::attachedLabels()
{
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(bool, left);
    QFETCH(int, spacing);
    QFETCH(QSize, drawn);
    QFETCH(bool, bold);

    auto* edit = control<QLineEdit>(*window_, field.toLatin1().constData());
    auto* caption = control<QLabel>(*window_, label.toLatin1().constData());
    QCOMPARE(caption->text(), text);
    // Compares the pointers, so the caption must belong to this very field and not merely to one
    // with a similar name.
    QCOMPARE(caption->buddy(), edit);
    QCOMPARE(caption->font().bold(), bold);
    QCOMPARE(caption->size(), caption->sizeHint());
    const QRect f = edit->geometry();
    const QRect c = caption->geometry();
    if (left) {
        // Uses x plus width because QRect::right() is one pixel less. For the predivider a caption
        // 73 wide starts at 144: 144 + 73 + 15 = 232, the field's left edge.
        QCOMPARE(c.x() + c.width() + spacing, f.x());
        // Centred on the field with whole-number division: a caption 13 high beside the field at y
        // 200, 21 high, stands at 200 + 8 / 2 = 204.
        QCOMPARE(c.y(), f.y() + (f.height() - c.height()) / 2);
    } else {
        // A caption above shares the field's left edge. With a height of 13 and a spacing of 3,
        // the one over a result field at y 264 starts at 248.
        QCOMPARE(c.x(), f.x());
        QCOMPARE(c.y() + c.height() + spacing, f.y());
    }
    if (hasLiberationSans()) {
        QVERIFY2(qAbs(c.width() - drawn.width()) <= drawn.width() / 8 + 1,
                 qPrintable(QString::number(c.width())));
        QVERIFY2(qAbs(c.height() - drawn.height()) <= 2, qPrintable(QString::number(c.height())));
    }
}

void FormWindowTest::panelAndFrame()
{
    QCOMPARE(window_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Kelvara for LED and LCD Projects"));
    QCOMPARE(window_->size(), QSize(427, 339));

    // Panel1 is the window's only child; every other control lies on it.
    const auto children = window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The search takes direct children only; the controls on the panel are grandchildren and are
    // not counted. The check also makes front() below valid.
    QCOMPARE(children.size(), 1);
    auto* panel = qobject_cast<QFrame*>(children.front());
    QVERIFY(panel != nullptr);
    QCOMPARE(panel->objectName(), QStringLiteral("Panel1"));
    // Two pixels narrower and lower than the window, which leaves a strip at the right and bottom
    // edges.
    QCOMPARE(panel->geometry(), QRect(0, 0, 425, 337));
    // A raised outer and a lowered inner bevel, one pixel each.
    QCOMPARE(panel->frameShape(), QFrame::Box);
    QCOMPARE(panel->frameShadow(), QFrame::Raised);
    QCOMPARE(panel->lineWidth(), 1);
    QCOMPARE(panel->midLineWidth(), 0);
    // Qt derives this for a box frame as twice the line width plus the middle line: 2 * 1 + 0 = 2.
    QCOMPARE(panel->frameWidth(), 2);

    const Qt::WindowFlags flags = window_->windowFlags();
    // The maximize button is missing although the window can be resized; the size check at the end
    // covers the other half of that pair.
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    // A sizeable frame: nothing fixes the window's size.
    QVERIFY(window_->minimumSize().width() < 427 && window_->maximumSize().width() > 427);
}

void FormWindowTest::enlargingMovesNothing()
{
    // Keyed by the widget itself, since Qt's inner parts may have no name. A widget that appears
    // only after the resize has no entry and is compared with an empty rectangle.
    QHash<const QWidget*, QRect> before;
    for (const auto* widget : window_->findChildren<QWidget*>())
        before.insert(widget, widget->geometry());
    // Keeps the loops from passing with nothing to compare. The panel, its 15 controls and 17
    // labels already make 33.
    QVERIFY(before.size() > 25);
    window_->resize(900, 700);
    // The window system may apply a new size later, so this polls until it has arrived before the
    // geometries are compared.
    QTRY_COMPARE(window_->size(), QSize(900, 700));
    for (const auto* widget : window_->findChildren<QWidget*>())
        QVERIFY2(widget->geometry() == before.value(widget), qPrintable(widget->objectName()));
}

void FormWindowTest::centredOnTheScreen()
{
    // The window with its frame, 435 x 366, in the middle of the available area.
    const QRect area = window_->screen()->availableGeometry();
    // pos() of a top-level window includes its frame. The assumed frame adds 8 to the width of 427
    // and 27 to the height of 339. In an area of 800 x 600 at the origin the expected corner is
    // (800 - 435) / 2 = 182 and (600 - 366) / 2 = 117.
    QCOMPARE(window_->pos(),
             QPoint(area.x() + (area.width() - 435) / 2, area.y() + (area.height() - 366) / 2));
}

void FormWindowTest::initialContents_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");

    for (const auto& row : test::kInitialTextRows)
        QTest::newRow(row.field) << row.field << row.text;
}

void FormWindowTest::initialContents()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QCOMPARE(control<QLineEdit>(*window_, field.toLatin1().constData())->text(), text);
}

// Looks at the window just as init() left it, before any key or click, so the values are those of
// startup.
void FormWindowTest::initialProjectAndFocus()
{
    auto* combo = control<QComboBox>(*window_, "cmbSelect");
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->currentText(), itemText(0));
    QCOMPARE(window_->selectedProject(), 0);
    // The item shows from its first character, "All LED", not scrolled to its end.
    QCOMPARE(combo->lineEdit()->cursorPosition(), 0);
    // The first focus is on a result field, not on the topmost control; tabOrder() starts its
    // round from here.
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(*window_, "ledtT2"));
    QVERIFY(window_->isActiveWindow());
    // A null override cursor means that startup left no busy cursor behind.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void FormWindowTest::comboBoxList()
{
    auto* combo = control<QComboBox>(*window_, "cmbSelect");
    QVERIFY(combo->isEditable());
    // Without this policy Enter on typed text would add an item, and list positions would no
    // longer match the projects. projectChoice() checks the same by counting 11 items after its
    // steps.
    QCOMPARE(combo->insertPolicy(), QComboBox::NoInsert);
    QCOMPARE(combo->maxVisibleItems(), 8);
    // Has to come before the loop, which asks itemText() for a project at each position of the
    // list.
    QCOMPARE(combo->count(), 11);
    for (int i = 0; i < combo->count(); ++i)
        QCOMPARE(combo->itemText(i), itemText(i));
    QCOMPARE(combo->itemText(0).left(7), QStringLiteral("All LED"));
    QCOMPARE(combo->itemText(9).size(), 89); // runs of blanks kept, character for character
}

void FormWindowTest::tabOrder()
{
    QStringList order;
    for (const std::string& name : test::kTabOrder)
        order << QString::fromStdString(name);
    QStringList seen = {namedOwner(QApplication::focusWidget())};
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << namedOwner(QApplication::focusWidget());
    }
    QCOMPARE(seen, order + QStringList{"ledtT2"});

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(namedOwner(QApplication::focusWidget()), order.back());
}

void FormWindowTest::captionsNameTheFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");

    for (const auto& row : test::kCaptionRows)
        QTest::newRow(row.field) << row.field << row.caption;
}

void FormWindowTest::captionsNameTheFields()
{
    QFETCH(QString, field);
    QFETCH(QString, name);

    auto* widget = control<QWidget>(*window_, field.toLatin1().constData());
    // If several labels had this buddy the last one found would stay here; the comparison of the
    // whole relation list below then fails, as it allows exactly one name.
    const QLabel* buddyOf = nullptr;
    for (const auto* label : window_->findChildren<QLabel*>())
        if (label->buddy() == widget)
            buddyOf = label;
    QVERIFY(buddyOf != nullptr);
    QCOMPARE(buddyOf->text(), name);
    // Assistive technology finds the caption through the label relation; an edit
    // field also takes it as its name (on Linux an editable combo box is named
    // by its current text instead).
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible != nullptr);
    QStringList labelledBy;
    // The filter leaves only relations in which the other object labels this one; each entry is a
    // pair of that object and the relation.
    for (const auto& [label, relation] : accessible->relations(QAccessible::Label))
        labelledBy << label->text(QAccessible::Name);
    QCOMPARE(labelledBy, QStringList{name});
    if (qobject_cast<QLineEdit*>(widget) != nullptr)
        QCOMPARE(accessible->text(QAccessible::Name), name);
}

void FormWindowTest::noTextClipped()
{
    auto* panel = control<QFrame>(*window_, "Panel1");
    // The panel's area inside its two-pixel frame: 2,2 with 421 x 333 for a panel of 425 x 337.
    // The labels' geometries are in the same coordinates, so a label touching the bevel fails.
    const QRect inside = panel->contentsRect();
    for (const auto* label : panel->findChildren<QLabel*>()) {
        QVERIFY2(inside.contains(label->geometry()), qPrintable(label->objectName()));
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                 qPrintable(label->objectName()));
    }
    // The two labels of the top line leave room between them.
    QVERIFY(control<QLabel>(*window_, "lblSelect")->geometry().right() <
            control<QLabel>(*window_, "Label5")->geometry().left());
    for (const char* name : {"btnCalculate", "btnClose"}) {
        auto* button = control<QPushButton>(*window_, name);
        QString caption = button->text();
        // The ampersand marks the shortcut letter and is not drawn, so it must not count: "Cl&ose"
        // is measured as "Close".
        caption.remove(QLatin1Char('&'));
        // Leaves 16 pixels for border and padding: on a button 105 wide the caption may take up to
        // 89. The line below leaves 6 of the 25 in height.
        QVERIFY2(button->fontMetrics().horizontalAdvance(caption) + 16 <= button->width(), name);
        QVERIFY2(button->fontMetrics().height() + 6 <= button->height(), name);
    }
    for (const auto* edit : panel->findChildren<QLineEdit*>()) {
        // The search goes through all levels and also finds the line edit inside the combo box,
        // whose parent is not the panel.
        if (edit->parentWidget() != panel)
            continue;
        // The longest of the initial texts has to fit even the narrow result fields: 65 - 8 leaves
        // 57 pixels for its seven digits.
        QVERIFY2(edit->fontMetrics().horizontalAdvance(QStringLiteral("1000000")) + 8 <= edit->width(),
                 qPrintable(edit->objectName()));
        QVERIFY2(edit->fontMetrics().height() + 4 <= edit->height(), qPrintable(edit->objectName()));
    }
}

void FormWindowTest::buttonsAreNotDefault()
{
    // In a dialog an auto-default or default button is pressed by Enter in another field, so
    // typing Enter after a reading could start a calculation or close the window.
    for (const char* name : {"btnCalculate", "btnClose"}) {
        auto* button = control<QPushButton>(*window_, name);
        QVERIFY2(!button->autoDefault(), name);
        QVERIFY2(!button->isDefault(), name);
    }
    // The ampersands make Alt+C and Alt+O the shortcuts; they are part of the text() compared
    // here.
    QCOMPARE(control<QPushButton>(*window_, "btnCalculate")->text(), QStringLiteral("&Calculate"));
    QCOMPARE(control<QPushButton>(*window_, "btnClose")->text(), QStringLiteral("Cl&ose"));
}

void FormWindowTest::icon()
{
    const QIcon icon = window_->windowIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    // Both sizes must be in the icon itself; pixmap() alone could hide a missing one by scaling
    // down a larger picture.
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    for (const int side : {16, 32}) {
        const QImage image = icon.pixmap(QSize(side, side)).toImage();
        QCOMPARE(image.size(), QSize(side, side));
        QSet<QRgb> colours;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                colours.insert(image.pixel(x, y));
        // More than two values rules out an empty or one-coloured picture. pixel() includes the
        // alpha part, so transparent counts as one of the at most 16.
        QVERIFY2(colours.size() > 2 && colours.size() <= 16, qPrintable(QString::number(colours.size())));
    }
}

// Steps a person takes, one a string: "choose N" picks item N from the list,
// "combo TEXT" types into the combo box's text part, "enter" presses Enter
// there, "down" presses the Down key in it, "divide TEXT" types the predivider,
// "program N" is a selection made by the program, not by the user.
void FormWindowTest::projectChoice_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("predivider");
    QTest::addColumn<int>("selected");

    for (const auto& project : kProjects) {
        const int i = static_cast<int>(project.kind);
        QTest::addRow("choose item %d", i) << QStringList{QStringLiteral("choose %1").arg(i)}
                                           << QString::fromUtf8(project.predividerText) << i;
    }
    for (const auto& row : test::projectChoiceRows(itemText(3).toStdString())) {
        QStringList steps;
        for (const std::string& step : row.steps)
            steps << QString::fromStdString(step);
        QTest::newRow(row.name.c_str()) << steps << QString::fromStdString(row.predivider) << row.selected;
    }
}

void FormWindowTest::projectChoice()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, predivider);
    QFETCH(int, selected);

    auto* combo = control<QComboBox>(*window_, "cmbSelect");
    auto* divide = control<QLineEdit>(*window_, "lbledtDivide");
    // Overwritten at each step, so after the loop it speaks of the last step alone. After typed
    // text the cursor stands wherever typing left it and is not checked; "enter" is left out as
    // well.
    bool lastShowsAnItem = false;
    for (const QString& step : steps) {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        // Everything after the first blank, further blanks included, so an item's text with runs
        // of blanks arrives unchanged.
        const QString rest = step.section(QLatin1Char(' '), 1);
        lastShowsAnItem = verb == QLatin1String("choose") || verb == QLatin1String("program") ||
                          verb == QLatin1String("down");
        if (verb == QLatin1String("choose")) {
            QVERIFY(chooseProject(combo, rest.toInt()));
        } else if (verb == QLatin1String("program")) {
            // Qt emits activated() only for a user's choice, not for this call, which is what the
            // "program" row relies on.
            combo->setCurrentIndex(rest.toInt());
        } else if (verb == QLatin1String("combo")) {
            typeIntoCombo(combo, rest);
        } else if (verb == QLatin1String("enter")) {
            QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        } else if (verb == QLatin1String("down")) {
            // The key goes to the combo box itself, not to its text part as with "enter", and
            // needs the focus there first.
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Down);
        } else if (verb == QLatin1String("divide")) {
            typeInto(divide, rest);
        } else if (verb == QLatin1String("reading")) {
            typeInto(control<QLineEdit>(*window_, "edtExpected"), rest);
        } else {
            // A misspelt step ends the row with a failure instead of being skipped and letting the
            // row pass untested.
            QFAIL(qPrintable("unknown step " + step));
        }
    }
    QCOMPARE(divide->text(), predivider);
    QCOMPARE(window_->selectedProject(), selected);
    // No sequence of steps may add an item to the list or remove one.
    QCOMPARE(combo->count(), 11);
    // With -1 the combo box holds free text, and itemText() has no project to look up.
    if (selected >= 0)
        QCOMPARE(combo->currentText(), itemText(selected));
    // A long item must show its beginning after a choice, just as it does at startup.
    if (lastShowsAnItem)
        QCOMPARE(combo->lineEdit()->cursorPosition(), 0);
}

void FormWindowTest::editingAReadingChangesNoOtherField_data()
{
    QTest::addColumn<QString>("field");
    for (const auto& row : test::kQuietFieldRows)
        QTest::newRow(row.name) << row.field;
}

void FormWindowTest::editingAReadingChangesNoOtherField()
{
    QFETCH(QString, field);
    QHash<QString, QString> before;
    // The search also finds the combo box's text part, stored under "cmbSelect" by namedOwner(),
    // so a change of the shown project would be noticed too.
    for (const auto* edit : window_->findChildren<QLineEdit*>())
        before.insert(namedOwner(edit), edit->text());
    auto* edited = control<QLineEdit>(*window_, field.toLatin1().constData());
    // Differs from each initial text, the empty one included, so the edit is a real change in
    // every row.
    typeInto(edited, QStringLiteral("123.5"));
    QCOMPARE(edited->text(), QStringLiteral("123.5"));
    // Compares each other edit with its text before typing: the predivider, the remaining
    // readings, the results and the combo box's text.
    for (const auto* edit : window_->findChildren<QLineEdit*>())
        if (edit != edited)
            QCOMPARE(edit->text(), before.value(namedOwner(edit)));
    QCOMPARE(window_->selectedProject(), 0);
}

// Real widgets need a QApplication, which this main function creates before it runs the slots. The
// moc file is included after it because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_MAIN(FormWindowTest)
#include "FormWindowTest.moc"
