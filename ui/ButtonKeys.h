#pragma once

class QAbstractButton;

namespace kelvara {

// Lets Enter and keypad Enter press `button` while it has the keyboard focus,
// as Space does, without making it a default button: Enter in any other control
// still presses nothing.
void pressOnEnter(QAbstractButton* button);

} // namespace kelvara
