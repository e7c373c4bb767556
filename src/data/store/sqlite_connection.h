// The embedded back-end: a connection on the native handle of Qt's SQLite driver. Statements run
// on the handle itself, which reads texts without the driver's per-row copies into variants.
#pragma once

#include "connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kalvion::store {

class SqliteConnection final : public Connection
{
public:
    explicit SqliteConnection(sqlite3* db) : m_db(db) {}
    ~SqliteConnection() override;

    Backend backend() const override { return Backend::Sqlite; }
    std::unique_ptr<Query> prepare(const QString& sql) override;
    bool execute(const QString& sql) override;
    bool beginWrite() override;
    bool commit() override;
    void rollback() override;
    void setLockWait(int ms) override;
    qint64 dataVersion() override;

    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_dataVersion = nullptr;
};

} // namespace kalvion::store
