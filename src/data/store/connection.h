// The store interface: one connection to the stored data and its prepared statements. The table
// managers, the relation rules and everything above them speak only this interface; the
// embedded SQLite file and the PostgreSQL server are its two back-ends.
#pragma once

#include "../dictionary/types.h"
#include "../records/record.h"
#include "error.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <deque>
#include <map>
#include <memory>

namespace kalvion::store {

enum class Backend { Sqlite, Postgres };

// The column of a read's first field: KV_ID and KV_REV come before the fields (schema.h,
// selectList).
inline constexpr int FirstFieldColumn = 2;

// A record over selectList() read in one pass from a back-end's row, through the row's own
// int64(column) and text(column) (called directly, not through the Query interface).
template <class Row> Record recordOf(const Row& row, TableId table)
{
    const auto& fields = tableDef(table).fields;
    return Record::fromStore(table, row.Row::int64(0), row.Row::int64(1), [&](int i) {
        const int column = i + FirstFieldColumn;
        return fields.at(i).isText() ? QVariant(row.Row::text(column)) : QVariant(row.Row::int64(column));
    });
}

// The rows a read returned, kept apart from their statement (which may run again meanwhile) and
// taken as records one at a time, in order.
class Rows
{
public:
    virtual ~Rows() = default;
    virtual bool atEnd() const = 0;
    virtual Record take() = 0; // the next row; only while !atEnd()
};

// Rows already made records. They are kept in small blocks: one large block a batch would make
// the allocator fold together the small pieces the records' values free, and every later
// allocation of a read would be slower for it.
class RecordRows final : public Rows
{
public:
    RecordRows() = default;
    void append(Record record) { m_records.push_back(std::move(record)); }
    bool atEnd() const override { return m_records.empty(); }
    Record take() override
    {
        Record r = std::move(m_records.front());
        m_records.pop_front();
        return r;
    }

private:
    std::deque<Record> m_records;
};

// One prepared statement of a connection. Parameters are written "?" in the SQL and numbered
// from 0 here; results are read by column from 0.
class Query
{
public:
    virtual ~Query() = default;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    virtual bool prepared() const = 0;
    const StoreError& error() const { return m_error; }

    virtual void bind(int index, const QVariant& value) = 0; // qint64 or QString (never NULL)
    virtual void bind(int index, qint64 value) = 0;

    // The next row: true while there is one. False at the end or on an error (failed()).
    virtual bool step() = 0;
    // Runs a statement that returns no rows; false on an error.
    bool run()
    {
        while (step()) {
        }
        return !failed();
    }
    bool failed() const { return m_error.failed(); }
    // Ends the use: the statement lets go of its read, its bindings are cleared.
    virtual void reset() = 0;

    virtual qint64 int64(int column) const = 0;
    virtual QString text(int column) const = 0;
    // The current row of a statement over selectList().
    virtual Record record(TableId table) const = 0;
    // Runs a statement over selectList() and takes every row it returns, to be read as records
    // later; the statement can be reset and run again meanwhile. On an error (failed()) no rows.
    virtual std::unique_ptr<Rows> takeRows(TableId table)
    {
        auto rows = std::make_unique<RecordRows>();
        while (step())
            rows->append(record(table));
        if (failed())
            return std::make_unique<RecordRows>();
        return rows;
    }
    // Rows changed by the last run; the row id an INSERT gave its row.
    virtual int changes() const = 0;
    virtual qint64 lastInsertId() const = 0;

protected:
    Query() = default;
    StoreError m_error;
};

// One connection. Failures leave their error in lastError().
class Connection
{
public:
    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    virtual Backend backend() const = 0;
    // A prepared statement; check prepared() (its error() tells why it is not).
    virtual std::unique_ptr<Query> prepare(const QString& sql) = 0;
    // Runs statements without results or parameters (the schema, transaction control).
    virtual bool execute(const QString& sql) = 0;

    // A write transaction: it waits the lock wait for the right to write, so that writers of all
    // connections follow one another as they do on the embedded file.
    virtual bool beginWrite() = 0;
    virtual bool commit() = 0;
    virtual void rollback() = 0;

    // Lock wait of the following operations, in milliseconds.
    virtual void setLockWait(int ms) = 0;
    // Changes whenever another connection committed a change; -1 when it cannot be told.
    virtual qint64 dataVersion() = 0;

    const StoreError& lastError() const { return m_lastError; }
    void setLastError(const StoreError& e) { m_lastError = e; }

    // A statement prepared once and kept while the connection lives, for the data layer's own
    // statements outside the table managers (the activity log, the check before a store), which
    // would otherwise be prepared anew for every record stored (on the server a round trip of its
    // own). nullptr when it cannot be prepared (lastError() tells why). Reset it after each use.
    Query* cached(const QString& sql)
    {
        if (const auto it = m_cached.find(sql); it != m_cached.end())
            return it->second.get();
        std::unique_ptr<Query> q = prepare(sql);
        if (!q->prepared()) {
            m_lastError = q->error();
            return nullptr;
        }
        return m_cached.emplace(sql, std::move(q)).first->second.get();
    }

protected:
    Connection() = default;
    // Back-ends drop the kept statements before they let go of their handle.
    void dropCached() { m_cached.clear(); }
    StoreError m_lastError;

private:
    std::map<QString, std::unique_ptr<Query>> m_cached;
};

} // namespace kalvion::store
