// The shared server's connection breaking under a running program (the server restarted, the
// network dropped): the next operation connects again; a read is run once more, a lost write is
// reported and never run again, and the next write is stored on the new connection. The server's
// failures are told in the program's words, the server's own text only as the detail.
#include "store_fixture.h"

#include "data/store/pg_connection.h"
#include "data/store/pg_errors.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <libpq-fe.h>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// Ends the context's server connection from another connection, as a server restart does to
// every client ("terminating connection due to administrator command").
bool cutConnection(DataContext& c)
{
    auto* pg = dynamic_cast<store::PgConnection*>(c.connection());
    return pg && runOnServer(c.location(), QStringLiteral("DO $$ BEGIN PERFORM pg_terminate_backend(%1); END $$")
                                                .arg(PQbackendPID(pg->handle())));
}

} // namespace

class TestServerConnection : public QObject
{
    Q_OBJECT

private slots:
    void readAfterACutIsRunAgain();
    void writeLostWithItsConnectionIsToldAndNotRunAgain();
    void cutBeforeAWriteCostsNothing();
    void serverDownIsToldNamingItAndQuickly();
    void failuresAreToldInCroatian_data();
    void failuresAreToldInCroatian();
};

void TestServerConnection::readAfterACutIsRunAgain()
{
    if (backendUnderTest() != store::Backend::Postgres)
        QSKIP("the server only");
    StoreFixture f;
    f.openAll();
    QCOMPARE(addEmployee(f.context, 1, QStringLiteral("Horvat Ana")), Outcome::Done);
    TableManager& t = f.table(TableId::GGRadnik);
    QCOMPARE(t.count(), 1);
    const quint64 generation = dynamic_cast<store::PgConnection*>(f.context.connection())->generation();
    QVERIFY(cutConnection(f.context));
    QCOMPARE(t.count(), 1);
    t.record().clear();
    t.record().set(GGRAD::SRADNIK, 1);
    QCOMPARE(t.fetch(GGRAD::KSRADNIK), Outcome::Done);
    QCOMPARE(t.record().get(GGRAD::PREZIMEIME), QStringLiteral("Horvat Ana"));
    QCOMPARE(f.messages.count(), 0);
    QVERIFY(dynamic_cast<store::PgConnection*>(f.context.connection())->generation() > generation);
}

void TestServerConnection::writeLostWithItsConnectionIsToldAndNotRunAgain()
{
    if (backendUnderTest() != store::Backend::Postgres)
        QSKIP("the server only");
    StoreFixture f;
    f.openAll();
    {
        Transaction tx(f.context);
        QVERIFY(tx.begun());
        QCOMPARE(addEmployee(f.context, 1, QStringLiteral("Horvat Ana")), Outcome::Done);
        QVERIFY(cutConnection(f.context));
        // The rest of the transaction must not run on a new connection on its own.
        QVERIFY(addEmployee(f.context, 2, QStringLiteral("Kovač Ivan")) != Outcome::Done);
        QVERIFY(!tx.commit());
        // One message, in the program's words.
        QCOMPARE(f.messages.count(), 1);
        const QString text = f.messages.last().text;
        QVERIFY2(text.startsWith("Veza s poslužiteljem je bila prekinuta. Podaci nisu spremljeni; pokušajte ponovo."),
                 qPrintable(text));
    }
    // Nothing of the lost transaction was stored, and the next write is stored on a new connection.
    QCOMPARE(f.table(TableId::GGRadnik).count(), 0);
    QCOMPARE(addEmployee(f.context, 3, QStringLiteral("Babić Maja")), Outcome::Done);
    QCOMPARE(f.table(TableId::GGRadnik).count(), 1);
    // Each message the user saw is in Croatian; the server's English only as the detail.
    for (const ShownMessage& m : f.messages.shown())
        QVERIFY2(!m.text.contains("terminating") ||
                     m.text.indexOf("Poruka poslužitelja") < m.text.indexOf("terminating"),
                 qPrintable(m.text));
}

void TestServerConnection::cutBeforeAWriteCostsNothing()
{
    if (backendUnderTest() != store::Backend::Postgres)
        QSKIP("the server only");
    StoreFixture f;
    f.openAll();
    QCOMPARE(addEmployee(f.context, 1, QStringLiteral("Horvat Ana")), Outcome::Done);
    // The connection breaks while the user types: the store that follows begins on a new one.
    QVERIFY(cutConnection(f.context));
    QCOMPARE(addEmployee(f.context, 2, QStringLiteral("Kovač Ivan")), Outcome::Done);
    QCOMPARE(f.table(TableId::GGRadnik).count(), 2);
    QCOMPARE(f.messages.count(), 0);
}

void TestServerConnection::serverDownIsToldNamingItAndQuickly()
{
    if (backendUnderTest() != store::Backend::Postgres)
        QSKIP("the server only");
    // A cluster of the test's own, stopped and started under a running connection.
    QTemporaryDir temp;
    // The server runs as the postgres account when the tests run as root: it must reach the folder.
    QFile::setPermissions(temp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ExeGroup | QFileDevice::ExeOther);
    const QDir folder(temp.filePath(QStringLiteral("cluster")));
    const QString script = QStringLiteral(KALVION_SOURCE_DIR "/scripts/pg-cluster.sh");
    QCOMPARE(QProcess::execute(script, {QStringLiteral("start"), folder.path()}), 0);
    QFile info(folder.filePath(QStringLiteral("conninfo")));
    QVERIFY(info.open(QIODevice::ReadOnly));
    const store::Location location = store::Location::server(QString::fromUtf8(info.readAll()).trimmed());
    const QString server = store::describeServer(location.connection);
    // pg_ctl of the newest server installed, as scripts/pg-cluster.sh finds it.
    const auto pgCtl = [&](const QString& arguments) {
        return QProcess::execute(
                   QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1); "
                                                         "as=; [ \"$(id -u)\" -eq 0 ] && as='runuser -u postgres --'; "
                                                         "$as \"$bin/pg_ctl\" -D '%1' -w %2 >/dev/null")
                                              .arg(folder.filePath(QStringLiteral("data")), arguments)}) == 0;
    };
    {
        ScriptedMessages messages;
        DataContext c(messages, location);
        QCOMPARE(c.table(TableId::GGRadnik).open(), Outcome::Done);
        QCOMPARE(addEmployee(c, 1, QStringLiteral("Horvat Ana")), Outcome::Done);
        QVERIFY(pgCtl(QStringLiteral("-m fast stop")));
        QElapsedTimer timer;
        timer.start();
        messages.clear();
        QVERIFY(addEmployee(c, 2, QStringLiteral("Kovač Ivan")) != Outcome::Done);
        QVERIFY(timer.elapsed() < (store::ConnectTimeout + 2) * 1000);
        QCOMPARE(messages.count(), 1);
        const QString text = messages.last().text;
        QVERIFY2(text.startsWith(QStringLiteral("Poslužitelj %1 nije dostupan").arg(server)), qPrintable(text));
        // Started again: the next store goes through on a new connection.
        QVERIFY(pgCtl(QStringLiteral("-l '%1' -o \"-c listen_addresses='' -c unix_socket_directories='%2'\" start")
                          .arg(folder.filePath(QStringLiteral("server.log")), folder.path())));
        messages.clear();
        QCOMPARE(addEmployee(c, 2, QStringLiteral("Kovač Ivan")), Outcome::Done);
        QCOMPARE(c.table(TableId::GGRadnik).count(), 2);
        QCOMPARE(messages.count(), 0);
    }
    QProcess::execute(script, {QStringLiteral("stop"), folder.path()});
}

void TestServerConnection::failuresAreToldInCroatian_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QString>("words");
    QTest::newRow("connection refused") << QByteArray("08001") << "nije dostupan";
    QTest::newRow("connection lost") << QByteArray("08006") << "je bila prekinuta";
    QTest::newRow("server shutting down") << QByteArray("57P01") << "zaustavlja ili ponovo pokreće";
    QTest::newRow("authentication failed") << QByteArray("28P01") << "nije prihvatio prijavu";
    QTest::newRow("database missing") << QByteArray("3D000") << "nema te baze podataka";
    QTest::newRow("lock timeout") << QByteArray("55P03") << "drugi korisnik upravo sprema";
    QTest::newRow("no permission") << QByteArray("42501") << "nemate ovlasti";
}

void TestServerConnection::failuresAreToldInCroatian()
{
    QFETCH(QByteArray, state);
    QFETCH(QString, words);
    store::StoreError e = store::fromServer(state.constData(), QStringLiteral("the server's own text"));
    store::describeFault(e, store::faultOfState(state), QStringLiteral("ured:5432/kalvion"));
    // The program's words name the server; the server's text comes after them as the detail.
    ScriptedMessages messages;
    Messages m(messages);
    m.raise(24, e.args(QStringLiteral("GGRADNIK")));
    const QString text = messages.last().text;
    QVERIFY2(text.contains(words), qPrintable(text));
    QVERIFY2(text.contains("ured:5432/kalvion"), qPrintable(text));
    QVERIFY2(text.indexOf(words) < text.indexOf("Poruka poslužitelja: the server's own text"), qPrintable(text));
    QVERIFY(!text.startsWith("Greška"));
}

KALVION_STORE_TEST_MAIN(TestServerConnection)
#include "test_server_connection.moc"
