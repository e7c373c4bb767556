#include "pass_reader.h"

#include "data/context.h"
#include "data/store/schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace kalvion {

namespace {

constexpr int StoredBatch = 256;

bool isNumber(FieldType t)
{
    return t != FieldType::Text;
}

} // namespace

PassReader::PassReader(TableManager& table, std::optional<KeyRef> key) : m_table(table), m_key(key) {}

qint64 PassReader::keyValue() const
{
    const KeyDef& key = keyDef(*m_key);
    return m_table.record().number(key.components.first());
}

Outcome PassReader::first()
{
    m_read = 0;
    if (m_key) {
        const KeyDef& key = keyDef(*m_key);
        m_byValue = !key.components.isEmpty() && isNumber(m_table.def().fields[key.components.first()].type);
        if (m_byValue) {
            m_table.setPositionToEnd(*m_key);
            const Outcome last = m_table.previous();
            if (last != Outcome::Done)
                return last;
            m_high = keyValue();
        } else {
            m_total = m_table.count();
        }
        m_table.setPositionToStart(*m_key);
        const Outcome o = m_table.next();
        if (o == Outcome::Done) {
            m_low = keyValue();
            ++m_read;
        }
        return o;
    }
    m_total = m_table.count();
    m_batch.clear();
    m_batchPos = 0;
    m_lastId = 0;
    m_exhausted = false;
    return next();
}

Outcome PassReader::next()
{
    const Outcome o = m_key ? m_table.next() : readStored();
    if (o == Outcome::Done)
        ++m_read;
    return o;
}

// The store keeps each table's rows under an identity that only grows, so the identity's order
// is the order the records were stored in.
Outcome PassReader::readStored()
{
    if (m_batchPos >= m_batch.size()) {
        if (m_exhausted)
            return Outcome::NotFound;
        m_batch.clear();
        m_batchPos = 0;
        const TableDef& def = m_table.def();
        QSqlQuery query(m_table.context().database());
        query.setForwardOnly(true);
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 > ? ORDER BY %3 LIMIT %4")
                                .arg(store::selectList(def), def.diskName, QLatin1String(store::IdColumn))
                                .arg(StoredBatch);
        bool done = query.prepare(sql);
        if (done) {
            query.addBindValue(m_lastId);
            done = query.exec();
        }
        if (!done) {
            // Poruka1: reading a record failed.
            MessageArgs args;
            args.file = def.label;
            args.fileError = query.lastError().text();
            args.fileErrorCode = query.lastError().nativeErrorCode().toInt();
            m_table.context().messages().raise(1, args);
            return Outcome::Refused;
        }
        while (query.next()) {
            Record r(def.id);
            for (int i = 0; i < def.fields.size(); ++i)
                r.setValue(i, query.value(store::FirstFieldColumn + i));
            r.setStoredIdentity(query.value(0).toLongLong(), query.value(1).toLongLong());
            m_lastId = r.rowId();
            m_batch.append(r);
        }
        m_exhausted = m_batch.size() < StoredBatch;
        if (m_batch.isEmpty())
            return Outcome::NotFound;
    }
    m_table.record() = m_batch[m_batchPos++];
    return Outcome::Done;
}

int PassReader::progress() const
{
    if (m_byValue) {
        if (m_high <= m_low)
            return m_read > 0 ? 100 : 0;
        const qint64 v = keyValue();
        return int(std::clamp<qint64>((v - m_low) * 100 / (m_high - m_low), 0, 100));
    }
    if (m_total <= 0)
        return 0;
    return int(std::clamp<qint64>(m_read * 100 / m_total, 0, 100));
}

} // namespace kalvion
