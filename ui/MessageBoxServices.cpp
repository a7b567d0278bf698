#include "ui/MessageBoxServices.h"

#include "ui/WindowRules.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextOption>

namespace kelvara {

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): title, then text, as QMessageBox takes them
KelvaraMessageBox::KelvaraMessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent)
    : QMessageBox(icon, title, QString(), Ok, parent)
{
    // Plain text keeps the blanks that indent a line and never renders markup
    // that a field's text brought along.
    setTextFormat(Qt::PlainText);
    setText(text);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setDefaultButton(Ok);
    setEscapeButton(Ok);
    setWindowModality(Qt::ApplicationModal);
}

void KelvaraMessageBox::showEvent(QShowEvent* event)
{
    const bool wraps = limitTextWidth();
    QMessageBox::showEvent(event);
    breaksLongWords_ = wraps;
    if (breaksLongWords_) {
        breakLongWords();
        if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->installEventFilter(this);
    }
    // The box sizes itself while it is shown; only then is its middle known.
    const QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (where != nullptr)
        move(centredTopLeft(where->availableGeometry(), frameGeometry().size()));
}

bool KelvaraMessageBox::limitTextWidth()
{
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (label == nullptr || where == nullptr)
        return false;
    // The text is as wide as its longest line, up to half the screen; the box
    // wraps it to the label's width from there on.
    label->ensurePolished();
    label->setWordWrap(false);
    const int limit = where->availableGeometry().width() / 2;
    const int natural = label->sizeHint().width();
    label->setMinimumWidth(qMin(natural, limit));
    label->setMaximumWidth(limit);
    return natural > limit;
}

namespace {

// The label wraps at blanks only, so a word wider than the label would be cut
// off at its edge. Its document may also break inside such a word; the text
// itself stays untouched, and so does what the user copies from it. The label
// sets the wrap mode afresh whenever it lays its text out anew. True when the
// mode had to be set.
bool letLabelBreakWords(QLabel& label)
{
    auto* document = label.findChild<QTextDocument*>();
    if (document == nullptr)
        return false;
    // Laying the text out at the label's width makes the label set its own wrap
    // mode now, not over the one set below.
    label.heightForWidth(label.maximumWidth());
    QTextOption option = document->defaultTextOption();
    if (option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere)
        return false;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    return true;
}

} // namespace

void KelvaraMessageBox::breakLongWords()
{
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr || layout() == nullptr || !letLabelBreakWords(*label))
        return;
    // The box fixed its height for the text as the label wrapped it before.
    label->updateGeometry();
    layout()->invalidate();
    layout()->activate();
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                     : layout()->totalMinimumSize().height();
    setFixedSize(width(), height);
    // The size is settled; a pending re-layout would only undo it.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}

bool KelvaraMessageBox::eventFilter(QObject* watched, QEvent* event)
{
    // The label may have gone back to its own wrapping since the box was sized.
    if (breaksLongWords_ && event->type() == QEvent::Paint)
        if (auto* label = qobject_cast<QLabel*>(watched))
            letLabelBreakWords(*label);
    return QMessageBox::eventFilter(watched, event);
}

bool KelvaraMessageBox::event(QEvent* event)
{
    const bool handled = QMessageBox::event(event);
    // The box sizes itself anew on a layout request, with the label's own wrapping.
    if (event->type() == QEvent::LayoutRequest && breaksLongWords_)
        breakLongWords();
    return handled;
}

void MessageBoxServices::showInformation(QWidget* parent, const QString& text)
{
    KelvaraMessageBox box(QMessageBox::NoIcon, title_, text, parent);
    box.exec();
}

void MessageBoxServices::showError(QWidget* parent, const QString& text)
{
    KelvaraMessageBox box(QMessageBox::Critical, title_, text, parent);
    box.exec();
}

} // namespace kelvara
