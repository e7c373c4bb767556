// The incident record: its values and positions, the level and report texts, the linked
// process, collection and risk, a missing incident, long texts and an empty employees table.
#include "test_organisation_fixture.h"

#include "documents/engine/fonts.h"
#include "documents/incident_record/incident_record.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"

#include "data/program/globals.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QtTest>

using namespace kalvion;

namespace {

// Top left corner of the body on the page. The positions below are offsets from it: y 448 in the
// body is y 1052 on the page.
const QPoint Body{250, 604};

// The defaults make up a complete incident, so a test changes only the fields it looks at and
// takes its expected values from a fresh IncidentData().
struct IncidentData
{
    quint32 number = 12345;
    // Level 30 prints the text that begins with "Visoka", and report 1 prints "Da".
    int level = 30;
    int report = 1;
    QDate reported{2019, 9, 4};
    // The links 3, 4 and 5 are the numbers addLinks() stores. Change both together, or
    // valuesOfTheIncident() finds no linked names.
    quint32 process = 3;
    quint32 collection = 4;
    quint32 risk = 5;
    QString description = QStringLiteral("Zaposlenik je u tramvaju izgubio prijenosno računalo.");
    QString data = QStringLiteral("Imena i adrese 120 kupaca.");
    QString resolution = QStringLiteral("Promijenjene su sve lozinke.");
    QString guidelines = QStringLiteral("Šifrirati diskove svih prijenosnih računala.");
};

// Passes on the result of test::store, so callers wrap it in QVERIFY and stop before printing when
// the record was not stored.
bool addIncident(const IncidentData& i)
{
    return test::store(TableId::GGIncident, [&](Record& r) {
        r.set(GGINC::BROJINC, i.number);
        // Two days before the default report date, so that a mix-up of the two printed dates
        // shows: 02.09.2019. against 04.09.2019.
        r.set(GGINC::DATUM, dates::fromDate(QDate(2019, 9, 2)));
        r.set(GGINC::UPISAO, 2);
        r.set(GGINC::OPIS, i.description);
        r.set(GGINC::BROJPR, i.process);
        r.set(GGINC::BROJZB, i.collection);
        r.set(GGINC::BROJRIZ, i.risk);
        r.set(GGINC::PODACI, i.data);
        r.set(GGINC::ODGOVORNOST, QStringLiteral("Služba prodaje"));
        r.set(GGINC::RAZLOG, QStringLiteral("Nepažnja."));
        r.set(GGINC::RAZINAINC, i.level);
        r.set(GGINC::PRIJAVAAZOP, i.report);
        // An invalid QDate stands for an incident that was not reported; levelAndReport() then
        // expects an empty date text.
        r.set(GGINC::DATUMPRIJAVE, dates::fromDate(i.reported));
        r.set(GGINC::RJESAVANJE, i.resolution);
        r.set(GGINC::SMJERNICE, i.guidelines);
    });
}

// The && stops at the first store that fails, leaving the later tables unwritten, and the caller
// gets false.
bool addLinks()
{
    return test::store(TableId::GGProces, [](Record& r) {
               r.set(GGPR::BROJPR, 3);
               r.set(GGPR::NAZIV, QStringLiteral("Prodaja putem interneta"));
           })
           && test::store(TableId::GGZbirka, [](Record& r) {
                  r.set(GGZB::BROJZB, 4);
                  r.set(GGZB::NAZIV, QStringLiteral("Kupci"));
              })
           && test::store(TableId::GGRizik, [](Record& r) {
                  r.set(GGR::BROJRIZ, 5);
                  r.set(GGR::NAZIV, QStringLiteral("Gubitak opreme"));
              });
}

// The document takes the incident number from the global IspisBrojINC, not from an argument, so it
// has to be set before runDocument. It keeps its value afterwards; going through this function
// saves each test from printing an earlier test's number.
RunOutcome runRecord(quint32 number, test::ScriptedMessages& messages)
{
    IspisBrojINC = number;
    return test::runDocument(incident_record::Name, messages);
}

} // namespace

// Each test starts with its own TempWorkdir, declared before anything is stored, so that records
// of one test do not reach the next.
class TestIncidentRecord : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the other slots. The document must be registered before runDocument can
    // find it by name, and the fonts must be in place before any text is laid out.
    void initTestCase()
    {
        installFontSubstitutions();
        registerIncidentRecord(documentRegistry());
    }
    // Runs before every test function and every data row, so the global name does not depend on
    // what ran earlier.
    void init() { AKTIVNINAZIV.set(test::OrganisationData().name); }

    void valuesOfTheIncident();
    void positions();
    void levelAndReport_data();
    void levelAndReport();
    void missingIncidentPrintsEmpty();
    void longTextsAreNotCut();
    void emptyEmployeesGivesPoruka25();
};

void TestIncidentRecord::valuesOfTheIncident()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QVERIFY(addLinks());
    QVERIFY(addIncident({}));
    test::ScriptedMessages messages;
    const RunOutcome out = runRecord(12345, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.pageCount(), 1);
    // Compared trimmed, because only the digits matter here; positions() checks where the number
    // stands.
    QCOMPARE(out.model.textOf(QStringLiteral("GGINC:BROJINC")).trimmed(), QStringLiteral("12345"));
    QCOMPARE(out.model.textOf(QStringLiteral("GGINC:OPIS")), IncidentData().description);
    QCOMPARE(out.model.textOf(QStringLiteral("GGPR:NAZIV")), QStringLiteral("Prodaja putem interneta"));
    QCOMPARE(out.model.textOf(QStringLiteral("GGZB:NAZIV")), QStringLiteral("Kupci"));
    QCOMPARE(out.model.textOf(QStringLiteral("GGR:NAZIV")), QStringLiteral("Gubitak opreme"));
    QCOMPARE(out.model.textOf(QStringLiteral("GGINC:PODACI")), IncidentData().data);
    QCOMPARE(out.model.textOf(QStringLiteral("PREZIMEIME")), QStringLiteral("Marko Jurić"));
    QCOMPARE(out.model.textOf(QStringLiteral("GGINC:DATUM")), QStringLiteral("02.09.2019."));
    QCOMPARE(out.model.textOf(QStringLiteral("GGINC:SMJERNICE")), IncidentData().guidelines);
    const Page& page = out.model.pages.at(0);
    // Fixed texts of the form. QVERIFY2 reports the one that was not found, which a plain QVERIFY
    // in a loop would not tell.
    for (const QString& t : {QStringLiteral("OPIS INCIDENTA"), QStringLiteral("POSTUPAK RJEŠAVANJA INCIDENTA"),
                             QStringLiteral("Vezani predviđeni rizik :"), QStringLiteral("(osoba? služba? institucija?)"),
                             QStringLiteral("incident ubuduće ne dogodi)"), QStringLiteral("Datum prijave AZOP-u :")})
        QVERIFY2(page.findText(t), qPrintable(t));
    // An empty answer means that nothing overlaps; otherwise the answer itself becomes the failure
    // message.
    QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
}

void TestIncidentRecord::positions()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QVERIFY(addIncident({}));
    test::ScriptedMessages messages;
    // A copy, because the outcome is a temporary: the item pointers taken below point into this
    // page and must stay valid to the end of the test.
    const Page page = runRecord(12345, messages).model.pages.at(0);
    const PageItem* title = page.findText(QStringLiteral("ZAPISNIK O INCIDENTU br."));
    QVERIFY(title);
    QCOMPARE(title->align, Align::Right);
    // QRect::right() is left + width - 1, so the 1 is added back to get the true edge: 2135 + 2771
    // = 4906 in the body, 5156 on the page.
    QCOMPARE(title->rect.right() + 1 - Body.x(), 2135 + 2771);
    QCOMPARE(title->rect.y() - Body.y(), 448);
    QCOMPARE(title->font.pointSize, 14.0);
    const PageItem* number = page.findSource(QStringLiteral("GGINC:BROJINC"));
    // "br." and the number one blank apart (at x 4917 they were 11 mils apart).
    QCOMPARE(number->rect.top() - Body.y(), 448);
    // An empty string means the number follows the title properly. The last argument is x 4917
    // moved to page coordinates, 5167.
    const QString flow = test::flowsAfter(*title, *number, Body.x() + 4917);
    QVERIFY2(flow.isEmpty(), qPrintable(flow));
    QVERIFY(number->font.bold);
    // The OPIS band follows DETAIL (1063 high).
    const PageItem* description = page.findSource(QStringLiteral("GGINC:OPIS"));
    // Bands stack, so the offset inside OPIS is added to the height of DETAIL: 1063 + 625 = 1688
    // in the body, 2292 on the page.
    QCOMPARE(description->rect.topLeft() - Body, QPoint(2292, 1063 + 625));
    QCOMPARE(description->rect.width(), 5094);
    const PageItem* label = page.findText(QStringLiteral("Opis incidenta :"));
    QVERIFY(label->font.bold);
    QCOMPARE(label->rect.y(), description->rect.y());
    QCOMPARE(page.findText(QStringLiteral("(što se dogodilo? kada? gdje?)"))->font.pointSize, 8.0);
    // RJESAVANJE follows OPIS (4146 high).
    const int handling = 1063 + 4146;
    // The RJESAVANJE band starts at 5209, so this text is at 5209 + 552 = 5761 in the body. The
    // sum holds only while OPIS keeps its height of 4146, which is why the short default
    // description is used.
    QCOMPARE(page.findSource(QStringLiteral("RAZINAINC"))->rect.topLeft() - Body, QPoint(2292, handling + 552));
    QCOMPARE(page.findSource(QStringLiteral("PRIJAVA"))->rect.topLeft() - Body, QPoint(2292, handling + 896));
    QCOMPARE(page.findText(QStringLiteral("Datum prijave AZOP-u :"))->rect.topLeft() - Body, QPoint(3219, handling + 896));
    QCOMPARE(page.findSource(QStringLiteral("GGINC:DATUMPRIJAVE"))->rect.topLeft() - Body, QPoint(4865, handling + 896));
    QCOMPARE(page.findSource(QStringLiteral("GGINC:DATUM"))->rect.topLeft() - Body, QPoint(2292, handling + 3063));
}

void TestIncidentRecord::levelAndReport_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("report");
    QTest::addColumn<QDate>("reported");
    QTest::addColumn<QString>("levelText");
    QTest::addColumn<QString>("reportText");
    QTest::addColumn<QString>("dateText");
    QTest::newRow("low, not reported") << 10 << 2 << QDate() << "Niska (mala nesuglasnost, nema posljedica niti štete)"
                                       << "Ne" << "";
    QTest::newRow("middle") << 20 << 2 << QDate()
                            << "Srednja (značajniji prekršaj, ima posljedice, nema direktne štete)" << "Ne" << "";
    QTest::newRow("high, reported")
        << 30 << 1 << QDate(2019, 9, 4)
        << "Visoka (veliki prekršaj, ozbiljne posljedice za ispitanika ili organizaciju)" << "Da" << "04.09.2019.";
    QTest::newRow("highest")
        << 40 << 1 << QDate(2019, 9, 4)
        << "Najviši incident (značajan gubitak ili zlouporaba sa finan. posljedicama)" << "Da" << "04.09.2019.";
    // 25 lies between two known codes and must give an empty text, not that of a neighbour. Report
    // 0 gives "Ne" just like 2: only 1 in this table means "Da".
    QTest::newRow("unknown level") << 25 << 0 << QDate() << "" << "Ne" << "";
}

void TestIncidentRecord::levelAndReport()
{
    QFETCH(int, level);
    QFETCH(int, report);
    QFETCH(QDate, reported);
    QFETCH(QString, levelText);
    QFETCH(QString, reportText);
    QFETCH(QString, dateText);
    // The text functions are checked directly first, so the row with level 25 is tested too before
    // it leaves the test below.
    QCOMPARE(incident_record::levelText(level), levelText);
    QCOMPARE(incident_record::reportText(report), reportText);
    if (level == 25)
        return; // not a code the table stores
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    IncidentData i;
    i.level = level;
    i.report = report;
    i.reported = reported;
    QVERIFY(addIncident(i));
    test::ScriptedMessages messages;
    const RunOutcome out = runRecord(i.number, messages);
    // The level text may be broken into lines; simplified() turns each break into one blank before
    // the comparison.
    QCOMPARE(out.model.textOf(QStringLiteral("RAZINAINC")).simplified(), levelText);
    QCOMPARE(out.model.textOf(QStringLiteral("PRIJAVA")), reportText);
    QCOMPARE(out.model.textOf(QStringLiteral("GGINC:DATUMPRIJAVE")), dateText);
}

// A number without a record is not an error: the form still prints, with empty fields. The linked
// tables are filled, so an empty name shows that no record is picked up by chance.
void TestIncidentRecord::missingIncidentPrintsEmpty()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QVERIFY(addLinks());
    test::ScriptedMessages messages;
    const RunOutcome out = runRecord(77, messages);
    QCOMPARE(out.result, RunResult::Model);
    QCOMPARE(out.model.textOf(QStringLiteral("PRIJAVA")), QStringLiteral("Ne"));
    QCOMPARE(out.model.textOf(QStringLiteral("RAZINAINC")), QString());
    QCOMPARE(out.model.textOf(QStringLiteral("GGINC:OPIS")), QString());
    // An incident linked to nothing prints no names.
    QCOMPARE(out.model.textOf(QStringLiteral("GGPR:NAZIV")), QString());
    QCOMPARE(out.model.textOf(QStringLiteral("GGINC:DATUMPRIJAVE")), QString());
}

void TestIncidentRecord::longTextsAreNotCut()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    IncidentData i;
    QString longText;
    // The sentence has 49 characters, so the loop stops after 20 rounds at 980, and trimming
    // leaves 979. The first 240 used for PODACI end inside a word, after "kup".
    while (longText.size() < 940)
        longText += QStringLiteral("Neovlašteni pristup poslužitelju s bazom kupaca. ");
    i.description = longText.trimmed();
    i.resolution = longText.trimmed();
    i.guidelines = longText.trimmed();
    i.data = longText.left(240).trimmed();
    QVERIFY(addIncident(i));
    test::ScriptedMessages messages;
    const RunOutcome out = runRecord(i.number, messages);
    // Wrapping puts line breaks into the printed text and simplified() takes them out again. The
    // comparison works because the stored texts have single blanks and none at the ends.
    QCOMPARE(out.model.textOf(QStringLiteral("GGINC:OPIS")).simplified(), i.description);
    QCOMPARE(out.model.textOf(QStringLiteral("GGINC:RJESAVANJE")).simplified(), i.resolution);
    QCOMPARE(out.model.textOf(QStringLiteral("GGINC:SMJERNICE")).simplified(), i.guidelines);
    QCOMPARE(out.model.textOf(QStringLiteral("GGINC:PODACI")).simplified(), i.data);
    QVERIFY2(test::firstOverlap(out.model).isEmpty(), qPrintable(test::firstOverlap(out.model)));
}

void TestIncidentRecord::emptyEmployeesGivesPoruka25()
{
    test::TempWorkdir dir;
    // The incident exists but addSampleData() is not called, so no employee is stored. That alone
    // must stop the document.
    QVERIFY(addIncident({}));
    test::ScriptedMessages messages;
    const RunOutcome out = runRecord(12345, messages);
    QCOMPARE(out.result, RunResult::NoRecords);
    // The whole list is compared, so a second message would fail the test as well.
    QCOMPARE(messages.numbers(), QList<int>{25});
}

QTEST_MAIN(TestIncidentRecord)
#include "test_incident_record.moc"
