#include "ui/ButtonKeys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

namespace kelvara {

namespace {

// Watches one button's key presses; lives as the button's child.
class EnterPresses : public QObject {
  public:
    explicit EnterPresses(QAbstractButton* button) : QObject(button), button_(button) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != button_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Plain Enter only; keypad Enter carries the keypad modifier.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A held key presses once, as a held Space does.
        if (!key->isAutoRepeat() && button_->isEnabled())
            button_->click();
        return true;
    }

  private:
    QAbstractButton* button_;
};

} // namespace

void pressOnEnter(QAbstractButton* button)
{
    button->installEventFilter(new EnterPresses(button));
}

} // namespace kelvara
