// A statement of the data layer's own SQL on a context's native SQLite connection, for readers
// and writers outside the table managers (the activity log, the overview of obligations).
// SQL text never carries data: values are bound.
#pragma once

#include "context.h"
#include "store/error.h"

#include <QByteArray>
#include <QString>
#include <sqlite3.h>
#include <utility>

namespace kalvion {

// A statement on the context's native connection; parameters and columns from 0.
class NativeStatement
{
public:
    NativeStatement(sqlite3* db, const QString& sql) : m_db(db)
    {
        if (db)
            sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_stmt, nullptr);
    }
    // A statement the context keeps prepared (DataContext::keptStatement), for SQL run on every
    // write: reset and cleared for its next use when this goes, never finalized here.
    static NativeStatement kept(DataContext& context, const QString& sql)
    {
        NativeStatement s(context.handle());
        s.m_stmt = context.keptStatement(sql);
        s.m_kept = true;
        return s;
    }
    ~NativeStatement() { release(); }
    NativeStatement(NativeStatement&& o) noexcept
        : m_db(o.m_db), m_stmt(std::exchange(o.m_stmt, nullptr)), m_kept(o.m_kept)
    {
    }
    NativeStatement& operator=(NativeStatement&& o) noexcept
    {
        std::swap(m_db, o.m_db);
        std::swap(m_stmt, o.m_stmt);
        std::swap(m_kept, o.m_kept);
        return *this;
    }

    bool prepared() const { return m_stmt != nullptr; }
    void bind(int i, qint64 v) { sqlite3_bind_int64(m_stmt, i + 1, v); }
    void bind(int i, const QByteArray& v)
    {
        sqlite3_bind_text(m_stmt, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    int step() { return sqlite3_step(m_stmt); }
    qint64 int64(int c) const { return sqlite3_column_int64(m_stmt, c); }
    QByteArray bytes(int c) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
        return p ? QByteArray(p, sqlite3_column_bytes(m_stmt, c)) : QByteArray();
    }
    // Keeps the connection's error in the context; false for the caller to return.
    bool fail(DataContext& context) const
    {
        store::StoreError e = store::fromHandle(m_db);
        if (!e.failed())
            e = store::ownError(SQLITE_ERROR,
                                QStringLiteral("the activity log could not be read or written"));
        context.setLastError(e);
        return false;
    }

private:
    explicit NativeStatement(sqlite3* db) : m_db(db) {}
    void release()
    {
        if (m_kept && m_stmt) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        } else {
            sqlite3_finalize(m_stmt);
        }
        m_stmt = nullptr;
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_kept = false;
};

} // namespace kalvion
