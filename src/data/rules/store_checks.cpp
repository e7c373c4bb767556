/*
 * Reads the row about to be replaced when the store begins, then passes judgement just before the
 * commit. The checks run in order: the log table is refused, the administrator rule is asked, a
 * waiting role password is set, and the activity record is written. A failed read does not stop
 * the constructor; it is remembered and becomes a refusal at the end. Error details travel through
 * the context's lastError(), from which the message is built.
 */
#include "store_checks.h"

#include "../activity/activity_log.h"
#include "../records/context.h"
#include "../store/schema.h"
#include "../store/statements.h"
#include "server_passwords.h"

namespace kalvion {

namespace {

int failureMessage(StoreKind kind)
{
    return kind == StoreKind::Insert ? 4 : kind == StoreKind::Delete ? 13 : 28;
}

activity::Kind logKind(StoreKind kind)
{
    return kind == StoreKind::Insert   ? activity::Kind::Insert
           : kind == StoreKind::Delete ? activity::Kind::Delete
                                       : activity::Kind::Change;
}

} // namespace

StoreChecks::StoreChecks(TableManager& table, StoreKind kind)
    : m_table(table), m_kind(kind), m_administrators(table)
{
    // An insert replaces nothing, and beforeCommit() refuses the log table whatever was read.
    if (kind == StoreKind::Insert || table.id() == TableId::GGLog)
        return;
    DataContext& context = table.context();
    store::Query* q = context.connection()->cached(store::rereadSql(table.def()));
    if (!q) {
        context.setLastError(context.connection()->lastError());
        m_readFailed = true;
        return;
    }
    store::QueryUse use(q);
    q->bind(0, table.record().rowId());
    // A false step() means either no row or an error. A missing row just leaves m_stored empty;
    // only an error marks the read as failed.
    if (q->step())
        m_stored = q->record(table.id());
    else if (q->failed()) {
        context.setLastError(q->error());
        m_readFailed = true;
    }
}

Outcome StoreChecks::beforeCommit()
{
    DataContext& context = m_table.context();
    if (m_table.id() == TableId::GGLog) {
        // The log is written only by the activity log itself, and never changed.
        context.messages().notice(QStringLiteral("Dnevnik aktivnosti se ne može mijenjati."));
        return Outcome::Refused;
    }
    if (const Outcome kept = m_administrators.check(m_kind); kept != Outcome::Done)
        return kept;
    const Record& buffer = m_table.record();
    // After a failed read this starts false, which skips both the password and the log record and
    // leads to the refusal below.
    bool written = !m_readFailed;
    // On the server the employee's role takes the new password with the record.
    if (m_table.id() == TableId::GGRadnik) {
        // Taken before the conditions are tested, so the call is made on a failed read or a delete
        // too, and its verifier then goes unused.
        const QByteArray verifier = context.takePendingRolePassword();
        if (written && !verifier.isEmpty() && m_kind != StoreKind::Delete &&
            !server_passwords::setRolePassword(context, buffer.get(GGRAD::KORISNIK), verifier)) {
            const store::StoreError& e = context.lastError();
            context.messages().raise(store::writeFailureMessage(e, failureMessage(m_kind)),
                                     e.args(m_table.def().label));
            return Outcome::Refused;
        }
    }
    if (written && context.activityLogged()) {
        const Record* before = m_stored ? &*m_stored : nullptr;
        const Record* after = m_kind == StoreKind::Delete ? nullptr : &buffer;
        // The new record where there is one, else the stored one; a delete whose row is already
        // gone falls back on the buffer.
        const Record& concerned = after ? *after : (before ? *before : buffer);
        written = activity::write(context, logKind(m_kind), activity::recordNumber(concerned),
                                  activity::describeStore(logKind(m_kind), before, after));
    }
    if (!written) {
        const store::StoreError& e = context.lastError();
        context.messages().raise(store::writeFailureMessage(e, failureMessage(m_kind)),
                                 e.args(tableDef(TableId::GGLog).label));
        return Outcome::Refused;
    }
    return Outcome::Done;
}

} // namespace kalvion
