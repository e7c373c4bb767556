// The schema on the PostgreSQL server, derived from the dictionary as the file's is (see
// docs/schema.md): the same tables, columns, keys and orders; bigint for numbers; the Croatian
// case-insensitive order as the server's own ICU collation; the revision and the change
// notification raised by triggers, so that other tools writing the tables keep both true.
#pragma once

#include "../dictionary/dictionary.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace kalvion::store {

// The ICU locale of the collation KV_HR_CI: Croatian, compared at the secondary level (letter
// case ignored, accents and the Croatian letters kept apart). Non-deterministic, so that the
// unique keys treat "Čakovec" and "čakovec" as one name.
inline constexpr const char* ServerCollationLocale = "hr-u-ks-level2";

// The collation and the two trigger functions every table uses.
QStringList serverCommonSql();
QStringList serverCommonNames(); // as the catalogue names them, in capitals
// Every statement that creates the table's objects, in order.
QStringList serverCreateSql(const TableDef& table);
QStringList serverObjectNames(const TableDef& table); // table, indexes, triggers, own columns
QString notifyTriggerName(const TableDef& table);     // "GGZBIRKA_KV_NOTIFY"

// The table's indexes on the server, with the names of the file's: the unique keys as on the
// file, every other key over its columns and KV_ID (the order the records are read in).
QStringList serverIndexSql(const TableDef& table);
// Each index with its columns in order, as the catalogue names it (in capitals):
// "GGPRIVOL_KNAZIVBROJPRI(NAZIV, BROJPRI, KV_ID)".
QStringList serverIndexShapes(const TableDef& table);
// "DROP INDEX …" for each of the table's indexes that `present` (the catalogue's names) holds
// under its name but not in its shape: one an older version made, created anew by serverIndexSql().
QStringList serverOutdatedIndexSql(const TableDef& table, const QSet<QString>& present);

// The names (in capitals) of the tables, indexes, triggers, collations and functions in the
// connection's current schema, the store's own columns as "TABLE.COLUMN", and every index's shape
// as serverIndexShapes() writes it.
QString serverCatalogueSql();
// The names of the tables alone, to tell an empty or a Kalvion database from another program's.
QString serverTablesSql();

} // namespace kalvion::store
