#pragma once

#include "ui/AppServices.h"

#include <QMessageBox>
#include <QString>

#include <utility>

namespace kelvara {

// A message box captioned with the application title, its text plain and
// selectable, one "OK" button that is both default and Esc, centred on the
// screen when shown. Lines wrap at half the screen width; shorter lines stay
// whole, their leading blanks included.
class KelvaraMessageBox : public QMessageBox {
    Q_OBJECT
  public:
    KelvaraMessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void limitTextWidth();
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
