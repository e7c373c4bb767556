// The table manager's statements: their SQL, derived from the dictionary, and a cache of the
// prepared statements of one table manager.
//
// The SQL is the same for both back-ends; each back-end prepares it in its own way.
#pragma once

#include "../dictionary/dictionary.h"
#include "../messages/messages.h"
#include "../records/record.h"
#include "connection.h"
#include "error.h"

#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>

namespace kalvion {
class DataContext;
}

namespace kalvion::store {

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
    ChildDelete,
    Sample,
    CountFrom,
    Less,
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

// key -1 is the stored order (KV_ID). Bound values in the order the functions name them. The
// key's columns are those of the back-end `b` (schema.h, keyColumn).
QString fetchSql(const TableDef& t, int key, bool nonEmpty, Backend b); // components [; '' excluded]
QString rereadSql(const TableDef& t);                                   // KV_ID
// Edge: LIMIT; Value: components, LIMIT; Row: components, KV_ID, LIMIT.
QString readSql(const TableDef& t, int key, ReadFrom from, bool forward, Backend b);
QString highestSql(const TableDef& t, int key, Backend b); // earlier components, ceiling
// Windowed reading. A range is the rows whose first `prefix` key components equal bound values:
// those values are bound first, the rest in the order the functions name them (with only the
// components after the prefix). Key -1 (the stored order) has no range.
QString countSql(const TableDef& t, Backend b, int key = -1, int prefix = 0);
// [components, KV_ID,] LIMIT, OFFSET
QString pageSql(const TableDef& t, int key, bool anchored, Backend b, int prefix = 0);
// Components; needs a component after the prefix.
QString beforeSql(const TableDef& t, int key, Backend b, int prefix = 0);
// The key's components (all of them) and KV_ID of one row: the first (not anchored), or the row
// `OFFSET` rows after the anchor row. Anchored: components, KV_ID, OFFSET.
QString sampleSql(const TableDef& t, int key, bool anchored, Backend b, int prefix = 0);
// Rows from a row on (itself included) whose key is below a value: components, KV_ID, components.
// Needs a component after the prefix.
QString countFromSql(const TableDef& t, int key, Backend b, int prefix = 0);
// 1 when one key value comes before another in the key's order, else 0: components, components.
QString lessSql(const TableDef& t, int key);
QString duplicateSql(const TableDef& t, int key, Backend b); // components, own KV_ID
QString storedSql(const TableDef& t, int numberField);       // KV_ID -> KV_REV, number (0 if none)
QString otherParentSql(const TableDef& t, int numberField);  // number, own KV_ID
QString childHasSql(const TableDef& child, int field);       // number
QString childCascadeSql(const TableDef& child, int field);   // new number, old number
QString childDeleteSql(const TableDef& child, int field);    // the parent's number

} // namespace kalvion::store
