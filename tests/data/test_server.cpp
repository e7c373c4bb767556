// What only the shared server has: a server or database the program cannot use is refused with
// one message naming the server, and nothing is created; the Croatian collation is the
// server's own, so other tools order and compare as the program does.
#include "store_fixture.h"

#include "data/store/pg_connection.h"

#include <QScopeGuard>
#include <QTest>

using namespace kalvion;
using namespace kalvion::test;

class TestServer : public QObject
{
    Q_OBJECT

private slots:
    void unusableServerIsRefused_data();
    void unusableServerIsRefused();
    void collationIsTheServers();
};

void TestServer::unusableServerIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unreachable") << "unreachable"
                                 << "nije dostupan: veza se ne može uspostaviti.";
    QTest::newRow("database missing") << "database missing"
                                      << "nema te baze podataka.";
    QTest::newRow("foreign") << "foreign"
                             << "Baza podataka pripada drugom programu";
    QTest::newRow("wrong password")
        << "wrong password"
        << "Poslužitelj nije prihvatio prijavu: lozinka je pogrešna ili nije navedena.";
    QTest::newRow("no password")
        << "no password"
        << "Poslužitelj nije prihvatio prijavu: lozinka je pogrešna ili nije navedena.";
}

void TestServer::unusableServerIsRefused()
{
    if (backendUnderTest() != store::Backend::Postgres)
        QSKIP("the server only");
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TempWorkdir dir;
    StoreUnderTest store;
    store::Location location = store.location();
    // Neither libpq's password file nor its environment may answer for the test.
    const QByteArray passFile = qgetenv("PGPASSFILE");
    const QByteArray password = qgetenv("PGPASSWORD");
    qputenv("PGPASSFILE", "/nonexistent-kalvion-pgpass");
    qunsetenv("PGPASSWORD");
    const auto restore = qScopeGuard([&] {
        if (passFile.isNull())
            qunsetenv("PGPASSFILE");
        else
            qputenv("PGPASSFILE", passFile);
        if (!password.isNull())
            qputenv("PGPASSWORD", password);
    });
    const QString role = QStringLiteral(" user=%1").arg(PasswordRole);
    if (kind == "unreachable") {
        location = store::Location::server("host=/nonexistent-kalvion-socket dbname=ured");
    } else if (kind == "database missing") {
        location = store::Location::server(location.connection + " dbname=kalvion_nepostojeca");
    } else if (kind == "foreign") {
        QVERIFY(runOnServer(location, "CREATE TABLE RACUNI (BROJ integer)"));
    } else {
        // The role does log in with its own password: what is refused below is the password.
        QVERIFY(!passwordRolePassword().isEmpty());
        store::ServerProblem problem = store::ServerProblem::Other;
        store::StoreError error;
        QVERIFY(store::PgConnection::open(location.connection + role +
                                              QStringLiteral(" password=%1").arg(passwordRolePassword()),
                                          problem, error));
        location = store::Location::server(
            location.connection + role +
            (kind == "wrong password" ? QStringLiteral(" password=pogresna") : QString()));
    }
    ScriptedMessages messages;
    DataContext c(messages, location);
    QCOMPARE(c.table(TableId::GGZbirka).open(), Outcome::Fatal);
    QCOMPARE(messages.count(), 1);
    const QString text = messages.last().text;
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY2(text.contains(store::describeServer(location.connection)), qPrintable(text));
    QVERIFY(text.contains("ništa nije promijenjeno"));
    QVERIFY2(!text.contains("pogresna"), qPrintable(text)); // a password is never shown
    if (kind == "foreign") {
        // Not one table of the program was created beside the other program's.
        QVERIFY(!runOnServer(location, "SELECT 1 FROM GGZBIRKA"));
    }
}

void TestServer::collationIsTheServers()
{
    if (backendUnderTest() != store::Backend::Postgres)
        QSKIP("the server only");
    StoreFixture f;
    f.openAll();
    QCOMPARE(sqlValue(f.context, "SELECT collisdeterministic::text || ' ' || colliculocale FROM pg_collation "
                                 "WHERE collname = 'kv_hr_ci'")
                 .toString(),
             QString("false hr-u-ks-level2"));
    // Another tool sorts with the collation and gets the Croatian order.
    for (const char* name : {"Zadar", "čakovec", "Cres", "Ćiro", "Dubrovnik", "Đakovo", "Džep"})
        QVERIFY(runOnServer(f.store.location(),
                            QStringLiteral("INSERT INTO GGZBIRKA (BROJZB, NAZIV) VALUES (%1, '%2')")
                                .arg(qHash(QString(name)) % 100000)
                                .arg(name)));
    QCOMPARE(
        sqlValue(f.context, "SELECT string_agg(NAZIV, ',' ORDER BY NAZIV COLLATE KV_HR_CI) FROM GGZBIRKA")
            .toString(),
        QString("Cres,čakovec,Ćiro,Dubrovnik,Džep,Đakovo,Zadar"));
    // And the unique user name of another tool's write ignores letter case.
    QVERIFY(
        runOnServer(f.store.location(), "INSERT INTO GGRADNIK (SRADNIK, KORISNIK) VALUES (1, 'Čakovec')"));
    QVERIFY(
        !runOnServer(f.store.location(), "INSERT INTO GGRADNIK (SRADNIK, KORISNIK) VALUES (2, 'čakovec')"));
}

KALVION_STORE_TEST_MAIN(TestServer)

#include "test_server.moc"
