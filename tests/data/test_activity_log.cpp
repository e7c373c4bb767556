// The activity log: what a store writes into GGLog, what a refused or failed store leaves, and
// the chain that finds a removed or altered log record.
#include "store_fixture.h"

#include "data/activity/activity_anchors.h"
#include "data/activity/activity_log.h"
#include "data/program/globals.h"
#include "data/backup/restore.h"
#include "data/store/schema.h"
#include "data/values/password.h"

#include <QDir>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// One log record reduced to the columns the tests compare. logRows fills it by position, so the
// order of the members has to match the order of the columns in its SELECT.
struct LogRow
{
    quint32 number;
    // The number of an activity::Kind, kept as stored so that a test compares it with a cast of
    // the enumerator.
    quint16 kind;
    quint32 employee;
    // The number of the record the entry is about, not the entry's own: storing collection 12 as
    // the first act gives number 1 and record 12. It is signed, because the log can hold a
    // negative one.
    qint32 record;
    QString description;
};

// Reads the log with plain SQL instead of its table manager, so a test sees what is stored without
// moving the manager's buffer or position. The connection has to exist already, which opening any
// table of the context ensures.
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

// Every stored value of every log record but the row id, in number order.
QStringList storedLog(DataContext& c)
{
    QStringList rows;
    const auto q = c.connection()->prepare("SELECT BROJLOG, KV_REV, DATUM, SAT, SRADNIK, OPIS, VK, BROJDOK, "
                                           "KV_CHAIN FROM GGLOG ORDER BY BROJLOG");
    // The bound of 9 is the number of columns selected above. Leaving out KV_ID is what allows a
    // log to be compared before and after a rebuild that changes only the row ids. KV_REV and
    // KV_CHAIN are included, so a rebuild that touched a revision or recomputed a chain value
    // would show.
    while (q->step()) {
        QStringList values;
        for (int i = 0; i < 9; ++i)
            values << q->text(i);
        rows << values.join('|');
    }
    return rows;
}

// The numbers of the log's records as a table manager reads them in one of the log's keys,
// from `start` on (every record when null), forward or backward.
QList<quint32> numbersInOrder(DataContext& c, int key, bool forward, const Record* start = nullptr)
{
    TableManager& log = c.table(TableId::GGLog);
    const KeyRef ref{TableId::GGLog, key};
    // The buffer has to be filled before setPosition, which is given only the key and so takes the
    // starting values from the record. Without a start, a forward read begins at the low end of
    // the key and a backward read at the high end.
    if (start) {
        log.record() = *start;
        log.setPosition(ref);
    } else if (forward) {
        log.setPositionToStart(ref);
    } else {
        log.setPositionToEnd(ref);
    }
    QList<quint32> numbers;
    // Any outcome but Done ends the list, a failed read as well as the end of the table. Callers
    // compare the whole list, so a read that stops early shows as a missing number.
    while ((forward ? log.next() : log.previous()) == Outcome::Done)
        numbers << log.record().get(GGLOG::BROJLOG);
    return numbers;
}

// Each successful call on an open store also adds one log record. Tests rely on this to know the
// log's numbers from the order of the calls: collections 12 and 13 stored first and second would
// be log records 1 and 2.
Outcome addCollection(DataContext& c, quint32 number, const QString& name)
{
    return add(c, TableId::GGZbirka, [&](Record& r) {
        r.set(GGZB::BROJZB, number);
        r.set(GGZB::NAZIV, name);
    });
}

} // namespace

// Each test builds its own StoreFixture, so no log carries over from one test or data row to the
// next. The state they do share is the global number of the active employee, which init and
// cleanup set around each run.
class TestActivityLog : public QObject
{
    Q_OBJECT
private slots:
    // The log takes the employee of each entry from this global, hence the 7 that storesAreLogged
    // expects. Qt Test calls init and cleanup around every data row too, and cleanup also after a
    // failed one, so the number cannot leak into the next.
    void init() { AKTIVNIKORISNIK = 7; }
    void cleanup() { AKTIVNIKORISNIK = NoUser; }
    void storesAreLogged();
    void passwordIsNeverWritten();
    void refusedStoreWritesNothing();
    void failedLogWriteFailsTheStore();
    void logIsNotChangedThroughTables();
    void chainValueIsStable_data();
    void chainValueIsStable();
    void chainFindsTampering_data();
    void chainFindsTampering();
    void olderFileGetsTheChainColumn();
    void controlCharactersNeverReachTheLog();
    void serverAnchorOutlivesACut();
    void olderLogIsUpgradedAtOpen_data();
    void olderLogIsUpgradedAtOpen();
    void keysReadInTheirOwnOrder_data();
    void keysReadInTheirOwnOrder();
};

void TestActivityLog::storesAreLogged()
{
    StoreFixture f;
    f.openAll();
    QCOMPARE(addCollection(f.context, 12, "Plaće"), Outcome::Done);
    TableManager& t = f.table(TableId::GGZbirka);
    // addCollection works on this same table manager, so its buffer still holds collection 12. The
    // change and the removal therefore act on that record without fetching it again.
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
        QCOMPARE(r.record, 12);
        QVERIFY(r.description.startsWith("Zbirke osobnih podataka: "));
    }
    // The description is the table's title, the act, the field's title and both values in quotes.
    // The old value has to come from the stored record, since the buffer already holds the new one
    // when change is called.
    QCOMPARE(
        rows.at(1).description,
        QString("Zbirke osobnih podataka: promijenjeno: Naziv zbirke: \"Plaće\" -> \"Plaće i naknade\""));
    QCOMPARE(sqlValue(f.context, "SELECT COUNT(*) FROM GGLOG WHERE DATUM > 0 AND SAT > 0").toInt(), 3);
    // 64 is the length of a SHA-256 value written in hexadecimal, so this tells a filled chain
    // column from an empty one.
    QCOMPARE(sqlValue(f.context, "SELECT LENGTH(KV_CHAIN) FROM GGLOG WHERE BROJLOG = 2").toInt(), 64);

    // A long text is named, not copied.
    QCOMPARE(addCollection(f.context, 13, "Kratko"), Outcome::Done);
    t.record().set(GGZB::NAZIV, QString(150, QChar('x')));
    QCOMPARE(t.change(), Outcome::Done);
    // With 150 characters in the new value the entry stops after the field's title: neither the
    // old "Kratko" nor the new text appears, and there is no arrow.
    QCOMPARE(logRows(f.context).last().description,
             QString("Zbirke osobnih podataka: promijenjeno: Naziv zbirke"));
}

void TestActivityLog::passwordIsNeverWritten()
{
    StoreFixture f;
    f.openAll();
    QCOMPARE(addEmployee(f.context, 3, "Horvat Ana", "ana"), Outcome::Done);
    TableManager& t = f.table(TableId::GGRadnik);
    // The hash is made once and kept, because the search below needs the very text that was stored
    // in the record.
    const QString hash = password::hash("tajna-lozinka-1");
    QVERIFY(!hash.isEmpty());
    t.record().set(GGRAD::SIFRA, hash);
    QCOMPARE(t.change(), Outcome::Done);
    const LogRow row = logRows(f.context).last();
    QCOMPARE(row.description, QString("Zaposlenici: promijenjeno: šifra promijenjena"));
    // The pattern is a literal percent sign, the placeholder %1 and another percent sign, so it
    // becomes the first 20 characters of the hash between two wildcards. It searches every entry,
    // not only the last, and so covers the one written when the employee was added.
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
    // The number 1 is taken, so the store is refused with message 15. The single log record left
    // is that of the first collection: a refused store must not leave an entry for something that
    // never happened.
    QCOMPARE(addCollection(f.context, 1, "Druga s istim brojem"), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{15});
    QCOMPARE(logRows(f.context).size(), 1);
}

void TestActivityLog::failedLogWriteFailsTheStore()
{
    StoreFixture f;
    f.openAll();
    // The block stands on the log and not on the collections, so the record itself could be stored
    // and only its log entry fails.
    QVERIFY(blockWrites(f.context, "GGLOG", "INSERT", "log full"));
    QCOMPARE(addCollection(f.context, 5, "Bez dnevnika"), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{4}); // the failure to add, with the store's reason
    QVERIFY(f.messages.last().text.contains("log full"));
    // No collection may remain: the record and its log entry are stored together or not at all. If
    // the record stayed, there would be a change the log knows nothing of.
    QCOMPARE(sqlValue(f.context, "SELECT COUNT(*) FROM GGZBIRKA").toInt(), 0);
}

void TestActivityLog::logIsNotChangedThroughTables()
{
    StoreFixture f;
    f.openAll();
    QCOMPARE(addCollection(f.context, 5, "Jedna"), Outcome::Done);
    TableManager& log = f.table(TableId::GGLog);
    log.record().set(GGLOG::BROJLOG, 1);
    // Fetching by number first puts a real stored record in the buffer. The refusals that follow
    // are then about the table being the log, not about a record that does not exist.
    QCOMPARE(log.fetch(GGLOG::KBROJLOG), Outcome::Done);
    log.record().set(GGLOG::OPIS, "prepravljeno");
    QCOMPARE(log.change(), Outcome::Refused);
    QCOMPARE(log.remove(), Outcome::Refused);
    QCOMPARE(logRows(f.context).size(), 1);
    QVERIFY(!activity::verify(f.context).broken);
}

// The chain value of a record never changes: every stored log is checked against it. SHA-256 of
// the previous value, 0x1E, and the fields in order (numbers in decimal, texts in UTF-8)
// separated by 0x1F.
void TestActivityLog::chainValueIsStable_data()
{
    // The numbers leave a place for the description, which the table keeps between SRADNIK and VK;
    // the test puts each value back by its field. The second row's previous value is the first
    // row's result, so the two rows form a chain of two records. The first record of a log has an
    // empty previous value.
    QTest::addColumn<QByteArray>("previous");
    QTest::addColumn<QList<qint64>>("numbers"); // BROJLOG, DATUM, SAT, SRADNIK, VK, BROJDOK
    QTest::addColumn<QString>("description");
    QTest::addColumn<QByteArray>("chain");
    QTest::newRow("the first record")
        << QByteArray() << QList<qint64>{1, 80123, 4567801, 7, 1, 12}
        << "Zbirke osobnih podataka: upisan novi zapis"
        << QByteArray("394130c1cd51236aa2c337ad49b46b785924b103f005618034d037234a2bfcbe");
    QTest::newRow("a later record, a negative number")
        << QByteArray("394130c1cd51236aa2c337ad49b46b785924b103f005618034d037234a2bfcbe")
        << QList<qint64>{2, 80124, 1, 99000, 2, -5}
        << "Zaposlenici: promijenjeno: Ime i prezime: \"Horvat Ana\" -> \"Horvat-Ćosić Ana\""
        << QByteArray("ada08206bf86ddd7e1a2b32c92380a6625a0846f270ee6f7d7657f038169d9da");
}

void TestActivityLog::chainValueIsStable()
{
    QFETCH(QByteArray, previous);
    QFETCH(QList<qint64>, numbers);
    QFETCH(QString, description);
    QFETCH(QByteArray, chain);
    // The record exists only in memory and no store is opened, so a failure here points at the
    // calculation itself: the order of the fields, the separators or the encoding of the text.
    Record log(TableId::GGLog);
    log.setNumber(GGLOG::BROJLOG.index, numbers.at(0));
    log.setNumber(GGLOG::DATUM.index, numbers.at(1));
    log.setNumber(GGLOG::SAT.index, numbers.at(2));
    log.setNumber(GGLOG::SRADNIK.index, numbers.at(3));
    log.setText(GGLOG::OPIS.index, description);
    log.setNumber(GGLOG::VK.index, numbers.at(4));
    log.setNumber(GGLOG::BROJDOK.index, numbers.at(5));
    QCOMPARE(activity::chainValue(previous, log), chain);
}

void TestActivityLog::chainFindsTampering_data()
{
    QTest::addColumn<QString>("tampering");
    QTest::addColumn<bool>("broken");
    QTest::addColumn<quint32>("firstBroken");
    // Every row starts from log records 1 to 4. A changed record is itself the first broken one,
    // while a deleted record shows at its successor, whose value was calculated from the one now
    // gone: deleting 2 breaks 3. Closing the gap does not hide it: the old record 3 becomes 2, and
    // 2 is then the first broken.
    QTest::newRow("untouched") << QString() << false << 0u;
    QTest::newRow("a middle record deleted") << "DELETE FROM GGLOG WHERE BROJLOG = 2" << true << 3u;
    QTest::newRow("deleted and renumbered")
        << "DELETE FROM GGLOG WHERE BROJLOG = 2; UPDATE GGLOG SET BROJLOG = BROJLOG - 1 WHERE BROJLOG > 2"
        << true << 2u;
    QTest::newRow("a description altered")
        << "UPDATE GGLOG SET OPIS = 'ništa' WHERE BROJLOG = 3" << true << 3u;
    QTest::newRow("who altered") << "UPDATE GGLOG SET SRADNIK = 1 WHERE BROJLOG = 1" << true << 1u;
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
    // Statements run one at a time, so no tampering text may hold a semicolon inside a value. For
    // the untouched row the split yields nothing, the loop does not run and the log is checked as
    // it was written.
    for (const QString& statement : tampering.split(';', Qt::SkipEmptyParts))
        QVERIFY(sql(f.context, statement));
    const activity::Verification v = activity::verify(f.context);
    QVERIFY(!v.readFailed);
    QCOMPARE(v.broken, broken);
    QCOMPARE(v.firstBroken, firstBroken);
    // The reason is filled exactly when the chain is broken, so a caller can show it without a
    // case for an empty text.
    QCOMPARE(v.why.isEmpty(), !broken);
}

void TestActivityLog::olderFileGetsTheChainColumn()
{
    StoreFixture f;
    f.openAll();
    if (backendUnderTest() == store::Backend::Postgres) {
        // An older database on the server gets the column when the program connects.
        QVERIFY(sql(f.context, "ALTER TABLE GGLOG DROP COLUMN KV_CHAIN"));
        // A second context is needed because the column is added on connecting, and the first one
        // is already connected.
        ScriptedMessages messages;
        DataContext later(messages, f.store.location());
        QCOMPARE(later.table(TableId::GGZbirka).open(), Outcome::Done);
        QCOMPARE(later.table(TableId::GGLog).open(), Outcome::Done);
        QCOMPARE(addCollection(later, 1, "Prva"), Outcome::Done);
        QCOMPARE(sqlValue(later, "SELECT LENGTH(KV_CHAIN) FROM GGLOG WHERE BROJLOG = 1").toInt(), 64);
        QVERIFY(!activity::verify(later).broken);
        return;
    }
    // Here the table is replaced under a context that is already open, and the same context goes
    // on writing. The new table has every column of the log but KV_CHAIN.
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
    // Both records have to be counted: a log that passed because its records were skipped would
    // also be reported as not broken.
    QCOMPARE(v.checked, 2);
}

// The chain joins the fields with 0x1F: a description the program composes (a typed login name)
// cannot shift that framing.
void TestActivityLog::controlCharactersNeverReachTheLog()
{
    StoreFixture f;
    f.openAll();
    // The 0x1F and the 0x07 each become a question mark and the tab stays, giving "ana?1?"
    // followed by the tab and "x". Were the 0x1F kept, the chain would read "ana", a separator and
    // "1" just as it reads a description "ana" followed by a field with the value 1.
    const QString typed = QString("ana") + QChar(0x1f) + "1" + QChar(0x07) + "\tx";
    QVERIFY(activity::write(f.context, activity::Kind::LoginRefused, 0, typed));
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
    QCOMPARE(anchor->head.chain,
             sqlValue(f.context, "SELECT KV_CHAIN FROM GGLOG WHERE BROJLOG = 3").toString().toLatin1());
    QCOMPARE(activity::compare(f.context, *anchor).state, activity::AnchorState::Holds);

    // Record 1 alone is left and its chain still holds, so verify would have nothing to report.
    // Only the anchor, which stays at 3, shows that records 2 and 3 existed.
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
    // Numbering goes on from record 1, so collections 4 and 5 become log records 2 and 3. A record
    // 3 exists again, but its chain value is not the one the anchor keeps, hence Replaced and no
    // longer Missing.
    QCOMPARE(addCollection(f.context, 5, "Peta"), Outcome::Done);
    QCOMPARE(activity::compare(f.context, *activity::serverAnchor(f.context)).state,
             activity::AnchorState::Replaced);
    // Emptied altogether: never whole while the anchor says records existed.
    QVERIFY(sql(f.context, "DELETE FROM GGLOG"));
    QCOMPARE(activity::compare(f.context, *activity::serverAnchor(f.context)).state,
             activity::AnchorState::Missing);
}

// A file of an older version keeps its log with a counter of row ids of its own and an index of
// the numbers, or (written by a build between) the current table with rows whose ids are not
// their numbers. At open the log is rebuilt with the numbers as row ids: every record, its chain
// and the check unchanged.
void TestActivityLog::olderLogIsUpgradedAtOpen_data()
{
    QTest::addColumn<bool>("olderTable");
    QTest::addColumn<QString>("rowId"); // the row id each record gets, from its BROJLOG
    QTest::addColumn<QString>("cut");   // records removed first
    // The expressions give row ids that are equal to the numbers, far from them, reversed (99 down
    // to 95), or shifted onto each other. With record 3 cut and one added, records 1, 2, 4 and 5
    // have row ids 2, 3, 5 and 6, so record 1 holds the id that record 2 must get. Moving ids one
    // by one in place could collide there.
    QTest::newRow("older table, row ids the numbers") << true << "BROJLOG" << QString();
    QTest::newRow("older table, row ids ahead") << true << "BROJLOG + 40" << QString();
    QTest::newRow("older table, row ids in another order") << true << "100 - BROJLOG" << QString();
    QTest::newRow("older table, cut at the start") << true << "BROJLOG - 2"
                                                   << "BROJLOG <= 2";
    QTest::newRow("older table, a gap in the middle") << true << "BROJLOG + 1"
                                                      << "BROJLOG = 3";
    QTest::newRow("current table, rows of a copy") << false << "BROJLOG + 7"
                                                   << "BROJLOG = 2";
    QTest::newRow("older table, a view of another tool on it") << true << "BROJLOG + 3"
                                                               << "view";
}

void TestActivityLog::olderLogIsUpgradedAtOpen()
{
    KALVION_SQLITE_ONLY();
    QFETCH(bool, olderTable);
    QFETCH(QString, rowId);
    QFETCH(QString, cut);
    StoreFixture f;
    f.openAll();
    for (quint32 n = 1; n <= 5; ++n)
        QCOMPARE(addCollection(f.context, n, QString("Zbirka %1").arg(n)), Outcome::Done);
    // "view" is a marker and not a condition: nothing is deleted for it, and a view is created on
    // the log further down.
    const bool view = cut == "view";
    if (!view && !cut.isEmpty())
        QVERIFY(sql(f.context, "DELETE FROM GGLOG WHERE " + cut));

    const QStringList before = storedLog(f.context);
    // A log with records cut out is already broken here. The upgrade has to keep that verdict, not
    // repair it, so this result is the measure for all later checks.
    const activity::Verification checked = activity::verify(f.context);
    // Five records are written; the cut at the start removes two and the other cuts remove one.
    QCOMPARE(before.size(), cut.isEmpty() || view ? 5 : cut.contains("<=") ? 3 : 4);

    const TableDef& t = tableDef(TableId::GGLog);
    if (olderTable) {
        QVERIFY(
            sql(f.context,
                "CREATE TABLE GGLOG_OLD (KV_ID INTEGER PRIMARY KEY AUTOINCREMENT, KV_REV INTEGER NOT NULL "
                "DEFAULT 1, BROJLOG INTEGER NOT NULL DEFAULT 0, DATUM INTEGER NOT NULL DEFAULT 0, SAT "
                "INTEGER NOT NULL DEFAULT 0, SRADNIK INTEGER NOT NULL DEFAULT 0, OPIS TEXT NOT NULL "
                "DEFAULT '', VK INTEGER NOT NULL DEFAULT 0, BROJDOK INTEGER NOT NULL DEFAULT 0, KV_CHAIN "
                "TEXT NOT NULL DEFAULT '')"));
    } else {
        QVERIFY(sql(f.context, store::createTableSql(t, "GGLOG_OLD")));
    }
    // The values go in by position, so the first one, calculated from rowId, becomes KV_ID. All
    // the others are copied unchanged.
    QVERIFY(sql(f.context, QString("INSERT INTO GGLOG_OLD SELECT %1, KV_REV, BROJLOG, DATUM, SAT, SRADNIK, "
                                   "OPIS, VK, BROJDOK, KV_CHAIN FROM GGLOG")
                               .arg(rowId)));
    QVERIFY(sql(f.context, "DROP TABLE GGLOG"));
    QVERIFY(sql(f.context, "ALTER TABLE GGLOG_OLD RENAME TO GGLOG"));
    // Dropping the old table took its triggers and indexes with it, so they are created again once
    // the new table bears the name GGLOG.
    QVERIFY(sql(f.context, store::createTriggerSql(t)));
    if (olderTable) {
        QVERIFY(sql(f.context, "CREATE UNIQUE INDEX GGLOG_KBROJLOG ON GGLOG (BROJLOG)"));
        QVERIFY(sql(f.context, "CREATE INDEX GGLOG_KDATUMSATBROJLOG ON GGLOG (DATUM, SAT, BROJLOG)"));
        QVERIFY(sql(f.context,
                    "CREATE UNIQUE INDEX GGLOG_KSRADNIKDATUMBROJLOG ON GGLOG (SRADNIK, DATUM, BROJLOG)"));
        QVERIFY(sql(f.context, "CREATE INDEX GGLOG_KVKDATUMBROJLOG ON GGLOG (VK, DATUM, BROJLOG)"));
        QVERIFY(sql(f.context, "CREATE INDEX GGLOG_KVKBROJDOKBROJLOG ON GGLOG (VK, BROJDOK, BROJLOG)"));
    } else {
        for (const QString& index : store::createIndexSql(t, store::Backend::Sqlite))
            QVERIFY(sql(f.context, index));
    }
    // A view survives the dropping of the table it reads, and SQLite can refuse to rename a table
    // while a view names a missing one. A rebuild that drops and renames has to cope with that.
    if (view)
        QVERIFY(sql(f.context, "CREATE VIEW POPIS AS SELECT BROJLOG, OPIS FROM GGLOG"));
    // Marks the file as one of an earlier schema. The upgraded file has to show
    // store::SchemaVersion instead.
    QVERIFY(sql(f.context, "PRAGMA user_version = 1"));
    QCOMPARE(storedLog(f.context), before);
    // The file as another copy of the program finds it.
    QVERIFY(QDir().mkpath("older"));
    const QString older = QDir().absoluteFilePath("older/kalvion.db");
    // VACUUM INTO writes a complete file of its own and keeps the values of an INTEGER PRIMARY
    // KEY, so the row ids prepared above survive. The file is copied twice because opening the
    // first copy upgrades it, while the second must still be old when it is restored.
    QVERIFY(sql(f.context, QString("VACUUM INTO '%1'").arg(older)));
    const QString olderCopy = QDir().absoluteFilePath("kopija-starija.db");
    QVERIFY(sql(f.context, QString("VACUUM INTO '%1'").arg(olderCopy)));

    ScriptedMessages messages;
    DataContext opened(messages, store::Location::embedded(older));
    QCOMPARE(opened.table(TableId::GGZbirka).open(), Outcome::Done);
    QCOMPARE(opened.table(TableId::GGLog).open(), Outcome::Done);
    QVERIFY(messages.empty());
    QCOMPARE(storedLog(opened), before);
    QCOMPARE(sqlValue(opened, "SELECT COUNT(*) FROM GGLOG WHERE KV_ID <> BROJLOG").toInt(), 0);
    QCOMPARE(sqlValue(opened, "PRAGMA user_version").toInt(), store::SchemaVersion);
    QCOMPARE(sqlValue(opened, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'GGLOG_KBROJLOG'").toInt(), 0);
    // The counter row belongs to AUTOINCREMENT. The rebuilt table takes its row ids from the
    // numbers, so a row left here would be a remnant of the old table.
    QCOMPARE(sqlValue(opened, "SELECT COUNT(*) FROM sqlite_sequence WHERE name = 'GGLOG'").toInt(), 0);
    // Counts the table with its indexes and triggers, so anything left over from the rebuild or
    // not created again changes the sum. A view is listed under its own name and does not count.
    QCOMPARE(sqlValue(opened, "SELECT COUNT(*) FROM sqlite_master WHERE tbl_name = 'GGLOG'").toInt(),
             int(store::fileObjectNames(t).size()));
    if (view)
        QCOMPARE(sqlValue(opened, "SELECT COUNT(*) FROM POPIS").toInt(), 5);
    const activity::Verification upgraded = activity::verify(opened);
    QCOMPARE(upgraded.readFailed, false);
    QCOMPARE(upgraded.broken, checked.broken);
    QCOMPARE(upgraded.firstBroken, checked.firstBroken);
    QCOMPARE(upgraded.why, checked.why);
    QCOMPARE(upgraded.checked, checked.checked);
    QCOMPARE(upgraded.lastNumber, checked.lastNumber);

    // Written on, the log continues its numbering and its chain.
    QCOMPARE(addCollection(opened, 6, "Šesta"), Outcome::Done);
    QCOMPARE(sqlValue(opened, "SELECT MAX(BROJLOG) FROM GGLOG").toInt(), 6);
    QCOMPARE(sqlValue(opened, "SELECT KV_ID FROM GGLOG WHERE BROJLOG = 6").toInt(), 6);
    const activity::Verification continued = activity::verify(opened);
    QCOMPARE(continued.broken, checked.broken);
    QCOMPARE(continued.firstBroken, checked.firstBroken);
    // For a log that was whole, the new record must be checked as well. For a broken one only the
    // verdict and the first broken number are compared.
    if (!checked.broken)
        QCOMPARE(continued.checked, checked.checked + 1);
    // Record 5 survives every cut, so the new entry is always 6 and its predecessor always 5. The
    // columns of b follow the order of the table's fields, which lets field i be read from column
    // 1 + i, with the stored chain value last in column 8.
    const auto last = opened.connection()->prepare("SELECT a.KV_CHAIN, b.BROJLOG, b.DATUM, b.SAT, b.SRADNIK, "
                                                   "b.OPIS, b.VK, b.BROJDOK, b.KV_CHAIN FROM GGLOG a, "
                                                   "GGLOG b WHERE a.BROJLOG = 5 AND b.BROJLOG = 6");
    QVERIFY(last->step());
    Record six(TableId::GGLog);
    for (int i = 0; i < int(t.fields.size()); ++i) {
        if (t.fields.at(i).isText())
            six.setText(i, last->text(1 + i));
        else
            six.setNumber(i, last->int64(1 + i));
    }
    // Calculated from the stored value of record 5 alone, so it also holds for a log with an
    // earlier break: writing on continues from the last record and does not depend on the state of
    // those before it.
    QCOMPARE(activity::chainValue(last->text(0).toLatin1(), six), last->text(8).toLatin1());

    // Opened again, there is nothing left to do.
    const QStringList upgradedLog = storedLog(opened);
    ScriptedMessages again;
    DataContext reopened(again, store::Location::embedded(older));
    QCOMPARE(reopened.table(TableId::GGLog).open(), Outcome::Done);
    QCOMPARE(storedLog(reopened), upgradedLog);

    // A copy of such a file, restored: the same records with their numbers as their row ids.
    QVERIFY(QDir().mkpath("restored"));
    const QString restored = QDir().absoluteFilePath("restored/kalvion.db");
    const backup::RestoreResult r = backup::restoreCopy(restored, olderCopy);
    QVERIFY2(r.ok, qPrintable(r.problem));
    ScriptedMessages afterRestore;
    DataContext fromCopy(afterRestore, store::Location::embedded(restored));
    QCOMPARE(fromCopy.table(TableId::GGLog).open(), Outcome::Done);
    // Compared with the log as it was before the upgrade, not with upgradedLog: the copy was made
    // before record 6 was written.
    QCOMPARE(storedLog(fromCopy), before);
    QCOMPARE(sqlValue(fromCopy, "SELECT COUNT(*) FROM GGLOG WHERE KV_ID <> BROJLOG").toInt(), 0);
    QCOMPARE(sqlValue(fromCopy, "SELECT COUNT(*) FROM sqlite_sequence WHERE name = 'GGLOG'").toInt(), 0);
    QCOMPARE(activity::verify(fromCopy).broken, checked.broken);
    QVERIFY(afterRestore.empty());
}

// Each key of the log reads in its own order, the date and time too where a record was written
// after the clock had been set back.
void TestActivityLog::keysReadInTheirOwnOrder_data()
{
    using Numbers = QList<quint32>;
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("fromDay"); // a positioned read from that day's start; 0: every record
    QTest::addColumn<Numbers>("numbers");
    // The expected orders follow from the values set in the test. By date and time, record 3 comes
    // first with day 80099, then 1 at 500, and 2 and 4 share 900 and fall back to their numbers.
    // By employee, 2 and 4 belong to employee 1; 3 and 1 belong to employee 2 and are ordered by
    // day.
    QTest::newRow("by number") << GGLOG::KBROJLOG.index << 0 << Numbers{1, 2, 3, 4};
    QTest::newRow("by date and time") << GGLOG::KDATUMSATBROJLOG.index << 0 << Numbers{3, 1, 2, 4};
    QTest::newRow("by date and time, from a day")
        << GGLOG::KDATUMSATBROJLOG.index << 80100 << Numbers{1, 2, 4};
    QTest::newRow("by employee and date") << GGLOG::KSRADNIKDATUMBROJLOG.index << 0 << Numbers{2, 4, 3, 1};
    QTest::newRow("by kind and date") << GGLOG::KVKDATUMBROJLOG.index << 0 << Numbers{3, 1, 4, 2};
    QTest::newRow("by kind and record") << GGLOG::KVKBROJDOKBROJLOG.index << 0 << Numbers{3, 1, 4, 2};
}

void TestActivityLog::keysReadInTheirOwnOrder()
{
    using Numbers = QList<quint32>;
    QFETCH(int, key);
    QFETCH(int, fromDay);
    QFETCH(Numbers, numbers);
    StoreFixture f;
    f.openAll();
    // The records are written through the log to get numbers 1 to 4, then given fixed values by
    // SQL, since their real date and time would come from the clock. This breaks their chain,
    // which this test does not check.
    for (int n = 1; n <= 4; ++n)
        QVERIFY(activity::write(f.context, activity::Kind::Printed, n, QString("Zapis %1").arg(n)));
    // Number: day, time, employee, kind, record. The third was written after the clock had been
    // set back a day; the fourth in the same hundredth as the second.
    const QList<QList<int>> values{{1, 80100, 500, 2, 1, 7},
                                   {2, 80100, 900, 1, 2, 7},
                                   {3, 80099, 800, 2, 1, 3},
                                   {4, 80100, 900, 1, 1, 7}};
    // Each arg call fills the lowest placeholder still open, so v[0] goes to %1 at the end of the
    // statement and the rest follow in order.
    for (const QList<int>& v : values)
        QVERIFY(sql(f.context, QString("UPDATE GGLOG SET DATUM = %2, SAT = %3, SRADNIK = %4, VK = %5, "
                                       "BROJDOK = %6 WHERE BROJLOG = %1")
                                   .arg(v[0])
                                   .arg(v[1])
                                   .arg(v[2])
                                   .arg(v[3])
                                   .arg(v[4])
                                   .arg(v[5])));
    if (fromDay > 0) {
        Record start(TableId::GGLog);
        // Only the day is set, so the read starts ahead of that day's first record: from 80100 it
        // finds 1, 2 and 4 and leaves out 3, which lies a day earlier.
        start.set(GGLOG::DATUM, fromDay);
        QCOMPARE(numbersInOrder(f.context, key, true, &start), numbers);
        return;
    }
    QCOMPARE(numbersInOrder(f.context, key, true), numbers);
    Numbers backward(numbers.rbegin(), numbers.rend());
    QCOMPARE(numbersInOrder(f.context, key, false), backward);
    // A page of the window from the second record on.
    TableManager& log = f.table(TableId::GGLog);
    // Skips one record and reads two. In the order by date and time, 3, 1, 2, 4, the page is 1 and
    // 2.
    const QList<Record> page = log.readPage(KeyRef{TableId::GGLog, key}, 1, 2);
    QCOMPARE(page.size(), 2);
    QCOMPARE(page.at(0).get(GGLOG::BROJLOG), numbers.at(1));
    QCOMPARE(page.at(1).get(GGLOG::BROJLOG), numbers.at(2));
}

// The test class with its Q_OBJECT is defined in this source, so the generated moc code has to be
// included here, after the full definition.
KALVION_STORE_TEST_MAIN(TestActivityLog)
#include "test_activity_log.moc"
