// The update form's life and its record: opening (the tables it needs, the primed values of a
// new record), finding controls by field or name, moving values between the record and the
// controls, and closing its tables again.
#include "update_form.h"

#include "form_controls.h"
#include "window_relations.h"

#include "data/dictionary/dictionary.h"
#include "data/program/globals.h"
#include "data/records/context.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>

namespace kalvion {

// Runs only from open(), which has ruled out a null session: messages() goes through it at once.
// The body reads m_decl because the parameter has been moved from. The procedure pushed here is
// popped by the destructor, so the two must stay paired.
UpdateForm::UpdateForm(FormDecl decl, RequestMode mode, const WindowEnvironment& env, SessionPtr session)
    : m_decl(std::move(decl)), m_mode(mode), m_env(env), m_session(std::move(session))
{
    setObjectName(m_decl.procedure);
    messages().pushProcedure(m_decl.procedure);
}

UpdateForm::~UpdateForm()
{
    // Comes first, while controls and tables still exist. open() relies on it: deleting a form
    // whose tables did not open is what tells the caller it was cancelled.
    complete(Response::Cancelled);
    for (FormControl* c : m_controls)
        delete c;
    m_controls.clear();
    // Closes just what openTables() recorded, so a form that failed at its third table closes two.
    for (TableId t : m_opened)
        context().table(t).close();
    messages().popProcedure();
}

TableManager& UpdateForm::table() const
{
    return m_session->context().table(m_decl.table);
}

Record& UpdateForm::record() const
{
    return table().record();
}

Messages& UpdateForm::messages() const
{
    return m_session->context().messages();
}

UpdateForm* UpdateForm::open(FormDecl decl, RequestMode mode, const WindowEnvironment& env, SessionPtr session,
                             QWidget* caller, Done done)
{
    if (!session)
        return nullptr;
    if (mode == RequestMode::Delete) {
        deleteWithoutWindow(decl, session->context(), done);
        return nullptr;
    }
    if (mode == RequestMode::Select)
        mode = RequestMode::View;
    auto* f = new UpdateForm(std::move(decl), mode, env, std::move(session));
    // Set before the tables are opened, since the failure path answers through it.
    f->m_done = std::move(done);
    if (!f->openTables()) {
        delete f; // answers cancelled
        return nullptr;
    }
    // Needs the table open, and comes before build() and primeOpened(), which put the register's
    // own values on top of the primed ones.
    if (mode == RequestMode::Insert)
        f->table().prime();
    f->build();
    disableUntilClosed(caller, f);
    showWindow(f, env.area);
    f->primeOpened();
    f->focusFirstEntry();
    return f;
}

bool UpdateForm::openTables()
{
    QList<TableId> needed{m_decl.table};
    for (const FormTab& t : m_decl.tabs)
        for (const FormItem& i : t.items) {
            if (i.lookupKey && !needed.contains(i.lookupKey->table))
                needed.append(i.lookupKey->table);
            if (i.displayKey && !needed.contains(i.displayKey->table))
                needed.append(i.displayKey->table);
        }
    for (TableId id : needed) {
        if (!ok(context().table(id).open()))
            return false;
        // Recorded only after a successful open. A table named by several items is in the list
        // once, so it is opened and closed once.
        m_opened.append(id);
    }
    return true;
}

void UpdateForm::primeOpened()
{
    if (m_mode == RequestMode::Insert) {
        if (!m_decl.numberField.isEmpty() && m_decl.lastNumber) {
            // One past the last number, so 41 gives 42; the counter itself is only read here. A
            // field of another table is left alone.
            if (const auto loc = fieldByName(m_decl.numberField); loc && loc->table == m_decl.table)
                record().setNumber(loc->field, qint64(m_decl.lastNumber->load()) + 1);
        }
        if (!m_decl.authorField.isEmpty()) {
            if (const auto loc = fieldByName(m_decl.authorField); loc && loc->table == m_decl.table)
                record().setNumber(loc->field, AKTIVNIKORISNIK.load());
        }
    }
    // Runs before refresh(), so values it sets are shown, and before the reset below, so they do
    // not count as the user's changes.
    if (m_decl.opened)
        m_decl.opened(*this);
    refresh();
    // What the form shows now is the record as loaded: nothing is changed yet.
    m_changed = false;
    for (FormControl* c : m_controls)
        c->inStep = c->text();
}

FormControl* UpdateForm::controlOf(QObject* widget) const
{
    for (FormControl* c : m_controls) {
        if (!c->control)
            continue;
        if (c->control == widget)
            return c;
        // A radio item's control is its group box, but focus and keys arrive at the buttons, so
        // each button leads back to the item.
        if (c->radios)
            for (QAbstractButton* b : c->radios->buttons())
                if (b == widget)
                    return c;
    }
    return nullptr;
}

QWidget* UpdateForm::control(const QString& name) const
{
    for (FormControl* c : m_controls) {
        if (c->control && (c->decl.field == name || c->control->objectName() == name))
            return c->control;
        if (c->name && c->name->objectName() == name)
            return c->name;
    }
    return findChild<QWidget*>(name);
}

QString UpdateForm::text(const QString& field) const
{
    for (FormControl* c : m_controls)
        if (c->decl.field == field && c->control)
            return c->text();
    return {};
}

void UpdateForm::setValue(const QString& field, const QVariant& value)
{
    const auto loc = fieldByName(field);
    if (!loc || loc->table != m_decl.table)
        return;
    record().setValue(loc->field, value);
    // Put back rather than cleared, so that a call made in the middle of a load does not end it
    // early.
    const bool loading = m_loading;
    m_loading = true;
    for (FormControl* c : m_controls)
        if (c->field == loc->field && c->holdsValue()) {
            c->show(record());
            c->atFocus = c->text();
        }
    m_loading = loading;
    refreshDisplays();
}

QVariant UpdateForm::value(const QString& field)
{
    // Takes over every control, not just the one asked for, so reading a value can mark the form
    // changed. Text that does not parse stays out of the record: text() still gives it, this does
    // not.
    takeOver();
    const auto loc = fieldByName(field);
    if (!loc || loc->table != m_decl.table)
        return {};
    return record().value(loc->field);
}

void UpdateForm::takeOver()
{
    for (FormControl* c : m_controls)
        takeOver(c);
}

bool UpdateForm::takeOver(FormControl* c)
{
    if (!c->holdsValue() || !c->differs())
        return true;
    if (!c->takeOver(record()))
        return false; // not a valid value (a date that does not parse): it stays a change
    // Remembered separately, because once taken over the control agrees with the record and
    // differs() no longer tells.
    m_changed = true;
    return true;
}

bool UpdateForm::isChanged() const
{
    if (m_changed)
        return true;
    for (const FormControl* c : m_controls)
        if (c->differs())
            return true;
    return false;
}

void UpdateForm::refresh()
{
    takeOver();
    m_loading = true;
    for (FormControl* c : m_controls) {
        // What still differs after takeOver() is input that was not valid; it is left on screen
        // for the user to correct.
        if (!c->holdsValue() || c->differs())
            continue;
        c->show(record());
        c->atFocus = c->text();
    }
    m_loading = false;
    refreshDisplays();
    // Last, so the hook sees finished displays. It may call setValue(), but calling refresh() from
    // it unconditionally would never end.
    if (m_decl.refreshed)
        m_decl.refreshed(*this);
}

} // namespace kalvion
