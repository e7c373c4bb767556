// The process sheet and the process procedures: texts and positions read back from the page
// model, the compliance words, the steps in order with their heading in front of step 1 only,
// the next process's steps left out, a missing process, long texts that are never cut, and an
// empty employees table.
#include "test_organisation_fixture.h"

#include "documents/engine/fonts.h"
#include "documents/process_sheet/process_sheet.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"

#include "data/program/globals.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QtTest>

using namespace kalvion;
using namespace kalvion::process_sheet;

namespace {

// Stores one process with every field the tests read filled in. The callback more runs last, so it
// can overwrite any default, as longTextsAreNeverCut() does. The process number is part of the
// description and guidelines, which keeps the texts of different processes apart.
bool addProcess(quint32 number, const QString& name, int compliance = 30,
                const std::function<void(Record&)>& more = {})
{
    return test::store(TableId::GGProces, [&](Record& r) {
        r.set(GGPR::BROJPR, number);
        r.set(GGPR::NAZIV, name);
        r.set(GGPR::OPIS, QStringLiteral("Opis procesa %1").arg(number));
        r.set(GGPR::VODITELJOBRADE, QStringLiteral("Jadranka d.o.o."));
        r.set(GGPR::OVLASTENIIZV, QStringLiteral("Računovodstvo"));
        r.set(GGPR::SVRHA, QStringLiteral("Isplata plaća zaposlenicima"));
        r.set(GGPR::SMJERNICE, QStringLiteral("Smjernice procesa %1").arg(number));
        r.set(GGPR::STATUSGDPR, compliance);
        r.set(GGPR::DATUM, dates::fromDate(QDate(2019, 3, 1)));
        if (more)
            more(r);
    });
}

// number identifies the step and ordinal is the place it is printed in; the two are separate on
// purpose. The name is built from process and number, so "Korak 5-2" is step 2 of process 5
// whatever its ordinal. An empty text is replaced by a short default.
bool addStep(quint32 process, quint32 number, int ordinal, const QString& text = {})
{
    return test::store(TableId::GGKorak, [&](Record& r) {
        r.set(GGKO::BROJPR, process);
        r.set(GGKO::BROJKO, number);
        r.set(GGKO::RBR, ordinal);
        r.set(GGKO::NAZIV, QStringLiteral("Korak %1-%2").arg(process).arg(number));
        r.set(GGKO::OPIS, QStringLiteral("Opis koraka %1").arg(number));
        r.set(GGKO::SMJERNICE, text.isEmpty() ? QStringLiteral("Smjernice koraka %1").arg(number) : text);
    });
}

// The documents take the process number from the program value IspisBrojPR and not from an
// argument, so it has to be set before the document runs. It keeps its value afterwards, and each
// test therefore goes through this function.
RunOutcome run(const QString& document, quint32 process, test::ScriptedMessages& messages)
{
    IspisBrojPR = process;
    return test::runDocument(document, messages);
}

// Counts items whose whole text is equal, over all pages. "PROCEDURA PROCESA br." is thus not
// counted as "PROCEDURA PROCESA".
int countText(const PageModel& model, const QString& text)
{
    int n = 0;
    for (const Page& p : model.pages)
        for (const PageItem& i : p.items)
            n += i.text == text ? 1 : 0;
    return n;
}

} // namespace

class TestProcessSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        // Fills the shared registry once for the whole run. registeredAsDeclared() looks the
        // documents up there.
        registerProcessDocuments(documentRegistry());
    }
    void init() { AKTIVNINAZIV.set(test::OrganisationData().name); }

    void sheetPositionsAndTexts();
    void proceduresPositionsAndTexts();
    void complianceWords_data();
    void complianceWords();
    void stepsInOrderWithTheirHeading_data();
    void stepsInOrderWithTheirHeading();
    void missingProcessPrintsEmpty();
    void longTextsAreNeverCut_data();
    void longTextsAreNeverCut();
    void emptyEmployeesGivesPoruka25();
    void registeredAsDeclared();
};

void TestProcessSheet::sheetPositionsAndTexts()
{
    test::TempWorkdir dir;
    // The sample data is needed although the sheet shows a process: the pass runs over the
    // employees table, and without employees there would be no document, as
    // emptyEmployeesGivesPoruka25() shows.
    QVERIFY(test::addSampleData());
    QVERIFY(addProcess(12, QStringLiteral("Obračun plaća"), 20));
    QVERIFY(addStep(12, 1, 1));
    test::ScriptedMessages messages;
    const RunOutcome out = run(SheetName, 12, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.pageCount(), 1);
    QCOMPARE(out.model.name, QStringLiteral("GGZbirka Report"));
    const Page& page = out.model.pages.at(0);
    // The body's corner on the page. Positions are compared relative to it, so the numbers below
    // are places within the body.
    const QPoint body(240, 563);

    const PageItem* title = page.findText(QStringLiteral("PROCES OBRADE br."));
    QVERIFY(title);
    // QRect::right() is left + width - 1, so the 1 is added back to get the real edge: 2490 + 2156
    // = 4646 from the body's left side. Only the right edge is compared, not where the text
    // begins.
    QCOMPARE(title->rect.right() + 1 - body.x(), 2490 + 2156);
    QCOMPARE(title->rect.top() - body.y(), 260);
    QCOMPARE(title->font.pointSize, 14.0);
    QVERIFY(title->font.bold);
    // findSource() looks an item up by the field it was filled from, findText() by the text
    // itself. Data is found by field, so that a wrong value shows up as a failed comparison of
    // texts.
    const PageItem* number = page.findSource(QStringLiteral("GGPR:BROJPR"));
    QCOMPARE(number->text, QStringLiteral("12"));
    QCOMPARE(number->rect.topLeft() - body, QPoint(4677, 260));

    const PageItem* section = page.findText(QStringLiteral("OSNOVNI PODACI PROCESA "));
    QVERIFY(section);
    QCOMPARE(section->rect.top() - body.y(), 802 + 21);
    QCOMPARE(page.findText(QStringLiteral("Datum dokumenta :"))->rect.top() - body.y(), 1198);
    QCOMPARE(page.findSource(QStringLiteral("GGPR:DATUM"))->text, QStringLiteral("01.03.2019."));
    const PageItem* name = page.findSource(QStringLiteral("GGPR:NAZIV"));
    QCOMPARE(name->text, QStringLiteral("Obračun plaća"));
    QCOMPARE(name->rect.topLeft() - body, QPoint(2260, 1500));
    QVERIFY(name->font.bold);
    QCOMPARE(name->font.pointSize, 11.0);
    QCOMPARE(page.findSource(QStringLiteral("GGPR:OPIS"))->rect.topLeft() - body, QPoint(2260, 1802));

    // OPIS follows DETAIL (2260 high), USKLADENOST follows OPIS (2271 high).
    const int opis = 563 + 2260;
    // From here on the tops are page coordinates, because opis already contains the body's 563:
    // 563 + 2260 = 2823, and the label is expected at 2823 + 542 = 3365. These fixed sums go with
    // the short texts of addProcess(); longTextsAreNeverCut() compares no positions.
    QCOMPARE(page.findText(QStringLiteral("Voditelj obrade :"))->rect.top(), opis + 542);
    QCOMPARE(page.findSource(QStringLiteral("GGPR:VODITELJOBRADE"))->text, QStringLiteral("Jadranka d.o.o."));
    QCOMPARE(page.findText(QStringLiteral("Ovlašteni izvršitelji :"))->rect.top(), opis + 885);
    QCOMPARE(page.findText(QStringLiteral("Način obrade :"))->rect.top(), opis + 1771);
    // Each section starts where the one before it ends: 2823 + 2271 = 5094. A change in the height
    // of one section moves every expected top below it.
    const int compliance = opis + 2271;
    QVERIFY(page.findText(QStringLiteral("GDPR USKLAĐENOST")));
    QCOMPARE(page.findText(QStringLiteral("Status usklađenosti :"))->rect.top(), compliance + 542);
    // Looked up without the GGPR prefix: the item holds the words worked out from the stored code,
    // here 20, and not the code itself.
    QCOMPARE(page.findSource(QStringLiteral("STATUSGDPR"))->text, QStringLiteral("Djelomično usklađeno s GDPR-om"));
    QCOMPARE(page.findText(QStringLiteral("Prijedlozi poboljšanja :"))->rect.top(), compliance + 1417);
    const PageItem* note = page.findText(QStringLiteral("(smjernice za proces u cjelini)"));
    QVERIFY(note);
    QCOMPARE(note->font.pointSize, 8.0);
    QCOMPARE(page.findSource(QStringLiteral("GGPR:SMJERNICE"))->rect.top(), compliance + 1948);

    // The heading of the steps starts at 5094 + 2542 = 7636 and the first step 344 lower, at 7980.
    // Both depend on the step having ordinal 1, since otherwise no heading is printed.
    const int heading = compliance + 2542;
    const PageItem* steps = page.findText(QStringLiteral("KORACI PROCESA"));
    QVERIFY(steps);
    QCOMPARE(steps->rect.top(), heading + 73 + 21);
    const int step = heading + 344;
    QCOMPARE(page.findText(QStringLiteral("Naziv koraka :"))->rect.top(), step + 146);
    QCOMPARE(page.findText(QStringLiteral("Korak :"))->rect.left() - body.x(), 6938);
    const PageItem* ordinal = page.findSource(QStringLiteral("GGKO:RBR"));
    // The ordinal is stored as the number 1 and printed with a dot after it.
    QCOMPARE(ordinal->text, QStringLiteral("1."));
    QCOMPARE(ordinal->align, Align::Right);
    QCOMPARE(page.findText(QStringLiteral("Procedura koraka :"))->rect.top(), step + 1354);
    QCOMPARE(page.findText(QStringLiteral("Izvršitelj :"))->rect.top(), step + 729);
    // An empty string means that no two items overlap. Otherwise the returned text becomes the
    // failure message.
    QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
}

void TestProcessSheet::proceduresPositionsAndTexts()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QVERIFY(addProcess(3, QStringLiteral("Zapošljavanje")));
    QVERIFY(addStep(3, 1, 1));
    QVERIFY(addStep(3, 2, 2));
    test::ScriptedMessages messages;
    const RunOutcome out = run(ProceduresName, 3, messages);
    QCOMPARE(out.result, RunResult::Model);
    const Page& page = out.model.pages.at(0);
    // This document's body starts higher than the sheet's, at 531 and not 563, so positions cannot
    // be carried over from one test to the other.
    const QPoint body(240, 531);
    const PageItem* title = page.findText(QStringLiteral("PROCEDURA PROCESA br."));
    QCOMPARE(title->rect.right() + 1 - body.x(), 2240 + 2688);
    QCOMPARE(page.findSource(QStringLiteral("GGPR:BROJPR"))->rect.topLeft() - body, QPoint(4958, 396));
    QVERIFY(page.findText(QStringLiteral("PROCEDURA PROCESA")));
    const PageItem* name = page.findSource(QStringLiteral("GGPR:NAZIV"));
    QCOMPARE(name->rect.top() - body.y(), 1510);
    QCOMPARE(name->font.pointSize, 11.0);
    QVERIFY(name->font.bold);
    QCOMPARE(page.findSource(QStringLiteral("GGPR:OPIS"))->font.pointSize, 11.0);
    QCOMPARE(page.findSource(QStringLiteral("GGPR:SMJERNICE"))->rect.top() - body.y(), 2396);
    QVERIFY(page.findText(QStringLiteral("(Smjernice za proces u cjelini)")));
    // Two steps are stored, but the heading belongs to step 1 alone and must not be repeated for
    // step 2.
    QCOMPARE(countText(out.model, QStringLiteral("PROCEDURE KORAKA PROCESA")), 1);
    // Body top, the part above the steps and the heading added up: 531 + 3094 + 323 = 3948. The
    // first step's name label is then expected at 3948 + 198 = 4146 on the page.
    const int step = 531 + 3094 + 323;
    QCOMPARE(page.findText(QStringLiteral("Naziv koraka :"))->rect.top(), step + 198);
    QCOMPARE(page.findText(QStringLiteral("Korak :"))->rect.left() - body.x(), 6854);
    // The same offset, 2396, as the process guidelines above: the label and its text have to start
    // on one line.
    QCOMPARE(page.findText(QStringLiteral("Opis procedure :"))->rect.top() - body.y(), 2396);
    QCOMPARE(test::itemTexts(out.model, QStringLiteral("GGKO:SMJERNICE")),
             (QStringList{QStringLiteral("Smjernice koraka 1"), QStringLiteral("Smjernice koraka 2")}));
    // The compliance section belongs to the process sheet only, even though the stored process has
    // a compliance code.
    QVERIFY(!page.findText(QStringLiteral("Status usklađenosti :")));
    QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
}

void TestProcessSheet::complianceWords_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("10") << 10 << QStringLiteral("Nije usklađeno sa GDPR-om");
    QTest::newRow("20") << 20 << QStringLiteral("Djelomično usklađeno s GDPR-om");
    QTest::newRow("30") << 30 << QStringLiteral("Usklađeno, ali moguća poboljšanja");
    QTest::newRow("40") << 40 << QStringLiteral("U potpunosti usklađeno s GDPR-om");
    // 15 lies between two known codes. It must give an empty text and not the words of the nearest
    // code, and 0 is treated in the same way.
    QTest::newRow("outside the list") << 15 << QString();
    QTest::newRow("0") << 0 << QString();
}

void TestProcessSheet::complianceWords()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(complianceText(code), text);
}

void TestProcessSheet::stepsInOrderWithTheirHeading_data()
{
    QTest::addColumn<QList<int>>("ordinals"); // of steps numbered 1, 2, ... in the order stored
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<int>("headings");

    // Step 1 is stored with ordinal 3, step 2 with ordinal 1 and step 3 with ordinal 2. Sorted by
    // ordinal, the steps come out as 5-2, 5-3, 5-1.
    QTest::newRow("1, 2, 3 stored 3, 1, 2")
        << QList<int>{3, 1, 2}
        << QStringList{QStringLiteral("Korak 5-2"), QStringLiteral("Korak 5-3"), QStringLiteral("Korak 5-1")} << 1;
    // The heading is tied to ordinal 1 and not to whichever step happens to be printed first, so a
    // list that begins at 2 has none.
    QTest::newRow("without step 1 no heading")
        << QList<int>{2, 3} << QStringList{QStringLiteral("Korak 5-1"), QStringLiteral("Korak 5-2")} << 0;
    // Both steps qualify for the heading, but only the first may bring it along. With equal
    // ordinals the steps follow in the order of their numbers.
    QTest::newRow("two steps numbered 1: one heading")
        << QList<int>{1, 1} << QStringList{QStringLiteral("Korak 5-1"), QStringLiteral("Korak 5-2")} << 1;
    QTest::newRow("no steps") << QList<int>{} << QStringList{} << 0;
}

void TestProcessSheet::stepsInOrderWithTheirHeading()
{
    QFETCH(QList<int>, ordinals);
    QFETCH(QStringList, printed);
    QFETCH(int, headings);

    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    // Processes 4 and 6 surround the printed one in key order. A pass that starts too early or
    // ends too late would pick up "Korak 4-100" or "Korak 6-200". The latter has ordinal 1, so it
    // could also bring a heading into the rows that expect none.
    QVERIFY(addProcess(4, QStringLiteral("Prethodni")));
    QVERIFY(addProcess(5, QStringLiteral("Ispisani")));
    QVERIFY(addProcess(6, QStringLiteral("Sljedeći")));
    QVERIFY(addStep(4, 100, 9));
    for (int i = 0; i < ordinals.size(); ++i)
        QVERIFY(addStep(5, quint32(i + 1), ordinals.at(i)));
    QVERIFY(addStep(6, 200, 1)); // the next process in key order is never printed
    // Both documents run on the same stored data and must agree on the steps and their order; only
    // the wording of the heading differs.
    for (const QString& document : {SheetName, ProceduresName}) {
        test::ScriptedMessages messages;
        const RunOutcome out = run(document, 5, messages);
        QCOMPARE(out.result, RunResult::Model);
        QCOMPARE(test::itemTexts(out.model, QStringLiteral("GGKO:NAZIV")), printed);
        const QString heading = document == SheetName ? QStringLiteral("KORACI PROCESA")
                                                      : QStringLiteral("PROCEDURE KORAKA PROCESA");
        QCOMPARE(countText(out.model, heading), headings);
        // Positions can be compared only where a heading exists. In the rows without one,
        // findText() would have nothing to return.
        if (headings) { // the heading stands right above the first step
            const Page& page = out.model.pages.at(0);
            QVERIFY(page.findText(heading)->rect.top() < page.findSource(QStringLiteral("GGKO:NAZIV"))->rect.top());
        }
    }
}

void TestProcessSheet::missingProcessPrintsEmpty()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QVERIFY(addProcess(1, QStringLiteral("Postoji")));
    QVERIFY(addStep(0, 9, 1)); // a step without a process
    QVERIFY(addStep(1, 10, 1));
    test::ScriptedMessages messages;
    // Process 77 is not stored. The run still ends with a model and without a message: the process
    // fields stay empty and the steps printed are those stored under process number 0. The step of
    // process 1 must not appear, although that process exists.
    const RunOutcome out = run(SheetName, 77, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.textOf(QStringLiteral("GGPR:NAZIV")), QString());
    // An empty status, as complianceText() also gives for code 0.
    QCOMPARE(out.model.textOf(QStringLiteral("STATUSGDPR")), QString());
    QCOMPARE(test::itemTexts(out.model, QStringLiteral("GGKO:NAZIV")),
             QStringList{QStringLiteral("Korak 0-9")});
}

void TestProcessSheet::longTextsAreNeverCut_data()
{
    QTest::addColumn<QString>("document");
    QTest::newRow("sheet") << SheetName;
    QTest::newRow("procedures") << ProceduresName;
}

void TestProcessSheet::longTextsAreNeverCut()
{
    QFETCH(QString, document);
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QString longText;
    // Nine sentences of 27 characters and 27 of 28 make 9 * 27 + 27 * 28 = 999, the first length
    // that reaches 990. left(1000) then cuts nothing and trimmed() takes off the last blank,
    // leaving 998 characters.
    for (int i = 1; longText.size() < 990; ++i)
        longText += QStringLiteral("Pravilo %1 obrade podataka. ").arg(i);
    longText = longText.left(1000).trimmed();
    // Six repeats of 26 characters give 156, cut to 150, so the name ends in the middle of a word.
    // trimmed() matters because the texts read back are compared after simplified(), which drops
    // blanks at the ends.
    const QString longName = QStringLiteral("Naziv procesa koji je dug ").repeated(6).left(150).trimmed();
    QVERIFY(addProcess(2, longName, 40, [&](Record& r) {
        r.set(GGPR::SMJERNICE, longText);
        r.set(GGPR::UCINAKNAZOP, longText);
        r.set(GGPR::PRIJEDLOZI, longText);
        r.set(GGPR::OPIS, longText.left(250).trimmed());
        r.set(GGPR::OVLASTENIIZV, longText.left(250).trimmed());
    }));
    for (quint32 i = 1; i <= 12; ++i)
        QVERIFY(addStep(2, i, int(i), longText));
    test::ScriptedMessages messages;
    const RunOutcome out = run(document, 2, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(out.model.pageCount() > 2);
    // A long text is wrapped, so it can come back with line breaks in it. simplified() turns each
    // run of white space into one blank, after which the whole text can be compared with what was
    // stored.
    QCOMPARE(out.model.textOf(QStringLiteral("GGPR:NAZIV")).simplified(), longName);
    QCOMPARE(out.model.textOf(QStringLiteral("GGPR:SMJERNICE")).simplified(), longText);
    const QStringList steps = test::itemTexts(out.model, QStringLiteral("GGKO:RBR"));
    // One ordinal for each step, even though the steps run over several pages: a step carried on
    // to the next page must not print its number again. "12." as the last one also shows that the
    // order is by number, since as text "9." would come last.
    QCOMPARE(steps.size(), 12);
    QCOMPARE(steps.last(), QStringLiteral("12."));
    // The twelve steps alone account for twelve complete copies. More are allowed, because the
    // process's own fields hold the same text.
    QVERIFY(out.model.allText().simplified().count(longText) >= 12);
    for (const Page& p : out.model.pages)
        QVERIFY2(test::firstOverlap(p).isEmpty(), qPrintable(test::firstOverlap(p)));
}

void TestProcessSheet::emptyEmployeesGivesPoruka25()
{
    test::TempWorkdir dir;
    // The process exists, but no employee has been added. The pass over the employees table finds
    // nothing, so both documents end with message 25 and an empty model, even though the process
    // itself could be printed.
    QVERIFY(addProcess(1, QStringLiteral("Proces")));
    for (const QString& document : {SheetName, ProceduresName}) {
        test::ScriptedMessages messages;
        const RunOutcome out = run(document, 1, messages);
        QVERIFY(out.model.isEmpty());
        QCOMPARE(messages.numbers(), QList<int>{25});
        QCOMPARE(messages.last().text, QStringLiteral("Nema zapisa za taj proces."));
    }
}

void TestProcessSheet::registeredAsDeclared()
{
    for (const QString& name : {SheetName, ProceduresName}) {
        const DocumentInfo& i = documentRegistry().find(name);
        QVERIFY(i.isValid());
        QCOMPARE(i.caption, QStringLiteral("Ispis procesa"));
        QCOMPARE(i.progressSize, QSize(142, 72));
        // The same program value that run() sets before each document.
        QCOMPARE(i.handOver, QStringList{QStringLiteral("IspisBrojPR")});
        // The pass table is employees and not processes, which explains why the other tests add
        // sample data first.
        QCOMPARE(i.passTable, TableId::GGRadnik);
    }
}

QTEST_MAIN(TestProcessSheet)
#include "test_process_sheet.moc"
