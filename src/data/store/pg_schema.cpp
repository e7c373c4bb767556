#include "pg_schema.h"

#include "collation.h"
#include "pg_connection.h"
#include "schema.h"

namespace kalvion::store {

namespace {

const QString RevisionFunction = QStringLiteral("KV_RAISE_REVISION");
const QString NotifyFunction = QStringLiteral("KV_NOTIFY_CHANGE");
// The activity log's head, kept where only the schema's owner can change it (activity_anchors.h).
const QString AnchorTable = QStringLiteral("KV_LOGSIDRO");
const QString AnchorFunction = QStringLiteral("KV_LOG_HEAD");
const QString AnchorTrigger = QStringLiteral("GGLOG_KV_HEAD");

QStringList anchorSql()
{
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (LOGBROJ BIGINT NOT NULL, LOGLANAC TEXT NOT NULL, "
                       "VRIJEME TIMESTAMPTZ NOT NULL DEFAULT now())")
            .arg(AnchorTable),
        // A log older than the table is anchored at its head as it is now.
        QStringLiteral("INSERT INTO %1 (LOGBROJ, LOGLANAC) SELECT COALESCE(MAX(BROJLOG), 0), "
                       "COALESCE((SELECT KV_CHAIN FROM GGLOG ORDER BY BROJLOG DESC LIMIT 1), '') FROM GGLOG "
                       "WHERE NOT EXISTS (SELECT 1 FROM %1)")
            .arg(AnchorTable),
        QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC").arg(AnchorTable),
        // Runs as the schema's owner for whoever inserts into the log; it only ever moves the
        // head forward, so removing log records leaves the head where it was. The table is named
        // with the log's own schema, and nothing else is looked up on the caller's search path.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
                       "SET search_path = pg_catalog, pg_temp AS $$ BEGIN "
                       "EXECUTE format('UPDATE %I.%2 SET LOGBROJ = $1, LOGLANAC = $2, VRIJEME = now() "
                       "WHERE LOGBROJ < $1', TG_TABLE_SCHEMA) USING NEW.BROJLOG, NEW.KV_CHAIN; "
                       "RETURN NULL; END $$")
            .arg(AnchorFunction, AnchorTable.toLower()),
        QStringLiteral(
            "CREATE OR REPLACE TRIGGER %1 AFTER INSERT ON GGLOG FOR EACH ROW EXECUTE FUNCTION %2()")
            .arg(AnchorTrigger, AnchorFunction),
    };
}

// "GGPRIVOL_KNAZIVBROJPRI(NAZIV, BROJPRI, KV_ID)": an index and its columns in order, as
// serverCatalogueSql() names them.
QString indexShape(const TableDef& table, int key)
{
    return indexName(table, key) + keyColumns(table, key, !table.keys.at(key).unique, Backend::Postgres);
}

} // namespace

QStringList serverIndexSql(const TableDef& table)
{
    // The unique keys read as on the file. SQLite ends every index with the row id; the server
    // does not, so a key that admits duplicates ends with KV_ID: its index is then the key's
    // whole reading order (keyOrder()), and reading on from a record is one range of it.
    const QStringList file = createIndexSql(table, Backend::Postgres);
    QStringList out;
    for (int k = 0; k < table.keys.size(); ++k) {
        if (table.keys.at(k).unique)
            out << file.at(k);
        else
            out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                       .arg(indexName(table, k), table.diskName, keyOrder(table, k, false, Backend::Postgres));
    }
    return out;
}

QStringList serverIndexShapes(const TableDef& table)
{
    QStringList out;
    for (int k = 0; k < table.keys.size(); ++k)
        out << indexShape(table, k);
    return out;
}

QStringList serverOutdatedIndexSql(const TableDef& table, const QSet<QString>& present)
{
    QStringList out;
    for (int k = 0; k < table.keys.size(); ++k) {
        const QString name = indexName(table, k);
        if (present.contains(name.toUpper()) && !present.contains(indexShape(table, k).toUpper()))
            out << QStringLiteral("DROP INDEX %1").arg(name);
    }
    return out;
}

QStringList serverCommonSql()
{
    return {
        QStringLiteral(
            "CREATE COLLATION IF NOT EXISTS %1 (provider = icu, locale = '%2', deterministic = false)")
            .arg(QLatin1String(CollationName), QLatin1String(ServerCollationLocale)),
        // A change made by another tool that leaves the revision alone still counts as a change.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF NEW.%2 = OLD.%2 THEN NEW.%2 := OLD.%2 + 1; END IF; RETURN NEW; END $$")
            .arg(RevisionFunction, QLatin1String(RevisionColumn)),
        // Every committed change tells the other connections that their lists may be stale.
        QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "PERFORM pg_notify('%2', ''); RETURN NULL; END $$")
            .arg(NotifyFunction, QLatin1String(ChangeChannel)),
    };
}

QStringList serverCommonNames()
{
    return {QLatin1String(CollationName), RevisionFunction, NotifyFunction};
}

QString notifyTriggerName(const TableDef& table)
{
    return table.diskName + QStringLiteral("_KV_NOTIFY");
}

QStringList serverCreateSql(const TableDef& table)
{
    QStringList columns;
    // BY DEFAULT: moving a file's data keeps its row ids.
    columns << QStringLiteral("%1 BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                   .arg(QLatin1String(IdColumn));
    columns << QStringLiteral("%1 BIGINT NOT NULL DEFAULT 1").arg(QLatin1String(RevisionColumn));
    for (const FieldDef& f : table.fields)
        columns << f.name + (f.isText() ? QStringLiteral(" TEXT NOT NULL DEFAULT ''")
                                        : QStringLiteral(" BIGINT NOT NULL DEFAULT 0"));
    columns << ownColumns(table);
    QStringList out;
    out << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n  %2\n)")
               .arg(table.diskName, columns.join(QStringLiteral(",\n  ")));
    // A table made by an older version gets the columns it lacks.
    for (const QString& c : ownColumns(table))
        out << QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2").arg(table.diskName, c);
    out << serverIndexSql(table);
    out << QStringLiteral(
               "CREATE OR REPLACE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW EXECUTE FUNCTION %3()")
               .arg(triggerName(table), table.diskName, RevisionFunction);
    out << QStringLiteral("CREATE OR REPLACE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %2 "
                          "FOR EACH STATEMENT EXECUTE FUNCTION %3()")
               .arg(notifyTriggerName(table), table.diskName, NotifyFunction);
    if (table.id == TableId::GGLog)
        out << anchorSql();
    return out;
}

QStringList serverObjectNames(const TableDef& table)
{
    QStringList out = objectNames(table);
    out << notifyTriggerName(table);
    for (const QString& c : ownColumns(table))
        out << table.diskName + QLatin1Char('.') + c.section(QLatin1Char(' '), 0, 0);
    if (table.id == TableId::GGLog)
        out << AnchorTable << AnchorFunction << AnchorTrigger;
    return out;
}

QString serverCatalogueSql()
{
    return QStringLiteral(
        "SELECT upper(c.relname) FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace "
        "AND c.relkind IN ('r', 'i', 'p') "
        "UNION ALL SELECT upper(t.tgname) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
        "WHERE c.relnamespace = current_schema()::regnamespace AND NOT t.tgisinternal "
        "UNION ALL SELECT upper(collname) FROM pg_collation WHERE collnamespace = "
        "current_schema()::regnamespace "
        "UNION ALL SELECT upper(proname) FROM pg_proc WHERE pronamespace = current_schema()::regnamespace "
        "UNION ALL SELECT upper(c.relname || '.' || a.attname) FROM pg_attribute a JOIN pg_class c ON "
        "c.oid = a.attrelid WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind = 'r' "
        "AND a.attname LIKE 'kv\\_%' AND NOT a.attisdropped "
        // Every index with its columns in order: "GGPRIVOL_KNAZIVBROJPRI(NAZIV, BROJPRI, KV_ID)".
        "UNION ALL SELECT upper(c.relname || '(' || (SELECT string_agg(a.attname, ', ' ORDER BY k.n) "
        "FROM unnest(x.indkey::int2[]) WITH ORDINALITY k(attnum, n) JOIN pg_attribute a ON "
        "a.attrelid = x.indrelid AND a.attnum = k.attnum) || ')') FROM pg_index x JOIN pg_class c ON "
        "c.oid = x.indexrelid WHERE c.relnamespace = current_schema()::regnamespace");
}

QString serverTablesSql()
{
    return QStringLiteral(
        "SELECT upper(relname) FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
        "AND relkind IN ('r', 'p', 'v', 'm', 'f')");
}

} // namespace kalvion::store
