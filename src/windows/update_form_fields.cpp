// Editing field by field: where the focus is when the form opens, what happens when a control
// gets the focus, when Enter is pressed in
// an entry or the focus leaves it (date check, validation, related names, the register's
// handler), the date check of all entries before storing, and how the focus is put back on a
// control that needs correcting. Ctrl+H is passed on to the field history.
#include "update_form.h"

#include "form_controls.h"

#include "data/records/context.h"
#include "data/values/dates.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

namespace kalvion {

namespace {

const QString BadDate = QStringLiteral("Datum nije ispravan. Upišite ga u obliku ") + dates::shortDateHint();

bool realFocusReason(Qt::FocusReason r)
{
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
           r == Qt::ShortcutFocusReason || r == Qt::OtherFocusReason;
}

bool isTyped(const FormControl* c)
{
    switch (c->decl.kind) {
    case FormItem::Kind::Entry:
    case FormItem::Kind::Password:
        return !static_cast<QLineEdit*>(c->control)->isReadOnly();
    case FormItem::Kind::Text:
        return !static_cast<QPlainTextEdit*>(c->control)->isReadOnly();
    default:
        return false;
    }
}

// The widget of the control that takes the focus from the keyboard: a radio group's checked
// button (or its first).
QWidget* focusTarget(const FormControl* c)
{
    if (!c->radios)
        return c->control;
    if (QAbstractButton* checked = c->radios->checkedButton())
        return checked;
    return c->radios->buttons().value(0);
}

} // namespace

void UpdateForm::focusFirstEntry()
{
    // The first entry of the open tab that Tab reaches and that takes typing; without one, the
    // first control Tab reaches. The focus comes with the window, not from the user, so it opens
    // no lookup.
    QWidget* first = nullptr;
    for (const FormControl* c : std::as_const(m_controls)) {
        if (!c->showsValue())
            continue;
        QWidget* w = focusTarget(c);
        if (!w || !w->isVisibleTo(this) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (isTyped(c)) {
            first = w;
            break;
        }
        if (!first)
            first = w;
    }
    if (first)
        first->setFocus(Qt::ActiveWindowFocusReason);
}

bool UpdateForm::eventFilter(QObject* watched, QEvent* event)
{
    FormControl* c = controlOf(watched);
    if (!c)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_H && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            recallHistory(c->decl.field);
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            c->decl.kind == FormItem::Kind::Entry && k->modifiers() == Qt::NoModifier) {
            fieldLeft(c);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        focusIn(c, static_cast<QFocusEvent*>(event)->reason());
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        if (realFocusReason(r)) {
            if (m_skipLookupFor == c->decl.field && r != Qt::OtherFocusReason)
                m_skipLookupFor.clear();
            fieldLeft(c);
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void UpdateForm::focusIn(FormControl* c, Qt::FocusReason reason)
{
    if (!realFocusReason(reason))
        return;
    c->atFocus = c->text();
    if (c->decl.lookupKey)
        lookupOnFocus(c);
}

void UpdateForm::fieldLeft(FormControl* c)
{
    if (m_loading || m_inFieldLeft || m_finished)
        return;
    const QString now = c->text();
    if (now == c->atFocus)
        return;
    m_inFieldLeft = true;
    c->atFocus = now;
    if (c->isDateEntry() && !c->dateTextValid()) {
        messages().notice(BadDate);
        refocus(c);
        m_inFieldLeft = false;
        return;
    }
    takeOver(c);
    if (c->decl.validateOnLeave && c->field >= 0 && !table().validateField(c->field)) {
        c->atFocus.clear(); // leaving again validates again
        refocus(c);
        m_inFieldLeft = false;
        return;
    }
    if (c->decl.displayKey)
        refreshDisplays();
    if (m_decl.fieldCompleted)
        m_decl.fieldCompleted(*this, c->decl.field);
    m_inFieldLeft = false;
}

void UpdateForm::refocus(FormControl* c)
{
    QPointer<QWidget> w = c->control;
    if (!w)
        return;
    for (int i = 0; m_tabs && i < m_tabs->count(); ++i)
        if (m_tabs->widget(i)->isAncestorOf(w)) {
            m_tabs->setCurrentIndex(i);
            break;
        }
    // The message that sent the cursor back may still hold the window inactive, and leaving the
    // field may still be on its way to the next control: the focus is put back now, once the
    // events under way are done, and once more when the window is active again (the frame and
    // the MDI area then hand the focus to the control they remember, which may be the tab).
    m_refocus = w;
    w->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, this, [this] { putFocusBack(); });
}

void UpdateForm::putFocusBack()
{
    QWidget* w = m_refocus;
    if (!w || m_finished)
        return;
    if (!w->hasFocus())
        w->setFocus(Qt::OtherFocusReason);
    if (!isActiveWindow() || !w->hasFocus())
        return; // again when the window is active
    m_refocus.clear();
    // Leaving the field was on its way to another control (the tab bar) when the message came:
    // that control was announced to assistive tools after the field got its focus back. The
    // field has the focus; say so last.
    QAccessibleEvent focused(w, QAccessible::Focus);
    QAccessible::updateAccessibility(&focused);
}

bool UpdateForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && m_refocus)
        QTimer::singleShot(0, this, [this] { putFocusBack(); });
    return QWidget::event(event);
}

bool UpdateForm::datesValid()
{
    for (FormControl* c : m_controls) {
        if (c->isDateEntry() && c->holdsValue() && !c->dateTextValid()) {
            messages().notice(BadDate);
            refocus(c);
            return false;
        }
    }
    return true;
}

} // namespace kalvion
