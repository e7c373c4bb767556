// The server's indexes: a key that admits duplicates ends with KV_ID, so that reading on from a
// record is one range of its index. Indexes an older version made without it are replaced at the
// next connection of the schema's owner, once; a user goes on with them until then.
#include "server_fixture.h"

#include "data/program/globals.h"
#include "data/store/schema.h"

#include <QtTest>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// The single value of a query on the data layer's own connection.
QString valueOf(DataContext& c, const QString& sql)
{
    std::unique_ptr<store::Query> q = c.connection()->prepare(sql);
    return q->step() ? q->text(0) : QString();
}

// Makes every index of a key that admits duplicates as an older version made it: over the key's
// columns alone.
bool makeOlderIndexes(DataContext& owner)
{
    for (const TableDef* t : allTables()) {
        const QStringList older = store::createIndexSql(*t);
        for (int k = 0; k < t->keys.size(); ++k) {
            if (t->keys.at(k).unique)
                continue;
            if (!owner.connection()->execute(QStringLiteral("DROP INDEX %1").arg(store::indexName(*t, k))) ||
                !owner.connection()->execute(older.at(k)))
                return false;
        }
    }
    return true;
}

const char* OlderIndexesSql =
    "SELECT count(*) FROM pg_index x JOIN pg_class c ON c.oid = x.indexrelid WHERE c.relnamespace = "
    "current_schema()::regnamespace AND NOT x.indisunique AND pg_get_indexdef(c.oid) NOT LIKE '%kv_id)'";

} // namespace

class TestServerIndexes : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        AKTIVNIKORISNIK = NoUser;
        store::session::end();
    }
    void cleanup() { store::session::end(); }

    void olderIndexesAtOpen_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::newRow("the schema's owner replaces them") << true;
        QTest::newRow("a level-1 user goes on with them") << false;
    }

    void olderIndexesAtOpen()
    {
        KALVION_SERVER_ONLY();
        QFETCH(bool, owner);
        ServerStore s;
        QVERIFY(s.fill());
        QVERIFY(makeOlderIndexes(*s.owner));
        // Equal names but for letter case, stored in this order.
        QVERIFY(s.owner->connection()->execute(
            "INSERT INTO GGRADNIK (SRADNIK, PREZIMEIME) VALUES (50, 'Horvat Ana'), (40, 'HORVAT ANA'), "
            "(60, 'horvat ana')"));
        const QString olderCount = valueOf(*s.owner, OlderIndexesSql);
        QVERIFY(olderCount.toInt() > 0);

        if (!owner)
            store::session::begin(store::roleName(s.users.clerk), s.users.clerkPassword);
        ScriptedMessages messages;
        DataContext c(messages, s.store->location());
        TableManager& rad = c.table(TableId::GGRadnik);
        QCOMPARE(rad.open(), Outcome::Done);
        QVERIFY2(messages.empty(), messages.empty() ? "" : qPrintable(messages.last().text));
        QCOMPARE(valueOf(*s.owner, OlderIndexesSql), owner ? QString("0") : olderCount);
        QCOMPARE(
            valueOf(*s.owner, "SELECT pg_get_indexdef('ggradnik_kprezimeime'::regclass)")
                .endsWith(owner ? "(prezimeime COLLATE kv_hr_ci, kv_id)" : "(prezimeime COLLATE kv_hr_ci)"),
            true);

        // Either way the equal names are read in the order they were stored in, both ways.
        rad.prime();
        rad.record().set(GGRAD::PREZIMEIME, "horvat ANA");
        rad.setPosition(GGRAD::KPREZIMEIME);
        QList<quint32> numbers;
        while (rad.next() == Outcome::Done &&
               rad.record().get(GGRAD::PREZIMEIME).compare("horvat ana", Qt::CaseInsensitive) == 0)
            numbers << rad.record().get(GGRAD::SRADNIK);
        QCOMPARE(numbers, (QList<quint32>{50, 40, 60}));
        numbers.clear();
        while (rad.previous() == Outcome::Done &&
               rad.record().get(GGRAD::PREZIMEIME).compare("horvat ana", Qt::CaseInsensitive) == 0)
            numbers << rad.record().get(GGRAD::SRADNIK);
        QCOMPARE(numbers, (QList<quint32>{60, 40, 50}));
        rad.close();
        store::session::end();

        // Reading on from a record needs no sort once the index ends with KV_ID.
        PGconn* raw = PQconnectdb(s.store->location().connection.toUtf8().constData());
        QCOMPARE(PQstatus(raw), CONNECTION_OK);
        PQclear(PQexec(raw, "SET enable_seqscan = off"));
        PGresult* plan = PQexec(raw, "EXPLAIN SELECT KV_ID FROM GGRADNIK WHERE (PREZIMEIME, KV_ID) > "
                                     "('Horvat' COLLATE KV_HR_CI, 0) ORDER BY PREZIMEIME COLLATE KV_HR_CI, "
                                     "KV_ID LIMIT 2");
        QString shown;
        for (int i = 0; i < PQntuples(plan); ++i)
            shown += QString::fromUtf8(PQgetvalue(plan, i, 0)) + '\n';
        PQclear(plan);
        PQfinish(raw);
        QVERIFY2(shown.contains("ggradnik_kprezimeime"), qPrintable(shown));
        QVERIFY2(shown.contains("Sort") != owner, qPrintable(shown));

        if (owner) {
            // Once: the owner's next connection leaves the new indexes as they are.
            const QString oid = valueOf(*s.owner, "SELECT 'ggradnik_kprezimeime'::regclass::oid");
            ScriptedMessages again;
            DataContext next(again, s.store->location());
            QCOMPARE(next.table(TableId::GGRadnik).open(), Outcome::Done);
            QCOMPARE(valueOf(*s.owner, "SELECT 'ggradnik_kprezimeime'::regclass::oid"), oid);
            next.table(TableId::GGRadnik).close();
        }
    }
};

KALVION_STORE_TEST_MAIN(TestServerIndexes)
#include "test_server_indexes.moc"
