// What only the shared server has: a server or database the program cannot use is refused with
// one message naming the server, and nothing is created; the Croatian collation is the
// server's own, so other tools order and compare as the program does.
#include "store_fixture.h"

#include "data/store/pg_connection.h"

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
                                 << "Poslužitelj nije dostupan.";
    QTest::newRow("foreign") << "foreign"
                             << "Baza podataka pripada drugom programu";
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
    if (kind == "unreachable")
        location = store::Location::server("host=/nonexistent-kalvion-socket dbname=ured");
    else
        QVERIFY(runOnServer(location, "CREATE TABLE RACUNI (BROJ integer)"));
    ScriptedMessages messages;
    DataContext c(messages, location);
    QCOMPARE(c.table(TableId::GGZbirka).open(), Outcome::Fatal);
    QCOMPARE(messages.count(), 1);
    const QString text = messages.last().text;
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY2(text.contains(store::describeServer(location.connection)), qPrintable(text));
    QVERIFY(text.contains("ništa nije promijenjeno"));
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
