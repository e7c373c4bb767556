#include "log_upgrade.h"

#include "schema.h"

#include "../dictionary/dictionary.h"

#include <QStringList>


namespace kalvion::store {

namespace {

const TableDef& logTable()
{
    return tableDef(TableId::GGLog);
}

bool single(Connection& c, const QString& sql, QString& value, bool& found)
{
    const std::unique_ptr<Query> q = c.prepare(sql);
    if (!q->prepared()) {
        c.setLastError(q->error());
        return false;
    }
    found = q->step();
    if (q->failed()) {
        c.setLastError(q->error());
        return false;
    }
    if (found)
        value = q->text(0);
    return true;
}

} // namespace

bool logUpgradeNeeded(Connection& c, const QSet<QString>& present, bool behind, bool& needed)
{
    const TableDef& t = logTable();
    needed = false;
    if (!present.contains(t.diskName.toUpper()))
        return true; // made new
    for (int k = 0; k < t.keys.size(); ++k)
        if (!hasIndex(t, k, Backend::Sqlite) && present.contains(indexName(t, k).toUpper()))
            needed = true;
    QString declaration;
    bool found = false;
    if (!single(c,
                QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '%1'")
                    .arg(t.diskName),
                declaration, found))
        return false;
    if (declaration.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
        needed = true;
    if (needed || !behind)
        return true;
    return logRowIdsDiffer(c, needed);
}

bool logRowIdsDiffer(Connection& c, bool& differ)
{
    const TableDef& t = logTable();
    QString any;
    return single(c,
                  QStringLiteral("SELECT 1 FROM %1 WHERE %2 <> %3 LIMIT 1")
                      .arg(t.diskName, QLatin1String(IdColumn), t.fields.at(GGLOG::BROJLOG.index).name),
                  any, differ);
}

bool upgradeLog(Connection& c)
{
    const TableDef& t = logTable();
    const QString rebuilt = t.diskName + QStringLiteral("_KV_NEW");
    QStringList columns{QLatin1String(RevisionColumn)};
    for (const FieldDef& f : t.fields)
        columns << f.name;
    // A log never written to by a version with the chain lacks its column: its values stay empty.
    for (const QString& own : ownColumns(t)) {
        const QString name = own.section(QLatin1Char(' '), 0, 0);
        if (c.prepare(QStringLiteral("SELECT %1 FROM %2 LIMIT 1").arg(name, t.diskName))->prepared())
            columns << name;
    }
    const QString list = columns.join(QStringLiteral(", "));
    QStringList steps;
    steps << QStringLiteral("DROP TABLE IF EXISTS %1").arg(rebuilt);
    steps << createTableSql(t, rebuilt);
    steps << QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %4, %3 FROM %5 ORDER BY %4")
                 .arg(rebuilt, QLatin1String(IdColumn), list, t.fields.at(GGLOG::BROJLOG.index).name,
                      t.diskName);
    steps << QStringLiteral("DROP TABLE %1").arg(t.diskName);
    // Renamed as it is: a view another tool made on the log would otherwise refuse the rename
    // while the log is gone, and reads the rebuilt table under its name afterwards.
    steps << QStringLiteral("PRAGMA legacy_alter_table = ON");
    steps << QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(rebuilt, t.diskName);
    steps << QStringLiteral("PRAGMA legacy_alter_table = OFF");
    steps << createIndexSql(t, Backend::Sqlite);
    steps << createTriggerSql(t);
    // The row ids are the numbers now; the table keeps no counter of its own.
    steps << QStringLiteral("DELETE FROM sqlite_sequence WHERE name = '%1'").arg(t.diskName);
    for (const QString& sql : steps) {
        if (!c.execute(sql)) {
            const StoreError failure = c.lastError();
            c.execute(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
            c.setLastError(failure);
            return false;
        }
    }
    return true;
}

} // namespace kalvion::store
