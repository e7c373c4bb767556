/*
 * Turns an opened copy into a new database by creating the dictionary's objects on one connection
 * and feeding them rows read through another. rebuildFromRows() drives it in a single transaction:
 * first the schema, then for each table copyRows() and after it carrySequence(), since inserting
 * rows can itself move the counter. The first failure stops the later steps and its message is the
 * one returned. foreignObjects() stands apart and only reads the copy's schema, to name what such
 * a rebuild leaves out.
 */
#include "rebuild.h"

#include "../dictionary/dictionary.h"
#include "../store/collation.h"
#include "../store/schema.h"
#include "copy_stamp.h"
#include "sqlite_file.h"

#include <QSet>

#include <sqlite3.h>

namespace kalvion::backup {

namespace {

// A NULL column gives an empty string, because sqlite3_column_text() then returns a null pointer.
QString text(sqlite3_stmt* s, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
}

QSet<QString> columnsOf(sqlite3* db, const QString& table)
{
    QSet<QString> columns;
    sqlite3_stmt* s = nullptr;
    const QByteArray sql = "SELECT name FROM pragma_table_info(?)";
    const QByteArray name = table.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW)
            columns.insert(text(s, 0));
    }
    sqlite3_finalize(s);
    return columns;
}

// The columns carried over: the internal ones, the fields, and the store's own columns the copy
// has (a copy of an older program may lack one; it then takes its default).
QStringList carriedColumns(const TableDef& table, const QSet<QString>& inCopy)
{
    // The id column must stay first: copyRows() replaces entry 0 for tables with a row id field
    // and names a failing row by column 0.
    QStringList columns{QLatin1String(store::IdColumn), QLatin1String(store::RevisionColumn)};
    // Fields are added without looking at the copy, so a copy that lacks one fails when the SELECT
    // is prepared instead of being restored without it.
    for (const FieldDef& f : table.fields)
        columns << f.name;
    for (const QString& own : store::ownColumns(table)) {
        // An own column comes as its definition; the text before the first space is its name.
        const QString name = own.section(QLatin1Char(' '), 0, 0);
        if (inCopy.contains(name))
            columns << name;
    }
    return columns;
}

QString errorOf(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

bool copyRows(sqlite3* copy, sqlite3* dest, const TableDef& table, QString& error)
{
    const QStringList columns = carriedColumns(table, columnsOf(copy, table.diskName));
    const QString list = columns.join(QStringLiteral(", "));
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // Where a field is the row id (the activity log's number), a copy of an older version, whose
    // rows had ids of their own, gives each row that field as its id.
    QStringList read = columns;
    const int rowIdField = store::rowIdField(table, store::Backend::Sqlite);
    // Only the source of the id changes; the field is also still read at its own place. A row with
    // number 7 and an old id of 31 goes in with id 7.
    if (rowIdField >= 0)
        read[0] = table.fields.at(rowIdField).name;
    const QByteArray select =
        QStringLiteral("SELECT %1 FROM main.%2 ORDER BY %3")
            .arg(read.join(QStringLiteral(", ")), table.diskName, QLatin1String(store::IdColumn))
            .toUtf8();
    const QByteArray insert = QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                                  .arg(table.diskName, list, marks.join(QStringLiteral(", ")))
                                  .toUtf8();
    sqlite3_stmt* from = nullptr;
    sqlite3_stmt* to = nullptr;
    bool ok = sqlite3_prepare_v2(copy, select.constData(), -1, &from, nullptr) == SQLITE_OK;
    if (!ok)
        error = QStringLiteral("tablica %1 se ne može čitati: %2").arg(table.diskName, errorOf(copy));
    else if (!(ok = sqlite3_prepare_v2(dest, insert.constData(), -1, &to, nullptr) == SQLITE_OK))
        error = errorOf(dest);
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(from)) == SQLITE_ROW) {
        // Values pass with their SQLite type, so NULL and blobs need no case of their own.
        // Parameters count from 1, result columns from 0.
        for (int i = 0; i < int(columns.size()); ++i)
            sqlite3_bind_value(to, i + 1, sqlite3_column_value(from, i));
        ok = sqlite3_step(to) == SQLITE_DONE;
        if (!ok)
            error = QStringLiteral("zapis %1 tablice %2 ne odgovara shemi programa: %3")
                        .arg(sqlite3_column_int64(from, 0))
                        .arg(table.diskName, errorOf(dest));
        // A statement that has been stepped takes new bindings only after a reset.
        sqlite3_reset(to);
    }
    // The loop also ends when reading fails, for instance on a damaged page. Without this check
    // the rows read so far would pass for the whole table.
    if (ok && rc != SQLITE_DONE) {
        ok = false;
        error = QStringLiteral("tablica %1 se ne može čitati: %2").arg(table.diskName, errorOf(copy));
    }
    sqlite3_finalize(from);
    sqlite3_finalize(to);
    return ok;
}

// A row number is never given twice: the restored file goes on counting where the copy did.
bool carrySequence(sqlite3* copy, sqlite3* dest, const TableDef& table, QString& error)
{
    if (store::rowIdField(table, store::Backend::Sqlite) >= 0)
        return true; // its ids are its numbers: no counter of its own
    sqlite3_stmt* s = nullptr;
    std::optional<qint64> seq;
    const QByteArray name = table.diskName.toUtf8();
    // A copy without a sqlite_sequence table fails to prepare here, which counts as having no
    // counter and is not an error.
    if (sqlite3_prepare_v2(copy, "SELECT seq FROM sqlite_sequence WHERE name = ?", -1, &s, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_INTEGER)
            seq = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
    if (!seq)
        return true;
    // sqlite_sequence has no unique key on the name, so an upsert is not possible. Pass 0 adds the
    // row if the inserts made none, pass 1 raises a lower number. If the copy's counter is 120 and
    // the highest inserted id 100, the counter goes from 100 to 120; for an empty table pass 0
    // writes 120 at once.
    bool ok = sqlite3_prepare_v2(dest,
                                 "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
                                 "(SELECT 1 FROM sqlite_sequence WHERE name = ?1)",
                                 -1, &s, nullptr) == SQLITE_OK;
    for (int pass = 0; ok && pass < 2; ++pass) {
        sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, *seq);
        ok = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_finalize(s);
        s = nullptr;
        if (ok && pass == 0)
            ok = sqlite3_prepare_v2(dest, "UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1 AND seq < ?2",
                                    -1, &s, nullptr) == SQLITE_OK;
    }
    sqlite3_finalize(s);
    if (!ok)
        error = errorOf(dest);
    return ok;
}

QString kindOf(const QString& type)
{
    if (type == QLatin1String("table"))
        return QStringLiteral("tablica");
    if (type == QLatin1String("index"))
        return QStringLiteral("indeks");
    if (type == QLatin1String("trigger"))
        return QStringLiteral("okidač");
    if (type == QLatin1String("view"))
        return QStringLiteral("pogled");
    return type;
}

} // namespace

// Objects are matched by name alone, in upper case because SQLite's names ignore case.
QStringList foreignObjects(sqlite3* copy)
{
    QSet<QString> own{QString::fromLatin1(StampTable)};
    for (const TableDef* t : allTables())
        for (const QString& n : store::objectNames(*t))
            own.insert(n.toUpper());
    QStringList foreign;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(copy, "SELECT type, name, tbl_name FROM sqlite_schema ORDER BY rowid", -1, &s,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QString type = text(s, 0), name = text(s, 1), table = text(s, 2);
            // The prefix sqlite_ is reserved for SQLite's own objects, such as automatic indexes
            // and the sequence table.
            if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
                own.contains(name.toUpper()))
                continue;
            foreign << (type == QLatin1String("table") || type == QLatin1String("view") || table == name
                            ? QStringLiteral("%1 %2").arg(kindOf(type), name)
                            : QStringLiteral("%1 %2 (%3)").arg(kindOf(type), name, table));
        }
    }
    sqlite3_finalize(s);
    return foreign;
}

bool rebuildFromRows(sqlite3* copy, SqliteFile& dest, QString& error)
{
    // Both connections need the collation: SQLite refuses statements that use one it does not
    // know.
    store::registerCollation(copy);
    if (!store::registerCollation(dest.handle()) || !dest.exec("PRAGMA journal_mode=OFF") ||
        !dest.exec("PRAGMA synchronous=OFF") || !dest.exec("BEGIN")) {
        error = dest.error();
        return false;
    }
    bool ok = true;
    // All objects exist before the first row, so the constraints they define are tested on each
    // insert.
    for (const TableDef* t : allTables())
        for (const QString& sql : store::createSql(*t))
            if (ok && !dest.exec(sql.toUtf8().constData())) {
                error = dest.error();
                ok = false;
            }
    for (const TableDef* t : allTables())
        ok = ok && copyRows(copy, dest.handle(), *t, error) && carrySequence(copy, dest.handle(), *t, error);
    // The version is the program's, not the copy's, and is committed together with the rows.
    if (ok &&
        !dest.exec(QStringLiteral("PRAGMA user_version = %1").arg(store::SchemaVersion).toUtf8().constData()))
        ok = false;
    if (ok && !dest.exec("COMMIT"))
        ok = false;
    if (!ok) {
        // copyRows() and carrySequence() set their own message, which is kept. The connection's
        // error is read before ROLLBACK, another statement on that connection.
        if (error.isEmpty())
            error = dest.error();
        // Without a journal this ends the transaction but cannot bring back the earlier content,
        // so after a false result the file is to be discarded.
        dest.exec("ROLLBACK");
        return false;
    }
    // Later writes through `dest` are journaled again. synchronous stays OFF on this connection,
    // so putting the file on the disk is left to the caller.
    if (!dest.exec("PRAGMA journal_mode=DELETE")) {
        error = dest.error();
        return false;
    }
    return true;
}

} // namespace kalvion::backup
