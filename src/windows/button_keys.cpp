/*
 * Turns Return or Enter into a click on the focused button; when it returns false the event is
 * untouched and the caller handles it.
 */
#include "button_keys.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace kalvion {

bool pressFocusedButton(QWidget* window, QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad arrives with KeypadModifier set, so that bit is masked out; Shift, Ctrl
    // or Alt still rule the key out.
    if (!window || !enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QWidget* focused = window->focusWidget();
    auto* button = qobject_cast<QAbstractButton*>(focused);
    if (!button || !window->isAncestorOf(button) || !button->isEnabled() || !button->isVisible())
        return false;
    if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button))
        return false; // a check box or radio button is not pressed by Return
    event->accept();
    button->click();
    return true;
}

} // namespace kalvion
