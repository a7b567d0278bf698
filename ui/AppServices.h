#pragma once

class QString;
class QWidget;

namespace kelvara {

// The modal boxes the window shows. The program uses message boxes; the tests
// put a stand-in here that records the texts and returns at once.
class AppServices {
  public:
    virtual ~AppServices() = default;

    // The information box: no icon, one "OK" button; returns when it is closed.
    virtual void showInformation(QWidget* parent, const QString& text) = 0;
    // The error box: the stop icon, one "OK" button; returns when it is closed.
    virtual void showError(QWidget* parent, const QString& text) = 0;
};

} // namespace kelvara
