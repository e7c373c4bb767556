#include "table_manager.h"

#include "../store/pg_roles.h"

#include "../rules/store_checks.h"
#include "context.h"
#include "relation_manager.h"
#include "../store/schema.h"
#include "../store/statements.h"
#include "table_state.h"
#include "../values/text.h"

#include <QElapsedTimer>

#include <limits>

namespace kalvion {

using store::Statement;

TableManager::TableManager(DataContext& context, TableId table)
    : m_context(context), m_table(table), m_record(table), m_state(std::make_unique<State>(table))
{
}

TableManager::~TableManager() = default;

store::Statements& TableManager::statements()
{
    return m_state->statements;
}

// ---------------------------------------------------------------------------------------------
// Open and close

Outcome TableManager::open()
{
    if (m_openCount == 0) {
        const Outcome o = m_context.connect(def().label);
        if (o != Outcome::Done)
            return o;
    }
    ++m_openCount;
    for (TableId related : RelationManager(*this).relatedTables())
        ++m_context.table(related).m_openCount;
    return Outcome::Done;
}

void TableManager::close()
{
    if (m_openCount == 0)
        return;
    --m_openCount;
    for (TableId related : RelationManager(*this).relatedTables()) {
        TableManager& t = m_context.table(related);
        if (t.m_openCount > 0 && --t.m_openCount == 0)
            t.forgetReads();
    }
    if (m_openCount == 0)
        forgetReads();
}

void TableManager::forgetReads()
{
    m_state->resetReading();
    m_state->anchors.clear();
    m_state->samples.clear();
    m_state->counted = -1;
    m_state->position = {};
    m_state->lastRow = Record(m_table);
}

bool TableManager::requireOpen()
{
    if (m_openCount > 0 && m_context.isConnected())
        return true;
    MessageArgs a;
    a.file = def().label;
    m_context.messages().raise(42, a);
    return false;
}

void TableManager::prime()
{
    m_record.clear();
    for (const InitialValue& v : def().initialValues)
        m_record.setNumber(v.field, v.value);
}

// ---------------------------------------------------------------------------------------------
// Reading

Outcome TableManager::fetch(KeyRef key)
{
    Q_ASSERT(key.table == m_table);
    if (!requireOpen())
        return Outcome::Fatal;
    const TableDef& t = def();
    const QList<QVariant> values = store::keyValues(m_record, key.index);
    const bool nonEmpty = store::admitsEmpty(t, key.index) && !values.first().toString().isEmpty();
    store::Query* q = statements().get(m_context, Statement::Fetch, key.index, nonEmpty,
                                       [&] { return store::fetchSql(t, key.index, nonEmpty); });
    if (!q)
        return reportReadFailure();
    store::QueryUse use(q);
    for (int i = 0; i < values.size(); ++i)
        q->bind(i, values.at(i));
    if (!q->step())
        return q->failed() ? reportReadFailure(q) : Outcome::NotFound;
    m_record = q->record(m_table);
    m_state->resetReading();
    m_state->position = {State::Mode::Row, key.index, {}};
    m_state->lastRow = m_record;
    return Outcome::Done;
}

Outcome TableManager::reread()
{
    if (!requireOpen())
        return Outcome::Fatal;
    if (m_record.rowId() == 0)
        return Outcome::NotFound;
    store::Query* q =
        statements().get(m_context, Statement::Reread, -1, 0, [&] { return store::rereadSql(def()); });
    if (!q)
        return reportReadFailure();
    store::QueryUse use(q);
    q->bind(0, m_record.rowId());
    if (!q->step())
        return q->failed() ? reportReadFailure(q) : Outcome::NotFound;
    m_record = q->record(m_table);
    return Outcome::Done;
}

void TableManager::setPosition(KeyRef key)
{
    Q_ASSERT(key.table == m_table);
    m_state->resetReading();
    m_state->position = {State::Mode::Value, key.index, store::keyValues(m_record, key.index)};
}

void TableManager::setPositionToStart(KeyRef key)
{
    Q_ASSERT(key.table == m_table);
    m_state->resetReading();
    m_state->position = {State::Mode::Start, key.index, {}};
}

void TableManager::setPositionToEnd(KeyRef key)
{
    Q_ASSERT(key.table == m_table);
    m_state->resetReading();
    m_state->position = {State::Mode::End, key.index, {}};
}

void TableManager::setPositionToStart()
{
    m_state->resetReading();
    m_state->position = {State::Mode::Start, -1, {}};
}

Outcome TableManager::next()
{
    return readStep(true);
}

Outcome TableManager::previous()
{
    return readStep(false);
}

// Reads the next record in the position's direction. Records are read in batches that double
// while the reading goes on in one direction (up to 64, on the server up to 1024). A batch is dropped as soon as this
// context or any other in this process writes; commits of other programs are looked for at least
// every 20 ms, so a record served from a batch is never older than that.
Outcome TableManager::readStep(bool forward)
{
    if (!requireOpen())
        return Outcome::Fatal;
    State& st = *m_state;
    if (!st.ahead.isEmpty()) {
        bool valid = st.aheadForward == forward && m_context.readStamp() == st.aheadStamp;
        if (valid && st.aheadChecked.elapsed() >= 20) {
            m_context.dataStamp();
            valid = m_context.readStamp() == st.aheadStamp;
            st.aheadChecked.start();
        }
        if (!valid)
            st.ahead.clear();
    }
    if (st.aheadForward != forward)
        st.batch = 1;

    State::Position& p = st.position;
    if (st.ahead.isEmpty()) {
        if ((p.mode == State::Mode::Start && !forward) || (p.mode == State::Mode::End && forward))
            return Outcome::NotFound;
        store::ReadFrom from = store::ReadFrom::Edge;
        if (p.mode == State::Mode::Value)
            from = store::ReadFrom::Value;
        else if (p.mode == State::Mode::Row)
            from = store::ReadFrom::Row;
        const TableDef& t = def();
        const int key = p.key;
        store::Query* q = statements().get(m_context, Statement::Read, key, int(from) * 2 + (forward ? 0 : 1),
                                           [&] { return store::readSql(t, key, from, forward); });
        if (!q)
            return reportReadFailure();
        store::QueryUse use(q);
        int bind = 0;
        if (from == store::ReadFrom::Value) {
            for (const QVariant& v : p.values)
                q->bind(bind++, v);
        } else if (from == store::ReadFrom::Row) {
            for (const QVariant& v : store::keyValues(st.lastRow, key))
                q->bind(bind++, v);
            q->bind(bind++, st.lastRow.rowId());
        }
        q->bind(bind, qint64(st.batch));
        m_context.dataStamp();
        while (q->step())
            st.ahead.append(q->record(m_table));
        if (q->failed()) {
            st.ahead.clear();
            return reportReadFailure(q);
        }
        st.aheadForward = forward;
        st.aheadStamp = m_context.readStamp();
        st.aheadChecked.start();
        // On the server every batch is a round trip of its own: its batches grow larger.
        st.batch = qMin(st.batch * 2, m_context.backend() == store::Backend::Postgres ? 1024 : 64);
        if (st.ahead.isEmpty())
            return Outcome::NotFound;
    }
    m_record = st.ahead.takeFirst();
    p.mode = State::Mode::Row;
    p.values.clear();
    st.lastRow = m_record;
    return Outcome::Done;
}

quint32 TableManager::highestBelow(KeyRef key, quint32 ceiling)
{
    Q_ASSERT(key.table == m_table);
    if (!requireOpen())
        return 0;
    const TableDef& t = def();
    const KeyDef& k = t.keys.at(key.index);
    if (t.fields.at(k.components.last()).isText())
        return 0;
    store::Query* q = statements().get(m_context, Statement::Highest, key.index, 0,
                                       [&] { return store::highestSql(t, key.index); });
    if (!q) {
        reportReadFailure();
        return 0;
    }
    store::QueryUse use(q);
    const QList<QVariant> values = store::keyValues(m_record, key.index);
    int bind = 0;
    for (int i = 0; i + 1 < values.size(); ++i)
        q->bind(bind++, values.at(i));
    q->bind(bind, qint64(ceiling));
    if (q->step())
        return quint32(q->int64(0));
    if (q->failed())
        reportReadFailure(q);
    return 0;
}

Outcome TableManager::reportReadFailure(store::Query* failed)
{
    if (failed)
        m_context.setLastError(failed->error());
    const store::StoreError& e = m_context.lastError();
    m_context.messages().raise(e.denied() ? 2 : 1, e.args(def().label));
    return Outcome::Refused;
}

// ---------------------------------------------------------------------------------------------
// Writing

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
                                           [&] { return store::duplicateSql(t, k); });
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
    store::Query* q = statements().get(m_context, Statement::Insert, -1, variantOf(omitted, store::administratorInsertFields(t)),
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
    store::Query* q = statements().get(m_context, Statement::Update, -1, variantOf(omitted, store::administratorUpdateFields(t)),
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
