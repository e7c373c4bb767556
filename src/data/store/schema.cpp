/*
 * Turns a dictionary table into SQL text: the statements that create its objects on the file, and
 * the select, insert, update, delete and key fragments for reading and changing records. Nothing
 * here runs a statement or keeps state; each function computes its text from the TableDef, with
 * keys and fields given as indexes into its lists. rowIdField() decides where the two back-ends
 * part, and keyColumn(), hasIndex() and createIndexSql() follow it. The "?" marks are positional,
 * so whoever binds values must follow the order in which the fragments are joined.
 */
#include "schema.h"

#include "collation.h"

namespace kalvion::store {

namespace {

// The result starts with a space so that it can be appended straight to a column name or a "?"; it
// is empty for numbers and for case-sensitive keys.
QString collate(const TableDef& table, int key, int field)
{
    if (table.keys.at(key).caseInsensitive && table.fields.at(field).isText())
        return QStringLiteral(" COLLATE ") + QLatin1String(CollationName);
    return {};
}

QString columnType(const FieldDef& f)
{
    return f.isText() ? QStringLiteral("TEXT NOT NULL DEFAULT ''")
                      : QStringLiteral("INTEGER NOT NULL DEFAULT 0");
}

} // namespace

// Since -1 is no field's index, callers can compare or search for the result without testing for
// "no such field" first.
int rowIdField(const TableDef& table, Backend backend)
{
    return backend == Backend::Sqlite && table.id == TableId::GGLog ? GGLOG::BROJLOG.index : -1;
}

QString keyColumn(const TableDef& table, int field, Backend backend)
{
    return field == rowIdField(table, backend) ? QLatin1String(IdColumn) : table.fields.at(field).name;
}

bool hasIndex(const TableDef& table, int key, Backend backend)
{
    const auto& components = table.keys.at(key).components;
    return !(components.size() == 1 && components.first() == rowIdField(table, backend));
}

QString indexName(const TableDef& table, int key)
{
    return table.diskName + QLatin1Char('_') + table.keys.at(key).name;
}

QString triggerName(const TableDef& table)
{
    return table.diskName + QStringLiteral("_KV_REV");
}

bool admitsEmpty(const TableDef& table, int key)
{
    const KeyDef& k = table.keys.at(key);
    return k.unique && k.components.size() == 1 && table.fields.at(k.components.first()).isText();
}

// Each entry must begin with the column's name and a space: serverObjectNames() cuts the name out
// at the first space.
QStringList ownColumns(const TableDef& table)
{
    // The activity log's chain value (see activity_log.h).
    if (table.id == TableId::GGLog)
        return {QStringLiteral("KV_CHAIN TEXT NOT NULL DEFAULT ''")};
    return {};
}

QString createTableSql(const TableDef& table, const QString& name)
{
    QStringList columns;
    // A row id that is a field's value is given by its writer, never by the table's counter.
    columns << QStringLiteral("%1 INTEGER PRIMARY KEY%2")
                   .arg(QLatin1String(IdColumn), rowIdField(table, Backend::Sqlite) < 0
                                                     ? QStringLiteral(" AUTOINCREMENT")
                                                     : QString());
    columns << QStringLiteral("%1 INTEGER NOT NULL DEFAULT 1").arg(QLatin1String(RevisionColumn));
    for (const FieldDef& f : table.fields)
        columns << f.name + QLatin1Char(' ') + columnType(f);
    columns << ownColumns(table);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n  %2\n)")
        .arg(name.isEmpty() ? table.diskName : name, columns.join(QStringLiteral(",\n  ")));
}

// On the file a key may be skipped, so positions in the result need not match key numbers. On the
// server each key yields one entry, and serverIndexSql() relies on that when it picks entries by
// key number.
QStringList createIndexSql(const TableDef& table, Backend backend)
{
    QStringList out;
    const int rowId = rowIdField(table, backend);
    for (int k = 0; k < table.keys.size(); ++k) {
        if (!hasIndex(table, k, backend))
            continue;
        const KeyDef& key = table.keys.at(k);
        // The row id as the last component is SQLite's own.
        QStringList parts;
        // Only a last component is dropped; a row-id field further forward stays, as it affects
        // the index's order. The list cannot end up empty this way, because hasIndex() has already
        // passed over a key made of the row id alone.
        for (int i = 0; i < key.components.size(); ++i)
            if (i + 1 < key.components.size() || key.components.at(i) != rowId)
                parts << table.fields.at(key.components.at(i)).name + collate(table, k, key.components.at(i));
        // With the row id among its components the key is unique whatever the other columns.
        const bool unique = key.unique && !key.components.contains(rowId);
        QString sql = QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                          .arg(unique ? QStringLiteral("UNIQUE ") : QString(), indexName(table, k),
                               table.diskName, parts.join(QStringLiteral(", ")));
        // Without this condition the unique index would refuse the second record whose value is
        // empty.
        if (admitsEmpty(table, k))
            sql += QStringLiteral(" WHERE %1 <> ''").arg(table.fields.at(key.components.first()).name);
        out << sql;
    }
    return out;
}

// The WHEN clause leaves updateSql() alone, which raises the revision itself. A foreign update
// that leaves revision 4 in place gets 5 from the inner UPDATE, and that one changes the revision,
// so it does not meet the condition again.
QString createTriggerSql(const TableDef& table)
{
    // A change made by another tool that leaves the revision alone still counts as a change.
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE ON %2 FOR EACH ROW "
                          "WHEN NEW.%3 = OLD.%3 BEGIN "
                          "UPDATE %2 SET %3 = OLD.%3 + 1 WHERE %4 = NEW.%4; END")
        .arg(triggerName(table), table.diskName, QLatin1String(RevisionColumn), QLatin1String(IdColumn));
}

// The table has to come first, since the indexes and the trigger name it.
QStringList createSql(const TableDef& table)
{
    QStringList out;
    out << createTableSql(table);
    out << createIndexSql(table, Backend::Sqlite);
    out << createTriggerSql(table);
    return out;
}

// Lists an index name even for a key that hasIndex() turns down on the file; fileObjectNames()
// leaves those out.
QStringList objectNames(const TableDef& table)
{
    QStringList out;
    out << table.diskName;
    for (int k = 0; k < table.keys.size(); ++k)
        out << indexName(table, k);
    out << triggerName(table);
    return out;
}

QStringList fileObjectNames(const TableDef& table)
{
    QStringList out;
    out << table.diskName;
    for (int k = 0; k < table.keys.size(); ++k)
        if (hasIndex(table, k, Backend::Sqlite))
            out << indexName(table, k);
    out << triggerName(table);
    return out;
}

// Readers can count on the positions: KV_ID is column 0, KV_REV column 1, and field i column i +
// 2.
QString selectList(const TableDef& table)
{
    QStringList columns;
    columns << QLatin1String(IdColumn) << QLatin1String(RevisionColumn);
    for (const FieldDef& f : table.fields)
        columns << f.name;
    return columns.join(QStringLiteral(", "));
}

// The revision is a literal, so the first "?" belongs to the first field not omitted. The binder
// must skip the same fields, or the values shift into the wrong columns.
QString insertSql(const TableDef& table, const QList<int>& omitted)
{
    QStringList columns{QLatin1String(RevisionColumn)};
    QStringList values{QStringLiteral("1")};
    for (int i = 0; i < table.fields.size(); ++i) {
        if (omitted.contains(i))
            continue;
        columns << table.fields.at(i).name;
        values << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table.diskName, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

// Bind the remaining fields first, then the row's id, then the revision that was read. A record
// read at revision 4 is stored as 5; if someone has changed or deleted it meanwhile, the statement
// matches no row. The revision's own assignment keeps SET from being empty even when all fields
// are omitted.
QString updateSql(const TableDef& table, const QList<int>& omitted)
{
    QStringList sets;
    for (int i = 0; i < table.fields.size(); ++i) {
        if (!omitted.contains(i))
            sets << table.fields.at(i).name + QStringLiteral(" = ?");
    }
    sets << QStringLiteral("%1 = %1 + 1").arg(QLatin1String(RevisionColumn));
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND %4 = ?")
        .arg(table.diskName, sets.join(QStringLiteral(", ")), QLatin1String(IdColumn),
             QLatin1String(RevisionColumn));
}

// A record changed since it was read has another revision, so no row is deleted; the caller learns
// this from the number of affected rows.
QString deleteSql(const TableDef& table)
{
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
        .arg(table.diskName, QLatin1String(IdColumn), QLatin1String(RevisionColumn));
}

// Pairs with keyParameters() in a row comparison; both need the same key, withId and from, or the
// two sides differ in length. For a key (NAZIV, BROJZB) with from = 1 and the id, they give
// "(BROJZB, KV_ID)" and "(?, ?)".
QString keyColumns(const TableDef& table, int key, bool withId, Backend b, int from)
{
    QStringList parts;
    for (int field : table.keys.at(key).components.mid(from))
        parts << keyColumn(table, field, b);
    if (withId)
        parts << QLatin1String(IdColumn);
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString keyParameters(const TableDef& table, int key, bool withId, int from)
{
    QStringList parts;
    for (int field : table.keys.at(key).components.mid(from))
        parts << QStringLiteral("?") + collate(table, key, field);
    if (withId)
        parts << QStringLiteral("?");
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// KV_ID at the end settles ties between equal keys, so the order is total. Every part gets the
// same direction, which makes the descending order the exact reverse of the ascending one.
// serverIndexSql() also uses the ascending text as an index's column list.
QString keyOrder(const TableDef& table, int key, bool descending, Backend b)
{
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    QStringList parts;
    for (int field : table.keys.at(key).components)
        parts << keyColumn(table, field, b) + collate(table, key, field) + dir;
    parts << QLatin1String(IdColumn) + dir;
    return parts.join(QStringLiteral(", "));
}

// `components` is a count from the front, cut to the key's length. Zero gives an empty string,
// which cannot stand alone after WHERE or AND.
QString keyEquals(const TableDef& table, int key, int components, Backend b)
{
    QStringList parts;
    const auto& comps = table.keys.at(key).components;
    for (int i = 0; i < components && i < comps.size(); ++i)
        parts << keyColumn(table, comps.at(i), b) + QStringLiteral(" = ?") + collate(table, key, comps.at(i));
    return parts.join(QStringLiteral(" AND "));
}

} // namespace kalvion::store
