/*
 * Drives the main window in the UI tests and records what it asks its services to show. openWindow
 * enters a scratch directory, creates the recording services and builds the window on them;
 * closeWindow takes these down in reverse order. A recorded box also holds the cursors and
 * directory entries of that moment, because the window carries on as soon as the call returns. The
 * free functions send key and mouse events to widgets, read the override cursor stack and poll for
 * real modal boxes.
 */
#include "tests/ui/UiTestSupport.h"

#include "ui/Startup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace kelvara::uitest {

void RecordingServices::showInformation(QWidget* /*parent*/, const QString& text)
{
    record(ShownBox::Kind::Information, text);
}

void RecordingServices::showError(QWidget* /*parent*/, const QString& text)
{
    record(ShownBox::Kind::Error, text);
}

void RecordingServices::record(ShownBox::Kind kind, const QString& text)
{
    ShownBox box;
    box.kind = kind;
    box.text = text;
    box.cursor = overrideShape();
    box.cursorBeneath = overrideShapeBeneath();
    box.files = workingDirEntries();
    boxes_.push_back(box);
    // The box is already stored, so the handler finds it in boxes() too. The reference it gets
    // points into the vector and holds only until another box is added.
    if (onShow)
        onShow(boxes_.back());
}

QStringList RecordingServices::texts(ShownBox::Kind kind) const
{
    QStringList result;
    for (const auto& box : boxes_)
        if (box.kind == kind)
            result << box.text;
    return result;
}

bool MainWindowTest::openWindow()
{
    dir_ = std::make_unique<ScratchWorkingDir>();
    if (!dir_->isValid())
        return false;
    services_ = std::make_unique<RecordingServices>();
    window_ = std::make_unique<Tform1>(*services_, test::systemFolder());
    showMainWindow(*window_);
    return QTest::qWaitForWindowActive(window_.get());
}

void MainWindowTest::closeWindow()
{
    // The window goes before the services it was given, and the scratch directory goes last.
    window_.reset();
    services_.reset();
    dir_.reset();
    while (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

QStringList workingDirEntries()
{
    return QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

std::optional<QByteArray> readBytes(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<Qt::CursorShape> overrideShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    if (cursor == nullptr)
        return std::nullopt;
    return cursor->shape();
}

std::optional<Qt::CursorShape> overrideShapeBeneath()
{
    const QCursor* top = QGuiApplication::overrideCursor();
    if (top == nullptr)
        return std::nullopt;
    // A copy is needed because restoring destroys the cursor `top` points to. With a wait cursor
    // under an arrow, the arrow is popped, the wait shape read and the arrow pushed again.
    const QCursor saved = *top;
    QGuiApplication::restoreOverrideCursor();
    const auto beneath = overrideShape();
    QGuiApplication::setOverrideCursor(saved);
    return beneath;
}

void typeInto(QLineEdit* edit, const QString& text)
{
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Typing an empty text sends no key at all, so the selected text would stay.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

void typeIntoCombo(QComboBox* combo, const QString& text)
{
    typeInto(combo->lineEdit(), text);
}

void whenBoxShown(std::function<void(QMessageBox*)> onShown)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [onShown = std::move(onShown), poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        // Stopped before the callback, so events processed in there cannot call it a second time.
        // deleteLater is used because this code runs inside the timer's own signal.
        poll->stop();
        poll->deleteLater();
        onShown(box);
    });
    poll->start(5);
}

bool chooseProject(QComboBox* combo, int position)
{
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }))
        return false;
    const QModelIndex item = combo->model()->index(position, combo->modelColumn());
    // visualRect is in viewport coordinates, so the item must be scrolled into view before its
    // centre can be clicked.
    view->scrollTo(item);
    const QPoint where = view->visualRect(item).center();
    QTest::mouseMove(view->viewport(), where);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, where);
    return QTest::qWaitFor([view] { return !view->isVisible(); });
}

} // namespace kelvara::uitest
