// The table manager's statements: their SQL, derived from the dictionary, and a cache of the
// prepared statements of one table manager.
//
// The connection is opened through Qt SQL; the table managers run their statements on its native
// SQLite handle, which reads texts without the driver's per-row copies into variants (ordered
// reads stay within a small factor of raw SQLite).
#pragma once

#include "../dictionary.h"
#include "../messages.h"
#include "../record.h"
#include "error.h"

#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace kalvion {
class DataContext;
}

namespace kalvion::store {

// One prepared statement. Parameters are numbered from 0 here.
class Query
{
public:
    Query(sqlite3* db, const QString& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool prepared() const { return m_stmt != nullptr; }
    const StoreError& error() const { return m_error; }

    void bind(int index, const QVariant& value); // qint64 or QString (never NULL)
    void bind(int index, qint64 value);

    // The next row: true while there is one. False at the end or on an error (failed()).
    bool step();
    // Runs a statement that returns no rows; false on an error.
    bool run();
    bool failed() const { return m_error.failed(); }
    // Ends the use: the statement lets go of its read, its bindings are cleared.
    void reset();

    qint64 int64(int column) const;
    // The current row of a statement over selectList().
    Record record(TableId table) const;
    int changes() const;
    qint64 lastInsertId() const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    StoreError m_error;
};

// Resets a query when the scope ends.
class QueryUse
{
public:
    explicit QueryUse(Query* q) : m_query(q) {}
    ~QueryUse()
    {
        if (m_query)
            m_query->reset();
    }
    QueryUse(const QueryUse&) = delete;
    QueryUse& operator=(const QueryUse&) = delete;

private:
    Query* m_query;
};

enum class Statement {
    Insert,
    Update,
    Delete,
    Fetch,
    Reread,
    Read,
    Highest,
    Count,
    Page,
    Before,
    Duplicate,
    Stored,
    OtherParent,
    ChildHas,
    ChildCascade,
};

// Prepared statements of one table manager, prepared on first use and kept while the manager
// lives. Every use ends with a reset, so no statement holds a read between operations.
class Statements
{
public:
    // The statement for (kind, key, variant); nullptr when it could not be prepared (the
    // context's lastError() tells why). `key` is a key or field index, -1 when none;
    // `variant` < 16.
    Query* get(DataContext& context, Statement kind, int key, int variant,
               const std::function<QString()>& build);
    void clear() { m_cache.clear(); }

private:
    std::unordered_map<int, std::unique_ptr<Query>> m_cache;
};

// %File only.
MessageArgs fileArgs(const QString& fileLabel);

// A field's value as it is bound to a statement: texts never as NULL.
QVariant boundValue(const Record& record, int field);
// The buffer's values of the key's components (none for key -1, the stored order), as bound.
QList<QVariant> keyValues(const Record& record, int key);

enum class ReadFrom { Edge, Value, Row };

// key -1 is the stored order (KV_ID). Bound values in the order the functions name them.
QString fetchSql(const TableDef& t, int key, bool nonEmpty); // components [; '' excluded]
QString rereadSql(const TableDef& t);                        // KV_ID
// Edge: LIMIT; Value: components, LIMIT; Row: components, KV_ID, LIMIT.
QString readSql(const TableDef& t, int key, ReadFrom from, bool forward);
QString highestSql(const TableDef& t, int key); // earlier components, ceiling
QString countSql(const TableDef& t);
QString pageSql(const TableDef& t, int key, bool anchored); // [components, KV_ID,] LIMIT, OFFSET
QString beforeSql(const TableDef& t, int key);              // components
QString duplicateSql(const TableDef& t, int key);           // components, own KV_ID
QString storedSql(const TableDef& t, int numberField);      // KV_ID -> KV_REV, number (0 if none)
QString otherParentSql(const TableDef& t, int numberField); // number, own KV_ID
QString childHasSql(const TableDef& child, int field);      // number
QString childCascadeSql(const TableDef& child, int field);  // new number, old number

} // namespace kalvion::store
