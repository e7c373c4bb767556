// Lookups and related records: the names shown beside a code (read from the related table), the
// select browse opened when the focus reaches a code that has no related record, and the
// lookup buttons beside entries.
#include "update_form.h"

#include "browse_window.h"
#include "form_controls.h"

#include "data/dictionary/dictionary.h"
#include "data/records/context.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace kalvion {

// The fetch goes through the related table's own record buffer, with the code in the first key
// component, so whatever that buffer held before is lost.
void UpdateForm::refreshDisplays()
{
    for (FormControl* c : m_controls) {
        if (!c->name || !c->decl.displayKey || c->field < 0)
            continue;
        const KeyRef key = *c->decl.displayKey;
        TableManager& other = context().table(key.table);
        takeOver(c);
        const qint64 number = record().number(c->field);
        other.record().clear();
        other.record().setNumber(keyDef(key).components.value(0), number);
        QString name;
        // Code 0 is not fetched. It shows an empty name, as does a code whose fetch fails, and the
        // related buffer stays cleared.
        if (number != 0 && ok(other.fetch(key)))
            name = other.record().text(c->decl.displayField);
        else
            other.record().clear();
        c->name->setText(name);
        c->name->setCursorPosition(0);
    }
}

// Reached from focusIn. A code that fetches its related record opens nothing; a failed fetch opens
// the browse, and 0 gets no special treatment here.
void UpdateForm::lookupOnFocus(FormControl* c)
{
    if (m_mode == RequestMode::View || m_finished || !c->decl.lookupKey || c->field < 0)
        return;
    // Good for one skip. The callback below sets the mark, even after a cancel, before it returns
    // the focus with OtherFocusReason; focusIn counts that as a real focus change and would open
    // the browse again.
    if (m_skipLookupFor == c->decl.field) {
        m_skipLookupFor.clear();
        return;
    }
    takeOver(c);
    const KeyRef key = *c->decl.lookupKey;
    TableManager& other = context().table(key.table);
    other.record().clear();
    other.record().setNumber(keyDef(key).components.value(0), record().number(c->field));
    if (ok(other.fetch(key)))
        return;
    // Copied because the timer and the browse's answer run after this call has returned; the
    // QPointer tells them whether the form still exists.
    const QString field = c->decl.field;
    const QString browse = c->decl.lookupBrowse;
    const int copied = c->decl.lookupField;
    QPointer<UpdateForm> self(this);
    // Not from inside the focus change itself.
    QTimer::singleShot(0, this, [self, field, browse, copied] {
        if (!self || self->m_finished)
            return;
        self->openSelectBrowse(browse, [self, field, copied](Response r, const Record& chosen) {
            if (!self)
                return;
            self->m_skipLookupFor = field;
            if (r == Response::Completed && copied >= 0) {
                self->setValue(field, chosen.value(copied));
                self->m_changed = true;
            }
            self->refreshDisplays();
            if (QWidget* w = self->control(field))
                w->setFocus(Qt::OtherFocusReason);
        });
    });
}

void UpdateForm::runButtonLookup(FormControl* c)
{
    if (m_mode == RequestMode::View || m_finished)
        return;
    const QString field = c->decl.field;
    const int copied = c->decl.lookupField;
    const auto copy = c->decl.buttonCopy;
    QPointer<UpdateForm> self(this);
    openSelectBrowse(c->decl.buttonBrowse, [self, field, copied, copy](Response r, const Record& chosen) {
        if (!self || r != Response::Completed)
            return;
        // Typed values go into the record first, so the chosen ones are written last. A copy
        // function takes precedence over lookupField, and a negative lookupField copies nothing.
        self->takeOver();
        if (copy)
            copy(*self, chosen);
        else if (copied >= 0)
            self->setValue(field, chosen.value(copied));
        self->m_changed = true;
        self->refresh();
    });
}

// Returns false when no browse opened. For an unknown name, or with findBrowse unset, message 27
// is raised and done is not called.
bool UpdateForm::openSelectBrowse(const QString& procedure, std::function<void(Response, const Record&)> done)
{
    std::optional<BrowseDecl> decl;
    if (m_env.findBrowse)
        decl = m_env.findBrowse(procedure);
    if (!decl) {
        MessageArgs args;
        args.message = procedure;
        messages().raise(27, args);
        return false;
    }
    return BrowseWindow::openSelect(std::move(*decl), m_env, m_session, this, std::move(done)) != nullptr;
}

} // namespace kalvion
