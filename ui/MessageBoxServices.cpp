#include "ui/MessageBoxServices.h"

#include "ui/WindowRules.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace kelvara {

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
    limitTextWidth();
    QMessageBox::showEvent(event);
    // The box sizes itself while it is shown; only then is its middle known.
    const QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (where != nullptr)
        move(centredTopLeft(where->availableGeometry(), frameGeometry().size()));
}

void KelvaraMessageBox::limitTextWidth()
{
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (label == nullptr || where == nullptr)
        return;
    // The text is as wide as its longest line, up to half the screen; the box
    // wraps it to the label's width from there on.
    label->ensurePolished();
    label->setWordWrap(false);
    const int limit = where->availableGeometry().width() / 2;
    const int natural = label->sizeHint().width();
    label->setMinimumWidth(qMin(natural, limit));
    label->setMaximumWidth(limit);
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
