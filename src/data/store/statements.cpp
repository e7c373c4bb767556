/*
 * Builds the table manager's SQL as text from a table definition and keeps the prepared queries
 * under a numeric id. A caller hands the cache a builder function, which runs only when no query
 * is stored for that id. Each text fixes the order of its question marks, and the binding code
 * must follow that order. Some builders take a negative key as the row-id order; the others index
 * the table's keys directly and need a real one.
 */
#include "statements.h"

#include "../records/context.h"
#include "schema.h"

namespace kalvion::store {

namespace {

QString from(const TableDef& t)
{
    return QStringLiteral("SELECT %1 FROM %2").arg(selectList(t), t.diskName);
}

QString columns(const TableDef& t, int key, bool withId, Backend b)
{
    // The single column is put in parentheses to pair with the "(?)" of parameters(), so the same
    // comparison pattern serves both cases.
    return key < 0 ? QStringLiteral("(%1)").arg(QLatin1String(IdColumn)) : keyColumns(t, key, withId, b);
}

QString parameters(const TableDef& t, int key, bool withId)
{
    return key < 0 ? QStringLiteral("(?)") : keyParameters(t, key, withId);
}

QString order(const TableDef& t, int key, bool descending, Backend b)
{
    if (key < 0)
        return QLatin1String(IdColumn) + (descending ? QStringLiteral(" DESC") : QString());
    return keyOrder(t, key, descending, b);
}

} // namespace

// The cache owns the returned query. The pointer survives later insertions, since the map holds
// the queries by pointer, but clear() ends its life.
Query* Statements::get(DataContext& context, Statement kind, int key, int variant,
                       const std::function<QString()>& build)
{
    // The variant takes the lowest 4 bits, key + 1 the bits from 4 up and the kind those from 16
    // up. Fetch (3) with key 2 and variant 1 gives 196608 + 48 + 1 = 196657. Adding 1 turns key -1
    // into 0; a key above 4094 would run into the kind's bits.
    const int id = (int(kind) << 16) | ((key + 1) << 4) | (variant & 0xf);
    auto it = m_cache.find(id);
    if (it != m_cache.end())
        return it->second.get();
    Connection* connection = context.connection();
    if (!connection) {
        context.setLastError(ownError(ErrorCode::Misuse, QStringLiteral("the store is not open")));
        return nullptr;
    }
    std::unique_ptr<Query> q = connection->prepare(build());
    // A query that failed to prepare is not cached, so the next call builds and prepares it again.
    if (!q->prepared()) {
        context.setLastError(q->error());
        return nullptr;
    }
    return m_cache.emplace(id, std::move(q)).first->second.get();
}

MessageArgs fileArgs(const QString& fileLabel)
{
    MessageArgs a;
    a.file = fileLabel;
    return a;
}

QVariant boundValue(const Record& record, int field)
{
    QVariant v = record.value(field);
    // In SQL a comparison with NULL is never true, so a null text bound as it is would find no
    // row, not even one holding ''.
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QVariant(QStringLiteral(""));
    return v;
}

QList<QVariant> keyValues(const Record& record, int key)
{
    QList<QVariant> values;
    if (key < 0)
        return values;
    const auto& components = record.table().keys.at(key).components;
    values.reserve(components.size());
    // The values follow the order of the key's components, which is the order of the placeholders
    // in the key conditions.
    for (int field : components)
        values.append(boundValue(record, field));
    return values;
}

QString fetchSql(const TableDef& t, int key, bool nonEmpty, Backend b)
{
    QString where = keyEquals(t, key, int(t.keys.at(key).components.size()), b);
    // Only the key's first component is tested for being empty, and the test adds no parameter.
    if (nonEmpty)
        where += QStringLiteral(" AND %1 <> ''").arg(t.fields.at(t.keys.at(key).components.first()).name);
    return QStringLiteral("%1 WHERE %2 ORDER BY %3 LIMIT 1").arg(from(t), where, order(t, key, false, b));
}

QString rereadSql(const TableDef& t)
{
    return QStringLiteral("%1 WHERE %2 = ?").arg(from(t), QLatin1String(IdColumn));
}

// A row start compares the key together with the row id and excludes the row itself. Since the row
// id is unique, reading on from the last row neither skips nor repeats rows with equal keys. A
// value start includes the rows equal to the value.
QString readSql(const TableDef& t, int key, ReadFrom start, bool forward, Backend b)
{
    QString where;
    if (start == ReadFrom::Value)
        where = QStringLiteral(" WHERE %1 %2 %3")
                    .arg(columns(t, key, false, b), forward ? QStringLiteral(">=") : QStringLiteral("<="),
                         parameters(t, key, false));
    else if (start == ReadFrom::Row)
        where = QStringLiteral(" WHERE %1 %2 %3")
                    .arg(columns(t, key, true, b), forward ? QStringLiteral(">") : QStringLiteral("<"),
                         parameters(t, key, true));
    // The condition goes away together with its placeholder, leaving LIMIT as the only parameter;
    // reading then starts at the edge.
    if (key < 0 && start == ReadFrom::Value) // the stored order has no key value
        where.clear();
    // Reading backwards sorts descending, so LIMIT keeps the rows nearest to the start, nearest
    // first.
    return QStringLiteral("%1%2 ORDER BY %3 LIMIT ?").arg(from(t), where, order(t, key, !forward, b));
}

// All components but the last are held fixed, and the largest last component below the ceiling is
// returned: with 3, 7 and 12 stored and a ceiling of 10 the result is 7. When nothing lies below
// the ceiling there is no row.
QString highestSql(const TableDef& t, int key, Backend b)
{
    const auto& components = t.keys.at(key).components;
    const QString last = keyColumn(t, components.last(), b);
    QString where = keyEquals(t, key, int(components.size()) - 1, b);
    if (!where.isEmpty())
        where += QStringLiteral(" AND ");
    where += last + QStringLiteral(" < ?");
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1 DESC LIMIT 1").arg(last, t.diskName, where);
}

namespace {

// " WHERE a AND b", or nothing when there is no condition.
QString where(const QStringList& conditions)
{
    // Conditions may come in empty, for example from an unanchored page; dropping them avoids a
    // dangling AND.
    QStringList parts;
    for (const QString& c : conditions)
        if (!c.isEmpty())
            parts << c;
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// The key's components after the range's `prefix` ones (and KV_ID) compared with as many parameters.
QString rest(const TableDef& t, int key, bool withId, int prefix, Backend b, const char* op)
{
    return QStringLiteral("%1 %2 %3")
        .arg(keyColumns(t, key, withId, b, prefix), QLatin1String(op), keyParameters(t, key, withId, prefix));
}

} // namespace

QString countSql(const TableDef& t, Backend b, int key, int prefix)
{
    // With prefix 0 the key is not looked at, so the default key -1 counts the whole table.
    return QStringLiteral("SELECT COUNT(*) FROM %1%2")
        .arg(t.diskName, prefix > 0 ? where({keyEquals(t, key, prefix, b)}) : QString());
}

QString pageSql(const TableDef& t, int key, bool anchored, Backend b, int prefix)
{
    // The comparison includes the anchor row, so OFFSET 0 starts the page with that row.
    const QString anchor = anchored ? (key < 0 ? QStringLiteral("(%1) >= (?)").arg(QLatin1String(IdColumn))
                                               : rest(t, key, true, prefix, b, ">="))
                                    : QString();
    return QStringLiteral("%1%2 ORDER BY %3 LIMIT ? OFFSET ?")
        .arg(from(t), where({key < 0 ? QString() : keyEquals(t, key, prefix, b), anchor}), order(t, key, false, b));
}

QString beforeSql(const TableDef& t, int key, Backend b, int prefix)
{
    // The row id is left out of the comparison, so rows equal to the value are not counted. The
    // count is the zero-based position of the value's first row: for keys A, B, B, C the value B
    // gives 1.
    return QStringLiteral("SELECT COUNT(*) FROM %1%2")
        .arg(t.diskName, where({keyEquals(t, key, prefix, b), rest(t, key, false, prefix, b, "<")}));
}

QString sampleSql(const TableDef& t, int key, bool anchored, Backend b, int prefix)
{
    // The outer parentheses are cut off, because a row value in parentheses cannot stand as a
    // result column in SQLite.
    const QString names = keyColumns(t, key, true, b).mid(1).chopped(1);
    const QString anchor = anchored ? rest(t, key, true, prefix, b, ">") : QString();
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT 1%5")
        .arg(names, t.diskName, where({keyEquals(t, key, prefix, b), anchor}), order(t, key, false, b),
             anchored ? QStringLiteral(" OFFSET ?") : QString());
}

QString countFromSql(const TableDef& t, int key, Backend b, int prefix)
{
    // The lower bound is one exact row and the upper bound a key value that is excluded. For keys
    // A, B, B, C, counting from the first B up to the value C gives 2.
    return QStringLiteral("SELECT COUNT(*) FROM %1%2")
        .arg(t.diskName, where({keyEquals(t, key, prefix, b), rest(t, key, true, prefix, b, ">="),
                                rest(t, key, false, prefix, b, "<")}));
}

QString lessSql(const TableDef& t, int key)
{
    // Reads no table: the database compares two bound key values. The placeholder group appears
    // twice, so the left value's components are bound first, then the right's.
    return QStringLiteral("SELECT CASE WHEN %1 < %1 THEN 1 ELSE 0 END").arg(parameters(t, key, false));
}

QString duplicateSql(const TableDef& t, int key, Backend b)
{
    // Excluding the record's own row id keeps a record that is saved again from counting as its
    // own duplicate.
    return QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND %3 <> ? LIMIT 1")
        .arg(t.diskName, keyEquals(t, key, int(t.keys.at(key).components.size()), b),
             QLatin1String(IdColumn));
}

QString storedSql(const TableDef& t, int numberField)
{
    // A constant 0 stands in when there is no number field, so the result has two columns either
    // way.
    const QString number = numberField < 0 ? QStringLiteral("0") : t.fields.at(numberField).name;
    return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
        .arg(QLatin1String(RevisionColumn), number, t.diskName, QLatin1String(IdColumn));
}

QString otherParentSql(const TableDef& t, int numberField)
{
    return QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 <> ? LIMIT 1")
        .arg(t.diskName, t.fields.at(numberField).name, QLatin1String(IdColumn));
}

QString childHasSql(const TableDef& child, int field)
{
    return QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
        .arg(child.diskName, child.fields.at(field).name);
}

QString childDeleteSql(const TableDef& child, int field)
{
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(child.diskName, child.fields.at(field).name);
}

QString childCascadeSql(const TableDef& child, int field)
{
    // Each child row that gets the new number also has its revision raised, say from 4 to 5, so a
    // copy read earlier can be told from the changed row.
    return QStringLiteral("UPDATE %1 SET %2 = ?, %3 = %3 + 1 WHERE %2 = ?")
        .arg(child.diskName, child.fields.at(field).name, QLatin1String(RevisionColumn));
}

} // namespace kalvion::store
