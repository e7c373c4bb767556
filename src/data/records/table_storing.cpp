// Storing: insert, change and delete of the record in the buffer, each one transaction
// with the relation rules (relation_manager.h) and the checks every store answers to
// (rules/store_checks.h); the messages of a refused or failed write.
#include "table_manager.h"

#include "../rules/store_checks.h"
#include "../store/pg_roles.h"
#include "../store/schema.h"
#include "../store/statements.h"
#include "context.h"
#include "relation_manager.h"
#include "table_state.h"

namespace kalvion {

using store::Statement;

Outcome TableManager::reportWriteFailure(int fallbackMessage, const QString& fileLabel)
{
    const store::StoreError& e = m_context.lastError();
    m_context.messages().raise(store::writeFailureMessage(e, fallbackMessage), e.args(fileLabel));
    return Outcome::Refused;
}

// The description of the unique key that another record (not `ownRow`) already holds with the
// buffer's values.
QString TableManager::violatedKey(qint64 ownRow)
{
    const TableDef& t = def();
    QString first;
    for (int k = 0; k < t.keys.size(); ++k) {
        if (!t.keys.at(k).unique)
            continue;
        if (first.isEmpty())
            first = t.keys.at(k).description;
        const QList<QVariant> values = store::keyValues(m_record, k);
        if (store::admitsEmpty(t, k) && values.first().toString().isEmpty())
            continue;
        store::Query* q = statements().get(m_context, Statement::Duplicate, k, 0,
                                           [&] { return store::duplicateSql(t, k, m_context.backend()); });
        if (!q)
            continue;
        store::QueryUse use(q);
        int bind = 0;
        for (const QVariant& v : values)
            q->bind(bind++, v);
        q->bind(bind, ownRow);
        if (q->step())
            return t.keys.at(k).description;
    }
    return first;
}

// Binds every field of the buffer but the `omitted`, in order, from parameter 0; the number of
// parameters bound.
static int bindFields(store::Query* q, const Record& r, const QList<int>& omitted = {})
{
    const int n = int(r.table().fields.size());
    int bound = 0;
    for (int i = 0; i < n; ++i) {
        if (!omitted.contains(i))
            q->bind(bound++, store::boundValue(r, i));
    }
    return bound;
}

// The fields only administrators may write on the server (pg_roles.h) that a store leaves out:
// on an insert those left empty, on a change those that keep their stored values. A user's
// daily work then never names a column he may not write.
static QList<int> untouchedAdministratorFields(const Record& r, const Record* stored, bool inserting)
{
    QList<int> out;
    const TableDef& t = r.table();
    if (inserting) {
        for (int i : store::administratorInsertFields(t)) {
            if (t.fields.at(i).isText() ? r.text(i).isEmpty() : r.number(i) == 0)
                out << i;
        }
        return out;
    }
    if (!stored)
        return out;
    for (int i : store::administratorUpdateFields(t)) {
        if (t.fields.at(i).isText() ? r.text(i) == stored->text(i) : r.number(i) == stored->number(i))
            out << i;
    }
    return out;
}

// The statement variant of a set of left-out fields: one bit per field of `all`.
static int variantOf(const QList<int>& omitted, const QList<int>& all)
{
    int mask = 0;
    for (int b = 0; b < all.size(); ++b) {
        if (omitted.contains(all.at(b)))
            mask |= 1 << b;
    }
    return mask;
}

Outcome TableManager::insert()
{
    if (!requireOpen())
        return Outcome::Fatal;
    if (!validateRecord(Report::Yes))
        return Outcome::Refused;
    const TableDef& t = def();
    Transaction tx(m_context);
    if (!tx.begun())
        return reportWriteFailure(4, t.label);
    StoreChecks checks(*this, StoreKind::Insert);
    const QList<int> omitted = untouchedAdministratorFields(m_record, nullptr, true);
    store::Query* q = statements().get(m_context, Statement::Insert, -1,
                                       variantOf(omitted, store::administratorInsertFields(t)),
                                       [&] { return store::insertSql(t, omitted); });
    if (!q)
        return reportWriteFailure(4, t.label);
    qint64 rowId = 0;
    {
        store::QueryUse use(q);
        bindFields(q, m_record, omitted);
        const bool done = q->run();
        m_context.touch();
        if (!done) {
            const store::StoreError e = q->error();
            m_context.setLastError(e);
            if (e.unique()) {
                MessageArgs a = store::fileArgs(t.label);
                a.message = violatedKey(0);
                m_context.messages().raise(15, a);
                return Outcome::Refused;
            }
            return reportWriteFailure(4, t.label);
        }
        rowId = q->lastInsertId();
    }
    if (const Outcome kept = checks.beforeCommit(); kept != Outcome::Done)
        return kept;
    if (!tx.commit())
        return reportWriteFailure(4, t.label);
    m_record.setStoredIdentity(rowId, 1);
    return Outcome::Done;
}

// Reads the stored row's revision and number (0 when the table has no number) in the open
// transaction. False with lastError() set when the store failed; `found` false when the row is
// gone.
static bool readStored(DataContext& c, store::Statements& statements, const TableDef& t, int numberField,
                       qint64 rowId, bool& found, qint64& revision, qint64& number)
{
    store::Query* q =
        statements.get(c, Statement::Stored, -1, 0, [&] { return store::storedSql(t, numberField); });
    if (!q)
        return false;
    store::QueryUse use(q);
    q->bind(0, rowId);
    found = q->step();
    if (q->failed()) {
        c.setLastError(q->error());
        return false;
    }
    revision = found ? q->int64(0) : -1;
    number = found ? q->int64(1) : 0;
    return true;
}

Outcome TableManager::change(ChangeSource source)
{
    if (!requireOpen())
        return Outcome::Fatal;
    if (!validateRecord(Report::Yes))
        return Outcome::Refused;
    const TableDef& t = def();
    const int changedMessage = source == ChangeSource::Form ? 8 : 7;
    if (m_record.rowId() == 0) {
        m_context.setLastError(
            store::ownError(store::ErrorCode::Misuse, QStringLiteral("no record was read")));
        return reportWriteFailure(28, t.label);
    }
    Transaction tx(m_context);
    if (!tx.begun())
        return reportWriteFailure(28, t.label);
    StoreChecks checks(*this, StoreKind::Change);

    RelationManager relations(*this);
    if (relations.isParent()) {
        const int numberField = relations.numberField();
        bool found = false;
        qint64 revision = 0;
        qint64 oldNumber = 0;
        if (!readStored(m_context, statements(), t, numberField, m_record.rowId(), found, revision,
                        oldNumber))
            return reportWriteFailure(28, t.label);
        if (!found || revision != m_record.revision()) {
            m_context.messages().raise(changedMessage, store::fileArgs(t.label));
            return Outcome::Refused;
        }
        const qint64 newNumber = m_record.number(numberField);
        if (oldNumber != newNumber) {
            const Outcome o = relations.cascade(m_record.rowId(), oldNumber, newNumber);
            if (o != Outcome::Done)
                return o;
        }
    }

    const QList<int> omitted = untouchedAdministratorFields(m_record, checks.stored(), false);
    store::Query* q = statements().get(m_context, Statement::Update, -1,
                                       variantOf(omitted, store::administratorUpdateFields(t)),
                                       [&] { return store::updateSql(t, omitted); });
    if (!q)
        return reportWriteFailure(28, t.label);
    {
        store::QueryUse use(q);
        const int n = bindFields(q, m_record, omitted);
        q->bind(n, m_record.rowId());
        q->bind(n + 1, m_record.revision());
        const bool done = q->run();
        m_context.touch();
        if (!done) {
            const store::StoreError e = q->error();
            m_context.setLastError(e);
            if (e.unique()) {
                MessageArgs a = store::fileArgs(t.label);
                a.message = violatedKey(m_record.rowId());
                m_context.messages().raise(15, a);
                return Outcome::Refused;
            }
            return reportWriteFailure(28, t.label);
        }
        if (q->changes() == 0) {
            m_context.messages().raise(changedMessage, store::fileArgs(t.label));
            return Outcome::Refused;
        }
    }
    if (const Outcome kept = checks.beforeCommit(); kept != Outcome::Done)
        return kept;
    if (!tx.commit())
        return reportWriteFailure(28, t.label);
    m_record.setStoredIdentity(m_record.rowId(), m_record.revision() + 1);
    m_state->resetReading();
    return Outcome::Done;
}

Outcome TableManager::remove()
{
    if (!requireOpen())
        return Outcome::Fatal;
    const TableDef& t = def();
    if (m_record.rowId() == 0) {
        m_context.setLastError(
            store::ownError(store::ErrorCode::Misuse, QStringLiteral("no record was read")));
        return reportWriteFailure(13, t.label);
    }
    Transaction tx(m_context);
    if (!tx.begun())
        return reportWriteFailure(13, t.label);
    StoreChecks checks(*this, StoreKind::Delete);

    // The stored record decides: its revision (changed since it was read?) and its number (the
    // user may have typed another one into the buffer).
    RelationManager relations(*this);
    bool found = false;
    qint64 revision = 0;
    qint64 number = 0;
    if (!readStored(m_context, statements(), t, relations.numberField(), m_record.rowId(), found, revision,
                    number))
        return reportWriteFailure(13, t.label);
    if (!found) {
        // Someone else deleted it already: what the user asked for holds.
        tx.commit();
        m_record.setStoredIdentity(0, 0);
        return Outcome::Done;
    }
    if (revision != m_record.revision()) {
        m_context.messages().raise(7, store::fileArgs(t.label));
        return Outcome::Refused;
    }
    if (relations.isParent()) {
        Outcome o = relations.restrict(number);
        if (o == Outcome::Done)
            o = relations.removeParts(number);
        if (o != Outcome::Done)
            return o;
    }
    store::Query* d =
        statements().get(m_context, Statement::Delete, -1, 0, [&] { return store::deleteSql(t); });
    if (!d)
        return reportWriteFailure(13, t.label);
    {
        store::QueryUse use(d);
        d->bind(0, m_record.rowId());
        d->bind(1, m_record.revision());
        const bool done = d->run();
        m_context.touch();
        if (!done) {
            m_context.setLastError(d->error());
            return reportWriteFailure(13, t.label);
        }
    }
    if (const Outcome kept = checks.beforeCommit(); kept != Outcome::Done)
        return kept;
    if (!tx.commit())
        return reportWriteFailure(13, t.label);
    m_record.setStoredIdentity(0, 0);
    m_state->resetReading();
    return Outcome::Done;
}

} // namespace kalvion
