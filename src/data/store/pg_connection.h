// The shared back-end: a connection to a PostgreSQL 15 server through libpq.
//
// Statements are the embedded store's SQL with "?" numbered as "$1", "$2" …, prepared on the
// server at their first run with the types of the values bound (bigint or text). Writers follow
// one another as on the embedded file: a write transaction first takes one transaction-level
// advisory lock of the database, waiting at most the lock wait (lock_timeout). Other connections'
// commits are told by a notification the tables' triggers send (see docs/schema.md).
//
// A broken connection (the server restarted, the network dropped) is noticed from libpq's status
// after each call; the next operation opens a new connection (waiting at most ConnectTimeout),
// prepares its statements again and listens again. A read that failed because the connection
// broke is run once more on the new one; a write whose transaction was lost is never run again:
// it fails (ServerFault::WriteLost) and every later statement of that transaction fails too,
// until it is rolled back.
#pragma once

#include "connection.h"

#include <QByteArray>

struct pg_conn;
struct pg_result;

namespace kalvion::store {

// The advisory lock every write transaction of the program takes.
inline constexpr qint64 WriteLockKey = 0x4B56'5752; // "KVWR"
// The channel the tables' triggers notify on a committed change.
inline constexpr const char* ChangeChannel = "kv_change";

// Why a server could not be used.
enum class ServerProblem { None, Unreachable, Password, TooOld, Foreign, Other };

// How long a connection is waited for, in seconds.
inline constexpr int ConnectTimeout = 5;

class PgConnection final : public Connection
{
public:
    // Connects with the libpq connection string `conninfo` (never put into SQL; libpq parses it).
    // On failure returns nullptr and tells why in `problem` and `error`.
    static std::unique_ptr<PgConnection> open(const QString& conninfo, ServerProblem& problem,
                                              StoreError& error);
    ~PgConnection() override;

    Backend backend() const override { return Backend::Postgres; }
    std::unique_ptr<Query> prepare(const QString& sql) override;
    bool execute(const QString& sql) override;
    bool beginWrite() override;
    bool commit() override;
    void rollback() override;
    void setLockWait(int ms) override;
    qint64 dataVersion() override;

    pg_conn* handle() const { return m_conn; }
    // Opens a new connection when the last one broke; false (lastError() tells why) when the
    // server cannot be reached, or while a write transaction lost with the old one is not yet
    // rolled back.
    bool ensureOpen();
    // Increases with every new connection: statements prepared under an older one are prepared
    // again.
    quint64 generation() const { return m_generation; }
    // True when the connection is broken (noticed by the last call).
    bool broken() const;
    // The error of a call that failed because the connection broke, in the program's words;
    // `inWrite`: the call was part of a write transaction (which is lost with it).
    StoreError lostError(const StoreError& raw, bool inWrite) const;
    // True while a write transaction begun by beginWrite() is open (also when its connection
    // broke and it is not yet rolled back).
    bool inWrite() const { return m_inWrite; }
    // "host:port/database" for messages.
    QString serverLabel() const;
    // A name for the next prepared statement of this connection.
    QByteArray nextStatementName();
    // True while a transaction is open on the connection.
    bool inTransaction() const;

private:
    PgConnection(pg_conn* conn, const QString& conninfo) : m_conn(conn), m_conninfo(conninfo) {}
    bool setUp(StoreError& error);
    bool beginOnce();
    pg_conn* m_conn;
    QString m_conninfo;
    quint64 m_generation = 1;
    bool m_inWrite = false;
    bool m_writeLost = false;
    qint64 m_notifications = 0;
    int m_lockWait = 10000;
    int m_statements = 0;
};

// The error of a failed libpq result, in the store's codes (see error.h).
StoreError fromServer(const char* sqlState, const QString& text);
StoreError fromResult(const pg_result* result, pg_conn* conn);

// "host:port/database" of a connection string, for messages (without any password).
QString describeServer(const QString& conninfo);
// The same of an open connection.
QString describeServerOf(pg_conn* conn);

// Connects with `conninfo`, waiting at most ConnectTimeout; nullptr on failure, with why in
// `problem` and `error` (error.notice in the program's words).
pg_conn* connectToServer(const QString& conninfo, ServerProblem& problem, StoreError& error);

} // namespace kalvion::store
