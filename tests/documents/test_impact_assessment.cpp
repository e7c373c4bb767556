// The impact assessment document: its values (the whole number, the ticked screening boxes and
// the outcome, the process and its collections), each risk with its two matrices and their
// marks, the residual risk and the consultation; long data over several pages with nothing cut
// and the signatures kept with the lines above them; an assessment that does not exist; and the
// list of all assessments.
#include "test_organisation_fixture.h"

#include "data/program/globals.h"
#include "data/rules/impact_assessment.h"
#include "documents/engine/fonts.h"
#include "documents/impact_assessment/impact_assessment.h"
#include "documents/lists/register_lists.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QtTest>

using namespace kalvion;

namespace {

// Adds whole copies while they fit into size, then trims the trailing blank. "Zaštita imovine i
// osoba. " has 25 characters, so a size of 250 gives ten copies and 249 characters. The text must
// not be empty, or the loop would not end.
QString repeated(const QString& text, int size)
{
    QString out;
    while (out.size() + text.size() <= size)
        out += text;
    return out.trimmed();
}

// Stores process 3 and collection 4. addRisk and addAssessment refer to these numbers, so they
// have to change together. The collection is stored just if the process was, and false means that
// one of the two failed.
bool addProcess(bool longData)
{
    return test::store(TableId::GGProces,
                       [&](Record& r) {
                           r.set(GGPR::BROJPR, 3);
                           r.set(GGPR::NAZIV, QStringLiteral("Videonadzor ulaza"));
                           r.set(GGPR::SVRHA, longData ? repeated(QStringLiteral("Zaštita imovine i osoba. "), 250)
                                                       : QStringLiteral("Zaštita imovine"));
                       })
           && test::store(TableId::GGZbirka, [](Record& r) {
                  r.set(GGZB::BROJZB, 4);
                  r.set(GGZB::NAZIV, QStringLiteral("Snimke videonadzora"));
              });
}

// A risk of process 3 and collection 4, rated before any measures. Long data fills the measures
// with 37 whole sentences of 27 characters, which the test of long data counts again in the
// printed document.
bool addRisk(quint32 number, int danger, int probability, bool longData)
{
    return test::store(TableId::GGRizik, [&](Record& r) {
        r.set(GGR::BROJRIZ, number);
        r.set(GGR::NAZIV, QStringLiteral("Rizik %1").arg(number));
        r.set(GGR::BROJPR, 3);
        r.set(GGR::BROJZB, 4);
        r.set(GGR::OPASNOST, danger);
        r.set(GGR::VJEROJATNOST, probability);
        r.set(GGR::SIZBJEGAVANJE, longData ? repeated(QStringLiteral("Zaključati snimač u ormar. "), 1000)
                                           : QStringLiteral("Zaključati snimač."));
    });
}

bool addAssessment(bool longData)
{
    return test::store(TableId::GGProcjena, [&](Record& r) {
        r.set(GGPU::BROJPU, 123456);
        r.set(GGPU::BROJPR, 3);
        r.set(GGPU::NAZIVPR, QStringLiteral("Videonadzor ulaza"));
        r.set(GGPU::DATUM, dates::fromDate(QDate(2026, 3, 2)));
        r.set(GGPU::UPISAO, 2);
        // The two flags set here are what the test expects to find as ticked boxes, S3 and S10,
        // while S1 has to stay empty.
        r.set(GGPU::CPRACENJE, 1);
        r.set(GGPU::KRANJIVI, 1);
        r.set(GGPU::STATUSPU, assessment::Consultation);
        r.set(GGPU::AZOPDATUM, dates::fromDate(QDate(2026, 3, 20)));
        r.set(GGPU::REVIZIJA, dates::fromDate(QDate(2027, 3, 20)));
        const QString text = longData ? repeated(QStringLiteral("Kamere snimaju ulaz i parkiralište. "), 2000)
                                      : QStringLiteral("Kamere snimaju ulaz.");
        r.set(GGPU::OPIS, text);
        r.set(GGPU::MJERE, longData ? text : QStringLiteral("Šifrirana pohrana."));
        // The decision gets the first 1000 characters, which may end in the middle of a sentence;
        // the other two long texts are used in full.
        r.set(GGPU::ODLUKA, longData ? text.left(1000) : QStringLiteral("Obrada se provodi."));
    });
}

// The rating after the measures, kept apart from the risk itself and tied to it by assessment and
// risk number. A risk without such a record is the "not rated again" case.
bool addResidual(quint32 risk, int danger, int probability)
{
    return test::store(TableId::GGPURizik, [&](Record& r) {
        r.set(GGPUR::BROJPU, 123456);
        r.set(GGPUR::BROJRIZ, risk);
        r.set(GGPUR::OPASNOST, danger);
        r.set(GGPUR::VJEROJATNOST, probability);
    });
}

// The document takes its number from this global, not from an argument, so it must be set before
// the run.
RunOutcome runAssessment(quint32 number, test::ScriptedMessages& messages)
{
    IspisBrojPU = number;
    return test::runDocument(impact_assessment::Name, messages);
}

// The mark in a risk matrix is drawn as an ellipse, so counting ellipses by band tells how many
// matrices of that kind got their mark.
int ellipses(const PageModel& m, const QString& band)
{
    int n = 0;
    for (const Page& p : m.pages)
        for (const PageItem& i : p.items)
            n += i.kind == ItemKind::Ellipse && i.band == band ? 1 : 0;
    return n;
}

} // namespace

class TestImpactAssessmentDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fonts and both registrations are needed once for the whole run: the assessment document
        // for the first three tests, the lists for listOfAssessments.
        installFontSubstitutions();
        registerImpactAssessment(documentRegistry());
        registerRegisterLists(documentRegistry());
    }
    // QtTest calls this before each test, so every one starts with the same organisation name in
    // the global.
    void init() { AKTIVNINAZIV.set(test::OrganisationData().name); }

    void valuesOfTheAssessment();
    void longDataFlowsOverPagesWithTheSignaturesKept();
    void missingAssessmentPrintsEmpty();
    void listOfAssessments();
};

void TestImpactAssessmentDocument::valuesOfTheAssessment()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QVERIFY(addProcess(false));
    QVERIFY(addRisk(5, 10, 90, false)); // the highest band before the measures
    QVERIFY(addRisk(6, 3, 30, false));  // not rated again
    QVERIFY(addAssessment(false));
    // Just risk 5 is rated again. Risk 6 has no such record, so one run shows both outcomes.
    QVERIFY(addResidual(5, 9, 85)); // still the highest band after them
    test::ScriptedMessages messages;
    const RunOutcome out = runAssessment(123456, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    const PageModel& m = out.model;
    QVERIFY(m.allText().contains(QStringLiteral("PROCJENA UČINKA NA ZAŠTITU PODATAKA br.")));
    // Trimmed because the number may be padded to the width of its picture.
    QCOMPARE(m.textOf(QStringLiteral("GGPU:BROJPU")).trimmed(), QStringLiteral("123456"));
    QCOMPARE(m.textOf(QStringLiteral("GGPR:NAZIV")), QStringLiteral("Videonadzor ulaza"));
    QCOMPARE(m.textOf(QStringLiteral("STATUS")), QStringLiteral("Potrebno prethodno savjetovanje"));
    QCOMPARE(m.textOf(QStringLiteral("POTREBA")), QStringLiteral("obvezna"));
    QCOMPARE(m.textOf(QStringLiteral("S3")), QStringLiteral("X"));  // a case of Art. 35(3)
    QCOMPARE(m.textOf(QStringLiteral("S10")), QStringLiteral("X")); // vulnerable data subjects
    QCOMPARE(m.textOf(QStringLiteral("S1")), QString());
    QCOMPARE(m.textOf(QStringLiteral("ZBIRKE")), QStringLiteral("4 Snimke videonadzora"));
    QCOMPARE(m.textOf(QStringLiteral("PREZIMEIME")), QStringLiteral("Marko Jurić"));
    QVERIFY(m.allText().contains(QStringLiteral("Vrsta obrade je na popisu nadzornog tijela")));
    QVERIFY(!m.allText().contains(QStringLiteral("tijela ?")));

    // Each risk: its band, its two matrices each with its mark.
    QCOMPARE(m.textOf(QStringLiteral("RIZIK")), QStringLiteral("5. Rizik 5\n6. Rizik 6"));
    // Two risks, each with one mark in the matrix before the measures and one in the matrix after
    // them. Risk 6, not rated again, has its second mark as well.
    QCOMPARE(ellipses(m, QStringLiteral("RIZIK1")), 2);
    QCOMPARE(ellipses(m, QStringLiteral("RIZIK2")), 2);
    QVERIFY(m.textOf(QStringLiteral("POSLIJE")).contains(QStringLiteral("(nije ponovno procijenjen)")));
    // Risk 5 alone may appear here, with the new rating of 9 and 85 and not the first one of 10
    // and 90.
    QCOMPARE(m.textOf(QStringLiteral("PREOSTALI")),
             QStringLiteral("opasnost 9, vjerojatnost 85 % – najviši rizik"));
    QVERIFY(m.textOf(QStringLiteral("SAVJETOVANJE")).startsWith(QStringLiteral("Potrebno (čl. 36. GDPR-a)")));
    QCOMPARE(m.textOf(QStringLiteral("GGPU:AZOPDATUM")), QStringLiteral("20.03.2026."));
    // addAssessment sets no date of reply, and an unset date has to print as nothing.
    QCOMPARE(m.textOf(QStringLiteral("GGPU:AZOPODGOVOR")), QString());
    QCOMPARE(m.textOf(QStringLiteral("GGPU:REVIZIJA")), QStringLiteral("20.03.2027."));
    QVERIFY2(test::firstOverlap(m).isEmpty(), qPrintable(test::firstOverlap(m)));
}

void TestImpactAssessmentDocument::longDataFlowsOverPagesWithTheSignaturesKept()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QVERIFY(addProcess(true));
    // Six risks with dangers 1 to 6 and probabilities 15 to 90, each with long measures, make the
    // document run over several pages.
    for (quint32 risk = 1; risk <= 6; ++risk)
        QVERIFY(addRisk(risk, int(risk), int(risk) * 15, true));
    QVERIFY(addAssessment(true));
    test::ScriptedMessages messages;
    const RunOutcome out = runAssessment(123456, messages);
    QCOMPARE(out.result, RunResult::Model);
    const PageModel& m = out.model;
    QVERIFY(m.pageCount() > 3);
    // Nothing a user typed is cut.
    QCOMPARE(m.textOf(QStringLiteral("GGPU:OPIS")).simplified(),
             repeated(QStringLiteral("Kamere snimaju ulaz i parkiralište. "), 2000));
    // Expected are 6 * 37 = 222 sentences. Counting them finds a loss in any of the risks without
    // relying on where the pages break.
    QCOMPARE(m.textOf(QStringLiteral("GGR:SIZBJEGAVANJE")).count(QStringLiteral("Zaključati snimač u ormar.")),
             6 * repeated(QStringLiteral("Zaključati snimač u ormar. "), 1000).count(QStringLiteral("Zaključati")));
    QVERIFY2(test::firstOverlap(m).isEmpty(), qPrintable(test::firstOverlap(m)));
    // Both signatures on the last page, with the lines above them.
    const Page& last = m.pages.last();
    QVERIFY(last.findText(QStringLiteral("Voditelj obrade")));
    QVERIFY(last.findText(QStringLiteral("Službenik za zaštitu podataka")));
    QVERIFY(last.findSource(QStringLiteral("PREZIMEIME")));
    // Together with the checks of the last page this shows that the signatures print once, at the
    // end, and are not split or repeated.
    for (int i = 0; i + 1 < m.pageCount(); ++i)
        QVERIFY(!m.pages.at(i).findText(QStringLiteral("Voditelj obrade")));
}

void TestImpactAssessmentDocument::missingAssessmentPrintsEmpty()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    test::ScriptedMessages messages;
    // No assessment 99 is stored. The run must still give a document, without a message to the
    // user, with its values empty and its fixed parts in place.
    const RunOutcome out = runAssessment(99, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    const PageModel& m = out.model;
    QCOMPARE(m.textOf(QStringLiteral("POTREBA")), QString());
    QCOMPARE(m.textOf(QStringLiteral("GGPR:NAZIV")), QString());
    // With no process there are no risks, and the section says so in a sentence instead of staying
    // blank.
    QVERIFY(m.allText().contains(QStringLiteral("Proces nema rizika u registru rizika.")));
    QVERIFY(m.pages.last().findText(QStringLiteral("Službenik za zaštitu podataka")));
    QVERIFY2(test::firstOverlap(m).isEmpty(), qPrintable(test::firstOverlap(m)));
}

void TestImpactAssessmentDocument::listOfAssessments()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    // No process is stored here, so the name in the list has to come from the assessment's own
    // copy in NAZIVPR.
    QVERIFY(addAssessment(false));
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(lists::Assessments, messages);
    QCOMPARE(out.result, RunResult::Model);
    const PageModel& m = out.model;
    QVERIFY(m.allText().contains(QStringLiteral("LISTA PROCJENA UČINKA NA ZAŠTITU PODATAKA")));
    QCOMPARE(m.textOf(QStringLiteral("GGPU:BROJPU")).trimmed(), QStringLiteral("123456"));
    QCOMPARE(m.textOf(QStringLiteral("GGPU:NAZIVPR")), QStringLiteral("Videonadzor ulaza"));
    // The status may be broken over lines in its column, so blanks and breaks are evened out
    // before comparing.
    QCOMPARE(m.textOf(QStringLiteral("STATUSPU")).simplified(), QStringLiteral("Potrebno prethodno savjetovanje"));
    QCOMPARE(m.textOf(QStringLiteral("GGPU:REVIZIJA")), QStringLiteral("20.03.2027."));
}

QTEST_MAIN(TestImpactAssessmentDocument)
#include "test_impact_assessment.moc"
