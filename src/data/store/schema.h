// The on-disk schema, derived from the dictionary (see docs/schema.md), and the SQL fragments
// the table manager builds its statements from. Nothing here is written per table.
#pragma once

#include "../dictionary/dictionary.h"
#include "connection.h"

#include <QString>
#include <QStringList>

namespace kalvion::store {

// Internal columns of every table: the row's identity (never reused, so that a stale buffer can
// never hit a newer row) and its revision for the record-change check.
inline constexpr const char* IdColumn = "KV_ID";
inline constexpr const char* RevisionColumn = "KV_REV";

// Version of the schema written into the file header (PRAGMA user_version). 2: the activity
// log's numbers are its row ids (rowIdField).
inline constexpr int SchemaVersion = 2;

QString indexName(const TableDef& table, int key); // "GGZBIRKA_KBROJZB"

// On the file the activity log's number BROJLOG is the row id itself (KV_ID = BROJLOG, given by
// the log's writer): the table serves its number key, and every other index of the log carries
// it as SQLite's implicit last component. The field's index, -1 for every other table and on the
// server (which keeps an index for every key).
int rowIdField(const TableDef& table, Backend backend);
// The column a statement names for a field: KV_ID for the row-id field, else the field's own.
QString keyColumn(const TableDef& table, int field, Backend backend);
// True when the key needs an index of its own (not when the row id serves it).
bool hasIndex(const TableDef& table, int key, Backend backend);
QString triggerName(const TableDef& table); // "GGZBIRKA_KV_REV"

// A unique key of a single text component admits any number of records whose value is empty
// (an employee without a user name): its index is partial.
bool admitsEmpty(const TableDef& table, int key);

// Columns of the store's own after the fields, with their type (the same on both back-ends):
// the activity log's chain value.
QStringList ownColumns(const TableDef& table);
// The file's table (named `name`, the table's own when empty).
QString createTableSql(const TableDef& table, const QString& name = {});
// The indexes of the table's keys on the back-end: every key's columns in order, but on the file
// none for a key the row id serves, and the row-id field left to SQLite's implicit component.
QStringList createIndexSql(const TableDef& table, Backend backend = Backend::Postgres);
QString createTriggerSql(const TableDef& table);
// Every statement that creates the table's objects on the file, in order.
QStringList createSql(const TableDef& table);
// The names of the table's schema objects (table, every key's index, trigger), as any version of
// the program made them.
QStringList objectNames(const TableDef& table);
// The names of the objects the file has when it is complete.
QStringList fileObjectNames(const TableDef& table);

// "KV_ID, KV_REV, BROJZB, NAZIV, ..." — the column order of every read.
QString selectList(const TableDef& table);

// "INSERT INTO T (KV_REV, F1, ...) VALUES (1, ?, ...)": the fields bound in order, but for the
// fields `omitted` (which keep their column defaults).
QString insertSql(const TableDef& table, const QList<int>& omitted = {});
// "UPDATE T SET F1 = ?, ..., KV_REV = KV_REV + 1 WHERE KV_ID = ? AND KV_REV = ?", without the
// fields `omitted` (which keep their stored values).
QString updateSql(const TableDef& table, const QList<int>& omitted = {});
// "DELETE FROM T WHERE KV_ID = ? AND KV_REV = ?".
QString deleteSql(const TableDef& table);

// Key fragments. Text components of a case-insensitive key compare with the collation; the
// collation is put on the bound value so that the key's index serves the comparison. The
// columns are those of keyColumn().
QString keyOrder(const TableDef& table, int key, bool descending,
                 Backend b); // "NAZIV COLLATE KV_HR_CI, BROJZB, KV_ID"
QString keyEquals(const TableDef& table, int key, int components,
                  Backend b); // "NAZIV = ? COLLATE KV_HR_CI AND ..."
// "(NAZIV, BROJZB, KV_ID)" and "(? COLLATE KV_HR_CI, ?, ?)", from component `from` on (the
// components before it compared on their own, with keyEquals).
QString keyColumns(const TableDef& table, int key, bool withId, Backend b, int from = 0);
QString keyParameters(const TableDef& table, int key, bool withId, int from = 0);

} // namespace kalvion::store
