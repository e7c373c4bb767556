// Return and Enter on a focused push or tool button press it, as Space does. Outside a dialog a
// push button leaves Return to its window; the register windows and forms pass it here.
#pragma once

class QKeyEvent;
class QWidget;

namespace kalvion {

// Presses the enabled push or tool button of `window` that has the focus when `event` is Return
// or Enter without modifiers; true when it did (the event is then accepted).
bool pressFocusedButton(QWidget* window, QKeyEvent* event);

} // namespace kalvion
