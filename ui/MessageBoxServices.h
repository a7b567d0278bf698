#pragma once

#include "ui/AppServices.h"

#include <QMessageBox>
#include <QString>

#include <utility>

namespace kelvara {

// A message box captioned with the application title, its text plain and
// selectable, one "OK" button that is both default and Esc, centred on the
// screen when shown. Lines wrap at half the screen width, at blanks where they
// can and inside a word that is wider than that; shorter lines stay whole, their
// leading blanks included.
class KelvaraMessageBox : public QMessageBox {
    Q_OBJECT
  public:
    KelvaraMessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Sets the label's width; true when the text is wider than the limit and wraps.
    bool limitTextWidth();
    // Lets the label break inside words wider than it and fits the box's height.
    void breakLongWords();

    bool breaksLongWords_ = false;
};

// The boxes of the running program.
class MessageBoxServices : public AppServices {
  public:
    explicit MessageBoxServices(QString title) : title_(std::move(title)) {}

    void showInformation(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;

    const QString& title() const { return title_; }

  private:
    QString title_;
};

} // namespace kelvara
