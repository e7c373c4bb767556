// The seven register lists: declarations, header and heading positions, the order of the rows
// (key order, or stored order for the period lists), the period with both ends, the trained
// employees only, the code texts with "???", wrapping columns that stay inside their width,
// numbers above 999, rows flowing over pages, and an empty table.
#include "list_fixture.h"

#include "documents/catalogue.h"
#include "documents/engine/fonts.h"
#include "documents/engine/text_measure.h"
#include "documents/lists/register_list.h"
#include "documents/lists/register_lists.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"

#include "data/program/globals.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace kalvion;

namespace {

// init() puts this name into AKTIVNINAZIV before every test.
const QString Org = QStringLiteral("Jadranka d.o.o. za trgovinu i usluge");

// The number field of each list's first column.
QString numberSource(const QString& list)
{
    // Built once, on the first call. A list missing here gets an empty string from value(), so a
    // new list needs its entry before the tests can find its rows.
    static const QHash<QString, QString> sources = {
        {lists::Collections, QStringLiteral("GGZB:BROJZB")},
        {lists::TrainedEmployees, QStringLiteral("GGRAD:SRADNIK")},
        {lists::Risks, QStringLiteral("GGR:BROJRIZ")},
        {lists::Consents, QStringLiteral("GGPRI:BROJPRI")},
        {lists::Requests, QStringLiteral("GGZAH:BROJZAH")},
        {lists::Incidents, QStringLiteral("GGINC:BROJINC")},
        {lists::Processes, QStringLiteral("GGPR:BROJPR")},
    };
    return sources.value(list);
}

// One record of the list's register, dated inside the period ODDATUM..DODATUM the tests set;
// every text field the list shows holds `text`, cut to the field's width.
bool addOne(const QString& list, quint32 number, const QString& text = QStringLiteral("Evidencija kupaca"))
{
    // 15 March lies inside the period 1 to 31 March that init() sets; with a date outside it the
    // consent and request lists would leave the record out.
    const qint32 date = test::day(2024, 3, 15);
    if (list == lists::Collections)
        return test::addCollection(number, text.left(200), text.left(250));
    // The first 1 marks the employee as trained, the second is the status "Aktivni". An employee
    // not marked as trained would not be listed at all.
    if (list == lists::TrainedEmployees)
        return test::addTrainee(number, text.left(60), 1, 1, text.left(150));
    if (list == lists::Risks)
        return test::addRisk(number, date, text.left(150));
    if (list == lists::Consents)
        return test::addConsent(number, date, text.left(50), text.left(200), text.left(100));
    // Kind 10 is a known code, printed as "Zahtjev za uvid".
    if (list == lists::Requests)
        return test::addRequest(number, date, 10, text.left(50), text.left(100));
    if (list == lists::Incidents)
        return test::addIncident(number, date, text.left(1000));
    if (list == lists::Processes)
        return test::addProcess(number, date, text.left(150), text.left(150));
    // An unknown list name fails the caller's QVERIFY instead of letting the test run on an empty
    // table.
    return false;
}

// Changes stored records by plain SQL, to give them values such as status 7 or kind 15 after the
// fixture has stored them. Returns one text for each statement that failed, so an empty list means
// that all of them ran.
QStringList rawSql(const QStringList& statements)
{
    test::ScriptedMessages messages;
    // The database is found through the working folder, so the calling test's TempWorkdir must
    // already exist.
    DataContext context(messages, store::Location::embedded(store::workingFolderFile()));
    context.table(TableId::GGRadnik).open(); // makes the connection
    QStringList failed;
    // A failed statement is noted and the next one still runs. The query lives only inside its if,
    // so it is gone before the next statement and before the context closes.
    for (const QString& s : statements)
        if (QSqlQuery q(context.database()); !q.exec(s))
            failed.append(s + QStringLiteral(": ") + q.lastError().text());
    return failed;
}

// Looks only at the texts of the HEADER band and wants an exact match, so a row that holds the
// same words is not taken for a heading. Returns the first match or nullptr; the pointer goes into
// the page's items, so the page must outlive it.
const PageItem* headerText(const Page& page, const QString& text)
{
    for (const PageItem& item : page.items)
        if (item.band == QLatin1String("HEADER") && item.kind == ItemKind::Text && item.text == text)
            return &item;
    return nullptr;
}

} // namespace

class TestLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        registerAllDocuments(documentRegistry());
    }
    // Runs before every data row as well. periodListsKeepStoredOrder() changes the two period
    // globals, and without this reset the next row would print with the period left behind.
    void init()
    {
        AKTIVNINAZIV.set(Org);
        ODDATUM = test::day(2024, 3, 1);
        DODATUM = test::day(2024, 3, 31);
    }

    void declaredAndLaidOut_data();
    void declaredAndLaidOut();
    void rowLayoutOfTheRequestList();
    void keyedListsPrintInKeyOrder_data();
    void keyedListsPrintInKeyOrder();
    void periodListsKeepStoredOrder_data();
    void periodListsKeepStoredOrder();
    void onlyTrainedEmployees();
    void requestKindTexts();
    void wrappingColumnsStayInside_data();
    void wrappingColumnsStayInside();
    void numbersAboveNineHundredNinetyNine_data();
    void numbersAboveNineHundredNinetyNine();
    void rowsFlowOverPages();
    void emptyTableGivesPoruka25_data();
    void emptyTableGivesPoruka25();
};

// The bar's y and the headings' x are offsets from the header's corner, while body is given in
// page coordinates. For the first row "Naziv zbirke" is expected at x 250 + 573 = 823 and y 250 +
// 1365 + 21 = 1636.
void TestLists::declaredAndLaidOut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("period");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QPoint>("header");
    QTest::addColumn<int>("barY");
    QTest::addColumn<QRect>("body");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QList<int>>("headingX");

    QTest::newRow("collections") << lists::Collections << "Ispis liste zbirki" << false
                                 << "ISPIS EVIDENCIJE ZBIRKI OSOBNIH PODATAKA" << QPoint(250, 250) << 1365
                                 << QRect(250, 1833, 7750, 9281)
                                 << QStringList{"Broj ", "Naziv zbirke", "Opis zbirke"}
                                 << QList<int>{104, 573, 3719};
    QTest::newRow("trained employees")
        << lists::TrainedEmployees << "Ispis radnika" << false << "LISTA RADNIKA S GDPR OBUKOM"
        << QPoint(250, 250) << 1250 << QRect(250, 1729, 7750, 9417)
        << QStringList{"Šifra", "Prezime i ime", "Prebivalište", "Datum obuke", "Status"}
        << QList<int>{198, 771, 2531, 5323, 6406};
    QTest::newRow("risks") << lists::Risks << "Ispis rizika" << false << "ISPIS EVIDENCIJE PROCJENA RIZIKA"
                           << QPoint(250, 250) << 1385 << QRect(250, 1865, 7750, 9188)
                           << QStringList{"Broj", "Datum", "Naziv rizika"} << QList<int>{271, 896, 1594};
    // This header starts at 240, 240 although the body starts at 250, so its bar begins at x 261
    // where the other lists have 271. That is why each row carries its own header corner.
    QTest::newRow("consents") << lists::Consents << "Ispis privola" << true << "ISPIS EVIDENCIJE PRIVOLA"
                              << QPoint(240, 240) << 1365 << QRect(250, 1844, 7750, 9344)
                              << QStringList{"Broj", "Datum", "Prezime i ime", "Prebivalište",
                                             "Naziv privole"}
                              << QList<int>{125, 635, 1375, 3146, 5688};
    QTest::newRow("requests") << lists::Requests << "Ispis zahtjeva" << true
                              << "EVIDENCIJA ZAHTJEVA ISPITANIKA" << QPoint(250, 250) << 1302
                              << QRect(250, 1802, 7750, 9250)
                              << QStringList{"Broj", "Datum", "Podnositelj", "Prebivalište", "Vrsta"}
                              << QList<int>{125, 740, 1458, 3219, 5479};
    // A heading need not stand exactly above its column: "Opis incidenta" is at 1635, the
    // description below it at 1625. The column positions are therefore tested with their own table
    // in wrappingColumnsStayInside_data().
    QTest::newRow("incidents") << lists::Incidents << "Ispis liste incidenata" << false
                               << "ISPIS EVIDENCIJE INCIDENATA" << QPoint(250, 250) << 1365
                               << QRect(250, 1875, 7750, 9240)
                               << QStringList{"Broj", "Datum", "Opis incidenta"}
                               << QList<int>{104, 823, 1635};
    QTest::newRow("processes") << lists::Processes << "Ispis liste procesa" << false
                               << "LISTA PROCESA OBRADE OSOBNIH PODATAKA" << QPoint(250, 250) << 1479
                               << QRect(250, 1958, 7750, 9125)
                               << QStringList{"Broj", "Datum", "Naziv procesa", "Voditelj"}
                               << QList<int>{104, 698, 1500, 6021};
}

// Checks first what the registry says about the list, then prints a single record and checks the
// page against the table.
void TestLists::declaredAndLaidOut()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, period);
    QFETCH(QString, title);
    QFETCH(QPoint, header);
    QFETCH(int, barY);
    QFETCH(QRect, body);
    QFETCH(QStringList, headings);
    QFETCH(QList<int>, headingX);

    const DocumentInfo info = documentRegistry().find(name);
    QVERIFY(info.isValid());
    QCOMPARE(info.caption, caption);
    // A list with a period has its own kind of progress window, and a higher one: 108 instead of
    // 59 at the same width.
    QCOMPARE(info.progressKind, period ? ProgressKind::Period : ProgressKind::Plain);
    QCOMPARE(info.progressSize, period ? QSize(142, 108) : QSize(142, 59));
    QVERIFY(info.handOver.isEmpty());

    test::TempWorkdir dir;
    QVERIFY(addOne(name, 7));
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(name, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    // All seven lists carry this same model name, so it is fixed here and not a column of the
    // table.
    QCOMPARE(out.model.name, QStringLiteral("GGZbirka Report"));
    QCOMPARE(out.model.pageCount(), 1);
    const Page& page = out.model.pages.at(0);

    const PageItem* t = headerText(page, title);
    QVERIFY(t);
    QCOMPARE(t->font.pointSize, 14.0);
    QVERIFY(t->font.bold);
    QCOMPARE(t->align, Align::Centre);
    // The titles do not share one height, so a range is accepted; the request list's title, for
    // one, stands 708 below the header's corner.
    QVERIFY(t->rect.top() - header.y() >= 615 && t->rect.top() - header.y() <= 710);
    // If the header had several boxes, the last one would be kept and compared.
    const PageItem* bar = nullptr;
    for (const PageItem& item : page.items)
        if (item.kind == ItemKind::Box && item.band == QLatin1String("HEADER"))
            bar = &item;
    QVERIFY(bar);
    // For the request list this gives the corner 271, 1552: 250 + 21 across and 250 + 1302 down.
    QCOMPARE(bar->rect, QRect(header + QPoint(21, barY), QSize(7667, 219)));
    QCOMPARE(bar->fill, QColor(204, 205, 205));
    for (int i = 0; i < headings.size(); ++i) {
        const PageItem* h = headerText(page, headings[i]);
        QVERIFY2(h, qPrintable(headings[i]));
        // The heading texts stand 21 below the top edge of the bar.
        QCOMPARE(h->rect.topLeft(), header + QPoint(headingX[i], barY + 21));
        QCOMPARE(h->font, (FontSpec{QStringLiteral("Arial CE"), 9}));
    }
    // Works both ways: a period list must print the start of its period, and the other lists must
    // not have that item at all.
    QCOMPARE(period, page.findSource(QStringLiteral("ODDATUM")) != nullptr);

    // The row starts at the top of the body; the footer is below it.
    const PageItem* number = page.findSource(numberSource(name));
    QVERIFY(number);
    QCOMPARE(number->text, QStringLiteral("7"));
    // The first row's text stands 21 below the top of the body, for example at 1833 + 21 = 1854 in
    // the collections list.
    QCOMPARE(number->rect.top(), body.top() + 21);
    const PageItem* pageNumber = page.findSource(QStringLiteral("#page"));
    QCOMPARE(pageNumber->text, QStringLiteral("Str. 1"));
    // QRect::bottom() is top + height - 1, so for collections the page number must be at 1833 +
    // 9281 - 1 = 11113 or lower.
    QVERIFY(pageNumber->rect.top() >= body.bottom());
    QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
}

// The request list, the one whose layout is given in full: the period line and one row.
void TestLists::rowLayoutOfTheRequestList()
{
    test::TempWorkdir dir;
    QVERIFY(test::addRequest(3, test::day(2024, 3, 2), 20, QStringLiteral("Ivana Horvat")));
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(lists::Requests, messages);
    QCOMPARE(out.result, RunResult::Model);
    const Page& page = out.model.pages.at(0);
    const QPoint header(250, 250);
    // The top of the single row is the top of the request list's body, 1802; the offsets below are
    // measured from here.
    const QPoint row(250, 1802);

    QCOMPARE(headerText(page, QStringLiteral("od datuma :"))->rect.topLeft(), header + QPoint(2448, 958));
    QCOMPARE(headerText(page, QStringLiteral("do datuma :"))->rect.topLeft(), header + QPoint(3958, 958));
    const PageItem* from = page.findSource(QStringLiteral("ODDATUM"));
    // Both period texts come from the globals that init() set, not from the date of the record.
    QCOMPARE(from->text, QStringLiteral("01.03.2024."));
    QCOMPARE(from->rect.left(), header.x() + 3156);
    QCOMPARE(from->align, Align::Right);
    QCOMPARE(page.findSource(QStringLiteral("DODATUM"))->text, QStringLiteral("31.03.2024."));
    QCOMPARE(page.findSource(QStringLiteral("DODATUM"))->rect.left(), header.x() + 4667);
    QCOMPARE(headerText(page, QStringLiteral("EVIDENCIJA ZAHTJEVA ISPITANIKA"))->rect.topLeft(),
             header + QPoint(42, 708));

    const PageItem* number = page.findSource(QStringLiteral("GGZAH:BROJZAH"));
    QCOMPARE(number->rect.topLeft(), row + QPoint(10, 21));
    QCOMPARE(number->align, Align::Right);
    QCOMPARE(number->font, (FontSpec{QStringLiteral("Arial CE"), 9}));
    const PageItem* date = page.findSource(QStringLiteral("GGZAH:DATUM"));
    QCOMPARE(date->text, QStringLiteral("02.03.2024."));
    // Comparing whole rectangles checks the gaps between the columns too: the date ends at 542 +
    // 698 = 1240 and the submitter starts at 1438, ends at 3146, and the residence starts at 3219.
    QCOMPARE(date->rect, QRect(row + QPoint(542, 21), QSize(698, 177)));
    QCOMPARE(page.findSource(QStringLiteral("GGZAH:PODNOSITELJ"))->rect,
             QRect(row + QPoint(1438, 21), QSize(1708, 177)));
    QCOMPARE(page.findSource(QStringLiteral("GGZAH:PREBIVALISTE"))->rect,
             QRect(row + QPoint(3219, 21), QSize(2188, 177)));
    const PageItem* kind = page.findSource(QStringLiteral("VRSTAZAH"));
    QCOMPARE(kind->text, QStringLiteral("Zahtjev za ispravak"));
    QCOMPARE(kind->rect, QRect(row + QPoint(5479, 21), QSize(2208, 177)));
    // Each line of the DETAIL band overwrites the result, so the last one decides; with one record
    // stored there is one row line to find. Its height of 0 makes it horizontal.
    bool rowLine = false;
    for (const PageItem& item : page.items)
        if (item.kind == ItemKind::Line && item.band == QLatin1String("DETAIL"))
            rowLine = item.rect == QRect(row + QPoint(0, 208), QSize(7740, 0)) && item.penWidth == 5;
    QVERIFY(rowLine);
}

void TestLists::keyedListsPrintInKeyOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    // Stored as 3, 1000, 2, 1.
    const QStringList byNumber{"1", "2", "3", "1000"};
    // With 1000 in last place the key is seen to be compared as a number; sorted as text it would
    // come right after 1.
    QTest::newRow("collections") << lists::Collections << byNumber;
    QTest::newRow("risks") << lists::Risks << byNumber;
    QTest::newRow("incidents") << lists::Incidents << byNumber;
    QTest::newRow("processes") << lists::Processes << byNumber;
    // The employees list has no key: the order the employees were stored in.
    QTest::newRow("trained employees") << lists::TrainedEmployees << QStringList{"3", "1000", "2", "1"};
}

void TestLists::keyedListsPrintInKeyOrder()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    test::TempWorkdir dir;
    // Stored in neither rising nor falling order, so a list that prints the stored order cannot
    // pass for a sorted one, nor the other way round.
    for (quint32 n : {3u, 1000u, 2u, 1u})
        QVERIFY(addOne(name, n, QStringLiteral("Zapis %1").arg(n)));
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(name, messages);
    QCOMPARE(out.result, RunResult::Model);
    // The texts are compared in print order, so a missing, extra or misplaced row fails.
    QCOMPARE(test::itemTexts(out.model, numberSource(name)), expected);
}

void TestLists::periodListsKeepStoredOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("from");
    QTest::addColumn<qint32>("to");
    QTest::addColumn<QStringList>("expected");
    // Stored in this order: 5 on the first day, 2 the day before, 9 on the last day, 4 the day
    // after, 7 inside, 1 without a date.
    const qint32 first = test::day(2024, 3, 1);
    const qint32 last = test::day(2024, 3, 31);
    // Consents and requests go through the same four periods; the list's name in the tag tells the
    // rows apart in the test output.
    for (const QString& list : {lists::Consents, lists::Requests}) {
        const QByteArray tag = list.toLatin1();
        // 5 and 9 are dated on the two ends and are taken; 2 on 29 February, 4 on 1 April and the
        // undated 1 are not. The result 5, 9, 7 is sorted neither by number nor by date, so it can
        // only be the stored order.
        QTest::newRow(tag + " both ends included") << list << first << last << QStringList{"5", "9", "7"};
        QTest::newRow(tag + " one day") << list << first << first << QStringList{"5"};
        // Ends in the wrong order are not swapped: no date is both on or after 31 March and on or
        // before 1 March, so no row prints.
        QTest::newRow(tag + " first day after the last") << list << last << first << QStringList{};
        // A record without a date is stored with date 0, so a period that starts at 0 takes it: 5,
        // 2 and 1 print, while 9, 4 and 7 are later than 1 March.
        QTest::newRow(tag + " from day 0") << list << 0 << first << QStringList{"5", "2", "1"};
    }
}

void TestLists::periodListsKeepStoredOrder()
{
    QFETCH(QString, name);
    QFETCH(qint32, from);
    QFETCH(qint32, to);
    QFETCH(QStringList, expected);
    test::TempWorkdir dir;
    const QList<QPair<quint32, qint32>> stored = {
        {5, test::day(2024, 3, 1)}, {2, test::day(2024, 2, 29)}, {9, test::day(2024, 3, 31)},
        {4, test::day(2024, 4, 1)}, {7, test::day(2024, 3, 16)}, {1, 0},
    };
    for (const auto& [number, date] : stored) {
        const bool ok = name == lists::Consents
                            ? test::addConsent(number, date, QStringLiteral("Ana Babić"))
                            : test::addRequest(number, date, 10, QStringLiteral("Ana Babić"));
        QVERIFY(ok);
    }
    // Replaces the period from init(), and has to happen before runDocument, since the document
    // reads its period from these globals.
    ODDATUM = from;
    DODATUM = to;
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(name, messages);
    // A period that takes no record still prints the page with its header.
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.pageCount(), 1);
    // For the period that takes nothing both lists are empty, which shows that the printed page
    // has its header but no row.
    QCOMPARE(test::itemTexts(out.model, numberSource(name)), expected);
}

// Only employees whose "Osposobljen ?" is ticked, whatever their status; the status in words.
void TestLists::onlyTrainedEmployees()
{
    test::TempWorkdir dir;
    // The third argument is the trained flag and the fourth the status. Employee 2 is active but
    // not trained and must be left out; employee 3 is trained but inactive and must print.
    QVERIFY(test::addTrainee(1, QStringLiteral("Ana Babić"), 1, 1));
    QVERIFY(test::addTrainee(2, QStringLiteral("Marko Jurić"), 2, 1));
    QVERIFY(test::addTrainee(3, QStringLiteral("Petra Šimić"), 1, 2));
    QVERIFY(test::addTrainee(4, QStringLiteral("Luka Perić"), 1, 1));
    QVERIFY(test::addTrainee(5, QStringLiteral("Iva Kos"), 2, 2));
    // Employee 4 gets a status without a text, and employee 5 a trained flag of 0 in place of 2,
    // so both values other than 1 are shown to keep an employee off the list. The check makes sure
    // that the changes really happened.
    QCOMPARE(rawSql({QStringLiteral("UPDATE GGRADNIK SET STATUSRAD = 7 WHERE SRADNIK = 4"),
                     QStringLiteral("UPDATE GGRADNIK SET OSPOSOBLJEN = 0 WHERE SRADNIK = 5")}),
             QStringList{});
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(lists::TrainedEmployees, messages);
    QCOMPARE(out.result, RunResult::Model);
    QCOMPARE(test::itemTexts(out.model, QStringLiteral("GGRAD:SRADNIK")), (QStringList{"1", "3", "4"}));
    // In the order of the rows above: status 1 for employee 1, 2 for employee 3 and the unknown 7
    // for employee 4.
    QCOMPARE(test::itemTexts(out.model, QStringLiteral("STATUSRAD")),
             (QStringList{"Aktivni", "Neaktivni", "???"}));
    // value(0) returns an empty string when nothing printed, so the comparison fails cleanly where
    // at(0) would stop the program.
    QCOMPARE(test::itemTexts(out.model, QStringLiteral("GGRAD:OBUKADATUM")).value(0),
             QStringLiteral("11.02.2019."));
}

void TestLists::requestKindTexts()
{
    test::TempWorkdir dir;
    // Request n gets kind 10 * n, so the eight known kinds are stored as requests 1 to 8 and print
    // in that order. The counter ends at 90, well inside a quint8.
    for (quint8 kind = 10; kind <= 80; kind += 10)
        QVERIFY(test::addRequest(kind / 10, test::day(2024, 3, 5), kind, QStringLiteral("Ana Babić")));
    QVERIFY(test::addRequest(9, test::day(2024, 3, 5), 10, QStringLiteral("Ana Babić")));
    QCOMPARE(rawSql({QStringLiteral("UPDATE GGZAHTJE SET VRSTA = 15 WHERE BROJZAH = 9")}), QStringList{});
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(lists::Requests, messages);
    QCOMPARE(test::itemTexts(out.model, QStringLiteral("VRSTAZAH")),
             (QStringList{"Zahtjev za uvid", "Zahtjev za ispravak", "Zahtjev na zaborav",
                          "Zahtjev za brisanje", "Zahtjev za prijenos", "Zahtjev za pojedinačno odlučivanje",
                          "Zahtjev za prekid", "Podnošenje prigovora", "???"}));
}

// x is the column's offset from the body's left edge at 250. The length must not exceed the limit
// at which addOne() cuts that field, or the printed text would be shorter than the text it is
// compared with.
void TestLists::wrappingColumnsStayInside_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("length");
    QTest::newRow("collection description") << lists::Collections << "GGZB:OPIS" << 3719 << 3927 << 250;
    QTest::newRow("collection name") << lists::Collections << "GGZB:NAZIV" << 573 << 2979 << 200;
    QTest::newRow("incident description") << lists::Incidents << "GGINC:OPIS" << 1625 << 6094 << 1000;
    QTest::newRow("risk name") << lists::Risks << "GGR:NAZIV" << 1604 << 6010 << 150;
    QTest::newRow("process controller") << lists::Processes << "GGPR:VODITELJOBRADE" << 6010 << 1615 << 150;
    QTest::newRow("consent name") << lists::Consents << "GGPRI:NAZIV" << 5688 << 2010 << 200;
    QTest::newRow("consent residence") << lists::Consents << "GGPRI:PREBIVALISTE" << 3146 << 2490 << 100;
    // At 50 characters the cut falls inside the first word, which has 58, so the whole text is one
    // word without a blank and can wrap only by being broken.
    QTest::newRow("request submitter") << lists::Requests << "GGZAH:PODNOSITELJ" << 1438 << 1708 << 50;
    QTest::newRow("employee residence")
        << lists::TrainedEmployees << "GGRAD:PREBIVALISTE" << 2531 << 2708 << 150;
}

// A text of the field's full width wraps inside its column: every line fits the column, all of
// the text prints, the row's line and the next row move below it, and no text runs into another.
void TestLists::wrappingColumnsStayInside()
{
    QFETCH(QString, name);
    QFETCH(QString, source);
    QFETCH(int, x);
    QFETCH(int, width);
    QFETCH(int, length);
    test::TempWorkdir dir;
    // One word longer than any column: it breaks inside the word.
    const QString text = (QStringLiteral("Kovačević-Đurđević-Wolkenstein-Horvatinčić-Šimunović-Perić ") +
                          test::longText(length, 3))
                             .left(length);
    // left() quietly returns less when the text is too short; this makes sure the field is really
    // filled to the wanted length.
    QCOMPARE(text.size(), length);
    QVERIFY(addOne(name, 1, text));
    // A short second record, there to show that the row below moves down when the first one grows.
    QVERIFY(addOne(name, 2, QStringLiteral("Kratko")));
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(name, messages);
    QCOMPARE(out.result, RunResult::Model);
    QCOMPARE(out.model.pageCount(), 1);
    const Page& page = out.model.pages.at(0);

    const PageItem* block = page.findSource(source);
    QVERIFY(block);
    // The wrapped lines are kept in one item, joined by line breaks, so one break means at least
    // two lines.
    QVERIFY2(block->text.count(QLatin1Char('\n')) >= 1, qPrintable(block->text));
    QCOMPARE(block->rect.left(), 250 + x);
    QCOMPARE(block->rect.width(), width);
    TextMeasure measure;
    // Measured with the font the block was printed in. The face is held by reference, so measure
    // has to stay alive while it is used.
    const TextMeasure::Face& face = measure.face(block->font);
    for (const QString& line : block->text.split(QLatin1Char('\n')))
        QVERIFY2(measure.width(face, line) <= width, qPrintable(line));
    QString printed = block->text;
    // Wrapping replaces blanks by line breaks and also breaks inside a word, so both are removed
    // on each side and only the remaining characters are compared.
    printed.remove(QLatin1Char('\n')).remove(QLatin1Char(' '));
    // A copy is needed because remove() changes the string itself and text is const.
    QString typed = text;
    QCOMPARE(printed, typed.remove(QLatin1Char(' ')));

    QList<const PageItem*> rowLines;
    for (const PageItem& item : page.items)
        if (item.kind == ItemKind::Line && item.band == QLatin1String("DETAIL"))
            rowLines.append(&item);
    QCOMPARE(rowLines.size(), 2);
    // The line that closes the first row must not run through the wrapped text, so it has to stand
    // at the block's lower edge or below it.
    QVERIFY(rowLines[0]->rect.top() >= block->rect.bottom());
    const PageItem* second = nullptr;
    // The first row has an item with the same source, so the second row's number is found by its
    // text as well.
    for (const PageItem& item : page.items)
        if (item.source == numberSource(name) && item.text == QLatin1String("2"))
            second = &item;
    QVERIFY(second);
    QVERIFY(second->rect.top() > rowLines[0]->rect.top());
    QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
}

void TestLists::numbersAboveNineHundredNinetyNine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("number");
    const QList<QString> all = {lists::Collections, lists::TrainedEmployees, lists::Risks,    lists::Consents,
                                lists::Requests,    lists::Incidents,        lists::Processes};
    // Every list is combined with every number, 35 rows in all. 99999 and 100000 lie on either
    // side of the five-digit limit, and 4294967295 is the largest value a quint32 holds.
    for (const QString& list : all)
        for (quint32 n : {1000u, 99999u, 100000u, 1234567u, 4294967295u})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(list).arg(n))) << list << n;
}

// Every digit prints on one line, inside its column, without running into the date or text
// beside it; five digits keep the row's size, more get smaller down to the readable floor and
// then the column widens: a number never breaks.
void TestLists::numbersAboveNineHundredNinetyNine()
{
    QFETCH(QString, name);
    QFETCH(quint32, number);
    test::TempWorkdir dir;
    // The neighbouring columns are filled with a longer text, so a number that ran out of its
    // column would have something to collide with.
    QVERIFY(addOne(name, number, QStringLiteral("Wolkenstein-Đurđević Aleksandra")));
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(name, messages);
    QCOMPARE(out.result, RunResult::Model);
    const Page& page = out.model.pages.at(0);
    const PageItem* item = page.findSource(numberSource(name));
    QVERIFY(item);
    QCOMPARE(item->text, QString::number(number));
    TextMeasure measure;
    // The width is taken with the item's own font, which may be smaller than the row's, and
    // compared with the item's own width, which may be larger than the designed column.
    QVERIFY(measure.width(measure.face(item->font), item->text) <= item->rect.width());
    QVERIFY(item->rect.width() >= lists::NumberColumnWidth);
    // Never further into the margin than the designed columns (the process list's starts at -21).
    QVERIFY(item->rect.left() >= 250 - 21);
    // Up to 99999 the size must be exactly 9; from 100000 on it may drop, but not below
    // ReadableFloor. What still does not fit then has to be given a wider column.
    if (number <= 99999)
        QCOMPARE(item->font.pointSize, 9.0);
    else
        QVERIFY(item->font.pointSize >= ReadableFloor);
    QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
}

// Rows that do not fit a page go on the next; no row crosses the body's bottom.
void TestLists::rowsFlowOverPages()
{
    test::TempWorkdir dir;
    const int count = 90;
    // Each description is generated with the row's own number as the second argument and asks for
    // 250 characters, so that the 90 rows wrap and need several pages.
    for (int i = 1; i <= count; ++i)
        QVERIFY(test::addCollection(quint32(i), QStringLiteral("Zbirka %1").arg(i), test::longText(250, i)));
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(lists::Collections, messages);
    QCOMPARE(out.result, RunResult::Model);
    // With at least three pages there is a page in the middle, which both starts and ends with a
    // page break.
    QVERIFY(out.model.pageCount() > 2);
    // The body starts at 1833 and is 9281 high, so its lower edge is at 11114.
    const int bodyBottom = 1833 + 9281;
    QStringList numbers;
    for (const Page& page : out.model.pages) {
        // The header has to be repeated on every page, and the page number below has to count
        // along with it.
        QVERIFY(headerText(page, QStringLiteral("ISPIS EVIDENCIJE ZBIRKI OSOBNIH PODATAKA")));
        QCOMPARE(page.findSource(QStringLiteral("#page"))->text, QStringLiteral("Str. %1").arg(page.number));
        for (const PageItem& item : page.items) {
            // Header and footer items lie outside the body, so only the rows are held to its
            // limits.
            if (item.band != QLatin1String("DETAIL"))
                continue;
            QVERIFY(item.rect.top() >= 1833);
            QVERIFY(item.rect.bottom() <= bodyBottom);
            // Numbers are gathered across all pages, so a row lost or printed twice at a page
            // break changes the total of 90.
            if (item.source == QLatin1String("GGZB:BROJZB"))
                numbers.append(item.text);
        }
        QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
    }
    QCOMPARE(numbers.size(), count);
    QCOMPARE(numbers.first(), QStringLiteral("1"));
    QCOMPARE(numbers.last(), QString::number(count));
}

void TestLists::emptyTableGivesPoruka25_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& list : {lists::Collections, lists::TrainedEmployees, lists::Risks, lists::Consents,
                                lists::Requests, lists::Incidents, lists::Processes})
        QTest::newRow(qPrintable(list)) << list;
}

// The period lists are included: with no record in the table they give message 25 and no page,
// whereas a period that merely takes no record still prints its header.
void TestLists::emptyTableGivesPoruka25()
{
    QFETCH(QString, name);
    test::TempWorkdir dir;
    // The organisation is stored, so the message is caused by the empty register and not by
    // missing data about the organisation.
    QVERIFY(test::addOrganisation());
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(name, messages);
    QCOMPARE(out.result, RunResult::NoRecords);
    QVERIFY(out.model.isEmpty());
    // Exactly one message is allowed, and it must name the list that was run as its procedure.
    QCOMPARE(messages.numbers(), QList<int>{25});
    QCOMPARE(messages.last().procedure, name);
}

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included below, after
// the class, for the test to link.
QTEST_MAIN(TestLists)
#include "test_lists.moc"
