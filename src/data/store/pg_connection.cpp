#include "pg_connection.h"

#include "pg_errors.h"
#include "schema.h"
#include "server_session.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kalvion::store {

StoreError fromResult(const pg_result* result, pg_conn* conn);

namespace {

constexpr unsigned Int8Type = 20;
constexpr unsigned TextType = 25;

// "?" becomes "$n" outside quoted texts; the count of parameters is returned in `count`.
QByteArray numberParameters(const QString& sql, int& count)
{
    QByteArray out;
    const QByteArray in = sql.toUtf8();
    out.reserve(in.size() + 16);
    bool quoted = false;
    count = 0;
    for (char c : in) {
        if (c == '\'')
            quoted = !quoted;
        if (c == '?' && !quoted) {
            out += '$';
            out += QByteArray::number(++count);
        } else {
            out += c;
        }
    }
    return out;
}

bool startsWith(const QByteArray& sql, const char* word)
{
    return sql.startsWith(word);
}

// One row of a result, read by column.
struct PgRow
{
    const PGresult* result;
    int row;
    qint64 int64(int column) const { return std::strtoll(PQgetvalue(result, row, column), nullptr, 10); }
    QString text(int column) const
    {
        return QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column));
    }
};

// The rows of a result taken from its statement: each becomes a record only when it is taken,
// so that a batch read ahead is held as the server sent it. A text equal to the one of the row
// taken before (a status, a retention period, an empty note) shares that row's string.
class PgRows final : public Rows
{
public:
    PgRows(PGresult* result, int first, TableId table)
        : m_result(result), m_row(first), m_first(first), m_rows(PQntuples(result)), m_table(table),
          m_texts(std::size_t(PQnfields(result)))
    {
    }
    ~PgRows() override { PQclear(m_result); }
    PgRows(const PgRows&) = delete;
    PgRows& operator=(const PgRows&) = delete;
    bool atEnd() const override { return m_row >= m_rows; }
    Record take() override
    {
        Record r = recordOf(Row{*this}, m_table);
        ++m_row;
        return r;
    }

private:
    struct Row
    {
        PgRows& rows;
        qint64 int64(int column) const { return PgRow{rows.m_result, rows.m_row}.int64(column); }
        QString text(int column) const { return rows.text(column); }
    };

    QString text(int column)
    {
        const char* value = PQgetvalue(m_result, m_row, column);
        const int size = PQgetlength(m_result, m_row, column);
        QString& last = m_texts[std::size_t(column)];
        if (m_row > m_first && size == PQgetlength(m_result, m_row - 1, column) &&
            std::memcmp(value, PQgetvalue(m_result, m_row - 1, column), std::size_t(size)) == 0)
            return last;
        last = QString::fromUtf8(value, size);
        return last;
    }

    PGresult* m_result;
    int m_row;
    int m_first;
    int m_rows;
    TableId m_table;
    std::vector<QString> m_texts; // per column, the text of the row taken last
};

class PgQuery final : public Query
{
public:
    PgQuery(PgConnection& connection, const QString& sql) : m_connection(connection)
    {
        m_sql = numberParameters(sql, m_count);
        m_read = startsWith(m_sql, "SELECT ") || startsWith(m_sql, "WITH ");
        m_insert = startsWith(m_sql, "INSERT ");
        m_guarded = startsWith(m_sql, "UPDATE ") || startsWith(m_sql, "DELETE ");
        // A duplicate key must not abort the transaction: the table manager then asks which key
        // it was. The row id comes back with the row.
        if (m_insert)
            m_sql += " ON CONFLICT DO NOTHING RETURNING " + QByteArray(IdColumn);
        m_values.resize(m_count);
        m_types.assign(m_count, Int8Type);
    }
    ~PgQuery() override { PQclear(m_result); }

    bool prepared() const override { return true; }

    void bind(int index, const QVariant& value) override
    {
        if (index < 0 || index >= m_count)
            return;
        if (value.typeId() == QMetaType::QString) {
            m_values[index] = value.toString().toUtf8();
            setType(index, TextType);
        } else {
            m_values[index] = QByteArray::number(value.toLongLong());
            setType(index, Int8Type);
        }
    }

    void bind(int index, qint64 value) override
    {
        if (index < 0 || index >= m_count)
            return;
        m_values[index] = QByteArray::number(value);
        setType(index, Int8Type);
    }

    bool step() override
    {
        if (!m_result) {
            if (!execute())
                return false;
        } else {
            ++m_row;
        }
        return m_row < m_rows;
    }

    void reset() override
    {
        PQclear(m_result);
        m_result = nullptr;
        m_rows = m_row = 0;
        m_error = {};
    }

    qint64 int64(int column) const override { return PgRow{m_result, m_row}.int64(column); }
    QString text(int column) const override { return PgRow{m_result, m_row}.text(column); }
    Record record(TableId table) const override { return recordOf(PgRow{m_result, m_row}, table); }

    std::unique_ptr<Rows> takeRows(TableId table) override
    {
        if (!m_result && !execute())
            return std::make_unique<RecordRows>();
        auto rows = std::make_unique<PgRows>(m_result, m_row, table);
        m_result = nullptr;
        m_rows = m_row = 0;
        return rows;
    }

    int changes() const override { return m_changes; }
    qint64 lastInsertId() const override { return m_lastId; }

private:
    void setType(int index, unsigned type)
    {
        if (m_types[index] != type) {
            m_types[index] = type;
            m_name.clear(); // prepared again with the new types
        }
    }

    bool fail(PGresult* result)
    {
        m_error = fromResult(result, m_connection.handle());
        PQclear(result);
        return false;
    }

    bool run(const char* sql)
    {
        PGresult* r = PQexec(m_connection.handle(), sql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok)
            return fail(r);
        PQclear(r);
        return true;
    }

    // Runs the statement; a read that failed because the connection broke runs once more on a
    // new connection, anything else fails with the connection.
    bool execute()
    {
        for (int attempt = 0;; ++attempt) {
            if (!m_connection.ensureOpen()) {
                m_error = m_connection.lastError();
                return false;
            }
            const bool inWrite = m_connection.inWrite();
            if (executeOnce())
                return true;
            if (!m_connection.broken())
                return false;
            if (m_read && !inWrite && attempt == 0)
                continue;
            m_error = m_connection.lostError(m_error, inWrite);
            return false;
        }
    }

    bool executeOnce()
    {
        pg_conn* conn = m_connection.handle();
        if (m_name.isEmpty() || m_generation != m_connection.generation()) {
            const QByteArray name = m_connection.nextStatementName();
            PGresult* p = PQprepare(conn, name.constData(), m_sql.constData(), m_count,
                                    reinterpret_cast<const Oid*>(m_types.data()));
            if (PQresultStatus(p) != PGRES_COMMAND_OK)
                return fail(p);
            PQclear(p);
            m_name = name;
            m_generation = m_connection.generation();
        }
        // A failed change inside a transaction is undone alone, so that the transaction goes on
        // (and the table manager can tell why) as it does on the embedded file.
        const bool guarded = m_guarded && m_connection.inTransaction();
        if (guarded && !run("SAVEPOINT kv_statement"))
            return false;
        std::vector<const char*> values(m_count);
        for (int i = 0; i < m_count; ++i)
            values[i] = m_values[i].constData();
        PGresult* r = PQexecPrepared(conn, m_name.constData(), m_count, values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            fail(r);
            if (guarded) {
                const StoreError keep = m_error;
                run("ROLLBACK TO SAVEPOINT kv_statement");
                m_error = keep;
            }
            return false;
        }
        if (guarded && !run("RELEASE SAVEPOINT kv_statement")) {
            PQclear(r);
            return false;
        }
        m_result = r;
        m_rows = PQntuples(r);
        m_row = 0;
        m_changes = std::atoi(PQcmdTuples(r));
        if (m_insert) {
            if (m_rows == 0) {
                m_error = ownError(ErrorCode::ConstraintUnique, QStringLiteral("UNIQUE constraint failed"));
                return false;
            }
            m_lastId = int64(0);
            m_rows = 0; // the row id is not a row of the statement
        }
        return true;
    }

    PgConnection& m_connection;
    QByteArray m_sql;
    QByteArray m_name;
    quint64 m_generation = 0; // the connection's generation m_name was prepared in
    int m_count = 0;
    bool m_read = false;
    bool m_insert = false;
    bool m_guarded = false;
    std::vector<QByteArray> m_values;
    std::vector<unsigned> m_types;
    PGresult* m_result = nullptr;
    int m_rows = 0;
    int m_row = 0;
    int m_changes = 0;
    qint64 m_lastId = 0;
};

} // namespace

std::unique_ptr<PgConnection> PgConnection::open(const QString& conninfo, ServerProblem& problem,
                                                 StoreError& error, const ServerLogin* login)
{
    pg_conn* conn = connectToServer(conninfo, problem, error, login);
    if (!conn)
        return nullptr;
    std::unique_ptr<PgConnection> c(new PgConnection(conn, conninfo));
    if (!c->setUp(error)) {
        problem = ServerProblem::Other;
        return nullptr;
    }
    return c;
}

bool PgConnection::setUp(StoreError& error)
{
    // Statements of the connection's own: a failure here is told, never retried.
    const auto run = [&](const QByteArray& sql) {
        PGresult* r = PQexec(m_conn, sql.constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok)
            error = fromResult(r, m_conn);
        PQclear(r);
        return ok;
    };
    return run("LISTEN " + QByteArray(ChangeChannel)) &&
           run("SET lock_timeout = " + QByteArray::number(m_lockWait));
}

bool PgConnection::broken() const
{
    return PQstatus(m_conn) != CONNECTION_OK;
}

StoreError PgConnection::lostError(const StoreError& raw, bool inWrite) const
{
    StoreError e = ownError(ErrorCode::Error, raw.text);
    describeFault(e, inWrite ? ServerFault::WriteLost : ServerFault::ConnectionLost,
                  describeServer(m_conninfo));
    return e;
}

bool PgConnection::ensureOpen()
{
    if (m_inWrite && broken())
        m_writeLost = true;
    if (m_writeLost) {
        // The transaction went with the old connection; nothing more of it may run on a new one.
        m_lastError = lostError({}, true);
        return false;
    }
    if (!broken())
        return true;
    ServerProblem problem = ServerProblem::None;
    StoreError error;
    pg_conn* fresh = connectToServer(m_conninfo, problem, error);
    if (!fresh) {
        m_lastError = error;
        return false;
    }
    PQfinish(m_conn);
    m_conn = fresh;
    ++m_generation;
    if (!setUp(error)) {
        m_lastError = error;
        return false;
    }
    // Other programs may have written while the connection was away: every list reads again.
    ++m_notifications;
    return true;
}

PgConnection::~PgConnection()
{
    dropCached();
    PQfinish(m_conn);
}

std::unique_ptr<Query> PgConnection::prepare(const QString& sql)
{
    return std::make_unique<PgQuery>(*this, sql);
}

bool PgConnection::execute(const QString& sql)
{
    if (!ensureOpen())
        return false;
    const bool inWrite = m_inWrite;
    PGresult* r = PQexec(m_conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok) {
        m_lastError = fromResult(r, m_conn);
        if (broken())
            m_lastError = lostError(m_lastError, inWrite);
    }
    PQclear(r);
    return ok;
}

bool PgConnection::beginOnce()
{
    // The wait is set for the transaction itself: a session setting made inside a transaction
    // would be undone with it.
    if (!execute(QStringLiteral("BEGIN; SET LOCAL lock_timeout = %1").arg(m_lockWait))) {
        rollback();
        return false;
    }
    if (execute(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(WriteLockKey)))
        return true;
    rollback();
    return false;
}

bool PgConnection::beginWrite()
{
    // A connection that broke before the transaction had written anything may begin it anew.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (beginOnce()) {
            m_inWrite = true;
            return true;
        }
        if (!broken())
            return false;
    }
    return false;
}

bool PgConnection::commit()
{
    const bool lost = m_writeLost || broken();
    m_inWrite = false;
    m_writeLost = false;
    if (lost) {
        m_lastError = lostError({}, true);
        return false;
    }
    PGresult* r = PQexec(m_conn, "COMMIT");
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK && qstrcmp(PQcmdStatus(r), "COMMIT") == 0;
    if (!ok) {
        // A transaction a statement aborted ends in ROLLBACK without an error of its own.
        m_lastError = PQresultStatus(r) == PGRES_COMMAND_OK
                          ? ownError(ErrorCode::Abort, QStringLiteral("the transaction was rolled back"))
                          : fromResult(r, m_conn);
        if (broken()) {
            // The commit may or may not have reached the server before the connection broke.
            m_lastError = ownError(ErrorCode::Error, m_lastError.text);
            describeFault(m_lastError, ServerFault::CommitUnknown, describeServer(m_conninfo));
        }
    }
    PQclear(r);
    return ok;
}

void PgConnection::rollback()
{
    m_inWrite = false;
    m_writeLost = false;
    // A broken connection took its transaction with it: the server has rolled it back.
    if (broken() || PQtransactionStatus(m_conn) == PQTRANS_IDLE)
        return;
    const StoreError keep = m_lastError;
    execute(QStringLiteral("ROLLBACK"));
    m_lastError = keep;
}

void PgConnection::setLockWait(int ms)
{
    // 0 would wait for ever on the server. A broken connection gets the wait when it is opened
    // again (setUp()).
    m_lockWait = qMax(ms, 1);
    if (!broken() && !inTransaction())
        execute(QStringLiteral("SET lock_timeout = %1").arg(m_lockWait));
}

qint64 PgConnection::dataVersion()
{
    // A broken connection is opened again by the next operation, not by the lists' polling.
    if (broken() || !PQconsumeInput(m_conn))
        return m_notifications;
    while (PGnotify* n = PQnotifies(m_conn)) {
        ++m_notifications;
        PQfreemem(n);
    }
    return m_notifications;
}

QString PgConnection::serverLabel() const
{
    return describeServerOf(m_conn);
}

QByteArray PgConnection::nextStatementName()
{
    return "kv" + QByteArray::number(++m_statements);
}

bool PgConnection::inTransaction() const
{
    return PQtransactionStatus(m_conn) == PQTRANS_INTRANS;
}

} // namespace kalvion::store
