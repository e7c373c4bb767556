/*
 * Copies rows between two store connections and proves the copy by hashing both sides. The source
 * is opened as a snapshot and the target as a write transaction; all target tables are checked for
 * rows before the first insert. Each table is then copied, its row-id counter carried over, and
 * its rows read back from the target and compared. Only when every table matches, and a file
 * target's log has the right numbering, does the target commit; a failure on the way rolls it
 * back.
 */
#include "transfer.h"

#include "log_upgrade.h"
#include "schema.h"

#include "../values/plural.h"

#include <QCryptographicHash>
#include <QStringList>

namespace kalvion::store {

namespace {

// The text flag decides how a value is read, bound and hashed: as text or as a 64-bit integer.
struct Column
{
    QString name;
    bool text = false;
};

// The row id, the revision, the fields and (when the store has them) the store's own columns.
QList<Column> columnsOf(const TableDef& table, bool withOwn)
{
    QList<Column> out{{QLatin1String(IdColumn), false}, {QLatin1String(RevisionColumn), false}};
    for (const FieldDef& f : table.fields)
        out.append({f.name, f.isText()});
    if (withOwn) {
        // A definition starts with the column's name and type, parted by a space; a type other
        // than TEXT is handled as an integer.
        for (const QString& c : ownColumns(table))
            out.append({c.section(QLatin1Char(' '), 0, 0),
                        c.section(QLatin1Char(' '), 1, 1) == QLatin1String("TEXT")});
    }
    return out;
}

QString names(const QList<Column>& columns)
{
    QStringList out;
    for (const Column& c : columns)
        out << c.name;
    return out.join(QStringLiteral(", "));
}

// Sorting by row id gives both stores the same row order, and the checksum depends on that order.
QString selectSql(const TableDef& table, const QList<Column>& columns)
{
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
        .arg(names(columns), table.diskName, QLatin1String(IdColumn));
}

// The checksum of a table's rows: every value in column order (numbers in decimal), values
// separated by the unit separator and rows by the record separator.
class RowHash
{
public:
    void add(const Query& q, const QList<Column>& columns)
    {
        for (int i = 0; i < columns.size(); ++i) {
            // Without a separator the values "ab", "c" and "a", "bc" would give the same checksum.
            if (i > 0)
                m_hash.addData(QByteArrayView("\x1f", 1));
            m_hash.addData(columns.at(i).text ? q.text(i).toUtf8() : QByteArray::number(q.int64(i)));
        }
        m_hash.addData(QByteArrayView("\x1e", 1));
        ++m_rows;
    }
    qint64 rows() const { return m_rows; }
    QByteArray sum() const { return m_hash.result().toHex(); }

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    qint64 m_rows = 0;
};

// The result is false in every case, so a caller can record the error and return in one
// expression.
bool failed(Connection& c, const Query& q)
{
    c.setLastError(q.error());
    return false;
}

// An older file may lack the store's own columns (the server's schema is always complete).
bool hasOwnColumns(Connection& c, const TableDef& table)
{
    if (ownColumns(table).isEmpty())
        return false;
    if (c.backend() == Backend::Postgres)
        return true;
    // Preparing is enough to find out, since SQLite refuses a statement that names an unknown
    // column; no row is read.
    return c
        .prepare(
            QStringLiteral("SELECT %1 FROM %2 LIMIT 1").arg(names(columnsOf(table, true)), table.diskName))
        ->prepared();
}

bool readCheck(Connection& c, const TableDef& table, const QList<Column>& columns, TableCheck& out)
{
    const std::unique_ptr<Query> q = c.prepare(selectSql(table, columns));
    if (!q->prepared())
        return failed(c, *q);
    RowHash hash;
    while (q->step())
        hash.add(*q, columns);
    // step() returns false at the end and on an error alike, so a broken read has to be told from
    // a complete one here. `out` is filled only after that.
    if (q->failed())
        return failed(c, *q);
    out.table = table.diskName;
    out.rows = hash.rows();
    out.sum = hash.sum();
    return true;
}

// Returns the first column of the first row, or 0 when there is no row; `ok` tells such a 0 from a
// failure. A null `text` means the statement has no parameter.
qint64 single(Connection& c, const QString& sql, const QString& text, bool& ok)
{
    const std::unique_ptr<Query> q = c.prepare(sql);
    if (!text.isNull())
        q->bind(0, QVariant(text));
    ok = q->prepared();
    if (!ok)
        return 0;
    const qint64 v = q->step() ? q->int64(0) : 0;
    ok = !q->failed();
    if (!ok)
        c.setLastError(q->error());
    return v;
}

// The highest row id the store ever gave in the table (deleted rows count too).
qint64 highestGiven(Connection& c, const TableDef& table, bool& ok)
{
    // SQLite has no row in sqlite_sequence for a table that never had an insert, which gives 0. On
    // the server an unused sequence yields NULL, which COALESCE turns into the same 0.
    if (c.backend() == Backend::Sqlite)
        return single(c, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), table.diskName,
                      ok);
    return single(
        c,
        QStringLiteral(
            "SELECT COALESCE(pg_sequence_last_value(pg_get_serial_sequence(?, 'kv_id')::regclass), 0)"),
        table.diskName, ok);
}

// The table's next row id follows `highest`.
bool continueAfter(Connection& c, const TableDef& table, qint64 highest)
{
    // With no id ever given the counter stays as it is; by default a server sequence does not
    // accept a value below 1.
    if (highest <= 0)
        return true;
    if (c.backend() == Backend::Postgres) {
        // setval marks the value as used: after 57 the next row gets 58.
        const std::unique_ptr<Query> q =
            c.prepare(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'kv_id')::regclass, ?)"));
        q->bind(0, QVariant(table.diskName));
        q->bind(1, highest);
        return q->run() || failed(c, *q);
    }
    // Copying rows with their ids has already moved the counter to the highest copied id. MAX can
    // raise it further but never lowers it: 40 becomes 57 when the source once gave 57.
    const std::unique_ptr<Query> u =
        c.prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = MAX(seq, ?) WHERE name = ?"));
    u->bind(0, highest);
    u->bind(1, QVariant(table.diskName));
    if (!u->run())
        return failed(c, *u);
    // No row changed means the table has no counter entry yet, as when the source's rows were all
    // deleted and none was copied; the entry is then added.
    if (u->changes() > 0)
        return true;
    const std::unique_ptr<Query> i =
        c.prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"));
    i->bind(0, QVariant(table.diskName));
    i->bind(1, highest);
    return i->run() || failed(c, *i);
}

// Copies one table's rows; `out` gets the source's rows and checksum.
bool copyTable(Connection& source, Connection& target, const TableDef& table, const QList<Column>& columns,
               TableCheck& out, QString& problem)
{
    // One column list serves the SELECT and the INSERT, so a column's position in the row read is
    // also its parameter index.
    const std::unique_ptr<Query> read = source.prepare(selectSql(table, columns));
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const std::unique_ptr<Query> write =
        target.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table.diskName, names(columns), marks.join(QStringLiteral(", "))));
    if (!read->prepared() || !write->prepared()) {
        problem = QStringLiteral("Tablica %1 se ne može prenijeti: %2")
                      .arg(table.diskName, (read->prepared() ? write->error() : read->error()).text);
        return false;
    }
    RowHash hash;
    qint64 highest = 0;
    while (read->step()) {
        hash.add(*read, columns);
        // Column 0 is the row id, because columnsOf() puts it first.
        highest = qMax(highest, read->int64(0));
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).text)
                write->bind(i, QVariant(read->text(i)));
            else
                write->bind(i, read->int64(i));
        }
        if (!write->run()) {
            problem = QStringLiteral("Zapis %1 tablice %2 se ne može upisati: %3")
                          .arg(read->int64(0))
                          .arg(table.diskName, write->error().text);
            return false;
        }
        // The same statement writes every row and has to be reset before it can be bound and run
        // again.
        write->reset();
    }
    if (read->failed()) {
        problem =
            QStringLiteral("Tablica %1 se ne može pročitati: %2").arg(table.diskName, read->error().text);
        return false;
    }
    bool ok = false;
    // The source's counter can be above its highest remaining row. If row 57 was deleted and 40 is
    // the last one left, the target still goes on with 58, so a deleted record's id is not given
    // twice.
    const qint64 given = highestGiven(source, table, ok);
    if (!ok || !continueAfter(target, table, qMax(given, highest))) {
        // `ok` is false when the source's counter could not be read and true when setting the
        // target's failed, so it picks the connection that holds the error.
        problem = QStringLiteral("Brojač zapisa tablice %1 se ne može prenijeti: %2")
                      .arg(table.diskName, (ok ? target : source).lastError().text);
        return false;
    }
    out.table = table.diskName;
    out.rows = hash.rows();
    out.sum = hash.sum();
    return true;
}

bool beginSnapshot(Connection& c)
{
    // One moment of the data: SQLite's read transaction holds its snapshot from the first read.
    return c.execute(c.backend() == Backend::Postgres
                         ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                         : QStringLiteral("BEGIN"));
}

TransferResult copyAll(Connection& source, Connection& target)
{
    TransferResult r;
    // This loop ends before any copying starts, so a target with records is refused before a
    // single row is written.
    for (const TableDef* t : allTables()) {
        bool ok = false;
        const qint64 rows =
            single(target, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t->diskName), {}, ok);
        if (!ok) {
            r.problem = QStringLiteral("Tablica %1 odredišta se ne može pročitati: %2")
                            .arg(t->diskName, target.lastError().text);
            return r;
        }
        if (rows > 0) {
            r.targetNotEmpty = true;
            r.problem = QStringLiteral("Odredište nije prazno: u tablici %1 ima %2. Podaci se prenose samo u "
                                       "praznu bazu; ništa nije promijenjeno.")
                            .arg(t->diskName, plural::records(rows));
            return r;
        }
    }
    for (const TableDef* t : allTables()) {
        // The source decides the columns. Own columns it lacks are left out of the insert and of
        // both checksums, so the two sums cover the same values.
        const QList<Column> columns = columnsOf(*t, hasOwnColumns(source, *t));
        TableCheck check;
        if (!copyTable(source, target, *t, columns, check, r.problem))
            return r;
        TableCheck copied;
        // The target is read within its open write transaction, which sees its own uncommitted
        // rows.
        if (!readCheck(target, *t, columns, copied)) {
            r.problem = QStringLiteral("Prenesena tablica %1 se ne može provjeriti: %2")
                            .arg(t->diskName, target.lastError().text);
            return r;
        }
        check.same = copied.rows == check.rows && copied.sum == check.sum;
        r.tables.append(check);
        if (!check.same) {
            r.problem =
                QStringLiteral("Prenesena tablica %1 se ne slaže s izvorom (%2 u izvoru, %3 u odredištu).")
                    .arg(t->diskName, plural::records(check.rows), plural::records(copied.rows));
            return r;
        }
    }
    r.ok = true;
    return r;
}

} // namespace

bool checkTable(Connection& c, const TableDef& table, TableCheck& out)
{
    // The columns depend on what this store has, so two sums are comparable only if both stores
    // have the table's own columns or both lack them.
    return readCheck(c, table, columnsOf(table, hasOwnColumns(c, table)), out);
}

TransferResult transfer(Connection& source, Connection& target)
{
    TransferResult r;
    if (!beginSnapshot(source)) {
        r.problem = QStringLiteral("Izvor se ne može čitati: %1").arg(source.lastError().text);
        return r;
    }
    if (!target.beginWrite()) {
        // The source's transaction is already open at this point and has to be ended before
        // leaving.
        source.rollback();
        r.problem = QStringLiteral("Odredište ne prima upis: %1").arg(target.lastError().text);
        return r;
    }
    r = copyAll(source, target);
    source.rollback(); // the read ends; nothing was written there
    // On the file the log's numbers are its row ids: a server's log whose rows were numbered
    // otherwise (carried there from a file of an older version) is brought to that shape.
    bool differ = false;
    // Only a file target gets here, and upgradeLog() runs only if the numbers differ. The step
    // follows the checksum comparison, because changed row ids would no longer match the source,
    // and precedes the commit, so a failure still undoes the whole copy.
    if (r.ok && target.backend() == Backend::Sqlite &&
        (!logRowIdsDiffer(target, differ) || (differ && !upgradeLog(target)))) {
        r.ok = false;
        r.problem = QStringLiteral("Dnevnik aktivnosti se ne može upisati u odredište: %1")
                        .arg(target.lastError().text);
    }
    if (!r.ok) {
        target.rollback();
        // After the rollback none of the tables arrived, so their results are dropped; `problem`
        // was filled before and stays.
        r.tables.clear();
        return r;
    }
    if (!target.commit()) {
        // A failed commit can leave the transaction open, so it is ended explicitly. For the file
        // back-end rollback() keeps the commit's error, which the message below uses.
        target.rollback();
        r.ok = false;
        r.tables.clear();
        r.problem = QStringLiteral("Prijenos nije spremljen: %1").arg(target.lastError().text);
    }
    return r;
}

} // namespace kalvion::store
