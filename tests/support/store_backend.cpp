#include "store_backend.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <atomic>
#include <libpq-fe.h>

namespace kalvion::test {

namespace {

store::Backend current = store::Backend::Sqlite;
std::atomic<int> schemas{0};

// The exit code CTest counts as a skipped test (SKIP_RETURN_CODE in cmake/Kalvion.cmake).
constexpr int SkipExitCode = 77;

bool serverProgramsInstalled()
{
    if (!QStandardPaths::findExecutable(QStringLiteral("initdb")).isEmpty())
        return true;
    return !QDir(QStringLiteral("/usr/lib/postgresql"))
                .entryList({QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot)
                .isEmpty();
}

// The test cluster's folder: KALVION_TEST_PG_DIR when set (a cluster started by hand), else the
// one the start step of this build wrote to its hand-over file (KALVION_TEST_PG_FILE).
QString clusterFolder()
{
    if (const QString dir = qEnvironmentVariable("KALVION_TEST_PG_DIR"); !dir.isEmpty())
        return dir;
    QFile handover(qEnvironmentVariable("KALVION_TEST_PG_FILE"));
    if (handover.fileName().isEmpty() || !handover.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(handover.readLine()).trimmed();
}

// The test cluster's connection string, written by scripts/pg-cluster.sh.
QString serverConnection()
{
    const QString dir = clusterFolder();
    QFile f(dir + QStringLiteral("/conninfo"));
    if (dir.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

bool run(PGconn* c, const QByteArray& sql)
{
    PGresult* r = PQexec(c, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        qWarning() << sql << PQresultErrorMessage(r);
    PQclear(r);
    return ok;
}

} // namespace

store::Backend backendUnderTest()
{
    return current;
}

StoreUnderTest::StoreUnderTest() : m_previous(qgetenv(store::LocationVariable))
{
    if (current == store::Backend::Sqlite) {
        qunsetenv(store::LocationVariable);
        m_location =
            store::Location::embedded(QDir::current().absoluteFilePath(QStringLiteral("kalvion.db")));
        return;
    }
    const QString server = serverConnection();
    const QByteArray schema =
        "kvt_" + QByteArray::number(QCoreApplication::applicationPid()) + "_" + QByteArray::number(++schemas);
    PGconn* c = PQconnectdb(server.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK || !run(c, "CREATE SCHEMA " + schema))
        qFatal("the test server cannot be used: %s", PQerrorMessage(c));
    PQfinish(c);
    m_location = store::Location::server(
        server + QStringLiteral(" options='-c search_path=%1'").arg(QString::fromLatin1(schema)));
    qputenv(store::LocationVariable, m_location.connection.toUtf8());
}

StoreUnderTest::~StoreUnderTest()
{
    if (m_previous.isEmpty())
        qunsetenv(store::LocationVariable);
    else
        qputenv(store::LocationVariable, m_previous);
}

QString passwordRolePassword()
{
    QFile f(clusterFolder() + QStringLiteral("/lozinka"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

bool runOnServer(const store::Location& location, const QString& sql)
{
    PGconn* c = PQconnectdb(location.connection.toUtf8().constData());
    const bool ok = PQstatus(c) == CONNECTION_OK && run(c, sql.toUtf8());
    PQfinish(c);
    return ok;
}

int runOnEveryBackend(QObject& test, int argc, char** argv)
{
    // CTest runs each back-end as a test of its own (KALVION_TEST_BACKEND "file" or "server"),
    // so that the file run never waits for the server; by hand both run, one after the other.
    const QByteArray only = qgetenv("KALVION_TEST_BACKEND");
    int rc = 0;
    if (only != "server") {
        current = store::Backend::Sqlite;
        rc = QTest::qExec(&test, argc, argv);
    }
    if (only == "file")
        return rc;
    if (serverConnection().isEmpty()) {
        if (!serverProgramsInstalled()) {
            qInfo("SKIP: the PostgreSQL server programs are not installed; the server run is skipped");
            return only == "server" ? SkipExitCode : rc;
        }
        qCritical("FAIL: the PostgreSQL server programs are installed but the test cluster is not running "
                  "(scripts/pg-cluster.sh start-private, the pg_cluster_start step of CTest)");
        return rc | 1;
    }
    qInfo("Now on the PostgreSQL test cluster");
    current = store::Backend::Postgres;
    rc |= QTest::qExec(&test, argc, argv);
    current = store::Backend::Sqlite;
    return rc;
}

} // namespace kalvion::test
