// Reading through the table manager: numbering (highest number below a ceiling), positioning and
// reading both ways in key order and in stored order, windowed pages for lists and the row a
// locator lands on.
#include "store_fixture.h"

#include "data/dictionary/dictionary.h"
#include "data/records/context.h"

#include <QSet>
#include <QTest>

#include <algorithm>
#include <random>

using namespace kalvion;
using namespace kalvion::test;

class TestReading : public QObject
{
    Q_OBJECT

private slots:
    void highestBelow();
    void highestBelowWithinProcess();
    void positionAndReadBothWays();
    void readingThroughDuplicatesAcrossBatches();
    void equalKeysInStoredOrder_data();
    void equalKeysInStoredOrder();
    void storedOrder();
    void textsReadAsStored();
    void readingSeesOtherConnectionsCommits();
    void pagesInKeyOrder();
    void pagesFollowChanges();
    void rowsBeforeForLocators_data();
    void rowsBeforeForLocators();
    void rowsBeforeOnTheFirstComponent();
    void ranksAndWindowsOfALargeTable();
    void ranksAndWindowsWithinARange();
};

void TestReading::highestBelow()
{
    StoreFixture f;
    TableManager& zb = f.table(TableId::GGZbirka);
    QCOMPARE(zb.open(), Outcome::Done);
    // With no row below the ceiling the result is 0, so adding one gives 1 as the first number.
    QCOMPARE(zb.highestBelow(GGZB::KBROJZB, 99999), 0u);
    for (quint32 n : {1u, 2u, 300u})
        QCOMPARE(add(f.context, TableId::GGZbirka, [&](Record& r) { r.set(GGZB::BROJZB, n); }),
                 Outcome::Done);
    // Puts a half-filled new record into the buffer. The searches below must leave it alone: at
    // the end the name is still there and the number is 0, not the 300 that was found.
    zb.prime();
    zb.record().set(GGZB::NAZIV, "u radu");
    QCOMPARE(zb.highestBelow(GGZB::KBROJZB, 250), 2u);
    QCOMPARE(zb.highestBelow(GGZB::KBROJZB, 99999), 300u);
    QCOMPARE(zb.highestBelow(GGZB::KBROJZB, 300), 2u); // strictly below
    QCOMPARE(zb.highestBelow(GGZB::KBROJZB, 1), 0u);
    QCOMPARE(zb.record().get(GGZB::NAZIV), QString("u radu"));
    QCOMPARE(zb.record().get(GGZB::BROJZB), 0u);
}

void TestReading::highestBelowWithinProcess()
{
    StoreFixture f;
    TableManager& ko = f.table(TableId::GGKorak);
    QCOMPARE(ko.open(), Outcome::Done);
    quint32 step = 0;
    const QList<QPair<quint32, quint16>> steps{{7, 1}, {7, 5}, {8, 9}, {7, 999}, {6, 4}};
    for (const auto& [process, ordinal] : steps)
        QCOMPARE(add(f.context, TableId::GGKorak,
                     [&](Record& r) {
                         // Counts up once per row, so the five steps get numbers 1 to 5 whatever
                         // their process and ordinal are.
                         r.set(GGKO::BROJKO, ++step);
                         r.set(GGKO::BROJPR, process);
                         r.set(GGKO::RBR, ordinal);
                     }),
                 Outcome::Done);
    ko.prime();
    // The leading part of the key is taken from the buffer and limits the search to process 7. The
    // ceiling applies to the ordinal and is itself excluded, so the stored 999 is skipped and 5 is
    // found.
    ko.record().set(GGKO::BROJPR, 7);
    QCOMPARE(ko.highestBelow(GGKO::KBROJPRRBR, 999), 5u);
    ko.record().set(GGKO::BROJPR, 8);
    QCOMPARE(ko.highestBelow(GGKO::KBROJPRRBR, 999), 9u);
    ko.record().set(GGKO::BROJPR, 9);
    // Process 9 has no steps. The result is 0 and does not spill over into the rows of process 8.
    QCOMPARE(ko.highestBelow(GGKO::KBROJPRRBR, 999), 0u);
    // This key has the step number as its sole part, so the process left in the buffer plays no
    // role.
    QCOMPARE(ko.highestBelow(GGKO::KBROJKO, 99999), 5u);
}

void TestReading::positionAndReadBothWays()
{
    StoreFixture f;
    TableManager& zb = f.table(TableId::GGZbirka);
    QCOMPARE(zb.open(), Outcome::Done);
    for (quint32 n : {5u, 1u, 3u, 2u})
        QCOMPARE(add(f.context, TableId::GGZbirka, [&](Record& r) { r.set(GGZB::BROJZB, n); }),
                 Outcome::Done);

    zb.prime();
    zb.record().set(GGZB::BROJZB, 2);
    // Setting the position reads nothing yet. The first next() then delivers the row with the
    // given value itself, here 2.
    zb.setPosition(GGZB::KBROJZB);
    QCOMPARE(zb.next(), Outcome::Done);
    QCOMPARE(zb.record().get(GGZB::BROJZB), 2u);
    QCOMPARE(zb.next(), Outcome::Done);
    QCOMPARE(zb.record().get(GGZB::BROJZB), 3u);
    // Turning round does not repeat the current row: after 3 the previous one is 2.
    QCOMPARE(zb.previous(), Outcome::Done); // back from 3
    QCOMPARE(zb.record().get(GGZB::BROJZB), 2u);

    zb.record().set(GGZB::BROJZB, 4);
    // No row has number 4, so the position lies between 3 and 5 and previous() gives 3.
    zb.setPosition(GGZB::KBROJZB);
    QCOMPARE(zb.previous(), Outcome::Done);
    QCOMPARE(zb.record().get(GGZB::BROJZB), 3u);

    // The numbering of a new record: ceiling, position, the record just before it.
    zb.record().set(GGZB::BROJZB, 99999);
    zb.setPosition(GGZB::KBROJZB);
    QCOMPARE(zb.previous(), Outcome::Done);
    QCOMPARE(zb.record().get(GGZB::BROJZB), 5u);

    // Past the last row next() finds nothing and does not move the position, so previous() still
    // gives the last row, 5. The start behaves the same way in the other direction.
    zb.setPositionToEnd(GGZB::KBROJZB);
    QCOMPARE(zb.next(), Outcome::NotFound);
    QCOMPARE(zb.previous(), Outcome::Done);
    QCOMPARE(zb.record().get(GGZB::BROJZB), 5u);
    QCOMPARE(zb.next(), Outcome::NotFound);
    zb.setPositionToStart(GGZB::KBROJZB);
    QCOMPARE(zb.previous(), Outcome::NotFound);
    QCOMPARE(zb.next(), Outcome::Done);
    QCOMPARE(zb.record().get(GGZB::BROJZB), 1u);

    // A fetch positions too.
    zb.record().set(GGZB::BROJZB, 3);
    // The fetched row counts as already read, so next() goes on to 5 and does not deliver 3 again.
    QCOMPARE(zb.fetch(GGZB::KBROJZB), Outcome::Done);
    QCOMPARE(zb.next(), Outcome::Done);
    QCOMPARE(zb.record().get(GGZB::BROJZB), 5u);
}

void TestReading::readingThroughDuplicatesAcrossBatches()
{
    StoreFixture f;
    TableManager& zb = f.table(TableId::GGZbirka);
    QCOMPARE(zb.open(), Outcome::Done);
    const QStringList names{"beta", "Alfa", "gama"};
    for (quint32 n = 1; n <= 300; ++n)
        QCOMPARE(add(f.context, TableId::GGZbirka,
                     [&](Record& r) {
                         // Numbers fall from 999 to 700 as rows are added, so insertion order is
                         // the reverse of key order within a name. Each of the three names gets
                         // 100 rows.
                         r.set(GGZB::BROJZB, 1000 - n);
                         r.set(GGZB::NAZIV, names.at(n % 3));
                     }),
                 Outcome::Done);
    QList<quint32> numbers;
    QString lastName;
    zb.setPositionToStart(GGZB::KNAZIVBROJZB);
    while (zb.next() == Outcome::Done) {
        const QString name = zb.record().get(GGZB::NAZIV);
        const quint32 number = zb.record().get(GGZB::BROJZB);
        // Rows with equal names must come in rising number order. Without the second key part as a
        // tie-breaker, a new batch could skip or repeat rows with the same name.
        if (!numbers.isEmpty() && name == lastName)
            QVERIFY(number > numbers.last());
        lastName = name;
        numbers << number;
    }
    QCOMPARE(numbers.size(), 300);
    // 300 rows read and 300 different numbers mean that no row was left out or delivered twice.
    QCOMPARE(QSet<quint32>(numbers.begin(), numbers.end()).size(), 300);
    QCOMPARE(lastName, QString("gama"));

    // Backwards from the middle of the "beta" records.
    zb.prime();
    zb.record().set(GGZB::NAZIV, "BETA");
    zb.record().set(GGZB::BROJZB, 850);
    // The name matches without regard to case. "beta" 850 is stored (n = 150), and previous() from
    // a set position includes an exact match, so the beta rows 700, 703 and so on up to 850 make
    // 51.
    zb.setPosition(GGZB::KNAZIVBROJZB);
    int before = 0;
    while (zb.previous() == Outcome::Done)
        ++before;
    QCOMPARE(before, 100 + 51); // all "Alfa" and the 51 "beta" numbers up to 850
}

void TestReading::equalKeysInStoredOrder_data()
{
    QTest::addColumn<bool>("forward");
    QTest::newRow("forwards") << true;
    QTest::newRow("backwards") << false;
}

// Records whose whole key is equal (names equal but for letter case) come in the order they were
// stored in, also where a batch read ahead ends among them.
void TestReading::equalKeysInStoredOrder()
{
    QFETCH(bool, forward);
    StoreFixture f;
    TableManager& rad = f.table(TableId::GGRadnik);
    QCOMPARE(rad.open(), Outcome::Done);
    const QStringList names{"horvat ana", "Babić Ivo", "HORVAT ANA", "Horvat Ana", "babić ivo"};
    for (quint32 n = 1; n <= 40; ++n)
        QCOMPARE(addEmployee(f.context, 100 - n, names.at(n % names.size())), Outcome::Done);
    QList<qint64> ana;
    QList<qint64> ivo;
    if (forward)
        rad.setPositionToStart(GGRAD::KPREZIMEIME);
    else
        rad.setPositionToEnd(GGRAD::KPREZIMEIME);
    while ((forward ? rad.next() : rad.previous()) == Outcome::Done) {
        const bool isAna =
            rad.record().get(GGRAD::PREZIMEIME).compare("horvat ana", Qt::CaseInsensitive) == 0;
        // "Babić" before "Horvat": every Babić is read before (forwards) or after every Horvat.
        QCOMPARE(forward ? isAna || ana.isEmpty() : !isAna || ivo.isEmpty(), true);
        (isAna ? ana : ivo) << rad.record().rowId();
    }
    QCOMPARE(ana.size() + ivo.size(), 40);
    QCOMPARE(ivo.size(), 16);
    for (QList<qint64>* ids : {&ana, &ivo}) {
        QList<qint64> stored = *ids;
        std::sort(stored.begin(), stored.end());
        if (!forward)
            std::reverse(stored.begin(), stored.end());
        QCOMPARE(*ids, stored);
    }
}

void TestReading::storedOrder()
{
    StoreFixture f;
    TableManager& pod = f.table(TableId::GGPoduzece);
    QCOMPARE(pod.open(), Outcome::Done);
    // Without a key argument the rows come in the order they were stored. On the empty table the
    // first read already finds nothing.
    pod.setPositionToStart();
    QCOMPARE(pod.next(), Outcome::NotFound);
    QCOMPARE(add(f.context, TableId::GGPoduzece,
                 [](Record& r) {
                     r.set(GGPOD::NAZIV, "Zadnja po abecedi");
                     r.set(GGPOD::OIB, "2");
                 }),
             Outcome::Done);
    QCOMPARE(add(f.context, TableId::GGPoduzece,
                 [](Record& r) {
                     r.set(GGPOD::NAZIV, "Abeceda");
                     r.set(GGPOD::OIB, "1");
                 }),
             Outcome::Done);
    pod.setPositionToStart();
    QCOMPARE(pod.next(), Outcome::Done);
    // The first row stored has the later name and the higher OIB, so neither of those orders could
    // put it first.
    QCOMPARE(pod.record().get(GGPOD::NAZIV), QString("Zadnja po abecedi"));
}

// Texts read ahead come back as stored, whether a record's text equals the one before it, has
// its length only, or is empty.
void TestReading::textsReadAsStored()
{
    StoreFixture f;
    TableManager& zb = f.table(TableId::GGZbirka);
    QCOMPARE(zb.open(), Outcome::Done);
    const QStringList notes{"Ana", "Ana", "Ivo", "", "", "Ivo", "Čiro", "Čiro", "Ćiro", "Ana", ""};
    for (int i = 0; i < notes.size(); ++i)
        QCOMPARE(add(f.context, TableId::GGZbirka,
                     [&](Record& r) {
                         r.set(GGZB::BROJZB, quint32(i + 1));
                         r.set(GGZB::NAZIV, QString("Zbirka %1").arg(i + 1));
                         r.set(GGZB::OPIS, notes.at(i));
                     }),
                 Outcome::Done);
    QStringList read;
    zb.setPositionToStart(GGZB::KBROJZB);
    while (zb.next() == Outcome::Done)
        read << zb.record().get(GGZB::OPIS);
    QCOMPARE(read, notes);
}

void TestReading::readingSeesOtherConnectionsCommits()
{
    StoreFixture f;
    TableManager& zb = f.table(TableId::GGZbirka);
    QCOMPARE(zb.open(), Outcome::Done);
    for (quint32 n = 1; n <= 40; n += 2)
        QCOMPARE(add(f.context, TableId::GGZbirka, [&](Record& r) { r.set(GGZB::BROJZB, n); }),
                 Outcome::Done);
    zb.setPositionToStart(GGZB::KBROJZB);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(zb.next(), Outcome::Done); // reads ahead by now
    QCOMPARE(zb.record().get(GGZB::BROJZB), 7u);

    // A second connection to the same store commits row 8 exactly where the first one reads next.
    // Rows already read ahead would go from 7 to 9, so they must not be served once another
    // connection has changed the table.
    DataContext other(f.messages, store::chosenLocation());
    QCOMPARE(other.table(TableId::GGZbirka).open(), Outcome::Done);
    QCOMPARE(add(other, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 8); }), Outcome::Done);
    QCOMPARE(zb.next(), Outcome::Done);
    QCOMPARE(zb.record().get(GGZB::BROJZB), 8u);
    QCOMPARE(zb.next(), Outcome::Done);
    QCOMPARE(zb.record().get(GGZB::BROJZB), 9u);
}

void TestReading::pagesInKeyOrder()
{
    StoreFixture f;
    TableManager& rad = f.table(TableId::GGRadnik);
    QCOMPARE(rad.open(), Outcome::Done);
    const QStringList surnames{"Horvat", "Kovačević", "Babić",    "Marić",
                               "Jurić",  "Novak",     "Knežević", "Vuković"};
    // Eight surnames and seven endings give 56 different names for 250 rows, so many rows tie on
    // the name and their order must stay the same from one read to the next.
    for (quint32 n = 1; n <= 250; ++n)
        QCOMPARE(addEmployee(f.context, n, surnames.at(n % surnames.size()) + " " + QString::number(n % 7)),
                 Outcome::Done);

    // The order obtained by stepping through the key is the yardstick for the windows below.
    QList<quint32> all;
    rad.setPositionToStart(GGRAD::KPREZIMEIME);
    while (rad.next() == Outcome::Done)
        all << rad.record().get(GGRAD::SRADNIK);
    QCOMPARE(all.size(), 250);

    // Consecutive windows, windows after a jump, windows read backwards: all the same rows.
    auto window = [&](qint64 offset, int limit) {
        QList<quint32> out;
        for (const Record& r : rad.readPage(GGRAD::KPREZIMEIME, offset, limit))
            out << r.get(GGRAD::SRADNIK);
        return out;
    };
    QList<quint32> paged;
    // 37 does not divide 250, so the last window starts at 222 and holds just 28 rows.
    for (qint64 offset = 0; offset < 250; offset += 37)
        paged << window(offset, 37);
    QCOMPARE(paged, all);
    QCOMPARE(window(200, 10), all.mid(200, 10));
    QCOMPARE(window(205, 10), all.mid(205, 10));
    QCOMPARE(window(100, 10), all.mid(100, 10));
    QCOMPARE(window(3, 5), all.mid(3, 5));
    // A window that runs over the end is cut short: from 245 there are 5 rows left, and from 250
    // none.
    QCOMPARE(window(245, 20), all.mid(245));
    QCOMPARE(window(250, 20), QList<quint32>());
    QCOMPARE(rad.count(), 250);
    // Many windows anywhere (more than the anchors kept): still the same rows.
    std::mt19937 random(7);
    // The fixed seed repeats the same windows in each run. Offsets go up to 259, so some start
    // past the last row, where both sides are empty.
    for (int i = 0; i < 300; ++i) {
        const qint64 offset = random() % 260;
        const int limit = 1 + int(random() % 40);
        QCOMPARE(window(offset, limit), all.mid(offset, limit));
    }
}

void TestReading::pagesFollowChanges()
{
    StoreFixture f;
    TableManager& zb = f.table(TableId::GGZbirka);
    QCOMPARE(zb.open(), Outcome::Done);
    for (quint32 n = 10; n <= 100; n += 10)
        QCOMPARE(add(f.context, TableId::GGZbirka, [&](Record& r) { r.set(GGZB::BROJZB, n); }),
                 Outcome::Done);
    QCOMPARE(zb.readPage(GGZB::KBROJZB, 0, 5).last().get(GGZB::BROJZB), 50u);

    // Another window inserts a record before the next window: the window counts it.
    DataContext other(f.messages, store::chosenLocation());
    QCOMPARE(other.table(TableId::GGZbirka).open(), Outcome::Done);
    QCOMPARE(add(other, TableId::GGZbirka, [](Record& r) { r.set(GGZB::BROJZB, 5); }), Outcome::Done);
    QList<Record> page = zb.readPage(GGZB::KBROJZB, 5, 5);
    // With 5 added in front, the rows are 5, 10, 20, 30, 40, 50, so offset 5 is 50. An offset
    // counted from the page read earlier would give 60.
    QCOMPARE(page.first().get(GGZB::BROJZB), 50u);
    // And this window's own delete.
    QCOMPARE(zb.readPage(GGZB::KBROJZB, 0, 1).size(), 1);
    // remove() works on the row in the buffer, so the first row, 5, is loaded there first. Once it
    // is gone, offset 5 is 60 again.
    zb.record() = zb.readPage(GGZB::KBROJZB, 0, 1).first();
    QCOMPARE(zb.remove(), Outcome::Done);
    page = zb.readPage(GGZB::KBROJZB, 5, 5);
    QCOMPARE(page.first().get(GGZB::BROJZB), 60u);
}

void TestReading::rowsBeforeForLocators_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<qint64>("rows");
    // Sorted: Cvitan, Čakić, ćosić, Dragić, džambas, Đurić, Sanja, Šimić, zec, Žagar
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("C") << "C" << qint64(0);
    // Č is a letter of its own after C, so Cvitan comes before it. Treated as a plain C, the probe
    // would give 0.
    QTest::newRow("č") << "č" << qint64(1);
    QTest::newRow("dr prefix") << "dr" << qint64(3);
    // Dž follows the other D names and precedes Đ: Cvitan, Čakić, ćosić and Dragić come first.
    QTest::newRow("Dž") << "Dž" << qint64(4);
    QTest::newRow("đ") << "đ" << qint64(5);
    QTest::newRow("exact, other case") << "SANJA" << qint64(6);
    QTest::newRow("š") << "š" << qint64(7);
    // A probe behind the last name gives the full row count, which as an offset yields an empty
    // page.
    QTest::newRow("after the last") << "žz" << qint64(10);
}

void TestReading::rowsBeforeForLocators()
{
    QFETCH(QString, probe);
    QFETCH(qint64, rows);
    StoreFixture f;
    TableManager& rad = f.table(TableId::GGRadnik);
    QCOMPARE(rad.open(), Outcome::Done);
    quint32 n = 0;
    // Added out of order and in mixed case, so that neither insertion order nor a case-sensitive
    // sort gives the expected result.
    for (const QString& name : QStringList{"Žagar", "Čakić", "Sanja", "džambas", "Cvitan", "Đurić", "zec",
                                           "ćosić", "Šimić", "Dragić"})
        QCOMPARE(addEmployee(f.context, ++n, name), Outcome::Done);
    rad.prime();
    rad.record().set(GGRAD::PREZIMEIME, probe);
    QCOMPARE(rad.rowsBefore(GGRAD::KPREZIMEIME), rows);
    // The window read from there starts at the first record at or after the probe.
    const QStringList sorted{"Cvitan", "Čakić", "ćosić", "Dragić", "džambas",
                             "Đurić",  "Sanja", "Šimić", "zec",    "Žagar"};
    const QList<Record> page = rad.readPage(GGRAD::KPREZIMEIME, rows, 3);
    // Three rows, or fewer near the end: for "žz" it is 10 - 10 = 0, and the loop below has
    // nothing to compare.
    QCOMPARE(page.size(), int(qMin<qint64>(3, 10 - rows)));
    for (int i = 0; i < page.size(); ++i)
        QCOMPARE(page.at(i).get(GGRAD::PREZIMEIME), sorted.at(rows + i));

    // By number too.
    rad.record().set(GGRAD::SRADNIK, 4);
    QCOMPARE(rad.rowsBefore(GGRAD::KSRADNIK), qint64(3));
    // The typed value alone, whatever the buffer holds.
    QCOMPARE(rad.rowsBefore(GGRAD::KPREZIMEIME, probe), rows);
    // The buffer still holds number 4, which would give 3; the 8 passed in decides and gives 7.
    QCOMPARE(rad.rowsBefore(GGRAD::KSRADNIK, 8), qint64(7));
}

// A locator on a key of two components: the typed name alone decides, not the number the
// buffer happens to hold.
void TestReading::rowsBeforeOnTheFirstComponent()
{
    StoreFixture f;
    TableManager& zb = f.table(TableId::GGZbirka);
    QCOMPARE(zb.open(), Outcome::Done);
    const QList<QPair<quint32, QString>> rows{
        {5, "Kupci"}, {2, "kupci"}, {9, "Dobavljači"}, {7, "Zaposlenici"}, {1, "Kupci web"}};
    for (const auto& [number, name] : rows)
        QCOMPARE(add(f.context, TableId::GGZbirka,
                     [&](Record& r) {
                         r.set(GGZB::BROJZB, number);
                         r.set(GGZB::NAZIV, name);
                     }),
                 Outcome::Done);
    // Order: Dobavljači 9, kupci 2, Kupci 5, Kupci web 1, Zaposlenici 7
    zb.prime();
    // Number 4 lies between the two equal names kupci 2 and Kupci 5, so it shows up in the result
    // if the buffer's number is used.
    zb.record().set(GGZB::BROJZB, 4);
    // One row, Dobavljači, comes before the name, so the locator lands on kupci 2, the first of
    // the equal names. Counting the 4 as well would give 2 and land on Kupci 5.
    QCOMPARE(zb.rowsBefore(GGZB::KNAZIVBROJZB, QString("KUPCI")), qint64(1));
    QCOMPARE(zb.readPage(GGZB::KNAZIVBROJZB, 1, 1).first().get(GGZB::BROJZB), 2u);
    zb.record().set(GGZB::NAZIV, "KUPCI");
    QCOMPARE(zb.rowsBefore(GGZB::KNAZIVBROJZB), qint64(2)); // the buffer's number 4 counts
    // Dobavljači and the two plain Kupci rows come before this prefix, which lands on Kupci web.
    QCOMPARE(zb.rowsBefore(GGZB::KNAZIVBROJZB, QString("kupci w")), qint64(3));
    QCOMPARE(zb.rowsBefore(GGZB::KNAZIVBROJZB, QString("ž")), qint64(5));
    QCOMPARE(zb.rowsBefore(GGZB::KBROJZB, 6), qint64(3));
}

KALVION_STORE_TEST_MAIN(TestReading)
#include "test_reading.moc"

// Past a thousand rows the rank of a key value and a far window come from a sample of the key's
// order: the same rows and ranks as reading the whole order, in Croatian order, also after a
// change moves every row.
void TestReading::ranksAndWindowsOfALargeTable()
{
    StoreFixture f;
    TableManager& rad = f.table(TableId::GGRadnik);
    QCOMPARE(rad.open(), Outcome::Done);
    const QStringList surnames{"Čulić", "Cvitan", "Ćosić", "Dragić", "Džambas",
                               "Đurić", "šimić",  "Sanja", "zec",    "Žagar"};
    constexpr quint32 Rows = 2345;
    {
        Transaction tx(f.context);
        for (quint32 n = 1; n <= Rows; ++n)
            QCOMPARE(addEmployee(f.context, n,
                                 surnames.at(n % surnames.size()) + QString(" %1").arg(n * 7919 % 10007)),
                     Outcome::Done);
        QVERIFY(tx.commit());
    }
    QList<Record> all;
    rad.setPositionToStart(GGRAD::KPREZIMEIME);
    while (rad.next() == Outcome::Done)
        all << rad.record();
    QCOMPARE(all.size(), int(Rows));

    auto numbers = [](const QList<Record>& rows) {
        QList<quint32> out;
        for (const Record& r : rows)
            out << r.get(GGRAD::SRADNIK);
        return out;
    };
    const QList<qint64> probes{0, 1, 998, 999, 1000, 1001, 1500, 1999, 2000, 2001, Rows - 1};
    for (int round = 0; round < 2; ++round) {
        for (qint64 i : probes) {
            rad.record() = all.at(i);
            QCOMPARE(rad.rowsBefore(GGRAD::KPREZIMEIME), i);
        }
        // A far window first, then windows around the sample's points.
        for (qint64 offset : {qint64(2300), qint64(1990), qint64(995), qint64(1000), qint64(0), qint64(2340)})
            QCOMPARE(numbers(rad.readPage(GGRAD::KPREZIMEIME, offset, 20)), numbers(all.mid(offset, 20)));
        // A typed prefix lands on the first of its letter.
        const qint64 d = rad.rowsBefore(GGRAD::KPREZIMEIME, QString("dž"));
        QVERIFY(all.at(d).get(GGRAD::PREZIMEIME).startsWith("Džambas"));
        QVERIFY(!all.at(d - 1).get(GGRAD::PREZIMEIME).startsWith("Džambas"));
        QCOMPARE(rad.rowsBefore(GGRAD::KPREZIMEIME, QString("žz")), qint64(all.size()));

        // A record that sorts first moves every row by one.
        QCOMPARE(addEmployee(f.context, Rows + 1 + round, "Aba"), Outcome::Done);
        rad.setPositionToStart(GGRAD::KPREZIMEIME);
        QCOMPARE(rad.next(), Outcome::Done);
        all.prepend(rad.record());
    }
}

// A range of a key (its leading components fixed, as a list's tab narrows it) past a thousand
// rows, between rows of lower and higher values: counts, windows and ranks are those of the range
// alone, a value outside the range ranks before or after all of it, and a change before the range
// or inside it is followed.
void TestReading::ranksAndWindowsWithinARange()
{
    StoreFixture f;
    TableManager& zah = f.table(TableId::GGZahtjev);
    QCOMPARE(zah.open(), Outcome::Done);
    auto addRequest = [](DataContext& c, quint32 number, int kind) {
        return add(c, TableId::GGZahtjev, [&](Record& r) {
            r.set(GGZAH::BROJZAH, number);
            r.set(GGZAH::VRSTA, kind);
            r.set(GGZAH::UPISAO, 1);
        });
    };
    // Kinds 10 and 30 around kind 20, the numbers of the three interleaved (number 1 is left
    // for a request that comes first in kind 20).
    constexpr quint32 Rows = 3600;
    QList<quint32> inRange;
    {
        Transaction tx(f.context);
        for (quint32 n = 2; n <= Rows + 1; ++n) {
            const int kind = n % 5 == 0 ? 10 : n % 5 == 1 ? 30 : 20;
            QCOMPARE(addRequest(f.context, n, kind), Outcome::Done);
            if (kind == 20)
                inRange << n;
        }
        QVERIFY(tx.commit());
    }
    const KeyRange range{GGZAH::KVRSTABROJZAH, {20}};
    auto numbers = [](const QList<Record>& rows) {
        QList<quint32> out;
        for (const Record& r : rows)
            out << r.get(GGZAH::BROJZAH);
        return out;
    };
    auto rankOf = [&](int kind, quint32 number) {
        zah.prime();
        zah.record().set(GGZAH::VRSTA, kind);
        zah.record().set(GGZAH::BROJZAH, number);
        return zah.rowsBefore(range);
    };
    DataContext other(f.messages, store::chosenLocation());
    QCOMPARE(other.table(TableId::GGZahtjev).open(), Outcome::Done);
    for (int round = 0; round < 2; ++round) {
        const qint64 size = inRange.size();
        QCOMPARE(zah.count(range), size);
        QCOMPARE(zah.count(), qint64(Rows) + round);
        QCOMPARE(zah.count(KeyRange{GGZAH::KVRSTABROJZAH, {40}}), qint64(0));
        for (qint64 i : {qint64(0), qint64(1), qint64(998), qint64(999), qint64(1000), qint64(1001),
                         qint64(1999), qint64(2000), size - 1})
            QCOMPARE(rankOf(20, inRange.at(i)), i);
        QCOMPARE(rankOf(10, Rows), qint64(0));
        QCOMPARE(rankOf(30, 1), size);
        QCOMPARE(rankOf(20, 1), qint64(0));
        QCOMPARE(rankOf(20, Rows + 10), size);
        // Windows after the ranks (from their anchors), then around the sample's points and at
        // the range's end.
        for (qint64 offset : {size - 10, qint64(1990), qint64(995), qint64(1000), qint64(0), size - 1})
            QCOMPARE(numbers(zah.readPage(range, offset, 20)), inRange.mid(offset, 20));
        QVERIFY(zah.readPage(range, size, 20).isEmpty());

        // Another copy adds a request before the range (which moves nothing in it) and one that
        // comes first in it.
        QCOMPARE(addRequest(other, Rows + 2 + round, 10), Outcome::Done);
        QCOMPARE(numbers(zah.readPage(range, 1000, 2)), inRange.mid(1000, 2));
        QCOMPARE(addRequest(other, 1, 20), Outcome::Done);
        QCOMPARE(zah.count(range), size + 1);
        QCOMPARE(numbers(zah.readPage(range, 0, 2)), (QList<quint32>{1, inRange.first()}));
        QCOMPARE(numbers(zah.readPage(range, 1001, 2)), inRange.mid(1000, 2));
        QCOMPARE(rankOf(20, inRange.last()), size);
        // The one added first goes again, so that each round starts from the same range.
        zah.prime();
        zah.record().set(GGZAH::BROJZAH, 1);
        QCOMPARE(zah.fetch(GGZAH::KBROJZAH), Outcome::Done);
        QCOMPARE(zah.remove(), Outcome::Done);
    }
}
