/*
 * Runs SQL on a native SQLite handle: a query object owns one compiled statement, while the
 * connection hands out queries and runs one-shot commands and transactions. Values go in through
 * bind, step moves to a row, the column readers fetch from it, and a reset readies the statement
 * for its next run. A failed prepare still yields a query object, unprepared and carrying its
 * error, which the connection copies into its own last error.
 */
#include "sqlite_connection.h"

#include "schema.h"

#include <sqlite3.h>

namespace kalvion::store {

namespace {

class SqliteQuery final : public Query
{
public:
    SqliteQuery(sqlite3* db, const QString& sql) : m_db(db)
    {
        const QByteArray text = sql.toUtf8();
        if (!db) {
            m_error = ownError(SQLITE_MISUSE, QStringLiteral("the store is not open"));
            return;
        }
        if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt,
                               nullptr) != SQLITE_OK) {
            m_error = fromHandle(db);
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
        }
    }
    ~SqliteQuery() override { sqlite3_finalize(m_stmt); }

    bool prepared() const override { return m_stmt != nullptr; }

    void bind(int index, const QVariant& value) override
    {
        // Everything that is not a string is bound as an integer, so an empty variant arrives as
        // 0, not as NULL.
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString();
            // Texts are bound as UTF-16, copied by SQLite; an empty text is '' and never NULL.
            static const char16_t empty[] = u"";
            const void* data =
                s.isNull() ? static_cast<const void*>(empty) : static_cast<const void*>(s.utf16());
            // Callers count parameters from 0 and SQLite from 1. The length is in bytes, two per
            // UTF-16 unit: "abc" passes 6.
            sqlite3_bind_text16(m_stmt, index + 1, data, int(s.size() * 2), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(m_stmt, index + 1, value.toLongLong());
        }
    }

    void bind(int index, qint64 value) override { sqlite3_bind_int64(m_stmt, index + 1, value); }

    bool step() override
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        // False means the end of the rows or a failure; just the failure sets the error. If the
        // handle reports code 0, the step's own result code is used, so the failure does not look
        // like a normal end.
        if (rc != SQLITE_DONE) {
            m_error = fromHandle(m_db);
            if (m_error.code == 0)
                m_error = ownError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
        }
        return false;
    }

    void reset() override
    {
        sqlite3_reset(m_stmt);
        // A reset alone keeps the old bindings; after clearing, a parameter that is not bound
        // again is NULL instead of the last run's value.
        sqlite3_clear_bindings(m_stmt);
        m_error = {};
    }

    qint64 int64(int column) const override { return sqlite3_column_int64(m_stmt, column); }

    QString text(int column) const override
    {
        // The text is fetched before its byte count, because the fetch may convert the value to
        // UTF-8 and so change its length.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
    }

    Record record(TableId table) const override { return recordOf(*this, table); }

    int changes() const override { return sqlite3_changes(m_db); }
    qint64 lastInsertId() const override { return sqlite3_last_insert_rowid(m_db); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace

SqliteConnection::~SqliteConnection()
{
    dropCached();
    sqlite3_finalize(m_dataVersion);
}

std::unique_ptr<Query> SqliteConnection::prepare(const QString& sql)
{
    auto q = std::make_unique<SqliteQuery>(m_db, sql);
    if (!q->prepared())
        m_lastError = q->error();
    return q;
}

bool SqliteConnection::execute(const QString& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        m_lastError = fromHandle(m_db);
        if (m_lastError.code == 0)
            m_lastError = ownError(rc, QString::fromUtf8(error ? error : sqlite3_errstr(rc)));
    }
    // SQLite allocates the message, so it is released here, after its text was copied; releasing
    // null does nothing.
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

bool SqliteConnection::beginWrite()
{
    // IMMEDIATE: the write lock is taken (waiting the busy timeout) before anything is read.
    return execute(QStringLiteral("BEGIN IMMEDIATE"));
}

bool SqliteConnection::commit()
{
    return execute(QStringLiteral("COMMIT"));
}

void SqliteConnection::rollback()
{
    // The rollback's own outcome must not replace the error that led to it: callers still read
    // that one from lastError() afterwards.
    const StoreError keep = m_lastError;
    execute(QStringLiteral("ROLLBACK"));
    m_lastError = keep;
}

void SqliteConnection::setLockWait(int ms)
{
    sqlite3_busy_timeout(m_db, ms);
}

qint64 SqliteConnection::dataVersion()
{
    // Prepared on the first call and kept for later ones. SQLite changes this number when another
    // connection commits to the file; -1 means it could not be read.
    if (!m_dataVersion &&
        sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &m_dataVersion, nullptr) != SQLITE_OK) {
        m_dataVersion = nullptr;
        return -1;
    }
    qint64 version = -1;
    if (sqlite3_step(m_dataVersion) == SQLITE_ROW)
        version = sqlite3_column_int64(m_dataVersion, 0);
    // Without the reset the statement would stay active and hold its read open.
    sqlite3_reset(m_dataVersion);
    return version;
}

} // namespace kalvion::store
