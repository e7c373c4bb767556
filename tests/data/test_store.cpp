// The store and the table manager: schema derived from the dictionary, validation, insert and
// change, Croatian case-insensitive keys, bad files, locks. Reading is in test_reading.cpp.
#include "store_fixture.h"

#include "data/dictionary/dictionary.h"
#include "data/records/context.h"
#include "data/store/schema.h"
#include "data/values/dates.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

using namespace kalvion;
using namespace kalvion::test;

// Exercises the table manager against a real store and checks three things in turn: the Outcome a
// call returns, the messages it left, and what the record buffer and the store then hold. Each
// test builds its own work directory or fixture as locals, so no rows or messages pass from one
// test to the next. The usual path is to open a table, prime the buffer, set the key fields,
// fetch, set more fields and then change. Some tests read back with plain SQL, so that a fault in
// the manager's own reading cannot hide one in its writing. The metatype declaration lets a
// TableId travel as a column of test data.
Q_DECLARE_METATYPE(kalvion::TableId)

class TestStore : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name. A slot ending in _data is not a test: it fills the rows
    // for the slot of the same name without the ending, which then runs once for each row.
    void schemaFollowsDictionary();
    void indexesFollowKeys();
    void reopeningWritesNothing();
    void insertFetchChange();
    void trailingSpacesDoNotCount();
    void croatianCaseInsensitiveOrder();
    void caseInsensitiveFetch();
    void userNameUniqueRegardlessOfCase();
    void duplicateNumberNamesItsKey();
    void twoProcessesWithOneNumber();
    void ranges_data();
    void ranges();
    void outOfTypeNumbers_data();
    void outOfTypeNumbers();
    void storedCodeOutsideListRefusedOnSave();
    void dateYears_data();
    void dateYears();
    void textWidthAndRepertoire_data();
    void textWidthAndRepertoire();
    void primeSetsInitialValues();
    void useBeforeOpenIsFatal();
    void notADatabaseIsLeftUntouched();
    void directoryInPlaceOfTheFile();
    void lockHeldPastTheWait();
    void storeFailuresNameTheOperation_data();
    void storeFailuresNameTheOperation();
    void readFailureIsReported();
    void nestedTransactionsAreOne();
};

// ---------------------------------------------------------------------------------------------

void TestStore::schemaFollowsDictionary()
{
    KALVION_SQLITE_ONLY();
    StoreFixture f;
    // Opening one table must create the whole schema: the loop below expects every table of the
    // dictionary, though only this one was opened.
    QCOMPARE(f.table(TableId::GGZbirka).open(), Outcome::Done);
    QVERIFY(QFileInfo::exists(f.dir.file("kalvion.db")));
    QCOMPARE(sqlValue(f.context, "PRAGMA journal_mode").toString(), QString("wal"));
    QCOMPARE(sqlValue(f.context, "PRAGMA user_version").toInt(), store::SchemaVersion);

    // Every table exists under its disk name, with KV_ID, KV_REV and the fields in order (and
    // the log its chain column).
    for (const TableDef* t : allTables()) {
        QSqlQuery q(f.context.database());
        QVERIFY(q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(t->diskName)));
        QStringList names;
        QStringList types;
        while (q.next()) {
            names << q.value(1).toString();
            types << q.value(2).toString();
        }
        // The two leading columns belong to the store and are not dictionary fields, so they are
        // written out here. The rest is taken from the dictionary, so a new field is covered
        // without touching this test. Numbers and dates alike are declared INTEGER.
        QStringList expected{"KV_ID", "KV_REV"};
        QStringList expectedTypes{"INTEGER", "INTEGER"};
        for (const FieldDef& fd : t->fields) {
            expected << fd.name;
            expectedTypes << (fd.isText() ? "TEXT" : "INTEGER");
        }
        // The chain column is not in the dictionary either, and it must come last, after the
        // fields. Both lists are compared in order, so a column in the wrong place fails as surely
        // as a missing one.
        if (t->id == TableId::GGLog) { // the activity log's chain value
            expected << "KV_CHAIN";
            expectedTypes << "TEXT";
        }
        QCOMPARE(names, expected);
        QCOMPARE(types, expectedTypes);
    }
    QVERIFY(f.messages.empty());
}

void TestStore::indexesFollowKeys()
{
    KALVION_SQLITE_ONLY();
    StoreFixture f;
    QCOMPARE(f.table(TableId::GGRadnik).open(), Outcome::Done);
    // The activity log's number is its row id: its number key has no index, and the row id is the
    // implicit last column of the others (which are unique with it whatever else they hold).
    const int rowId = store::rowIdField(tableDef(TableId::GGLog), store::Backend::Sqlite);
    QCOMPARE(rowId, GGLOG::BROJLOG.index);
    for (const TableDef* t : allTables()) {
        for (const KeyDef& k : t->keys) {
            const QString name = t->diskName + "_" + k.name;
            // The COALESCE makes the query yield one row in either case: the CREATE statement, or
            // an empty text when no such index exists. An absent index can then be told apart
            // below from one with the wrong definition.
            const QString sqlText =
                sqlValue(
                    f.context,
                    QStringLiteral("SELECT COALESCE((SELECT sql FROM sqlite_master WHERE type = 'index' AND "
                                   "name = '%1'), '')")
                        .arg(name))
                    .toString();
            // Three cases follow for the log. A key of the row id alone must have no index, a key
            // that ends in the row id must have an index that leaves it out, and a key without it
            // is treated like those of other tables.
            const bool ofRowId = t->id == TableId::GGLog && k.components.contains(rowId);
            if (ofRowId && k.components.size() == 1) {
                QVERIFY2(sqlText.isEmpty(), qPrintable(name));
                continue;
            }
            QVERIFY2(!sqlText.isEmpty(), qPrintable(name));
            // A key that contains the row id is unique by that fact alone. Its index holds only
            // the remaining columns, which may repeat, so it must not be declared UNIQUE even when
            // the dictionary calls the key unique.
            QCOMPARE(sqlText.startsWith("CREATE UNIQUE INDEX"), k.unique && !ofRowId);
            if (ofRowId)
                QVERIFY2(!sqlText.section(" ON ", 1).contains("BROJLOG"), qPrintable(sqlText));
            bool hasText = false;
            // The Croatian collation has meaning for text only. A case-insensitive key made up of
            // numbers must therefore be created without it, and one text component is enough to
            // require it.
            for (int c : k.components)
                hasText = hasText || t->fields.at(c).isText();
            QCOMPARE(sqlText.contains("COLLATE KV_HR_CI"), k.caseInsensitive && hasText);
        }
    }
    // The process number admits duplicates; the user name is unique but not when empty.
    QVERIFY(!sqlValue(f.context, "SELECT sql FROM sqlite_master WHERE name = 'GGPROCES_KBROJPR'")
                 .toString()
                 .contains("UNIQUE"));
    // The condition makes this a partial index: rows with an empty user name are not in it, so
    // they cannot collide with each other. userNameUniqueRegardlessOfCase stores several such
    // rows.
    QVERIFY(sqlValue(f.context, "SELECT sql FROM sqlite_master WHERE name = 'GGRADNIK_KKORISNIK'")
                .toString()
                .contains("WHERE KORISNIK <> ''"));
}

void TestStore::reopeningWritesNothing()
{
    // The fixture is not used here because the test needs two contexts, one after the other, on
    // the same database file.
    TempWorkdir dir;
    ScriptedMessages messages;
    {
        DataContext c(messages, store::chosenLocation());
        QCOMPARE(c.table(TableId::GGRizik).open(), Outcome::Done);
    }
    // The first context has ended with its block before the file is read. In WAL mode recent pages
    // can stay in a side file while a connection is open, and a checksum taken then would not
    // cover them.
    const QByteArray before = checksum(dir.file("kalvion.db"));
    {
        DataContext c(messages, store::chosenLocation());
        // The first context opened a single table and this one opens them all, so the test also
        // shows that the first opening left nothing to be created later.
        for (const TableDef* t : allTables())
            QCOMPARE(c.table(t->id).open(), Outcome::Done);
    }
    QCOMPARE(checksum(dir.file("kalvion.db")), before);
    QVERIFY(messages.empty());
}

void TestStore::insertFetchChange()
{
    StoreFixture f;
    TableManager& zb = f.table(TableId::GGZbirka);
    QCOMPARE(zb.open(), Outcome::Done);
    // The function given to add fills the buffer of the same table manager, so after the insert
    // zb.record() holds the new row together with the row id the store gave it.
    QCOMPARE(add(f.context, TableId::GGZbirka,
                 [](Record& r) {
                     r.set(GGZB::BROJZB, 12);
                     r.set(GGZB::NAZIV, "Evidencija zaposlenika");
                     r.set(GGZB::DATUMPOC, 80000);
                 }),
             Outcome::Done);
    QVERIFY(zb.record().rowId() > 0);
    // This is a copy by value. The buffer is primed and filled again below, so a reference would
    // end up being compared with itself.
    const Record stored = zb.record();

    // Priming first wipes the values left by the insert. Without it the comparison after the fetch
    // would pass even if the fetch filled in nothing.
    zb.prime();
    zb.record().set(GGZB::BROJZB, 12);
    QCOMPARE(zb.fetch(GGZB::KBROJZB), Outcome::Done);
    QCOMPARE(zb.record(), stored);
    QCOMPARE(zb.record().get(GGZB::NAZIV), QString("Evidencija zaposlenika"));

    zb.record().set(GGZB::NAZIV, "Evidencija plaća");
    QCOMPARE(zb.change(), Outcome::Done);
    zb.prime();
    zb.record().set(GGZB::BROJZB, 12);
    QCOMPARE(zb.fetch(GGZB::KBROJZB), Outcome::Done);
    QCOMPARE(zb.record().get(GGZB::NAZIV), QString("Evidencija plaća"));
    // Changing twice from one buffer works: the buffer follows the stored revision.
    zb.record().set(GGZB::OPIS, "opis");
    QCOMPARE(zb.change(), Outcome::Done);

    zb.prime();
    zb.record().set(GGZB::BROJZB, 13);
    zb.record().set(GGZB::NAZIV, "ostaje");
    // A fetch that finds nothing leaves the buffer as it was: the name set just before is still
    // there. It is also an ordinary result, not an error, so no message is expected.
    QCOMPARE(zb.fetch(GGZB::KBROJZB), Outcome::NotFound);
    QCOMPARE(zb.record().get(GGZB::NAZIV), QString("ostaje"));
    QVERIFY(f.messages.empty());
}

void TestStore::trailingSpacesDoNotCount()
{
    StoreFixture f;
    TableManager& rad = f.table(TableId::GGRadnik);
    QCOMPARE(rad.open(), Outcome::Done);
    QCOMPARE(addEmployee(f.context, 1, "Ana   ", "ana.k  "), Outcome::Done);
    // The lengths are measured by the store, so trimming done only while reading would not pass.
    // "Ana" and three spaces are stored as 3 characters, and "ana.k" and two spaces as 5.
    QCOMPARE(
        sqlValue(f.context, "SELECT length(PREZIMEIME) || ',' || length(KORISNIK) FROM GGRADNIK").toString(),
        QString("3,5"));

    rad.prime();
    // The key value is typed with its trailing spaces again, so the value searched for has to be
    // trimmed just like the stored one.
    rad.record().set(GGRAD::PREZIMEIME, "Ana   ");
    QCOMPARE(rad.fetch(GGRAD::KPREZIMEIME), Outcome::Done);
    QCOMPARE(rad.record().get(GGRAD::SRADNIK), 1u);
    rad.prime();
    rad.record().set(GGRAD::KORISNIK, "ana.k");
    QCOMPARE(rad.fetch(GGRAD::KKORISNIK), Outcome::Done);
}

void TestStore::croatianCaseInsensitiveOrder()
{
    StoreFixture f;
    TableManager& rad = f.table(TableId::GGRadnik);
    QCOMPARE(rad.open(), Outcome::Done);
    // Small and capital initials are mixed on purpose. In plain code order "zec" and "džambas"
    // would come after all names with a capital A to Z, and "Čakić" after "Sanja".
    const QStringList names{"Žagar", "Čakić", "Sanja", "džambas", "Cvitan",
                            "Đurić", "zec",   "ćosić", "Šimić",   "Dragić"};
    quint32 n = 0;
    for (const QString& name : names)
        QCOMPARE(addEmployee(f.context, ++n, name), Outcome::Done);
    // Letters with marks are letters of their own, not variants. "Cvitan" comes before "Čakić"
    // although v follows a, because all of C comes before Č, and "ćosić" follows because Ć comes
    // after Č. "zec" stands before "Žagar" for the same reason.
    const QStringList expected{"Cvitan", "Čakić", "ćosić", "Dragić", "džambas",
                               "Đurić",  "Sanja", "Šimić", "zec",    "Žagar"};

    QStringList paged;
    for (const Record& r : rad.readPage(GGRAD::KPREZIMEIME, 0, 100))
        paged << r.get(GGRAD::PREZIMEIME);
    QCOMPARE(paged, expected);

    QStringList forward;
    // The position is set before the first record, not on it, so the first next() delivers
    // "Cvitan". The loop ends at the first outcome other than Done.
    rad.setPositionToStart(GGRAD::KPREZIMEIME);
    while (rad.next() == Outcome::Done)
        forward << rad.record().get(GGRAD::PREZIMEIME);
    QCOMPARE(forward, expected);

    // Reading backwards delivers "Žagar" first. Prepending each name turns the list round, so all
    // three ways of reading can be compared with the one expected order.
    QStringList backward;
    rad.setPositionToEnd(GGRAD::KPREZIMEIME);
    while (rad.previous() == Outcome::Done)
        backward.prepend(rad.record().get(GGRAD::PREZIMEIME));
    QCOMPARE(backward, expected);
}

void TestStore::caseInsensitiveFetch()
{
    StoreFixture f;
    TableManager& rad = f.table(TableId::GGRadnik);
    QCOMPARE(rad.open(), Outcome::Done);
    QCOMPARE(addEmployee(f.context, 1, "Šimić Ana"), Outcome::Done);
    rad.prime();
    rad.record().set(GGRAD::PREZIMEIME, "šIMIĆ ana");
    QCOMPARE(rad.fetch(GGRAD::KPREZIMEIME), Outcome::Done);
    // The fetch replaces the typed key with the stored spelling, so the buffer does not keep the
    // capitals the search was made with.
    QCOMPARE(rad.record().get(GGRAD::PREZIMEIME), QString("Šimić Ana"));
    // Case is ignored, the letters are not: "s" is not "š", "c" is not "ć".
    rad.prime();
    rad.record().set(GGRAD::PREZIMEIME, "Simic Ana");
    QCOMPARE(rad.fetch(GGRAD::KPREZIMEIME), Outcome::NotFound);
}

void TestStore::userNameUniqueRegardlessOfCase()
{
    StoreFixture f;
    TableManager& rad = f.table(TableId::GGRadnik);
    QCOMPARE(rad.open(), Outcome::Done);
    QCOMPARE(addEmployee(f.context, 1, "Horvat Marko", "Marko"), Outcome::Done);
    // The number and the full name both differ from the first employee's, so the user name is the
    // only possible cause of the refusal.
    QCOMPARE(addEmployee(f.context, 2, "Marić Marko", "mARKO"), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{15});
    // The end of the text is the description of the key that was violated. It shows that the
    // failed unique index was traced back to its key in the dictionary.
    QVERIFY2(f.messages.last().text.endsWith("po korisničkom imenu"), qPrintable(f.messages.last().text));
    QCOMPARE(f.messages.last().title, QString("Greška dupliciranja vrijednosti"));
    // The buffer keeps what the user typed.
    QCOMPARE(rad.record().get(GGRAD::KORISNIK), QString("mARKO"));
    QCOMPARE(rad.record().get(GGRAD::SRADNIK), 2u);

    // Any number of employees without a user name.
    f.messages.clear();
    for (quint32 n = 3; n < 8; ++n)
        QCOMPARE(addEmployee(f.context, n, "Bez korisničkog imena"), Outcome::Done);
    // One employee from the first insert and five from the loop (numbers 3 to 7) make 6. The
    // refused number 2 left no row behind.
    QCOMPARE(rad.count(), 6);
    QVERIFY(f.messages.empty());

    // A change that would duplicate a user name is refused the same way.
    rad.prime();
    // Employee 3 was stored without a user name. Giving it one brings its row under the unique
    // rule for the first time, and "marko" meets the "Marko" of employee 1.
    rad.record().set(GGRAD::SRADNIK, 3);
    QCOMPARE(rad.fetch(GGRAD::KSRADNIK), Outcome::Done);
    rad.record().set(GGRAD::KORISNIK, "marko");
    QCOMPARE(rad.change(ChangeSource::Form), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{15});
    QVERIFY(f.messages.last().text.endsWith("po korisničkom imenu"));
}

void TestStore::duplicateNumberNamesItsKey()
{
    StoreFixture f;
    QCOMPARE(f.table(TableId::GGZbirka).open(), Outcome::Done);
    QCOMPARE(add(f.context, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 5); }), Outcome::Done);
    QCOMPARE(add(f.context, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 5); }), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{15});
    QCOMPARE(f.messages.last().text,
             QString("Već postoji zapis koji ima ovu vrijendost na polju (ključu) : po broju zbirke"));
    QCOMPARE(f.table(TableId::GGZbirka).count(), 1);

    // A second unique key of the organisation: its own description.
    f.messages.clear();
    QCOMPARE(f.table(TableId::GGPoduzece).open(), Outcome::Done);
    QCOMPARE(add(f.context, TableId::GGPoduzece,
                 [](Record& r) {
                     r.set(GGPOD::OIB, "12345678903");
                     r.set(GGPOD::NAZIV, "Tvrtka d.o.o.");
                 }),
             Outcome::Done);
    // The identification numbers differ and only the name repeats, so the message must name the
    // second key. Reporting the table's first unique key for every duplicate would fail here.
    QCOMPARE(add(f.context, TableId::GGPoduzece,
                 [](Record& r) {
                     r.set(GGPOD::OIB, "69435151530");
                     r.set(GGPOD::NAZIV, "Tvrtka d.o.o.");
                 }),
             Outcome::Refused);
    QVERIFY2(f.messages.last().text.endsWith("po nazivu poduzeća"), qPrintable(f.messages.last().text));
}

void TestStore::twoProcessesWithOneNumber()
{
    StoreFixture f;
    TableManager& pr = f.table(TableId::GGProces);
    QCOMPARE(pr.open(), Outcome::Done);
    QCOMPARE(add(f.context, TableId::GGProces,
                 [](Record& r) {
                     r.set(GGPR::BROJPR, 4);
                     r.set(GGPR::NAZIV, "Prvi");
                 }),
             Outcome::Done);
    QCOMPARE(add(f.context, TableId::GGProces,
                 [](Record& r) {
                     r.set(GGPR::BROJPR, 4);
                     r.set(GGPR::NAZIV, "Drugi");
                 }),
             Outcome::Done);
    QCOMPARE(pr.count(), 2);
    // Fetching by the number reads the first of them in key order (the first stored).
    pr.prime();
    pr.record().set(GGPR::BROJPR, 4);
    QCOMPARE(pr.fetch(GGPR::KBROJPR), Outcome::Done);
    QCOMPARE(pr.record().get(GGPR::NAZIV), QString("Prvi"));
    // After a fetch, next() goes on from the fetched record in the order of the same key. Records
    // with equal numbers follow in the order they were stored, so neither is skipped or read
    // twice.
    QCOMPARE(pr.next(), Outcome::Done);
    QCOMPARE(pr.record().get(GGPR::NAZIV), QString("Drugi"));
    QVERIFY(f.messages.empty());
}

void TestStore::ranges_data()
{
    QTest::addColumn<int>("danger");
    QTest::addColumn<int>("probability");
    QTest::addColumn<int>("message");
    QTest::addColumn<QString>("text");
    // A message of 0 means that the row must be accepted. This row and the next show that both
    // ends of a range belong to it.
    QTest::newRow("0 and 0") << 0 << 0 << 0 << QString();
    QTest::newRow("10 and 100") << 10 << 100 << 0 << QString();
    // Each refused row breaks one field and keeps the other within its range, so the text can name
    // only that field.
    QTest::newRow("danger 11") << 11 << 50 << 18
                               << "Vrijednost Razina opasnosti mora biti u intervalu 0 .. 10.";
    QTest::newRow("probability 101") << 5 << 101 << 18
                                     << "Vrijednost Vjerojatnost mora biti u intervalu 0 .. 100.";
}

void TestStore::ranges()
{
    QFETCH(int, danger);
    QFETCH(int, probability);
    QFETCH(int, message);
    QFETCH(QString, text);
    StoreFixture f;
    TableManager& riz = f.table(TableId::GGRizik);
    QCOMPARE(riz.open(), Outcome::Done);
    const Outcome o = add(f.context, TableId::GGRizik, [&](Record& r) {
        r.set(GGR::BROJRIZ, 1);
        r.set(GGR::OPASNOST, danger);
        r.set(GGR::VJEROJATNOST, probability);
    });
    if (message == 0) {
        QCOMPARE(o, Outcome::Done);
        QVERIFY(f.messages.empty());
        QCOMPARE(riz.count(), 1);
    } else {
        QCOMPARE(o, Outcome::Refused);
        QCOMPARE(f.messages.numbers(), QList<int>{message});
        QCOMPARE(f.messages.last().text, text);
        QCOMPARE(riz.count(), 0);
        // A refused record stays in the buffer with the offending value, so that the user can
        // correct it and does not find it cleared or cut down to the limit.
        QCOMPARE(int(riz.record().get(GGR::OPASNOST)), danger);
        // The same rule must also hold when one field is checked on its own. Each refused row
        // breaks just one of the two fields, so it is enough that either check fails: with danger
        // 11 it is the first.
        QVERIFY(!riz.validateField(GGR::idx::OPASNOST, Report::No) ||
                !riz.validateField(GGR::idx::VJEROJATNOST, Report::No));
    }
}

void TestStore::outOfTypeNumbers_data()
{
    QTest::addColumn<TableId>("table");
    QTest::addColumn<int>("field");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("range");
    // The values in these rows lie just outside what the field's type can hold. For an unsigned
    // 32-bit field the largest value is 4294967295, so 2^32 is the first one too many.
    QTest::newRow("UInt32 2^32") << TableId::GGZbirka << int(GGZB::idx::BROJZB) << qint64(4294967296LL)
                                 << "0 .. 4294967295";
    QTest::newRow("UInt32 -1") << TableId::GGZbirka << int(GGZB::idx::BROJZB) << qint64(-1)
                               << "0 .. 4294967295";
    QTest::newRow("UInt16 65536") << TableId::GGKorak << int(GGKO::idx::RBR) << qint64(65536) << "0 .. 65535";
    // The range of the type is tested before the field's own. This field allows 0 to 10, and the
    // value 11 is reported with those limits in ranges(), but 256 must be reported with 0 to 255.
    QTest::newRow("UInt8 256") << TableId::GGRizik << int(GGR::idx::OPASNOST) << qint64(256) << "0 .. 255";
    // A date is stored as a signed 32-bit number of days. At 2^31 the limits of the type are
    // reported, not the message about years that dateYears() expects.
    QTest::newRow("date 2^31") << TableId::GGZbirka << int(GGZB::idx::DATUMPOC) << qint64(2147483648LL)
                               << "-2147483648 .. 2147483647";
}

void TestStore::outOfTypeNumbers()
{
    QFETCH(TableId, table);
    QFETCH(int, field);
    QFETCH(qint64, value);
    QFETCH(QString, range);
    StoreFixture f;
    TableManager& t = f.table(table);
    QCOMPARE(t.open(), Outcome::Done);
    // setNumber takes a field index and a 64-bit value, so the number reaches validation whole.
    // Narrowed to the field's type, 256 would become 0 and 2^32 would become 0 too, and both would
    // be accepted.
    QCOMPARE(add(f.context, table, [&](Record& r) { r.setNumber(field, value); }), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{18});
    QVERIFY2(f.messages.last().text.endsWith("mora biti u intervalu " + range + "."),
             qPrintable(f.messages.last().text));
    QVERIFY(f.messages.last().text.contains(tableDef(table).fields.at(field).label()));
    QCOMPARE(t.count(), 0);
    QCOMPARE(t.record().number(field), value); // kept as typed, never wrapped
}

void TestStore::storedCodeOutsideListRefusedOnSave()
{
    StoreFixture f;
    TableManager& pri = f.table(TableId::GGPrivola);
    QCOMPARE(pri.open(), Outcome::Done);
    QCOMPARE(add(f.context, TableId::GGPrivola, [](Record& r) { r.set(GGPRI::BROJPRI, 3); }), Outcome::Done);
    // The code is written past the table manager, because an insert through it would be validated.
    QVERIFY(sql(f.context, "UPDATE GGPRIVOL SET STATUSPRI = 15"));
    pri.prime();
    pri.record().set(GGPRI::BROJPRI, 3);
    // Reading does not validate: the record arrives with the code 15 and without a refusal, so a
    // user can still open it.
    QCOMPARE(pri.fetch(GGPRI::KBROJPRI), Outcome::Done);
    QCOMPARE(int(pri.record().get(GGPRI::STATUSPRI)), 15);
    // Only the name is edited, yet the save is refused because of the status. A change validates
    // the whole record, not just the fields that differ.
    pri.record().set(GGPRI::NAZIV, "Promjena");
    QCOMPARE(pri.change(ChangeSource::Form), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{17});
    QCOMPARE(f.messages.last().text,
             QString("Vrijednost Status privole mora biti iz liste: ' Sastavljena',' Dana ispitaniku',' "
                     "Ispitanik nije prihvatio',' Ispitanik prihvatio'."));
    // The name was never set on insert, so an empty text here shows that the refused change wrote
    // no part of the record.
    QCOMPARE(sqlValue(f.context, "SELECT NAZIV FROM GGPRIVOL").toString(), QString());
}

// A date field holds no date (0) or a day of the years 1801 to 9999, whatever tool stores it.
void TestStore::dateYears_data()
{
    QTest::addColumn<qint64>("day");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("no date") << qint64(0) << true;
    QTest::newRow("1 January 1801") << qint64(dates::fromDate(QDate(1801, 1, 1))) << true;
    QTest::newRow("31 December 9999") << qint64(dates::fromDate(QDate(9999, 12, 31))) << true;
    // The days just outside the range are reckoned from its two ends, one less than the first day
    // and one more than the last, so an error of a single day at either end is caught.
    QTest::newRow("31 December 1800") << qint64(dates::fromDate(QDate(1801, 1, 1)) - 1) << false;
    QTest::newRow("1 January 10000") << qint64(dates::fromDate(QDate(9999, 12, 31)) + 1) << false;
    QTest::newRow("-5") << qint64(-5) << false;
    // This number fits into 32 bits and passes the check of the type, so it is the check of the
    // years that has to refuse it. The same goes for -5, since the type allows negative numbers.
    QTest::newRow("2,000,000,000") << qint64(2000000000) << false;
}

void TestStore::dateYears()
{
    QFETCH(qint64, day);
    QFETCH(bool, accepted);
    StoreFixture f;
    TableManager& zb = f.table(TableId::GGZbirka);
    QCOMPARE(zb.open(), Outcome::Done);
    const Outcome o = add(f.context, TableId::GGZbirka, [&](Record& r) {
        r.set(GGZB::BROJZB, 1);
        // The raw day number is set by field index, so the value reaches validation without
        // passing through a calendar date.
        r.setNumber(GGZB::idx::DATUMPOC, day);
    });
    QCOMPARE(o, accepted ? Outcome::Done : Outcome::Refused);
    QCOMPARE(zb.count(), accepted ? 1 : 0);
    if (!accepted)
        QCOMPARE(f.messages.last().text,
                 QString("Polje \"%1\": datum mora biti od 01.01.1801. do 31.12.9999.")
                     .arg(zb.def().fields.at(GGZB::idx::DATUMPOC).label()));
}

// Texts are composed (NFC) before the width and the Windows-1250 check; what still cannot be
// stored is named so that the user can find it, also when it does not show.
void TestStore::textWidthAndRepertoire_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored"); // what the buffer holds and, when accepted, the store
    QTest::addColumn<QString>("message");
    const QString acute = QString(QChar(0x0301));
    const QString refused = "Polje \"Naziv zbirke\" sadrži znak koji se ne može spremiti: ";
    // The width is counted in characters, not bytes: 200 times this letter takes 400 bytes in
    // UTF-8 and still fits a field of 200.
    QTest::newRow("200 characters") << QString(200, QChar(u'ž')) << QString(200, QChar(u'ž')) << QString();
    QTest::newRow("Croatian letters") << "čćđšž ČĆĐŠŽ „navodnici“ – € §"
                                      << "čćđšž ČĆĐŠŽ „navodnici“ – € §" << QString();
    QTest::newRow("201 characters") << QString(201, QChar('a')) << QString(201, QChar('a'))
                                    << "Polje \"Naziv zbirke\" može imati najviše 200 znakova.";
    QTest::newRow("combining acute composed") << "Kafe" + acute << "Kafé" << QString();
    QTest::newRow("combining caron composed")
        << "Rac" + QString(QChar(0x030C)) + "uni z" + QString(QChar(0x030C)) + "ivotinja"
        << "Računi životinja" << QString();
    // 200 letters typed as 400 characters (letter + mark) are 200 when composed.
    QTest::newRow("200 composed from 400")
        << QString("e" + acute).repeated(200) << QString(200, QChar(u'é')) << QString();
    // A refused character is shown together with its code and its Unicode name, since many letters
    // look alike across alphabets.
    QTest::newRow("Greek") << "Zbirka Ω"
                           << "Zbirka Ω" << refused + "Ω (U+03A9 GREEK CAPITAL LETTER OMEGA).";
    // A QString holds this character as two 16-bit units. The message must join them and name one
    // character, not two halves that mean nothing by themselves.
    QTest::newRow("outside the BMP") << QString("Zbirka ") + QString::fromUcs4(U"\U0001F600")
                                     << QString("Zbirka ") + QString::fromUcs4(U"\U0001F600")
                                     << refused + QString::fromUcs4(U"\U0001F600") +
                                            " (U+1F600 GRINNING FACE).";
    // No composed form: the mark is named, not shown on its own.
    QTest::newRow("uncomposable mark")
        << "Zbirka q" + QString(QChar(0x0303)) << "Zbirka q" + QString(QChar(0x0303))
        << refused + "U+0303 COMBINING TILDE.";
    QTest::newRow("invisible") << "Zbirka" + QString(QChar(0x200B)) + "A"
                               << "Zbirka" + QString(QChar(0x200B)) + "A"
                               << refused + "U+200B ZERO WIDTH SPACE.";
    // A code with no character assigned to it has no Unicode name either, so the message ends
    // after the number.
    QTest::newRow("unassigned") << "Zbirka " + QString(QChar(0x0378)) << "Zbirka " + QString(QChar(0x0378))
                                << refused + "U+0378.";
    // The log's chain joins fields with the unit separator: no stored text holds one.
    const QString control = "Polje \"Naziv zbirke\" sadrži kontrolni znak koji se ne može spremiti: ";
    const QString separator = QString("a") + QChar(0x1f) + "b";
    // The text is put together from single characters because a NUL inside a plain literal would
    // end the string there. It holds two forbidden characters, and the message names the first of
    // them, U+0007.
    const QString bellAndNul = QString("a") + QChar(0x07) + "b" + QChar(0) + "c";
    const QString del = QString("a") + QChar(0x7f);
    // Tab, carriage return and line feed are control characters too, but they are accepted and
    // stored unchanged, so a text of several lines keeps its breaks.
    const QString breaks = "a\tb\r\nc\nd";
    QTest::newRow("unit separator") << separator << separator << control + "U+001F.";
    QTest::newRow("bell and NUL") << bellAndNul << bellAndNul << control + "U+0007.";
    QTest::newRow("delete") << del << del << control + "U+007F.";
    QTest::newRow("tab and line breaks") << breaks << breaks << QString();
}

void TestStore::textWidthAndRepertoire()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    StoreFixture f;
    TableManager& zb = f.table(TableId::GGZbirka);
    QCOMPARE(zb.open(), Outcome::Done);
    const Outcome o = add(f.context, TableId::GGZbirka, [&](Record& r) {
        r.set(GGZB::BROJZB, 1);
        r.set(GGZB::NAZIV, name);
    });
    // This is checked for refused rows as well: composing happens in the buffer before the checks,
    // so the user sees the same text that the message speaks of.
    QCOMPARE(zb.record().get(GGZB::NAZIV), stored);
    if (message.isEmpty()) {
        QCOMPARE(o, Outcome::Done);
        QCOMPARE(sqlValue(f.context, "SELECT NAZIV FROM GGZBIRKA").toString(), stored);
        // A locator typed decomposed finds it too.
        QCOMPARE(zb.rowsBefore(GGZB::KNAZIVBROJZB, QVariant(name)), 0);
        // With one row stored, the count says on which side of it the locator falls: 0 for the
        // name itself, 1 for the name with a z added, which sorts after it. For the rows of 200
        // letters that locator has 201, so a locator is not cut to the field's width.
        QCOMPARE(zb.rowsBefore(GGZB::KNAZIVBROJZB, QVariant(stored + "z")), 1);
        return;
    }
    QCOMPARE(o, Outcome::Refused);
    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().title, QString("Kontrola rada"));
    QCOMPARE(f.messages.last().text, message);
    QCOMPARE(zb.count(), 0);
}

void TestStore::primeSetsInitialValues()
{
    StoreFixture f;
    TableManager& zb = f.table(TableId::GGZbirka);
    // The table is not opened in this test: setting fields and priming work on the buffer alone.
    // The old value is put in so that priming has something to clear.
    zb.record().set(GGZB::NAZIV, "stara vrijednost");
    zb.prime();
    QCOMPARE(zb.record().get(GGZB::NAZIV), QString());
    // Initial values come from the field definitions and need not be zero, so priming is more than
    // blanking the buffer. A record inserted without setting these fields is saved with them.
    QCOMPARE(int(zb.record().get(GGZB::PRIVOLA)), 2);
    QCOMPARE(int(zb.record().get(GGZB::PZABORAV)), 1);
    TableManager& riz = f.table(TableId::GGRizik);
    riz.prime();
    QCOMPARE(int(riz.record().get(GGR::EVIDENTIRATI)), 1);
}

void TestStore::useBeforeOpenIsFatal()
{
    StoreFixture f;
    TableManager& zb = f.table(TableId::GGZbirka);
    zb.prime();
    QCOMPARE(zb.fetch(GGZB::KBROJZB), Outcome::Fatal);
    QCOMPARE(f.messages.numbers(), QList<int>{42});
    QVERIFY(
        f.messages.last().text.startsWith("Pokušavate koristiti datoteku (GGZbirka) prije nego je otvorena"));

    // Open, close: closed again.
    QCOMPARE(zb.open(), Outcome::Done);
    // Openings are counted. After two of them the first close leaves the table open and only the
    // second one closes it, so each open needs its own close.
    QCOMPARE(zb.open(), Outcome::Done);
    zb.close();
    QVERIFY(zb.isOpen());
    zb.close();
    QVERIFY(!zb.isOpen());
}

void TestStore::notADatabaseIsLeftUntouched()
{
    TempWorkdir dir;
    {
        QFile file(dir.file("kalvion.db"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Ovo nije baza podataka, nego popis za kupovinu.\nkruh\nmlijeko\n");
    }
    // The file object went out of scope with its block, so the text has been flushed to disk
    // before the checksum is taken.
    const QByteArray before = checksum(dir.file("kalvion.db"));
    ScriptedMessages messages;
    {
        DataContext c(messages, store::chosenLocation());
        QCOMPARE(c.table(TableId::GGRadnik).open(), Outcome::Fatal);
        QCOMPARE(messages.numbers(), QList<int>{26});
        QCOMPARE(messages.last().category, MessageCategory::Fatal);
        // The 26 in brackets is SQLite's own code for a file that is not a database. The message
        // number 26 checked above is the program's and merely happens to be equal.
        QVERIFY2(messages.last().text.startsWith(
                     "Datoteka (GGRadnik) ne može biti otvorena.  Greška: file is not a database (26)."),
                 qPrintable(messages.last().text));
        QVERIFY(!c.isConnected());
        // Asking again reports again and still writes nothing.
        QCOMPARE(c.table(TableId::GGZbirka).open(), Outcome::Fatal);
        // A failed opening must not leave a connection behind, even after a second attempt through
        // another table.
        QVERIFY(!c.database().isOpen());
    }
    QCOMPARE(checksum(dir.file("kalvion.db")), before);
    // A WAL file next to the user's file would show that the journal mode had been switched before
    // the file was recognised as foreign.
    QVERIFY(!QFileInfo::exists(dir.file("kalvion.db-wal")));
}

void TestStore::directoryInPlaceOfTheFile()
{
    TempWorkdir dir;
    // Here the path exists but cannot be opened as a file at all, unlike the text file above,
    // which fails only once its content is read. Both must end in the same message number, with
    // the path left as it was.
    QVERIFY(QDir(dir.path()).mkdir("kalvion.db"));
    ScriptedMessages messages;
    DataContext c(messages, store::chosenLocation());
    QCOMPARE(c.table(TableId::GGRadnik).open(), Outcome::Fatal);
    QCOMPARE(messages.numbers(), QList<int>{26});
    QVERIFY(QFileInfo(dir.file("kalvion.db")).isDir());
}

void TestStore::lockHeldPastTheWait()
{
    StoreFixture f;
    TableManager& zb = f.table(TableId::GGZbirka);
    QCOMPARE(zb.open(), Outcome::Done);
    QCOMPARE(add(f.context, TableId::GGZbirka,
                 [](Record& r) {
                     r.set(GGZB::BROJZB, 1);
                     r.set(GGZB::NAZIV, "prije");
                 }),
             Outcome::Done);

    ScriptedMessages otherMessages;
    // A second context on the same location stands in for another running program. It has its own
    // connection and its own messages, so a lock it holds really blocks the first one.
    DataContext other(otherMessages, store::chosenLocation());
    QCOMPARE(other.table(TableId::GGZbirka).open(), Outcome::Done);
    {
        // The holder writes nothing, and still the change below is refused: beginning a
        // Transaction takes the write lock at once and does not wait for the first write.
        Transaction holder(other);
        QVERIFY(holder.begun());
        f.context.setLockWait(200);
        zb.record().set(GGZB::NAZIV, "poslije");
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(zb.change(), Outcome::Refused);
        // The elapsed time shows that the change waited for the lock and did not give up at once.
        // The bound lies below the 200 ms that were set, to leave room for coarse timers.
        QVERIFY(timer.elapsed() >= 150);
        QCOMPARE(f.messages.numbers(), QList<int>{24});
        QCOMPARE(f.messages.last().title, QString("Transakcija prekinuta"));
        // On the server in the program's words, with the server's text as the detail.
        const char* locked = backendUnderTest() == store::Backend::Sqlite
                                 ? "database is locked (5)"
                                 : "za trenutak.|Tablica: GGZbirka|Poruka poslužitelja: canceling statement "
                                   "due to lock timeout";
        QVERIFY2(f.messages.last().text.contains(locked), qPrintable(f.messages.last().text));
        QVERIFY(f.messages.last().text.contains("GGZbirka"));
        // The refusal leaves the edited value in the buffer, so the user's typing is not lost with
        // the failed save.
        QCOMPARE(zb.record().get(GGZB::NAZIV), QString("poslije"));

        f.messages.clear();
        QCOMPARE(add(f.context, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 2); }),
                 Outcome::Refused);
        QCOMPARE(f.messages.numbers(), QList<int>{24});
        // Reading goes on while another connection writes.
        QCOMPARE(zb.count(), 1);
    }
    // The holder has ended with its block, and the refused change has not been applied afterwards:
    // a refused write is dropped, not queued.
    QCOMPARE(sqlValue(f.context, "SELECT NAZIV FROM GGZBIRKA").toString(), QString("prije"));
    QCOMPARE(zb.count(), 1);
    QVERIFY(otherMessages.empty());

    // Once the lock is released the same buffer can be stored.
    zb.prime();
    zb.record().set(GGZB::BROJZB, 1);
    QCOMPARE(zb.fetch(GGZB::KBROJZB), Outcome::Done);
    zb.record().set(GGZB::NAZIV, "poslije");
    QCOMPARE(zb.change(), Outcome::Done);
    QCOMPARE(f.context.lockWait(), 200);
    {
        // The scope sets a longer wait and puts back the earlier one when it ends: 200, then
        // 30000, then 200 again. It restores the value it found, not a fixed default.
        LockWaitScope longer(f.context, lockwait::Long);
        QCOMPARE(f.context.lockWait(), 30000);
    }
    QCOMPARE(f.context.lockWait(), 200);

    // A transaction of the caller's own: its failure to begin is reported the same way.
    f.messages.clear();
    // This holder lives until the end of the test. Objects are destroyed in reverse order, so the
    // lock is still held for the whole life of the transaction declared after it.
    Transaction holder(other);
    QVERIFY(holder.begun());
    Transaction mine(f.context);
    QVERIFY(!mine.begun());
    // The caller has to test begun() itself and ask for the report. The name passed in is the one
    // that appears in the message: GGKorak is named although nothing here touches that table.
    QCOMPARE(mine.report("GGKorak"), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{24});
    QVERIFY(f.messages.last().text.contains(backendUnderTest() == store::Backend::Sqlite
                                                ? "na provedbi transaksije na datoteci GGKorak."
                                                : "za trenutak.|Tablica: GGKorak|"));
}

void TestStore::storeFailuresNameTheOperation_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("insert")
        << "INSERT" << 4 << "Nastala je greška kod dodavanja podataka. Greška :spremište je zaključano (19).";
    // The three operations differ in number and wording, but each carries the store's text with
    // its code in brackets. The code 19 is SQLite's for a violated constraint, which is also what
    // an error raised by a trigger gives.
    QTest::newRow("change")
        << "UPDATE" << 28
        << "Greška (spremište je zaključano (19)) se javlja kod mijenjanja podataka u datoteci GGZbirka.";
    QTest::newRow("remove")
        << "DELETE" << 13
        << "Greška (spremište je zaključano (19)) je nastala kod brisanja podataka u datoteci GGZbirka.";
}

// A failure of the store itself (here a trigger of this test's database) is reported with the
// operation's own message, the store's text and number, and the window's procedure name.
void TestStore::storeFailuresNameTheOperation()
{
    QFETCH(QString, operation);
    QFETCH(int, message);
    QFETCH(QString, text);
    StoreFixture f;
    TableManager& zb = f.table(TableId::GGZbirka);
    QCOMPARE(zb.open(), Outcome::Done);
    QCOMPARE(add(f.context, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 1); }), Outcome::Done);
    // The row must be stored before this line: in the INSERT case the trigger would refuse the
    // first insert as well, and there would be nothing to count at the end.
    QVERIFY(blockWrites(f.context, "GGZBIRKA", operation, "spremište je zaključano"));
    // While this scope lives, messages carry the given procedure name, which is checked below. It
    // has to be set up before the failing call.
    ProcedureScope scope(f.context.messages(), "UpdateGGZbirka");
    Outcome o = Outcome::Done;
    // An insert starts from a fresh record, while change and remove work on the row fetched into
    // the buffer and therefore need the fetch first.
    if (operation == "INSERT") {
        o = add(f.context, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 2); });
    } else {
        zb.prime();
        zb.record().set(GGZB::BROJZB, 1);
        QCOMPARE(zb.fetch(GGZB::KBROJZB), Outcome::Done);
        zb.record().set(GGZB::NAZIV, "izmjena");
        o = operation == "UPDATE" ? zb.change() : zb.remove();
    }
    QCOMPARE(o, Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{message});
    QCOMPARE(f.messages.last().text, text);
    QCOMPARE(f.messages.last().procedure, QString("UpdateGGZbirka"));
    // Together with the next check this covers all three operations: one row means nothing was
    // added or removed, and an empty name means nothing was changed.
    QCOMPARE(zb.count(), 1);
    QCOMPARE(sqlValue(f.context, "SELECT NAZIV FROM GGZBIRKA").toString(), QString());
}

void TestStore::readFailureIsReported()
{
    StoreFixture f;
    TableManager& zb = f.table(TableId::GGZbirka);
    QCOMPARE(zb.open(), Outcome::Done);
    // The table is dropped behind the manager's back, after opening. The manager still takes it
    // for open, so the failure comes from the statement itself and not from the check that
    // useBeforeOpenIsFatal covers.
    QVERIFY(sql(f.context, "DROP TABLE GGZBIRKA"));
    zb.prime();
    // The outcome is Refused, not NotFound: a read that failed must not look like a record that is
    // not there.
    QCOMPARE(zb.fetch(GGZB::KBROJZB), Outcome::Refused);
    QCOMPARE(f.messages.numbers(), QList<int>{1});
    QCOMPARE(f.messages.last().title, QString("Greška kod dohvata zapisa"));
    // Each store words the error in its own way. PostgreSQL folds unquoted names to lower case,
    // which is why the table name is written small there.
    const QString missing = backendUnderTest() == store::Backend::Sqlite
                                ? QString("no such table: GGZBIRKA")
                                : QString("relation \"ggzbirka\" does not exist");
    QCOMPARE(f.messages.last().text,
             QString("Greška: (%1 (1)) je nastala kod dohvaćanja datoteke GGZbirka.").arg(missing));
    // A page that cannot be read comes back empty, just as it would for an empty table. The second
    // message, counted below, is what tells the two apart.
    QCOMPARE(zb.readPage(GGZB::KBROJZB, 0, 10).size(), 0);
    QCOMPARE(f.messages.count(), 2);
}

void TestStore::nestedTransactionsAreOne()
{
    StoreFixture f;
    QCOMPARE(f.table(TableId::GGZbirka).open(), Outcome::Done);
    {
        Transaction outer(f.context);
        QVERIFY(outer.begun());
        // This insert succeeds, but inside an open transaction it is not final: its fate is
        // decided by the outer commit.
        QCOMPARE(add(f.context, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 1); }), Outcome::Done);
        QCOMPARE(add(f.context, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 1); }),
                 Outcome::Refused);
        QVERIFY(!outer.commit()); // a part failed: all of it is rolled back
    }
    // The first insert reported Done and is gone all the same, because the failure of the second
    // one took the whole transaction with it.
    QCOMPARE(f.table(TableId::GGZbirka).count(), 0);
    {
        Transaction outer(f.context);
        QCOMPARE(add(f.context, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 1); }), Outcome::Done);
        QCOMPARE(add(f.context, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 2); }), Outcome::Done);
        // Not committed: rolled back by the guard.
    }
    QCOMPARE(f.table(TableId::GGZbirka).count(), 0);
    {
        Transaction outer(f.context);
        QCOMPARE(add(f.context, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 1); }), Outcome::Done);
        // Number 1 could be inserted again, since both earlier blocks were rolled back. Only here,
        // with no failed part and an explicit commit, does the row stay.
        QVERIFY(outer.commit());
    }
    QCOMPARE(f.table(TableId::GGZbirka).count(), 1);
}

// The class with Q_OBJECT is defined in a source file and not in a header, so the code moc
// generates for it must be included here, after the class. Without it the program would not link.
KALVION_STORE_TEST_MAIN(TestStore)
#include "test_store.moc"
