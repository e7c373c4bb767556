/*
 * Walks the pass table and turns the position into a percentage. first() must run before next()
 * and progress(), because it fixes the scale: the lowest and highest key value, or the record
 * count.
 */
#include "pass_reader.h"

#include <algorithm>

namespace kalvion {

namespace {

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
            // The last record is read only to learn the highest key value, which is copied out
            // before the same buffer is refilled from the start.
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
    m_table.setPositionToStart();
    return next();
}

Outcome PassReader::next()
{
    const Outcome o = m_table.next();
    if (o == Outcome::Done)
        ++m_read;
    return o;
}

int PassReader::progress() const
{
    if (m_byValue) {
        // A pass whose records share one key value has no span to divide by.
        if (m_high <= m_low)
            return m_read > 0 ? 100 : 0;
        const qint64 v = keyValue();
        // With keys from 10 to 210, a record at 60 gives 50 * 100 / 200 = 25.
        return int(std::clamp<qint64>((v - m_low) * 100 / (m_high - m_low), 0, 100));
    }
    if (m_total <= 0)
        return 0;
    return int(std::clamp<qint64>(m_read * 100 / m_total, 0, 100));
}

} // namespace kalvion
