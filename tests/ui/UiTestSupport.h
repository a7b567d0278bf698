#pragma once

#include "tests/support/ExpectedText.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SystemWriter.h"
#include "ui/AppServices.h"
#include "ui/Tform1.h"

#include <QByteArray>
#include <QCursor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QMessageBox;
class QLineEdit;

namespace kelvara::uitest {

// One box the window asked for.
struct ShownBox {
    enum class Kind { Information, Error };
    Kind kind = Kind::Information;
    QString text;
    // The override cursor while the box was open and the one in force beneath
    // it; none when no override cursor was in force.
    std::optional<Qt::CursorShape> cursor;
    std::optional<Qt::CursorShape> cursorBeneath;
    // The names in the working directory when the box opened, sorted.
    QStringList files;
};

// Stands in for the message boxes: records each box and returns at once, as if
// the user had pressed OK.
class RecordingServices : public AppServices {
  public:
    void showInformation(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;

    const std::vector<ShownBox>& boxes() const { return boxes_; }
    QStringList texts(ShownBox::Kind kind) const;

    // Called while each box is "open".
    std::function<void(const ShownBox&)> onShow;

  private:
    void record(ShownBox::Kind kind, const QString& text);
    std::vector<ShownBox> boxes_;
};

// The tests' one scratch working directory (tests/support/ScratchDir), seen
// from Qt: a fresh folder that is the working directory for the object's
// lifetime; the earlier working directory returns and the folder goes afterwards.
class ScratchWorkingDir {
  public:
    // Always true: the folder is made in the constructor or it throws.
    bool isValid() const { return true; }
    QString path() const { return QString::fromStdString(dir_.path()); }

  private:
    test::ScratchDir dir_;
};

// An expected text of tests/support/ExpectedText.h as the window shows it.
inline QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// An expected file's bytes as Qt reads them.
inline QByteArray qbytes(const std::string& bytes)
{
    return QByteArray::fromStdString(bytes);
}

// The base of the end-to-end window tests: the main window shown and active,
// with recording boxes, in a scratch working directory. A test's init() calls
// openWindow() and its cleanup() calls closeWindow().
class MainWindowTest : public QObject {
  protected:
    // False when the scratch directory or the active window could not be had.
    bool openWindow();
    // Also clears any override cursor a failed check left for the next test.
    void closeWindow();

    std::unique_ptr<ScratchWorkingDir> dir_;
    std::unique_ptr<RecordingServices> services_;
    std::unique_ptr<Tform1> window_;
};

// The names in the working directory, sorted.
QStringList workingDirEntries();
// The bytes of a file in the working directory; none when it cannot be read.
std::optional<QByteArray> readBytes(const QString& name);

// The override cursor in force, if any.
std::optional<Qt::CursorShape> overrideShape();
// The override cursor beneath the one in force, if any; leaves the stack as it was.
std::optional<Qt::CursorShape> overrideShapeBeneath();

// The child of `window` with that object name; the test stops when there is none.
template <class T> T* control(const QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr)
        qFatal("the window has no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

// Replaces the text of a field as a user does: Ctrl+A, then the new text typed
// (or Backspace for an empty one).
void typeInto(QLineEdit* edit, const QString& text);
// Replaces the combo box's text part the same way.
void typeIntoCombo(QComboBox* combo, const QString& text);
// Drops the list down and clicks the item at `position`; false when the list
// did not open or did not close after the click.
bool chooseProject(QComboBox* combo, int position);

// Calls `onShown` with the real message box once it is open (it is looked for
// every few milliseconds); `onShown` reads the box and closes it.
void whenBoxShown(std::function<void(QMessageBox*)> onShown);

} // namespace kelvara::uitest
