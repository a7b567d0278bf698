#pragma once

#include "press/CalcWindow.h"
#include "press/CalculateCommand.h"

#include <QSize>
#include <QWidget>

#include <memory>

QT_BEGIN_NAMESPACE
class QLineEdit;
namespace Ui {
class Tform1;
} // namespace Ui
QT_END_NAMESPACE

namespace kelvara {

class AppServices;

// The main window Form1: every input of a calculation as the text of a field,
// the project choice, the result fields, Calculate and Close. Controls sit at
// fixed places on Panel1 and none follows the window's size.
class Tform1 : public QWidget, public CalcWindow {
    Q_OBJECT

  public:
    // The client area: Panel1 (425 x 337) and a strip of bare window right and below it.
    static constexpr QSize kClientSize{427, 339};
    // The window with a 4-pixel frame and a 19-pixel caption; this is what is centred.
    static constexpr QSize kOuterSize{435, 366};
    // The most characters a field holds (Qt's own default limit).
    static constexpr int kMaxFieldLength = 32767;

    // Builds the window with its initial contents and runs formCreate. The
    // include files of every press go to `output`: through its writer, which
    // the program's start hands in, into its folder.
    Tform1(AppServices& services, IncludeFolder output, QWidget* parent = nullptr);
    ~Tform1() override;
    Tform1(const Tform1&) = delete;
    Tform1& operator=(const Tform1&) = delete;

    // Places the window, frame included, in the middle of its screen.
    void centreOnScreen();
    // Activates the window and puts the keyboard focus in ledtT2, the first field
    // in tab order. Call it after show().
    void focusFirstField();

    // What the Calculate command reads and writes.
    std::string fieldText(InputField field) const override;
    int selectedProject() const override;
    void setResultText(ResultField field, std::string_view text) override;
    void showInformation(std::string_view text) override;
    void setWaitCursor() override;
    void restoreCursor() override;
    // cppcheck-suppress virtualCallInConstructor ; formCreate lets the window's own events through as it is
    // made
    void processPendingEvents() override;
    void waitForFolder(std::chrono::milliseconds time) override;

    // The event handlers.
    void btnCalculateClick();
    void btnCloseClick();
    void cmbSelectChange();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void formCreate();
    void setUpFonts();
    void placeLabels();
    void showError(const QString& text);
    void showFirstCharacterOfProject();
    void requestQuit();
    QLineEdit* inputEdit(InputField field) const;
    QLineEdit* resultEdit(ResultField field) const;

    std::unique_ptr<Ui::Tform1> ui_;
    AppServices& services_;
    CalculateCommand command_;
    // The locale's decimal separator (read again when the locale changes) and
    // where the include files go.
    PressEnvironment environment_;
    // Close was asked for while a press ran; the program ends when the press has.
    bool quitRequested_ = false;
};

} // namespace kelvara
