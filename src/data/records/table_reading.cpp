// Reading one record at a time: an exact match on a key, the stored row read again,
// positions on a key and the steps forwards and backwards from them (read ahead in
// batches), and the highest number below a ceiling that numbering starts from.
#include "table_manager.h"

#include "../store/schema.h"
#include "../store/statements.h"
#include "context.h"
#include "table_state.h"

namespace kalvion {

using store::Statement;

Outcome TableManager::fetch(KeyRef key)
{
    Q_ASSERT(key.table == m_table);
    if (!requireOpen())
        return Outcome::Fatal;
    const TableDef& t = def();
    const QList<QVariant> values = store::keyValues(m_record, key.index);
    const bool nonEmpty = store::admitsEmpty(t, key.index) && !values.first().toString().isEmpty();
    store::Query* q = statements().get(m_context, Statement::Fetch, key.index, nonEmpty, [&] {
        return store::fetchSql(t, key.index, nonEmpty, m_context.backend());
    });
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
// while the reading goes on in one direction (up to 64, on the server up to 8192, held as the
// server sent them and made records one at a time). A batch is dropped as soon as this context or
// any other in this process writes; commits of other programs are looked for at least every
// 20 ms, so a record served from a batch is never older than that.
Outcome TableManager::readStep(bool forward)
{
    if (!requireOpen())
        return Outcome::Fatal;
    State& st = *m_state;
    if (st.hasAhead()) {
        bool valid = st.aheadForward == forward && m_context.readStamp() == st.aheadStamp;
        if (valid && st.aheadChecked.elapsed() >= 20) {
            m_context.dataStamp();
            valid = m_context.readStamp() == st.aheadStamp;
            st.aheadChecked.start();
        }
        if (!valid)
            st.ahead.reset();
    }
    if (st.aheadForward != forward)
        st.batch = 1;

    State::Position& p = st.position;
    if (!st.hasAhead()) {
        if ((p.mode == State::Mode::Start && !forward) || (p.mode == State::Mode::End && forward))
            return Outcome::NotFound;
        store::ReadFrom from = store::ReadFrom::Edge;
        if (p.mode == State::Mode::Value)
            from = store::ReadFrom::Value;
        else if (p.mode == State::Mode::Row)
            from = store::ReadFrom::Row;
        const TableDef& t = def();
        const int key = p.key;
        store::Query* q =
            statements().get(m_context, Statement::Read, key, int(from) * 2 + (forward ? 0 : 1),
                             [&] { return store::readSql(t, key, from, forward, m_context.backend()); });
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
        st.ahead = q->takeRows(m_table);
        if (q->failed()) {
            st.ahead.reset();
            return reportReadFailure(q);
        }
        st.aheadForward = forward;
        st.aheadStamp = m_context.readStamp();
        st.aheadChecked.start();
        // On the server every batch is a round trip of its own: its batches grow larger.
        st.batch = qMin(st.batch * 2, m_context.backend() == store::Backend::Postgres ? 8192 : 64);
        if (!st.hasAhead())
            return Outcome::NotFound;
    }
    m_record = st.ahead->take();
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
                                       [&] { return store::highestSql(t, key.index, m_context.backend()); });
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

} // namespace kalvion
