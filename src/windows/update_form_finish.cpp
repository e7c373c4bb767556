// How the form ends: OK validates and stores the record, Cancel, Esc and the close box ask
// before dropping changes (Poruka10); each answers the caller once. Delete mode opens no window:
// Poruka11 asks, then the record is removed; Poruka36 offers a retry only where a retry can
// succeed (the store was locked or busy), never after a rule refused the delete.
#include "update_form.h"

#include "button_keys.h"
#include "window_relations.h"

#include "data/records/context.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace kalvion {

void UpdateForm::pressOk()
{
    if (m_finished || !m_ok || !m_ok->isEnabled())
        return;
    if (m_mode == RequestMode::View) {
        finish(Response::Cancelled);
        return;
    }
    if (!datesValid())
        return;
    takeOver();
    if (m_decl.beforeStore && !m_decl.beforeStore(*this))
        return;
    if (!table().validateRecord())
        return;
    if (!store())
        return; // the data layer (or the register) has shown why; the user's values stay
    rememberHistory();
    if (m_decl.afterStore)
        m_decl.afterStore(*this);
    finish(Response::Completed);
}

bool UpdateForm::store()
{
    const bool insert = m_mode == RequestMode::Insert;
    if (!m_decl.storeParts)
        return ok(insert ? table().insert() : table().change(ChangeSource::Form));
    // The record and its parts in one transaction; a rollback leaves the buffer as it was read.
    Record& r = record();
    const qint64 rowId = r.rowId();
    const qint64 revision = r.revision();
    Transaction tx(context());
    if (!tx.begun()) {
        tx.report(table().def().label, insert ? 4 : 28);
        return false;
    }
    bool stored = ok(insert ? table().insert() : table().change(ChangeSource::Form)) && m_decl.storeParts(*this);
    if (stored && !tx.commit()) {
        tx.report(table().def().label, insert ? 4 : 28);
        stored = false;
    }
    if (!stored) {
        tx.rollback();
        r.setStoredIdentity(rowId, revision);
    }
    return stored;
}

void UpdateForm::pressCancel()
{
    if (m_finished)
        return;
    const bool editing = m_mode == RequestMode::Insert || m_mode == RequestMode::Change;
    if (editing && isChanged() && messages().raise(10) != Answer::Yes)
        return;
    giveUp();
    finish(Response::Cancelled);
}

void UpdateForm::giveUp()
{
    const bool editing = m_mode == RequestMode::Insert || m_mode == RequestMode::Change;
    if (editing && m_decl.cancelled)
        m_decl.cancelled(*this);
}

void UpdateForm::complete(Response r)
{
    if (m_finished)
        return;
    m_finished = true;
    releaseCaller(this);
    Done done = std::move(m_done);
    m_done = nullptr;
    emit closedWith(r);
    if (done)
        done(r);
}

void UpdateForm::finish(Response r)
{
    complete(r);
    closeWindow(this);
}

void UpdateForm::closeEvent(QCloseEvent* event)
{
    if (!m_finished) {
        const bool editing = m_mode == RequestMode::Insert || m_mode == RequestMode::Change;
        if (editing && isChanged() && messages().raise(10) != Answer::Yes) {
            event->ignore();
            return;
        }
        // A lookup browse opened from the form goes with it.
        if (!closeWaitingWindows(this)) {
            event->ignore();
            return;
        }
        giveUp();
        complete(Response::Cancelled);
    }
    event->accept();
}

void UpdateForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        pressCancel();
        event->accept();
        return;
    }
    if (pressFocusedButton(this, event))
        return;
    QWidget::keyPressEvent(event);
}

void UpdateForm::deleteWithoutWindow(const FormDecl& decl, DataContext& context, const Done& done)
{
    TableManager& t = context.table(decl.table);
    Messages& m = context.messages();
    ProcedureScope scope(m, decl.procedure);
    const bool wasOpen = t.isOpen();
    if (!wasOpen && !ok(t.open())) {
        if (done)
            done(Response::Cancelled);
        return;
    }
    if (!decl.beforeDelete || decl.beforeDelete(t, m))
        runDelete(t, m, done);
    else if (done)
        done(Response::Cancelled);
    if (!wasOpen)
        t.close();
}

void UpdateForm::runDelete(TableManager& table, Messages& messages, const Done& done)
{
    if (messages.raise(11) != Answer::Yes) {
        if (done)
            done(Response::Cancelled);
        return;
    }
    DataContext& context = table.context();
    for (;;) {
        context.setLastError({});
        const Outcome o = table.remove();
        if (ok(o)) {
            if (done)
                done(Response::Completed);
            return;
        }
        // A refusal by a rule (Poruka33, Poruka7, a check of the register) answers the same way
        // however often it is asked; only a lock held past the wait may be gone next time.
        const bool passing = context.lastError().busy();
        if (o == Outcome::Fatal || !passing || messages.raise(36) != Answer::Yes) {
            if (done)
                done(Response::Cancelled);
            return;
        }
    }
}

} // namespace kalvion
