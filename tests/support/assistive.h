// Driving windows the way an assistive tool does (a screen reader, voice control, switch
// access): through the accessibility interface of each widget, with accessibility active.
#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QWidget>

namespace kalvion::test {

// Accessibility on for the life of the object, as with a screen reader running.
struct AccessibilityOn
{
    AccessibilityOn() { QAccessible::setActive(true); }
    ~AccessibilityOn() { QAccessible::setActive(false); }
    AccessibilityOn(const AccessibilityOn&) = delete;
    AccessibilityOn& operator=(const AccessibilityOn&) = delete;
};

// Replaces the whole text of an entry or text box; false when the widget offers no editable text.
inline bool setAccessibleText(QWidget* w, const QString& text)
{
    QAccessibleInterface* a = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    if (!a || !a->editableTextInterface() || !a->textInterface())
        return false;
    a->editableTextInterface()->replaceText(0, a->textInterface()->characterCount(), text);
    return true;
}

// Runs an action (QAccessibleActionInterface::toggleAction(), pressAction() ...); false when the
// widget does not offer it now (a disabled widget offers none). A press is an animated click:
// it lands a moment later.
inline bool doAccessibleAction(QWidget* w, const QString& action)
{
    QAccessibleInterface* a = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    if (!a || !a->actionInterface() || !a->actionInterface()->actionNames().contains(action))
        return false;
    a->actionInterface()->doAction(action);
    return true;
}

} // namespace kalvion::test
