// The on-disk schema, derived from the dictionary (see docs/schema.md), and the SQL fragments
// the table manager builds its statements from. Nothing here is written per table.
#pragma once

#include "../dictionary/dictionary.h"

#include <QString>
#include <QStringList>

namespace kalvion::store {

// Internal columns of every table: the row's identity (never reused, so that a stale buffer can
// never hit a newer row) and its revision for the record-change check.
inline constexpr const char* IdColumn = "KV_ID";
inline constexpr const char* RevisionColumn = "KV_REV";

// Version of the schema written into the file header (PRAGMA user_version).
inline constexpr int SchemaVersion = 1;

QString indexName(const TableDef& table, int key); // "GGZBIRKA_KBROJZB"
QString triggerName(const TableDef& table);        // "GGZBIRKA_KV_REV"

// A unique key of a single text component admits any number of records whose value is empty
// (an employee without a user name): its index is partial.
bool admitsEmpty(const TableDef& table, int key);

// Columns of the store's own after the fields, with their type (the same on both back-ends):
// the activity log's chain value.
QStringList ownColumns(const TableDef& table);
QString createTableSql(const TableDef& table);
QStringList createIndexSql(const TableDef& table);
QString createTriggerSql(const TableDef& table);
// Every statement that creates the table's objects, in order.
QStringList createSql(const TableDef& table);
// The names of the table's schema objects (table, indexes, trigger).
QStringList objectNames(const TableDef& table);

// "KV_ID, KV_REV, BROJZB, NAZIV, ..." — the column order of every read.
QString selectList(const TableDef& table);
inline constexpr int FirstFieldColumn = 2;

// "INSERT INTO T (KV_REV, F1, ...) VALUES (1, ?, ...)": the fields bound in order, but for the
// fields `omitted` (which keep their column defaults).
QString insertSql(const TableDef& table, const QList<int>& omitted = {});
// "UPDATE T SET F1 = ?, ..., KV_REV = KV_REV + 1 WHERE KV_ID = ? AND KV_REV = ?", without the
// fields `omitted` (which keep their stored values).
QString updateSql(const TableDef& table, const QList<int>& omitted = {});
// "DELETE FROM T WHERE KV_ID = ? AND KV_REV = ?".
QString deleteSql(const TableDef& table);

// Key fragments. Text components of a case-insensitive key compare with the collation; the
// collation is put on the bound value so that the key's index serves the comparison.
QString keyOrder(const TableDef& table, int key, bool descending); // "NAZIV COLLATE KV_HR_CI, BROJZB, KV_ID"
QString keyEquals(const TableDef& table, int key, int components); // "NAZIV = ? COLLATE KV_HR_CI AND ..."
// "(NAZIV, BROJZB, KV_ID)" and "(? COLLATE KV_HR_CI, ?, ?)", from component `from` on (the
// components before it compared on their own, with keyEquals).
QString keyColumns(const TableDef& table, int key, bool withId, int from = 0);
QString keyParameters(const TableDef& table, int key, bool withId, int from = 0);

} // namespace kalvion::store
