// The activity log: what a store writes into GGLog, what a refused or failed store leaves, and
// the chain that finds a removed or altered log record.
#include "store_fixture.h"

#include "data/activity/activity_anchors.h"
#include "data/activity/activity_log.h"
#include "data/program/globals.h"
#include "data/values/password.h"

using namespace kalvion;
using namespace kalvion::test;

namespace {

// One record of GGLOG as it stands in the store, for comparison in the tests.
struct LogRow
{
    quint32 number;
    quint16 kind;
    quint32 employee;
    qint32 record;
    QString description;
};

// Reads with SQL and not through the table manager, so the tests see what was really written. The
// order by number makes at(0) the oldest record and last() the newest.
QList<LogRow> logRows(DataContext& c)
{
    QList<LogRow> rows;
    const auto q =
        c.connection()->prepare("SELECT BROJLOG, VK, SRADNIK, BROJDOK, OPIS FROM GGLOG ORDER BY BROJLOG");
    while (q->step())
        rows.append({quint32(q->int64(0)), quint16(q->int64(1)), quint32(q->int64(2)), qint32(q->int64(3)),
                     q->text(4)});
    return rows;
}

// Inserts through the table manager, so a successful call also writes one log record. The new
// record stays in the table's buffer, and tests go on to change or remove it without fetching it.
Outcome addCollection(DataContext& c, quint32 number, const QString& name)
{
    return add(c, TableId::GGZbirka, [&](Record& r) {
        r.set(GGZB::BROJZB, number);
        r.set(GGZB::NAZIV, name);
    });
}

} // namespace

// Each test builds its own StoreFixture, so its log starts empty and its first record is number 1.
// Stores through TableManager are logged; statements run with sql() go past the log, which is how
// the tests disturb it.
class TestActivityLog : public QObject
{
    Q_OBJECT
private slots:
    // The active user is what the log records as the employee, so the tests can expect 7 in each
    // row.
    void init() { AKTIVNIKORISNIK = 7; }
    void cleanup() { AKTIVNIKORISNIK = NoUser; }
    void storesAreLogged();
    void passwordIsNeverWritten();
    void refusedStoreWritesNothing();
    void failedLogWriteFailsTheStore();
    void logIsNotChangedThroughTables();
    void chainFindsTampering_data();
    void chainFindsTampering();
    void olderFileGetsTheChainColumn();
    void controlCharactersNeverReachTheLog();
    void serverAnchorOutlivesACut();
};

void TestActivityLog::storesAreLogged()
{
    StoreFixture f;
    f.openAll();
    QCOMPARE(addCollection(f.context, 12, "Plaće"), Outcome::Done);
    TableManager& t = f.table(TableId::GGZbirka);
    // No fetch is needed: context.table() gives the manager that addCollection used, and its
    // buffer still holds record 12.
    t.record().set(GGZB::NAZIV, "Plaće i naknade");
    QCOMPARE(t.change(), Outcome::Done);
    QCOMPARE(t.remove(), Outcome::Done);
    QVERIFY(f.messages.empty());

    const QList<LogRow> rows = logRows(f.context);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).number, 1u);
    QCOMPARE(rows.at(2).number, 3u);
    QCOMPARE(rows.at(0).kind, quint16(activity::Kind::Insert));
    QCOMPARE(rows.at(1).kind, quint16(activity::Kind::Change));
    QCOMPARE(rows.at(2).kind, quint16(activity::Kind::Delete));
    for (const LogRow& r : rows) {
        QCOMPARE(r.employee, 7u);
        // The log names the record by its own number, BROJZB 12, and not by its row id, which
        // would be small in a new store.
        QCOMPARE(r.record, 12);
        QVERIFY(r.description.startsWith("Zbirke osobnih podataka: "));
    }
    QCOMPARE(
        rows.at(1).description,
        QString("Zbirke osobnih podataka: promijenjeno: Naziv zbirke: \"Plaće\" -> \"Plaće i naknade\""));
    QCOMPARE(sqlValue(f.context, "SELECT COUNT(*) FROM GGLOG WHERE DATUM > 0 AND SAT > 0").toInt(), 3);
    // The link of the chain is stored with the record, as a text of 64 characters.
    QCOMPARE(sqlValue(f.context, "SELECT LENGTH(KV_CHAIN) FROM GGLOG WHERE BROJLOG = 2").toInt(), 64);

    // A long text is named, not copied.
    QCOMPARE(addCollection(f.context, 13, "Kratko"), Outcome::Done);
    // With 150 characters the new value is too long to be quoted, and the description ends after
    // the field's name. The old value, short as it is, is left out as well.
    t.record().set(GGZB::NAZIV, QString(150, QChar('x')));
    QCOMPARE(t.change(), Outcome::Done);
    QCOMPARE(logRows(f.context).last().description,
             QString("Zbirke osobnih podataka: promijenjeno: Naziv zbirke"));
}

void TestActivityLog::passwordIsNeverWritten()
{
    StoreFixture f;
    f.openAll();
    QCOMPARE(addEmployee(f.context, 3, "Horvat Ana", "ana"), Outcome::Done);
    TableManager& t = f.table(TableId::GGRadnik);
    const QString hash = password::hash("tajna-lozinka-1");
    QVERIFY(!hash.isEmpty());
    t.record().set(GGRAD::SIFRA, hash);
    QCOMPARE(t.change(), Outcome::Done);
    const LogRow row = logRows(f.context).last();
    // The field is described by a fixed phrase, without the old and new values that other short
    // fields get.
    QCOMPARE(row.description, QString("Zaposlenici: promijenjeno: šifra promijenjena"));
    // In the pattern only %1 is replaced; the percent signs around it remain as wildcards. The
    // search covers every log record, including the one for the insert, for the first 20
    // characters of the hash.
    QCOMPARE(
        sqlValue(f.context, QString("SELECT COUNT(*) FROM GGLOG WHERE OPIS LIKE '%%1%'").arg(hash.left(20)))
            .toInt(),
        0);
}

void TestActivityLog::refusedStoreWritesNothing()
{
    StoreFixture f;
    f.openAll();
    QCOMPARE(addCollection(f.context, 1, "Prva"), Outcome::Done);
    // The number 1 is taken, so the store is refused with message 15. The single log record
    // afterwards belongs to the first insert.
    QCOMPARE(addCollection(f.context, 1, "Druga s istim brojem"), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{15});
    QCOMPARE(logRows(f.context).size(), 1);
}

void TestActivityLog::failedLogWriteFailsTheStore()
{
    StoreFixture f;
    f.openAll();
    // The block is on the log table only; nothing stands in the way of the collection itself. That
    // GGZBIRKA is empty at the end shows that a record and its log entry are kept or dropped
    // together.
    QVERIFY(blockWrites(f.context, "GGLOG", "INSERT", "log full"));
    QCOMPARE(addCollection(f.context, 5, "Bez dnevnika"), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{4}); // the failure to add, with the store's reason
    QVERIFY(f.messages.last().text.contains("log full"));
    QCOMPARE(sqlValue(f.context, "SELECT COUNT(*) FROM GGZBIRKA").toInt(), 0);
}

void TestActivityLog::logIsNotChangedThroughTables()
{
    StoreFixture f;
    f.openAll();
    QCOMPARE(addCollection(f.context, 5, "Jedna"), Outcome::Done);
    TableManager& log = f.table(TableId::GGLog);
    log.record().set(GGLOG::BROJLOG, 1);
    // Loads record 1 into the buffer, so that the two refusals below concern an existing record
    // and not an empty buffer.
    QCOMPARE(log.fetch(GGLOG::KBROJLOG), Outcome::Done);
    log.record().set(GGLOG::OPIS, "prepravljeno");
    QCOMPARE(log.change(), Outcome::Refused);
    QCOMPARE(log.remove(), Outcome::Refused);
    QCOMPARE(logRows(f.context).size(), 1);
    // The chain covers the description, so an altered text that had reached the store would show
    // here.
    QVERIFY(!activity::verify(f.context).broken);
}

void TestActivityLog::chainFindsTampering_data()
{
    QTest::addColumn<QString>("tampering");
    QTest::addColumn<bool>("broken");
    QTest::addColumn<quint32>("firstBroken");
    QTest::newRow("untouched") << QString() << false << 0u;
    // Record 3 was linked to record 2 and now follows record 1, so the break shows at 3, the first
    // record after the gap.
    QTest::newRow("a middle record deleted") << "DELETE FROM GGLOG WHERE BROJLOG = 2" << true << 3u;
    // Renumbering closes the gap: the old 3 becomes 2 and the old 4 becomes 3. The link still does
    // not fit what precedes it, and the break is now reported at 2.
    QTest::newRow("deleted and renumbered")
        << "DELETE FROM GGLOG WHERE BROJLOG = 2; UPDATE GGLOG SET BROJLOG = BROJLOG - 1 WHERE BROJLOG > 2"
        << true << 2u;
    // A changed field breaks the record that holds it, so the break is at 3 itself and not at the
    // one after it.
    QTest::newRow("a description altered")
        << "UPDATE GGLOG SET OPIS = 'ništa' WHERE BROJLOG = 3" << true << 3u;
    QTest::newRow("who altered") << "UPDATE GGLOG SET SRADNIK = 1 WHERE BROJLOG = 1" << true << 1u;
    // The beginning is bound too: record 2 cannot pass for the first one.
    QTest::newRow("first record deleted") << "DELETE FROM GGLOG WHERE BROJLOG = 1" << true << 2u;
}

void TestActivityLog::chainFindsTampering()
{
    QFETCH(QString, tampering);
    QFETCH(bool, broken);
    QFETCH(quint32, firstBroken);
    StoreFixture f;
    f.openAll();
    for (quint32 n = 1; n <= 4; ++n)
        QCOMPARE(addCollection(f.context, n, QString("Zbirka %1").arg(n)), Outcome::Done);
    // The statements are run one at a time. Skipping empty parts lets the untouched row, whose
    // text is empty, run nothing at all.
    for (const QString& statement : tampering.split(';', Qt::SkipEmptyParts))
        QVERIFY(sql(f.context, statement));
    const activity::Verification v = activity::verify(f.context);
    // Asked first, because a log that could not be read must not pass for one that holds.
    QVERIFY(!v.readFailed);
    QCOMPARE(v.broken, broken);
    QCOMPARE(v.firstBroken, firstBroken);
    QCOMPARE(v.why.isEmpty(), !broken);
}

void TestActivityLog::olderFileGetsTheChainColumn()
{
    StoreFixture f;
    f.openAll();
    if (backendUnderTest() == store::Backend::Postgres) {
        // An older database on the server gets the column when the program connects.
        QVERIFY(sql(f.context, "ALTER TABLE GGLOG DROP COLUMN KV_CHAIN"));
        ScriptedMessages messages;
        // A second context is needed because the column is added on connecting, and the fixture's
        // context has been connected since openAll().
        DataContext later(messages, f.store.location());
        QCOMPARE(later.table(TableId::GGZbirka).open(), Outcome::Done);
        QCOMPARE(later.table(TableId::GGLog).open(), Outcome::Done);
        QCOMPARE(addCollection(later, 1, "Prva"), Outcome::Done);
        QCOMPARE(sqlValue(later, "SELECT LENGTH(KV_CHAIN) FROM GGLOG WHERE BROJLOG = 1").toInt(), 64);
        QVERIFY(!activity::verify(later).broken);
        return;
    }
    // On the other backend the table is made anew without KV_CHAIN, and the same context goes on
    // writing to it.
    QVERIFY(sql(f.context, "DROP TABLE GGLOG"));
    QVERIFY(sql(f.context,
                "CREATE TABLE GGLOG (KV_ID INTEGER PRIMARY KEY AUTOINCREMENT, KV_REV INTEGER NOT NULL "
                "DEFAULT 1, BROJLOG INTEGER NOT NULL DEFAULT 0, DATUM INTEGER NOT NULL DEFAULT 0, SAT "
                "INTEGER NOT NULL DEFAULT 0, SRADNIK INTEGER NOT NULL DEFAULT 0, OPIS TEXT NOT NULL "
                "DEFAULT '', VK INTEGER NOT NULL DEFAULT 0, BROJDOK INTEGER NOT NULL DEFAULT 0)"));
    QVERIFY(!activity::verify(f.context).broken); // an empty log without the column holds
    QCOMPARE(addCollection(f.context, 1, "Prva"), Outcome::Done);
    QCOMPARE(addCollection(f.context, 2, "Druga"), Outcome::Done);
    QCOMPARE(logRows(f.context).size(), 2);
    const activity::Verification v = activity::verify(f.context);
    QVERIFY(!v.broken);
    // Both records were checked, so the column was there from the first store on and neither was
    // passed over for want of a link.
    QCOMPARE(v.checked, 2);
}

// The chain joins the fields with 0x1F: a description the program composes (a typed login name)
// cannot shift that framing.
void TestActivityLog::controlCharactersNeverReachTheLog()
{
    StoreFixture f;
    f.openAll();
    // Joined from pieces because a hex escape takes in all the hex digits that follow: "\x1f1"
    // would be one character, not 0x1F and a 1.
    const QString typed = QString("ana") + QChar(0x1f) + "1" + QChar(0x07) + "\tx";
    QVERIFY(activity::write(f.context, activity::Kind::LoginRefused, 0, typed));
    // 0x1F and 0x07 each become a question mark, while the tab is kept, so the text has the same
    // length as before.
    QCOMPARE(logRows(f.context).last().description, QString("ana?1?\tx"));
    QVERIFY(!activity::verify(f.context).broken);
}

// On the server the head is kept by a trigger in a table only the schema's owner changes; it
// only moves forward, so a cut from the end is found.
void TestActivityLog::serverAnchorOutlivesACut()
{
    if (backendUnderTest() != store::Backend::Postgres)
        QSKIP("the server's anchor table");
    StoreFixture f;
    f.openAll();
    for (quint32 n = 1; n <= 3; ++n)
        QCOMPARE(addCollection(f.context, n, QString("Zbirka %1").arg(n)), Outcome::Done);
    std::optional<activity::Anchor> anchor = activity::serverAnchor(f.context);
    QVERIFY(anchor);
    QCOMPARE(anchor->head.number, 3);
    // The anchor holds the link of the newest record as well as its number. The number alone could
    // not tell that record from a later one with the same number.
    QCOMPARE(anchor->head.chain,
             sqlValue(f.context, "SELECT KV_CHAIN FROM GGLOG WHERE BROJLOG = 3").toString().toLatin1());
    QCOMPARE(activity::compare(f.context, *anchor).state, activity::AnchorState::Holds);

    // Leaves only record 1, whose own link is still good. The anchor, read again, still says 3, so
    // records 2 to 3 are reported as missing.
    QVERIFY(sql(f.context, "DELETE FROM GGLOG WHERE BROJLOG > 1"));
    anchor = activity::serverAnchor(f.context);
    QCOMPARE(anchor->head.number, 3);
    const activity::AnchorCheck check = activity::compare(f.context, *anchor);
    QCOMPARE(check.state, activity::AnchorState::Missing);
    QVERIFY2(activity::checkLine(check).startsWith(
                 "Nedostaju zapisi 2–3 koji su postojali prema tablici KV_LOGSIDRO"),
             qPrintable(activity::checkLine(check)));
    // Written on from there, the log's record 3 is another one.
    QCOMPARE(addCollection(f.context, 4, "Četvrta"), Outcome::Done);
    QCOMPARE(addCollection(f.context, 5, "Peta"), Outcome::Done);
    QCOMPARE(activity::compare(f.context, *activity::serverAnchor(f.context)).state,
             activity::AnchorState::Replaced);
    // Emptied altogether: never whole while the anchor says records existed.
    QVERIFY(sql(f.context, "DELETE FROM GGLOG"));
    QCOMPARE(activity::compare(f.context, *activity::serverAnchor(f.context)).state,
             activity::AnchorState::Missing);
}

KALVION_STORE_TEST_MAIN(TestActivityLog)
#include "test_activity_log.moc"
