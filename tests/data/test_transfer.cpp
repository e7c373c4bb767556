// Moving an office's data between the embedded file and the server: every row arrives with its
// row id and revision, the checksums agree, row ids are never given twice afterwards, and a copy
// that is refused or fails leaves the target as it was.
#include "store_fixture.h"

#include "data/activity/activity_log.h"
#include "data/store/transfer.h"

#include <QDir>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// A file with collections (one deleted, so that its row id is used up), employees, a changed
// record and the activity log these stores wrote.
void fill(DataContext& c)
{
    for (const TableDef* t : allTables())
        QCOMPARE(c.table(t->id).open(), Outcome::Done);
    const QStringList names{"Čakovec", "Zagreb", "Đakovo", "Ćićarija", "Ljubljanska", "Š"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(add(c, TableId::GGZbirka,
                     [&](Record& r) {
                         r.set(GGZB::BROJZB, quint32(i + 1));
                         r.set(GGZB::NAZIV, names.at(i));
                     }),
                 Outcome::Done);
    TableManager& z = c.table(TableId::GGZbirka);
    z.record().set(GGZB::NAZIV, QStringLiteral("Š – „navodnici“ i €"));
    QCOMPARE(z.change(), Outcome::Done); // revision 2
    QCOMPARE(addEmployee(c, 1, "Horvat Ana", "ana"), Outcome::Done);
    QCOMPARE(addEmployee(c, 2, "Kovač Ivan"), Outcome::Done);
    QCOMPARE(addEmployee(c, 3, "Babić Marko"), Outcome::Done);
    QCOMPARE(c.table(TableId::GGRadnik).remove(), Outcome::Done); // the highest id is gone
}

QList<store::TableCheck> checks(DataContext& c)
{
    QList<store::TableCheck> out;
    for (const TableDef* t : allTables()) {
        store::TableCheck check;
        if (!store::checkTable(*c.connection(), *t, check))
            return {};
        out.append(check);
    }
    return out;
}

bool sameChecks(const QList<store::TableCheck>& a, const QList<store::TableCheck>& b)
{
    if (a.size() != b.size() || a.isEmpty())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).table != b.at(i).table || a.at(i).rows != b.at(i).rows || a.at(i).sum != b.at(i).sum)
            return false;
    return true;
}

qint64 rows(DataContext& c)
{
    qint64 n = 0;
    for (const store::TableCheck& t : checks(c))
        n += t.rows;
    return n;
}

#define SERVER_NEEDED()                                                                                      \
    do {                                                                                                     \
        if (backendUnderTest() != store::Backend::Postgres)                                                  \
            QSKIP("a copy between the file and the server runs in the server pass");                         \
    } while (false)

} // namespace

class TestTransfer : public QObject
{
    Q_OBJECT
private slots:
    void fileToServerAndBack();
    void refusesATargetWithRecords();
    void failedCopyLeavesNothing();
    void serverLogWithOtherRowIdsComesBackNumbered();
};

void TestTransfer::fileToServerAndBack()
{
    SERVER_NEEDED();
    StoreFixture server;
    ScriptedMessages messages;
    DataContext file(messages, store::Location::embedded(QDir::current().absoluteFilePath("kalvion.db")));
    fill(file);
    const QList<store::TableCheck> before = checks(file);

    QCOMPARE(server.context.connect("test"), Outcome::Done);
    const store::TransferResult r = store::transfer(*file.connection(), *server.context.connection());
    QVERIFY2(r.ok, qPrintable(r.problem));
    QCOMPARE(r.tables.size(), int(allTables().size()));
    for (const store::TableCheck& t : r.tables)
        QVERIFY(t.same);
    QVERIFY(sameChecks(checks(server.context), before)); // ids, revisions, texts, the log's chain
    QCOMPARE(sqlValue(server.context, "SELECT KV_REV FROM GGZBIRKA WHERE BROJZB = 6").toInt(), 2);
    const activity::Verification log = activity::verify(server.context);
    QVERIFY(!log.broken);
    QVERIFY(log.checked > 0);

    // A record stored on the server after the move gets an id the file never gave.
    const qint64 highest =
        sqlValue(file, "SELECT seq FROM sqlite_sequence WHERE name = 'GGRADNIK'").toLongLong();
    QCOMPARE(server.context.table(TableId::GGRadnik).open(), Outcome::Done);
    QCOMPARE(addEmployee(server.context, 4, "Novak Petra"), Outcome::Done);
    QCOMPARE(server.context.table(TableId::GGRadnik).record().rowId(), highest + 1);

    // And back into a new file: the same rows again.
    const QList<store::TableCheck> onServer = checks(server.context);
    DataContext back(messages, store::Location::embedded(QDir::current().absoluteFilePath("natrag.db")));
    QCOMPARE(back.connect("natrag"), Outcome::Done);
    const store::TransferResult home = store::transfer(*server.context.connection(), *back.connection());
    QVERIFY2(home.ok, qPrintable(home.problem));
    QVERIFY(sameChecks(checks(back), onServer));
    QCOMPARE(back.table(TableId::GGRadnik).open(), Outcome::Done);
    QCOMPARE(addEmployee(back, 5, "Perić Iva"), Outcome::Done);
    QCOMPARE(back.table(TableId::GGRadnik).record().rowId(), highest + 2);
    QVERIFY(messages.empty());
}

void TestTransfer::refusesATargetWithRecords()
{
    SERVER_NEEDED();
    StoreFixture server;
    ScriptedMessages messages;
    DataContext file(messages, store::Location::embedded(QDir::current().absoluteFilePath("kalvion.db")));
    fill(file);
    QCOMPARE(server.context.table(TableId::GGRadnik).open(), Outcome::Done);
    QCOMPARE(addEmployee(server.context, 9, "Već Ovdje"), Outcome::Done);
    const QList<store::TableCheck> before = checks(server.context);

    const store::TransferResult r = store::transfer(*file.connection(), *server.context.connection());
    QVERIFY(!r.ok);
    QVERIFY(r.targetNotEmpty);
    QVERIFY(r.problem.contains("nije prazno"));
    QVERIFY(sameChecks(checks(server.context), before));
    QVERIFY(!server.context.connection()->lastError().busy());
}

void TestTransfer::failedCopyLeavesNothing()
{
    SERVER_NEEDED();
    StoreFixture server;
    ScriptedMessages messages;
    DataContext file(messages, store::Location::embedded(QDir::current().absoluteFilePath("kalvion.db")));
    fill(file);
    // The last table refuses its rows: the tables copied before it must not keep theirs.
    QVERIFY(blockWrites(server.context, "GGLOG", "INSERT", "nema mjesta"));
    const store::TransferResult r = store::transfer(*file.connection(), *server.context.connection());
    QVERIFY(!r.ok);
    QVERIFY2(r.problem.contains("nema mjesta"), qPrintable(r.problem));
    QVERIFY(r.tables.isEmpty());
    QCOMPARE(rows(server.context), qint64(0));
    // The file was only read.
    QVERIFY(rows(file) > 0);
}

// A server whose log rows have row ids of their own (a file of an older version was moved there):
// in a file the log's numbers are its row ids, and the log goes on from there.
void TestTransfer::serverLogWithOtherRowIdsComesBackNumbered()
{
    SERVER_NEEDED();
    StoreFixture server;
    ScriptedMessages messages;
    DataContext file(messages, store::Location::embedded(QDir::current().absoluteFilePath("kalvion.db")));
    fill(file);
    QCOMPARE(server.context.connect("test"), Outcome::Done);
    QVERIFY(store::transfer(*file.connection(), *server.context.connection()).ok);
    QVERIFY(sql(server.context, "UPDATE GGLOG SET KV_ID = 1000 - KV_ID"));
    const QString logSql = "SELECT string_agg(concat_ws('|', BROJLOG, KV_REV, DATUM, SAT, SRADNIK, OPIS, VK, "
                           "BROJDOK, KV_CHAIN), "
                           "'/' ORDER BY BROJLOG) FROM GGLOG";
    const QString onServer = sqlValue(server.context, logSql).toString();
    QVERIFY(!onServer.isEmpty());

    DataContext back(messages, store::Location::embedded(QDir::current().absoluteFilePath("natrag.db")));
    QCOMPARE(back.connect("natrag"), Outcome::Done);
    const store::TransferResult home = store::transfer(*server.context.connection(), *back.connection());
    QVERIFY2(home.ok, qPrintable(home.problem));
    QCOMPARE(sqlValue(back, "SELECT COUNT(*) FROM GGLOG WHERE KV_ID <> BROJLOG").toInt(), 0);
    QCOMPARE(sqlValue(back,
                      "SELECT group_concat(v, '/') FROM (SELECT BROJLOG || '|' || KV_REV || '|' || DATUM "
                      "|| '|' || SAT || '|' || SRADNIK || '|' || OPIS || '|' || VK || '|' || BROJDOK || "
                      "'|' || KV_CHAIN AS v FROM GGLOG ORDER BY BROJLOG)")
                 .toString(),
             onServer);
    const activity::Verification moved = activity::verify(back);
    QVERIFY(!moved.broken);
    QVERIFY(activity::write(back, activity::Kind::Transfer, 0, "prijenos"));
    const activity::Verification continued = activity::verify(back);
    QVERIFY(!continued.broken);
    QCOMPARE(continued.checked, moved.checked + 1);
    QVERIFY(messages.empty());
}

KALVION_STORE_TEST_MAIN(TestTransfer)
#include "test_transfer.moc"
