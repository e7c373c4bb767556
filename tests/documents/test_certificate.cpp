// The training certificate: the employee by IspisBrojRAD, the place from the organisation found by
// AKTIVNIOIB, positions and fonts, empty values, a long name, and an empty employees table.
#include "test_organisation_fixture.h"

#include "documents/certificate/certificate.h"
#include "documents/engine/fonts.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"

#include "data/program/globals.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QtTest>

using namespace kalvion;

namespace {

// Expected positions in these tests are relative to this origin, which is subtracted from each
// item's page position. A title expected at (156, 1667) therefore sits at (406, 2219) on the page.
const QPoint Body{250, 552};

// The employee number reaches the document through the global IspisBrojRAD, not as an argument, so
// it must be set before runDocument. The value stays set after the run, which is why every test
// here runs the certificate through this helper.
RunOutcome runCertificate(quint32 employee, test::ScriptedMessages& messages)
{
    IspisBrojRAD = employee;
    return test::runDocument(certificate::Name, messages);
}

} // namespace

class TestCertificate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        registerCertificate(documentRegistry());
    }
    // Qt Test calls this before each test function and before each data row, so an AKTIVNIOIB
    // changed by one row of missingRecordsPrintEmpty is back to the default before the next test
    // starts.
    void init()
    {
        const test::OrganisationData o;
        AKTIVNINAZIV.set(o.name);
        AKTIVNIOIB.set(o.oib);
        AKTIVNIADRESA.set(organisationAddress(o.street, o.place));
    }

    void onePageForTheEmployee();
    void positionsAndFonts();
    void placeFromTheOrganisationByOib();
    void missingRecordsPrintEmpty_data();
    void missingRecordsPrintEmpty();
    void emptyTrainingDatePrintsEmpty();
    void longNameIsNotCut();
    void emptyEmployeesGivesPoruka25();
    void registeredAsDeclared();
};

void TestCertificate::onePageForTheEmployee()
{
    // The work directory comes before any record is stored. As the first local it is also
    // destroyed last, after the outcome and the messages.
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    test::ScriptedMessages messages;
    const RunOutcome out = runCertificate(2, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.pageCount(), 1);
    QCOMPARE(out.model.name, QStringLiteral("Uvjerenje Report"));
    QCOMPARE(out.model.textOf(QStringLiteral("GGRAD:PREZIMEIME")), QStringLiteral("Marko Jurić"));
    QCOMPARE(out.model.textOf(QStringLiteral("GGRAD:OBUKADATUM")), QStringLiteral("11.02.2019."));
    QCOMPARE(out.model.textOf(QStringLiteral("GGPOD:MJESTO")), QStringLiteral("Split"));
    // firstOverlap returns a text that is empty when no items collide. The second call supplies
    // that text as the failure message.
    QVERIFY2(test::firstOverlap(out.model.pages.at(0)).isEmpty(), qPrintable(test::firstOverlap(out.model.pages.at(0))));
}

void TestCertificate::positionsAndFonts()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    test::ScriptedMessages messages;
    const RunOutcome out = runCertificate(1, messages);
    const Page& page = out.model.pages.at(0);

    const PageItem* title = page.findText(QStringLiteral("UVJERENJE  O  OSPOSOBLJAVANJU"));
    QVERIFY(title);
    QCOMPARE(title->rect.topLeft() - Body, QPoint(156, 1667));
    QCOMPARE(title->rect.width(), 7400);
    QCOMPARE(title->font.pointSize, 20.0);
    QVERIFY(title->font.bold);
    QCOMPARE(title->align, Align::Centre);
    const PageItem* intro = page.findText(QStringLiteral("kojim se potvrđuje da je"));
    QCOMPARE(intro->rect.topLeft() - Body, QPoint(156, 2115));
    QCOMPARE(intro->font.pointSize, 12.0);
    QVERIFY(!intro->font.bold);

    const PageItem* name = page.findSource(QStringLiteral("GGRAD:PREZIMEIME"));
    QCOMPARE(name->text, QStringLiteral("Ana Babić"));
    QCOMPARE(name->rect.topLeft() - Body, QPoint(156, 3344));
    QCOMPARE(name->rect.width(), 7396);
    QCOMPARE(name->font.pointSize, 20.0);
    QVERIFY(name->font.bold);
    QCOMPARE(name->align, Align::Centre);
    // The line under the name is looked up by its position and then judged by its width. The flag
    // stays false both when no line starts at (1594, 3750) and when the one there is not 4385
    // wide, so one check covers both failures.
    bool underline = false;
    for (const PageItem& item : page.items)
        if (item.kind == ItemKind::Line && item.rect.topLeft() - Body == QPoint(1594, 3750))
            underline = item.rect.width() == 4385;
    QVERIFY(underline);

    // The heading: the organisation's name and address centred, in 12 points.
    for (const PageItem& item : page.items) {
        // AKTIVNINAZIV is also printed in the page header, at a place of its own. Without this
        // filter the header's item would be held against the position that belongs to the body
        // heading.
        if (item.band != QLatin1String("DETAIL"))
            continue;
        if (item.source == QLatin1String("AKTIVNINAZIV")) {
            QCOMPARE(item.rect.topLeft() - Body, QPoint(156, 125));
            QVERIFY(item.font.bold);
            QCOMPARE(item.align, Align::Centre);
        }
        if (item.source == QLatin1String("AKTIVNIADRESA")) {
            QCOMPARE(item.rect.topLeft() - Body, QPoint(156, 323));
            QCOMPARE(item.text, QStringLiteral("Ulica kralja Zvonimira 14, Split"));
        }
    }

    const PageItem* lead = page.findText(QStringLiteral("a naročito sa sljedećih područja :"));
    QVERIFY(lead);
    QCOMPARE(lead->rect.left() - Body.x(), 1156);
    QCOMPARE(lead->rect.top() - Body.y(), 5875);
    // The page's texts are joined before searching, so the check does not depend on which item
    // holds the abbreviation or on the words around it.
    QVERIFY(page.texts().join(QLatin1Char(' ')).contains(QStringLiteral("(GDPR)")));
    const QStringList areas = {"1. Načela obrade osobnih podataka", "2. Prava ispitanika",
                               "3. Prava i obveze voditelja i izvršitelja obrade",
                               "4. Prava i obveze službenika za zaštitu podataka",
                               "5. Prijenos osobnih podataka trećim stranama "};
    // One top for each entry of areas, in the same order, so the two lists must be changed
    // together. The steps are 219, 219, 218 and 219, so the tops are written out and not computed
    // from a fixed line height.
    const int areaY[] = {6271, 6490, 6709, 6927, 7146};
    for (int i = 0; i < areas.size(); ++i) {
        const PageItem* area = page.findText(areas[i]);
        QVERIFY2(area, qPrintable(areas[i]));
        QCOMPARE(area->rect.topLeft() - Body, QPoint(1771, areaY[i]));
    }
    QCOMPARE(page.findText(QStringLiteral("Mjesto :"))->rect.topLeft() - Body, QPoint(1167, 7823));
    QCOMPARE(page.findSource(QStringLiteral("GGPOD:MJESTO"))->rect.left() - Body.x(), 1927);
    QCOMPARE(page.findText(QStringLiteral("Datum :"))->rect.topLeft() - Body, QPoint(1167, 8115));
    QCOMPARE(page.findSource(QStringLiteral("GGRAD:OBUKADATUM"))->rect.left() - Body.x(), 1865);
    QCOMPARE(page.findText(QStringLiteral("Voditelj edukacije:"))->rect.topLeft() - Body, QPoint(5229, 8729));

    // The page header shows the name through s250.
    for (const PageItem& item : page.items)
        if (item.band == QLatin1String("HEADER") && item.source == QLatin1String("AKTIVNINAZIV"))
            QCOMPARE(item.text, test::OrganisationData().name);
}

// The place comes from the organisation whose OIB is AKTIVNIOIB, whatever its name.
void TestCertificate::placeFromTheOrganisationByOib()
{
    test::TempWorkdir dir;
    test::OrganisationData other;
    other.name = QStringLiteral("Druga tvrtka d.o.o.");
    other.oib = QStringLiteral("69435151530");
    other.place = QStringLiteral("Zagreb");
    // Only the name and place are changed, so this organisation keeps the default OIB that init()
    // put in AKTIVNIOIB. Its name differs from AKTIVNINAZIV and it is stored second: a search by
    // name would not find it, and taking the first stored organisation would print Zagreb.
    test::OrganisationData own;
    own.name = QStringLiteral("Naziv promijenjen u obrascu");
    own.place = QStringLiteral("Makarska");
    QVERIFY(test::addOrganisation(other));
    QVERIFY(test::addOrganisation(own));
    QVERIFY(test::addEmployee());
    test::ScriptedMessages messages;
    const RunOutcome out = runCertificate(1, messages);
    QCOMPARE(out.model.textOf(QStringLiteral("GGPOD:MJESTO")), QStringLiteral("Makarska"));
}

void TestCertificate::missingRecordsPrintEmpty_data()
{
    // The values streamed into a row must have exactly the column's type, hence the u suffix on
    // the numbers: a plain int in a quint32 column stops the test program.
    QTest::addColumn<quint32>("employee");
    QTest::addColumn<QString>("oib");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("place");
    // In each row just one of the two lookups fails, and the other value must still print. An
    // unknown employee leaves the name empty but keeps Split, while an unknown OIB keeps Ana Babić
    // and empties the place.
    QTest::newRow("no such employee") << 77u << "12345678903" << "" << "Split";
    QTest::newRow("no employee number") << 0u << "12345678903" << "" << "Split";
    QTest::newRow("no organisation with that OIB") << 1u << "94577403194" << "Ana Babić" << "";
}

void TestCertificate::missingRecordsPrintEmpty()
{
    QFETCH(quint32, employee);
    QFETCH(QString, oib);
    QFETCH(QString, name);
    QFETCH(QString, place);
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    // This has to follow init(), which has already set the default OIB for this row.
    AKTIVNIOIB.set(oib);
    test::ScriptedMessages messages;
    const RunOutcome out = runCertificate(employee, messages);
    // A record that is not found is no error: the document is still built, on one page and without
    // a message. Only an employees table with no records at all stops it, as
    // emptyEmployeesGivesPoruka25 shows.
    QCOMPARE(out.result, RunResult::Model);
    QCOMPARE(out.model.pageCount(), 1);
    QCOMPARE(out.model.textOf(QStringLiteral("GGRAD:PREZIMEIME")), name);
    QCOMPARE(out.model.textOf(QStringLiteral("GGPOD:MJESTO")), place);
    // The training date comes from the same record as the name, so when the employee is not found
    // both must be empty.
    if (name.isEmpty())
        QVERIFY(out.model.textOf(QStringLiteral("GGRAD:OBUKADATUM")).isEmpty());
    QVERIFY(messages.empty());
}

void TestCertificate::emptyTrainingDatePrintsEmpty()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    test::ScriptedMessages messages;
    const RunOutcome out = runCertificate(3, messages); // Petra Šimić, not trained yet
    QCOMPARE(out.model.textOf(QStringLiteral("GGRAD:PREZIMEIME")), QStringLiteral("Petra Šimić"));
    QCOMPARE(out.model.textOf(QStringLiteral("GGRAD:OBUKADATUM")), QString());
    // Only the value is empty; its label still prints.
    QVERIFY(out.model.pages.at(0).findText(QStringLiteral("Datum :")));
}

// A name of the full 60 characters in 20-point bold is wider than its line: it prints whole on
// its one line in a smaller size, so the rule under it and the signature stay where planned.
void TestCertificate::longNameIsNotCut()
{
    test::TempWorkdir dir;
    test::EmployeeData e;
    // The full text has 61 characters, so left(60) drops just the final letter. The size check
    // after it guards against someone shortening the text until it no longer fills the field.
    e.name = QStringLiteral("Aleksandra Margareta Wolkenstein-Đurđević Kovačić Horvatinčić").left(60);
    QCOMPARE(e.name.size(), 60);
    QVERIFY(test::addOrganisation());
    QVERIFY(test::addEmployee(e));
    test::ScriptedMessages messages;
    const RunOutcome out = runCertificate(1, messages);
    QCOMPARE(out.model.pageCount(), 1);
    QCOMPARE(out.model.textOf(QStringLiteral("GGRAD:PREZIMEIME")), e.name); // one line, whole
    const Page& page = out.model.pages.at(0);
    const PageItem* name = page.findSource(QStringLiteral("GGRAD:PREZIMEIME"));
    QCOMPARE(name->rect.left() - Body.x(), 156);
    QVERIFY(name->rect.width() <= 7396);
    // The size must drop below the planned 20 points, which proves that shrinking took place, but
    // not under ReadableFloor. The width limit above is the planned width of the name's box,
    // checked in positionsAndFonts.
    QVERIFY(name->font.pointSize < 20 && name->font.pointSize >= ReadableFloor);
    QVERIFY(name->font.bold);
    // Here the line is found by its width, because its position is what is being tested. The tops
    // expected below, 3750 and 8729, are the ones positionsAndFonts expects for a short name.
    const PageItem* rule = nullptr;
    for (const PageItem& item : page.items)
        if (item.kind == ItemKind::Line && item.rect.width() == 4385)
            rule = &item;
    QVERIFY(rule);
    QVERIFY(rule->rect.top() > name->rect.bottom());
    QCOMPARE(rule->rect.top() - Body.y(), 3750);
    QCOMPARE(page.findText(QStringLiteral("Voditelj edukacije:"))->rect.top() - Body.y(), 8729);
    QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
}

void TestCertificate::emptyEmployeesGivesPoruka25()
{
    test::TempWorkdir dir;
    // An organisation is stored but no employee, so the empty employees table is what ends the run
    // with message 25 and an empty model.
    QVERIFY(test::addOrganisation());
    test::ScriptedMessages messages;
    const RunOutcome out = runCertificate(1, messages);
    QCOMPARE(out.result, RunResult::NoRecords);
    QVERIFY(out.model.isEmpty());
    QCOMPARE(messages.numbers(), QList<int>{25});
    QCOMPARE(messages.last().procedure, certificate::Name);
}

void TestCertificate::registeredAsDeclared()
{
    // The name is spelled out instead of using certificate::Name, so a change to that constant
    // fails here.
    const DocumentInfo info = documentRegistry().find(QStringLiteral("IspisUvjerenja"));
    QVERIFY(info.isValid());
    QCOMPARE(info.caption, QStringLiteral("Ispis uvjerenja"));
    QCOMPARE(info.progressSize, QSize(142, 59));
    QVERIFY(info.remembersPosition);
    // This is the global that runCertificate fills before each run.
    QCOMPARE(info.handOver, QStringList{QStringLiteral("IspisBrojRAD")});
    QCOMPARE(info.passTable, TableId::GGRadnik);
    QVERIFY(!info.passKey); // stored order
}

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT macro has to be
// included after it.
QTEST_MAIN(TestCertificate)
#include "test_certificate.moc"
