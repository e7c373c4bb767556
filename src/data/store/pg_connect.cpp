// Reaching the server: opening a connection within the connect timeout, the server's
// name as messages show it, and a server failure turned into the store's error.
#include "pg_connection.h"

#include "pg_errors.h"
#include "server_session.h"

#include <QDeadlineTimer>
#include <libpq-fe.h>

#ifdef _WIN32
#include <winsock2.h>
// WSAPoll takes the same arguments as poll, so waitForSocket() is written once for both platforms.
#define poll WSAPoll
#else
#include <poll.h>
#endif

namespace kalvion::store {

// The texts are copied out of `result`, which remains the caller's to clear. Without a result, the
// first line of the connection's own message is used and no SQLSTATE is known.
StoreError fromResult(const pg_result* result, pg_conn* conn)
{
    // The server's primary message: one line, as the embedded store's texts are.
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString text = primary ? QString::fromUtf8(primary)
                                 : QString::fromUtf8(PQerrorMessage(conn)).trimmed().section(QLatin1Char('\n'), 0, 0);
    StoreError e = fromServer(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr, text);
    if (e.notice.isEmpty() && conn) {
        const QByteArray state(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
        describeFault(e, faultOfState(state), describeServerOf(conn));
    }
    return e;
}

// Maps a SQLSTATE to SQLite's codes so that StoreError's predicates work for the server too: 55P03
// becomes Busy, for which writeFailureMessage() gives 24. The exact 23505 is tested before the
// prefix 23, which would otherwise hide duplicate keys among the other constraints. An unknown or
// absent state becomes Error.
StoreError fromServer(const char* sqlState, const QString& text)
{
    const QByteArray state(sqlState ? sqlState : "");
    int code = ErrorCode::Error;
    if (state == "55P03" || state == "40P01" || state == "40001")
        code = ErrorCode::Busy; // a lock held past the wait (or given up to another writer)
    else if (state == "23505")
        code = ErrorCode::ConstraintUnique;
    else if (state.startsWith("23"))
        code = ErrorCode::Constraint;
    else if (state == "25006")
        code = ErrorCode::ReadOnly;
    else if (state == "42501")
        code = ErrorCode::Perm;
    else if (state.startsWith("28"))
        code = ErrorCode::Auth;
    StoreError e = ownError(code, text);
    // ownError() set both codes alike; a duplicate key keeps 2067 as extended code and gets 19 as
    // primary code.
    e.code = code & 0xff;
    return e;
}

QString describeServerOf(pg_conn* conn)
{
    const QString host = QString::fromUtf8(PQhost(conn));
    return (host.isEmpty() ? QStringLiteral("localhost") : host) + QLatin1Char(':') + QString::fromUtf8(PQport(conn)) +
           QLatin1Char('/') + QString::fromUtf8(PQdb(conn));
}

// Builds the label from the connection string alone, so it works without a connection.
// "host=server dbname=kalvion" gives "server:5432/kalvion" when PGPORT is not set. A string libpq
// cannot parse yields no options, and the label then comes from the environment and the defaults.
QString describeServer(const QString& conninfo)
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    PQfreemem(error);
    QString host;
    QString port;
    QString database;
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        const QString value = o->val ? QString::fromUtf8(o->val) : QString();
        // A numeric address stands in only while no host name was found.
        if (qstrcmp(o->keyword, "host") == 0 || (qstrcmp(o->keyword, "hostaddr") == 0 && host.isEmpty()))
            host = value;
        else if (qstrcmp(o->keyword, "port") == 0)
            port = value;
        else if (qstrcmp(o->keyword, "dbname") == 0)
            database = value;
    }
    PQconninfoFree(options);
    if (host.isEmpty())
        host = qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
    if (port.isEmpty())
        port = qEnvironmentVariable("PGPORT", QStringLiteral("5432"));
    if (database.isEmpty())
        database = qEnvironmentVariable("PGDATABASE");
    QString label = host + QLatin1Char(':') + port;
    if (!database.isEmpty())
        label += QLatin1Char('/') + database;
    return label;
}

namespace {

// Waits for the connection's socket to be readable or writable until `deadline`; false on timeout.
bool waitForSocket(pg_conn* conn, bool forWrite, const QDeadlineTimer& deadline)
{
    pollfd p{};
    // The socket is asked for on each call, since libpq may change it between polls, for example
    // when it tries another address.
    p.fd = PQsocket(conn);
    p.events = forWrite ? POLLOUT : POLLIN;
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        const int n = poll(&p, 1, int(left));
        if (n > 0)
            return true;
        // A negative result, such as an interrupted call, goes round again with only the time that
        // is left.
        if (n == 0)
            return false;
    }
}

} // namespace

// Returns an open connection that the caller must finish, or nullptr with `problem` and `error`
// filled in. An explicit `login` goes before the session's role and password; with neither, the
// connection string and libpq's own sources decide.
pg_conn* connectToServer(const QString& conninfo, ServerProblem& problem, StoreError& error,
                         const ServerLogin* login)
{
    problem = ServerProblem::None;
    const QByteArray info = conninfo.toUtf8();
    const QByteArray timeout = QByteArray::number(ConnectTimeout);
    // The connection string is expanded by libpq itself; what it names overrides these defaults,
    // and the user's own role and password override what it names.
    SecretText sessionPassword;
    QByteArray role;
    const char* password = nullptr;
    if (login) {
        role = login->role.toUtf8();
        // A login without a password gives an empty text, not null, because null would drop the
        // role as well.
        password = login->password ? login->password->data() : "";
    } else if (session::active()) {
        role = session::role().toUtf8();
        session::copyPassword(sessionPassword);
        password = sessionPassword.data();
    }
    // libpq lets later entries win: those before dbname are defaults the connection string can
    // override, while user and password after it override the string.
    const char* keywords[] = {"connect_timeout", "fallback_application_name", "client_encoding", "dbname",
                              "user", "password", nullptr};
    const char* values[] = {timeout.constData(), "kalvion", "UTF8", info.constData(), role.constData(), password,
                            nullptr};
    // Ending the list at index 4 leaves out both user and password.
    if (!password)
        keywords[4] = nullptr;
    pg_conn* conn = PQconnectStartParams(keywords, values, 1);
    const QString server = describeServer(conninfo);
    // Shared exit for failures before the connection is up: it sets problem, code and notice, then
    // frees the connection. `text` is a copy, so it outlives libpq's message buffer.
    const auto failed = [&](ServerFault fault, const QString& text) {
        problem = fault == ServerFault::Authentication ? ServerProblem::Password
                  : fault == ServerFault::Unreachable  ? ServerProblem::Unreachable
                                                       : ServerProblem::Other;
        error = ownError(fault == ServerFault::Authentication ? ErrorCode::Auth : ErrorCode::CantOpen, text);
        describeFault(error, fault, server);
        PQfinish(conn);
        return nullptr;
    };
    if (!conn)
        return failed(ServerFault::Unreachable, QStringLiteral("out of memory"));
    // Verbose errors carry the server's SQLSTATE, which tells the failures apart.
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    // libpq leaves connect_timeout to the caller when a connection is polled, so this one deadline
    // limits all the waits together.
    const QDeadlineTimer deadline(ConnectTimeout * 1000);
    // libpq requires the first wait to be for writing, before PQconnectPoll() has been called.
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    while (PQstatus(conn) != CONNECTION_BAD && status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
        if (!waitForSocket(conn, status == PGRES_POLLING_WRITING, deadline))
            return failed(ServerFault::Unreachable,
                          QStringLiteral("no answer within %1 seconds").arg(ConnectTimeout));
        status = PQconnectPoll(conn);
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        const QByteArray message = QByteArray(PQerrorMessage(conn)).trimmed();
        const QByteArray state = stateInMessage(message);
        ServerFault fault = faultOfState(state);
        // A missing password can fail inside libpq without any SQLSTATE, and would count as
        // unreachable below if it were not recognised first.
        if (PQconnectionNeedsPassword(conn) || (PQconnectionUsedPassword(conn) && state.startsWith("28")))
            fault = ServerFault::Authentication;
        // With no more exact fault known, an empty state means no server reported an error, hence
        // Unreachable; a state proves that one answered.
        if (fault == ServerFault::None || fault == ServerFault::ConnectionLost)
            fault = state.isEmpty() ? ServerFault::Unreachable : ServerFault::ConnectionLost;
        // The detail: the server's first line, without the state code libpq put before it.
        QString text = QString::fromUtf8(message).section(QLatin1Char('\n'), 0, 0);
        // "FATAL:  28P01: password authentication failed" becomes "FATAL:  password authentication
        // failed".
        if (!state.isEmpty())
            text.remove(QString::fromLatin1(state + ": "));
        return failed(fault, text);
    }
    PQsetErrorVerbosity(conn, PQERRORS_DEFAULT);
    // The number is the major version times 10000 plus the minor: 14.9 gives 140009 and is
    // refused, 15.0 gives 150000 and passes. The error's text is then just the server's version.
    if (PQserverVersion(conn) < 150000) {
        problem = ServerProblem::TooOld;
        error = ownError(ErrorCode::CantOpen, QString::fromUtf8(PQparameterStatus(conn, "server_version")));
        PQfinish(conn);
        return nullptr;
    }
    // The server's notices ("already exists, skipping") are no concern of the user's.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    return conn;
}

} // namespace kalvion::store
