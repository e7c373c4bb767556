// The organisation documents: declaration (two pages), decision and annex (one page each), their
// one-line locals, the organisation fetched by name, positions and fonts of the key items, and
// the page frame.
#include "test_organisation_fixture.h"

#include "documents/engine/fonts.h"
#include "documents/engine/renderer.h"
#include "documents/organisation/organisation_documents.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"

#include "data/program/globals.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace kalvion;

namespace {

// The body areas of the three layouts.
const QPoint DeclarationBody{240, 542};
// Item positions count from the corner of the page. Subtracting one of these points gives the
// offset inside the body area, which is what the tests state: an offset of 958 in the decision
// lies at 563 + 958 = 1521 on the page.
const QPoint DecisionBody{240, 563};
const QPoint AnnexBody{250, 563};

// The program-wide values as the frame sets them for the sample organisation.
void setProgramValues(const test::OrganisationData& o = {})
{
    AKTIVNINAZIV.set(o.name);
    AKTIVNIOIB.set(o.oib);
    AKTIVNIADRESA.set(organisationAddress(o.street, o.place));
    // This is the name by which the documents fetch the organisation's record. The three values
    // above are printed as they stand, so a test can change the one without the others.
    IspisNazivPOD.set(o.name);
}

// Builds the record in memory only, with the fields that the one-line locals are made of. The
// builders can so be called directly and their result compared with what a printed document shows.
Record organisationRecord(const test::OrganisationData& o)
{
    Record r(TableId::GGPoduzece);
    r.set(GGPOD::NAZIV, o.name);
    r.set(GGPOD::ULICAKBR, o.street);
    r.set(GGPOD::MJESTO, o.place);
    r.set(GGPOD::OIB, o.oib);
    r.set(GGPOD::SPREZIMEIME, o.officer);
    r.set(GGPOD::SPREBIVALISTE, o.residence);
    return r;
}

} // namespace

// The tests share the registry and the program-wide globals, but no stored data: a test that
// prints makes its own TempWorkdir first and then adds the records it needs. At least one employee
// must be among them, or the documents end with message 25.
class TestOrganisation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        registerOrganisationDocuments(documentRegistry());
    }
    // Runs before each test and each data row. Several tests leave another name or address in the
    // globals, and this puts the sample organisation back for the next one.
    void init() { setProgramValues(); }

    void pageCounts_data();
    void pageCounts();
    void layoutFitsThePage_data();
    void layoutFitsThePage();
    void declarationItems();
    void declarationSecondPage();
    void declarationShowsTheWholeAddress();
    void decisionItems();
    void annexItems();
    void locals_data();
    void locals();
    void localsAreNeverCut();
    void nameWithTrailingBlanksIsFound();
    void unknownOrganisationPrintsEmpty();
    void emptyEmployeesGivesPoruka25_data();
    void emptyEmployeesGivesPoruka25();
    void pageNumbersStartAtOne();
    void longOrganisationGrowsAndIsNotCut();
    void registeredAsDeclared();
    void pdfReadsBack();
};

void TestOrganisation::pageCounts_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("longTexts");
    QTest::addColumn<int>("pages");
    // The names are written out here and not taken from the organisation constants, so the rows
    // also pin the names under which the registry finds the documents.
    const struct
    {
        const char* name;
        int pages;
    } docs[] = {{"IspisDeklaracije", 2}, {"IspisOdluke", 1}, {"IspisUgovora", 1}};
    // Two rows for each document with the same page count: fields at full width must not push the
    // text onto a further page.
    for (const auto& d : docs) {
        QTest::addRow("%s", d.name) << QString::fromLatin1(d.name) << false << d.pages;
        QTest::addRow("%s, fields at full width", d.name) << QString::fromLatin1(d.name) << true << d.pages;
    }
}

void TestOrganisation::pageCounts()
{
    QFETCH(QString, document);
    QFETCH(bool, longTexts);
    QFETCH(int, pages);
    test::TempWorkdir dir;
    test::OrganisationData o;
    // Only the name and the residence are really cut: 54 characters repeated four times make 216,
    // cut to 200, and 61 repeated three times make 183, cut to 150. The other three texts are
    // already shorter than their limits.
    if (longTexts) {
        o.name = QStringLiteral("Ustanova za zdravstvenu njegu i rehabilitaciju u kući ").repeated(4).left(200);
        o.street = QStringLiteral("Ulica kneza Branimira i kraljice Jelene Zrinske 1").left(50);
        o.place = QStringLiteral("Donji Miholjac kod Osijeka u Osječko-baranjskoj ž").left(50);
        o.officer = QStringLiteral("Dubravka Katarina Horvat-Kovačević Mihaljević Zrinski").left(60);
        o.residence = QStringLiteral("Trg bana Josipa Jelačića 1, 10000 Zagreb, Republika Hrvatska ").repeated(3).left(150);
    }
    QVERIFY(test::addOrganisation(o));
    // The documents need an employee on file; without one the result is NoRecords and there are no
    // pages to count.
    QVERIFY(test::addEmployee());
    // Needed because init has set the sample name. With that name still in IspisNazivPOD the long
    // record would not be found, its fields would print empty, and the row would no longer test
    // long texts.
    setProgramValues(o);
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(document, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.pageCount(), pages);
    // The model's name is the same for all three documents, so it can't be used to tell them
    // apart.
    QCOMPARE(out.model.name, QStringLiteral("GGPoduzece Report"));
}

// These rows serve emptyEmployeesGivesPoruka25 as well, so a document added here is also run
// without employees there.
void TestOrganisation::layoutFitsThePage_data()
{
    QTest::addColumn<QString>("document");
    QTest::newRow("declaration") << organisation::Declaration;
    QTest::newRow("decision") << organisation::Decision;
    QTest::newRow("annex") << organisation::Annex;
}

// No text runs into another, and everything stays on the paper, inside the margins of the frame.
void TestOrganisation::layoutFitsThePage()
{
    QFETCH(QString, document);
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(document, messages);
    QCOMPARE(out.result, RunResult::Model);
    for (const Page& page : out.model.pages) {
        // An empty string means that no two texts overlap; otherwise it describes the first clash
        // and becomes the failure text.
        const QString overlap = test::firstOverlap(page);
        QVERIFY2(overlap.isEmpty(), qPrintable(QStringLiteral("page %1: %2").arg(page.number).arg(overlap)));
        for (const PageItem& item : page.items) {
            // The limits hold for the items of the frame as well as the body. The left one, 229,
            // lies 11 outside the declaration's and the decision's body edge at 240.
            QVERIFY2(item.rect.left() >= 229 && item.rect.right() <= A4Width - 150,
                     qPrintable(QStringLiteral("\"%1\" at x %2..%3").arg(item.text).arg(item.rect.left()).arg(item.rect.right())));
            // The lower limit works out at 11321. Header and footer items are measured by the same
            // two limits as the body text.
            QVERIFY2(item.rect.top() >= 250 && item.rect.bottom() <= 11021 + 300,
                     qPrintable(QStringLiteral("\"%1\" at y %2").arg(item.text).arg(item.rect.top())));
        }
    }
}

void TestOrganisation::declarationItems()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(organisation::Declaration, messages);
    QCOMPARE(out.result, RunResult::Model);
    const Page& page = out.model.pages.at(0);

    const PageItem* title = page.findText(QStringLiteral("Deklaracija"));
    QVERIFY(title);
    // The offset is taken from the body, so the title's top on the page is 542 + 1115 = 1657.
    QCOMPARE(title->rect.top() - DeclarationBody.y(), 1115);
    QCOMPARE(title->font.pointSize, 20.0);
    QVERIFY(title->font.bold);
    // The model carries the family name that the layout asks for, even though font substitutions
    // are installed for the run.
    QCOMPARE(title->font.family, QStringLiteral("Arial CE"));
    QCOMPARE(title->align, Align::Centre);
    const PageItem* subtitle = page.findText(QStringLiteral("o zaštiti osobnih podataka"));
    QVERIFY(subtitle);
    QCOMPARE(subtitle->rect.top() - DeclarationBody.y(), 1458);
    QCOMPARE(subtitle->font.pointSize, 16.0);

    // The heading: the program-wide name, address and OIB.
    const PageItem* name = page.findSource(QStringLiteral("AKTIVNINAZIV"));
    QVERIFY(name);
    // The first AKTIVNINAZIV is the page header's; the heading's sits in the body.
    QList<const PageItem*> names;
    for (const PageItem& item : page.items)
        if (item.source == QLatin1String("AKTIVNINAZIV"))
            names.append(&item);
    // Must come before the next line, which reads names[0] and names[1]. A third item with this
    // source, or a missing one, fails here.
    QCOMPARE(names.size(), 2);
    // The order of the two items is not assumed: whichever does not belong to the header band is
    // the heading.
    const PageItem* heading = names[0]->band == QLatin1String("HEADER") ? names[1] : names[0];
    QCOMPARE(heading->text, test::OrganisationData().name);
    QCOMPARE(heading->rect.topLeft() - DeclarationBody, QPoint(302, 302));
    QVERIFY(heading->font.bold);
    QCOMPARE(heading->font.pointSize, 11.0);
    const PageItem* address = page.findSource(QStringLiteral("AKTIVNIADRESA"));
    QVERIFY(address);
    // The street and the place were joined by organisationAddress in setProgramValues; the
    // declaration prints the finished text from the global, not the two fields of the record.
    QCOMPARE(address->text, QStringLiteral("Ulica kralja Zvonimira 14, Split"));
    QCOMPARE(address->rect.topLeft() - DeclarationBody, QPoint(302, 500));
    const PageItem* oib = page.findSource(QStringLiteral("AKTIVNIOIB"));
    QVERIFY(oib);
    QCOMPARE(oib->text, QStringLiteral("12345678903"));
    // The three lines of the heading stand 198 apart, at 302, 500 and 698. The OIB value begins
    // further right than the two lines above it, at 708 instead of 302.
    QCOMPARE(oib->rect.topLeft() - DeclarationBody, QPoint(708, 698));

    // The section headings on their grey boxes, and the regulation named in bold.
    const struct
    {
        const char* title;
        int y;
    } sections[] = {{"Svrha deklaracije", 2333},
                    {"Područje primjene", 4958},
                    {"Tko je sve obuhvaćen ovom Deklaracijom o zaštiti osobnih podataka?", 6240},
                    {"Elementi Deklaracije", 7990}};
    for (const auto& s : sections) {
        // The titles are plain char literals with Croatian letters, so they must be read as UTF-8;
        // fromLatin1 would garble them and the search would find nothing.
        const PageItem* t = page.findText(QString::fromUtf8(s.title));
        QVERIFY2(t, s.title);
        QVERIFY(t->font.bold);
        QCOMPARE(t->font.pointSize, 11.0);
        // A box belongs to the title when its top is exactly at the stated offset and it covers
        // the centre of the title's text. The flag then tells whether its fill is the grey; with
        // no such box it stays false.
        bool boxFound = false;
        for (const PageItem& item : page.items)
            if (item.kind == ItemKind::Box && item.rect.top() - DeclarationBody.y() == s.y && item.rect.contains(t->rect.center()))
                boxFound = item.fill == QColor(204, 205, 205);
        QVERIFY2(boxFound, s.title);
    }
    // A printed sentence is split into separate items where the font changes or a line ends, so
    // the regulation's bold name is looked for piece by piece.
    for (const char* bold : {"Uredbom EU 2016/679", "o zaštiti pojedinaca u vezi s obradom osobnih podataka i o slobodnom",
                             "kretanju takvih podataka,", "GDPR,"}) {
        const PageItem* t = page.findText(QString::fromUtf8(bold));
        QVERIFY2(t && t->font.bold, bold);
    }
    QVERIFY(page.findText(QStringLiteral(" skraćeno ")));
    // This word stands between bold pieces and is its own item, blanks included. It shows that the
    // bold type ends and starts again around it.
    QVERIFY(!page.findText(QStringLiteral(" skraćeno "))->font.bold);
    QVERIFY(page.findText(QStringLiteral("(obavezna od dana 25.5.2018.)"), true));
}

void TestOrganisation::declarationSecondPage()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(organisation::Declaration, messages);
    QCOMPARE(out.model.pageCount(), 2);
    const Page& page = out.model.pages.at(1);
    // Apart from the frame, page 2 may hold items of the band DETAIL2 only; a line of page 1's
    // text running over to it would fail here.
    for (const PageItem& item : page.items)
        if (item.band != QLatin1String("HEADER") && item.band != QLatin1String("FOOTER"))
            QCOMPARE(item.band, QStringLiteral("DETAIL2"));

    const PageItem* place = page.findText(QStringLiteral("Mjesto donošenja :"));
    QVERIFY(place);
    // The same body origin serves for page 2: the body area begins at the same point on both
    // pages.
    QCOMPARE(place->rect.topLeft() - DeclarationBody, QPoint(344, 9542));
    // The place comes from the fetched record and not from a global, so it is empty when the
    // organisation isn't found, as unknownOrganisationPrintsEmpty shows.
    const PageItem* placeValue = page.findSource(QStringLiteral("GGPOD:MJESTO"));
    QVERIFY(placeValue);
    QCOMPARE(placeValue->text, QStringLiteral("Split"));
    QCOMPARE(placeValue->rect.topLeft() - DeclarationBody, QPoint(1854, 9542));
    const PageItem* date = page.findText(QStringLiteral("Datum donošenja :"));
    QVERIFY(date);
    QCOMPARE(date->rect.topLeft() - DeclarationBody, QPoint(344, 9760));
    const PageItem* dateValue = page.findSource(QStringLiteral("GGPOD:DATUMPOC"));
    QVERIFY(dateValue);
    // Dates print as day, month and four-digit year, with a full stop after the year too.
    QCOMPARE(dateValue->text, QStringLiteral("25.05.2018."));
    QCOMPARE(dateValue->rect.left() - DeclarationBody.x(), 1854);

    for (const char* text : {"Načela zaštite osobnih podataka ", "Naši podaci bit će :", "Naši podaci neće biti :",
                             "Naročito moramo voditi računa da :", "Aktivnosti", "Disciplinske posljedice"})
        QVERIFY2(page.findText(QString::fromUtf8(text)), text);
    // The phrases checked below may be spread over several items. Joining all texts and folding
    // runs of white space into one blank lets them be found as running text.
    const QString text = page.texts().join(QLatin1Char(' ')).simplified();
    QVERIFY(text.contains(QStringLiteral("(izuzev legitimnih zahtjeva od tijela za provedbu zakona)")));
    QVERIFY(text.contains(QStringLiteral("obvezali smo se :")));
    // Dash items: 4 + 5 + 5 + 7.
    QCOMPARE(page.texts().count(QStringLiteral("–")), 21);
}

// The address is street, ", " and place; a long street does not cost the place.
void TestOrganisation::declarationShowsTheWholeAddress()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    const QString street = QStringLiteral("Ulica kneza Branimira i kraljice Jelene Zrinske 1");
    // Only the global is changed; the stored organisation keeps its sample address. The printed
    // text must therefore come from the global. Street, separator and place make 49 + 2 + 14 = 65
    // characters.
    AKTIVNIADRESA.set(organisationAddress(street, QStringLiteral("Donji Miholjac")));
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(organisation::Declaration, messages);
    // simplified() turns the line breaks of a wrapped address back into blanks, so the comparison
    // is about the words and not about where the lines end.
    QCOMPARE(out.model.textOf(QStringLiteral("AKTIVNIADRESA")).simplified(), street + QStringLiteral(", Donji Miholjac"));
}

void TestOrganisation::decisionItems()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(organisation::Decision, messages);
    QCOMPARE(out.result, RunResult::Model);
    const Page& page = out.model.pages.at(0);

    // This source is one of the texts built in organisation_documents from several fields, not a
    // field of the record; decisionOrganisation gives its value.
    const PageItem* organisation = page.findSource(QStringLiteral("Poduzece"));
    QVERIFY(organisation);
    QCOMPARE(organisation->rect.topLeft() - DecisionBody, QPoint(563, 344));
    QCOMPARE(organisation->rect.width(), 6656);
    // Wrapping matters here: a long name needs more lines at this fixed width, and
    // longOrganisationGrowsAndIsNotCut relies on the block growing downwards.
    QVERIFY(organisation->wrap);
    const PageItem* title = page.findText(QStringLiteral("ODLUKA"));
    QVERIFY(title);
    // 958 is the planned place, reached when the line above stays within its planned height. With
    // a long organisation name the title moves below it.
    QCOMPARE(title->rect.top() - DecisionBody.y(), 958);
    QCOMPARE(title->font.pointSize, 15.0);
    QVERIFY(title->font.bold);
    QCOMPARE(title->align, Align::Centre);
    const PageItem* subtitle = page.findText(QStringLiteral("o imenovanju službenika za zaštitu osobnih podataka"));
    QVERIFY(subtitle);
    QCOMPARE(subtitle->rect.top() - DecisionBody.y(), 1271);
    QCOMPARE(subtitle->font.pointSize, 12.0);

    const struct
    {
        const char* title;
        int y;
    } articles[] = {{"Članak 1.", 1844}, {"Članak 2.", 2875}, {"Članak 3.", 6104}, {"Članak 4.", 7344}};
    // The offsets are exact, so they also show that with the sample data nothing above an article
    // has grown. A longer sample name or address could shift all four.
    for (const auto& a : articles) {
        const PageItem* t = page.findText(QString::fromUtf8(a.title));
        QVERIFY2(t, a.title);
        QCOMPARE(t->rect.top() - DecisionBody.y(), a.y);
        QVERIFY(t->font.bold);
        QCOMPARE(t->align, Align::Centre);
    }
    QVERIFY(page.findText(
        QStringLiteral("Ovom odlukom imenuje se službenik za zaštitu osobnih podataka naše organizacije -  službenik :")));
    const PageItem* officer = page.findSource(QStringLiteral("Zaposlenik"));
    QVERIFY(officer);
    QCOMPARE(officer->rect.topLeft() - DecisionBody, QPoint(563, 2375));
    QVERIFY(officer->font.bold);
    // The decision puts the comma straight after the officer's name; the annex has a blank before
    // it. The two texts come from different builders and must not be exchanged.
    QCOMPARE(officer->text, QStringLiteral("Ivana Horvat, Poljička cesta 35, 21000 Split"));
    QVERIFY(page.findText(QStringLiteral("Službenik za zaštitu podataka nadalje obavlja poslove:")));
    // Counts the items whose whole text is the dash, so a dash inside a sentence adds nothing.
    // Each dash of a list is printed as an item of its own.
    QCOMPARE(page.texts().count(QStringLiteral("–")), 8);

    const PageItem* place = page.findText(QStringLiteral("Mjesto :"));
    QVERIFY(place);
    QCOMPARE(place->rect.topLeft() - DecisionBody, QPoint(563, 8406));
    QCOMPARE(page.findSource(QStringLiteral("GGPOD:MJESTO"))->rect.left() - DecisionBody.x(), 1198);
    // The date line is not in line with the place line above: its label begins at 552 against 563
    // and its value at 1188 against 1198.
    QCOMPARE(page.findText(QStringLiteral("Datum :"))->rect.topLeft() - DecisionBody, QPoint(552, 8615));
    QCOMPARE(page.findSource(QStringLiteral("GGPOD:DATUMPOC"))->rect.left() - DecisionBody.x(), 1188);
    QCOMPARE(page.findText(QStringLiteral("Ovlašteni zastupnik :"))->rect.topLeft() - DecisionBody, QPoint(5156, 8813));
    // The line is recognised by its exact starting point, then judged by its width. When no line
    // starts there the flag stays false, so a moved signature line fails like a missing one.
    bool signature = false;
    for (const PageItem& item : page.items)
        if (item.kind == ItemKind::Line && item.rect.topLeft() - DecisionBody == QPoint(5021, 9688))
            signature = item.rect.width() == 1700;
    QVERIFY(signature);

    // The page header's name is 7615 wide in this document.
    for (const PageItem& item : page.items)
        if (item.band == QLatin1String("HEADER") && item.source == QLatin1String("AKTIVNINAZIV"))
            QCOMPARE(item.rect.width(), 7615);
}

void TestOrganisation::annexItems()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(organisation::Annex, messages);
    QCOMPARE(out.result, RunResult::Model);
    const Page& page = out.model.pages.at(0);

    // The blank at the end belongs to the item's text and is part of what is searched for.
    QCOMPARE(page.findText(QStringLiteral("Ugovor o radu broj "))->rect.topLeft() - AnnexBody, QPoint(427, 458));
    const PageItem* contract = page.findSource(QStringLiteral("GGPOD:AIZVUGOVOR"));
    QVERIFY(contract);
    QCOMPARE(contract->text, QStringLiteral("7/2015"));
    QCOMPARE(contract->rect.topLeft() - AnnexBody, QPoint(1750, 458));
    // The slot ends at 1750 + 938 = 2688 and the text after it begins at 2729, which leaves a gap
    // of 41 after the centred, underlined number.
    QCOMPARE(contract->rect.width(), 938);
    QVERIFY(contract->font.bold && contract->font.underline);
    QCOMPARE(contract->align, Align::Centre);
    QCOMPARE(page.findText(QStringLiteral("(dalje : Ugovor), zaključen dana"))->rect.left() - AnnexBody.x(), 2729);
    const PageItem* contractDate = page.findSource(QStringLiteral("GGPOD:AIZVDATUM"));
    QCOMPARE(contractDate->text, QStringLiteral("02.03.2015."));
    QCOMPARE(contractDate->rect.left() - AnnexBody.x(), 4917);
    // The sentence flows: a blank after the date, whatever its width (with its closing full stop
    // "15.01.2018." fills its slot).
    const QString flow =
        test::flowsAfter(*contractDate, *page.findText(QStringLiteral("godine između")), AnnexBody.x() + 5740);
    // An empty string means that the text follows the date as it should; otherwise it holds the
    // reason, shown when the check fails.
    QVERIFY2(flow.isEmpty(), qPrintable(flow));

    const PageItem* employer = page.findSource(QStringLiteral("Poduzece"));
    QCOMPARE(employer->rect.topLeft() - AnnexBody, QPoint(427, 656));
    QVERIFY(employer->font.bold);
    // Two blanks stand before OIB here, where the decision has one. The comparison is made without
    // simplified(), so both blanks must be in the model.
    QCOMPARE(employer->text, QStringLiteral("Jadranka d.o.o. za trgovinu i usluge, Ulica kralja Zvonimira 14, Split,  OIB "
                                            "12345678903"));
    // The run of blanks is part of the printed text and sets the closing word apart; shortening it
    // in the layout means changing it here as well.
    QVERIFY(page.findText(QStringLiteral("u daljnjem tekstu ''Poslodavac''                          i")));
    const PageItem* employee = page.findSource(QStringLiteral("Zaposlenik"));
    QCOMPARE(employee->rect.topLeft() - AnnexBody, QPoint(427, 1260));
    QCOMPARE(employee->text, QStringLiteral("Ivana Horvat , Poljička cesta 35, 21000 Split"));

    const PageItem* title = page.findText(QStringLiteral("ANEKS UGOVORA O RADU"));
    QCOMPARE(title->rect.top() - AnnexBody.y(), 2104);
    QCOMPARE(title->font.pointSize, 15.0);
    const PageItem* number = page.findText(QStringLiteral("broj "));
    QCOMPARE(number->align, Align::Right);
    // QRect::right() is left + width - 1, so the 1 is added to get the real edge. The text ends at
    // 3656 and the number after it starts at 3708, 52 further on.
    QCOMPARE(number->rect.right() + 1 - AnnexBody.x(), 3656);
    const PageItem* annexNumber = page.findSource(QStringLiteral("GGPOD:ABROJUGOVOR"));
    QCOMPARE(annexNumber->text, QStringLiteral("12/2018-A"));
    QCOMPARE(annexNumber->rect.topLeft() - AnnexBody, QPoint(3708, 2375));
    QCOMPARE(annexNumber->font.pointSize, 12.0);

    QCOMPARE(page.findText(QStringLiteral("Članak 1."))->rect.top() - AnnexBody.y(), 3000);
    QCOMPARE(page.findText(QStringLiteral("Članak 2."))->rect.top() - AnnexBody.y(), 6656);
    QVERIFY(page.findText(QStringLiteral("(u daljnjem tekstu: ZOP)"), true));
    QCOMPARE(page.texts().count(QStringLiteral("–")), 8);
    QCOMPARE(page.findText(QStringLiteral("Zaposlenik :"))->rect.topLeft() - AnnexBody, QPoint(1229, 8729));
    QCOMPARE(page.findText(QStringLiteral("Poslodavac :"))->rect.topLeft() - AnnexBody, QPoint(5292, 8729));
    // Both signature lines share one height and one width, so they are counted, not looked up one
    // by one. They lie 9510 - 8729 = 781 below the two labels.
    int signatures = 0;
    for (const PageItem& item : page.items)
        if (item.kind == ItemKind::Line && item.rect.top() - AnnexBody.y() == 9510 && item.rect.width() == 1400)
            ++signatures;
    QCOMPARE(signatures, 2);
}

// The first three columns go into the organisation; the other four are the texts expected from the
// builders. Name, officer and OIB stay those of the sample in all rows.
void TestOrganisation::locals_data()
{
    QTest::addColumn<QString>("street");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("residence");
    QTest::addColumn<QString>("decisionOrganisation");
    QTest::addColumn<QString>("decisionOfficer");
    QTest::addColumn<QString>("annexOrganisation");
    QTest::addColumn<QString>("annexOfficer");

    const QString n = QStringLiteral("Jadranka d.o.o. za trgovinu i usluge");
    // Only the decision ends with this phrase, because its organisation line is the start of a
    // sentence; the annex stops after the OIB.
    const QString closing = QStringLiteral(", po osobi ovlaštenoj za zastupanje donesena je");
    // The plain literals become QString through QtTest's operator for char pointers, which reads
    // UTF-8, so they fit the QString columns.
    QTest::newRow("complete") << "Ulica kralja Zvonimira 14" << "Split" << "Poljička cesta 35, 21000 Split"
                              << n + ", Ulica kralja Zvonimira 14, Split, OIB 12345678903" + closing
                              << "Ivana Horvat, Poljička cesta 35, 21000 Split"
                              << n + ", Ulica kralja Zvonimira 14, Split,  OIB 12345678903"
                              << "Ivana Horvat , Poljička cesta 35, 21000 Split";
    // Empty parts leave their separators standing: the name, ", " and no street, ", " and no
    // place, then ", OIB" give ", , , OIB" after the name.
    QTest::newRow("no street, no place") << "" << "" << "Poljička cesta 35"
                                         << n + ", , , OIB 12345678903" + closing
                                         << "Ivana Horvat, Poljička cesta 35" << n + ", , ,  OIB 12345678903"
                                         << "Ivana Horvat , Poljička cesta 35";
    QTest::newRow("no place") << "Ilica 1" << "" << "Ilica 1" << n + ", Ilica 1, , OIB 12345678903" + closing
                              << "Ivana Horvat, Ilica 1" << n + ", Ilica 1, ,  OIB 12345678903" << "Ivana Horvat , Ilica 1";
    // With no residence the officer's text ends in the separator and its blank. The direct
    // comparison in locals() sees that blank; the printed one drops it through simplified().
    QTest::newRow("officer without residence") << "Ilica 1" << "Zagreb" << ""
                                               << n + ", Ilica 1, Zagreb, OIB 12345678903" + closing << "Ivana Horvat, "
                                               << n + ", Ilica 1, Zagreb,  OIB 12345678903" << "Ivana Horvat , ";
    // The blanks are taken off each part before joining. Otherwise the street would give "Ilica 1
    // , Zagreb" with a gap before the comma.
    QTest::newRow("trailing blanks removed") << "Ilica 1   " << "Zagreb  " << "Ilica 1  "
                                             << n + ", Ilica 1, Zagreb, OIB 12345678903" + closing << "Ivana Horvat, Ilica 1"
                                             << n + ", Ilica 1, Zagreb,  OIB 12345678903" << "Ivana Horvat , Ilica 1";
}

// The locals as built from the record, and as the decision and the annex print them.
void TestOrganisation::locals()
{
    QFETCH(QString, street);
    QFETCH(QString, place);
    QFETCH(QString, residence);
    QFETCH(QString, decisionOrganisation);
    QFETCH(QString, decisionOfficer);
    QFETCH(QString, annexOrganisation);
    QFETCH(QString, annexOfficer);

    test::OrganisationData o;
    o.street = street;
    o.place = place;
    o.residence = residence;
    const Record r = organisationRecord(o);
    // The builders are compared character by character, blanks included. This is the strict half
    // of the test and needs neither a directory nor a stored record.
    QCOMPARE(organisation::decisionOrganisation(r), decisionOrganisation);
    QCOMPARE(organisation::decisionOfficer(r), decisionOfficer);
    QCOMPARE(organisation::annexOrganisation(r), annexOrganisation);
    QCOMPARE(organisation::annexOfficer(r), annexOfficer);

    test::TempWorkdir dir;
    // The name is still the sample's, the one init put into IspisNazivPOD, so the stored record is
    // found without setting the globals again.
    QVERIFY(test::addOrganisation(o));
    QVERIFY(test::addEmployee());
    test::ScriptedMessages messages;
    const RunOutcome decision = test::runDocument(organisation::Decision, messages);
    // Both sides are simplified because the printed text may contain line breaks where it wrapped.
    // Double blanks are therefore not told apart here; the direct comparison above does that.
    QCOMPARE(decision.model.textOf(QStringLiteral("Poduzece")).simplified(), decisionOrganisation.simplified());
    QCOMPARE(decision.model.textOf(QStringLiteral("Zaposlenik")).simplified(), decisionOfficer.simplified());
    const RunOutcome annex = test::runDocument(organisation::Annex, messages);
    QCOMPARE(annex.model.textOf(QStringLiteral("Poduzece")).simplified(), annexOrganisation.simplified());
    QCOMPARE(annex.model.textOf(QStringLiteral("Zaposlenik")).simplified(), annexOfficer.simplified());
    // Both documents ran with the same message object, so this one check covers the two of them.
    QVERIFY(messages.empty());
}

// Every field at its full width: the one-line texts keep all of it, the decision's closing phrase
// included (a cut there would leave the sentence unfinished).
void TestOrganisation::localsAreNeverCut()
{
    // Each field gets its own letter, so a failed comparison shows at once which part was
    // shortened. The lengths of 200, 50, 50, 60 and 150 are also the limits used in pageCounts.
    test::OrganisationData o;
    o.name = QString(200, QLatin1Char('N'));
    o.street = QString(50, QLatin1Char('S'));
    o.place = QString(50, QLatin1Char('M'));
    o.oib = QStringLiteral("1234567890123");
    o.officer = QString(60, QLatin1Char('O'));
    o.residence = QString(150, QLatin1Char('R'));
    const Record r = organisationRecord(o);
    const QString parts = o.name + QStringLiteral(", ") + o.street + QStringLiteral(", ") + o.place;
    // Name, street, place and separators make 304 characters, ", OIB " and the 13 of the number
    // bring them to 323, and the closing phrase to 370. Any limit on the joined text below that
    // would fail here.
    QCOMPARE(organisation::decisionOrganisation(r),
             parts + QStringLiteral(", OIB ") + o.oib + QStringLiteral(", po osobi ovlaštenoj za zastupanje donesena je"));
    QCOMPARE(organisation::annexOrganisation(r), parts + QStringLiteral(",  OIB ") + o.oib);
    QCOMPARE(organisation::decisionOfficer(r), o.officer + QStringLiteral(", ") + o.residence);
    // The longest officer text has 60 + 3 + 150 = 213 characters, one more than in the decision
    // because of the blank before the comma.
    QCOMPARE(organisation::annexOfficer(r), o.officer + QStringLiteral(" , ") + o.residence);
}

void TestOrganisation::nameWithTrailingBlanksIsFound()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    // The stored name has no blanks at its end and the global has five, so a plain comparison of
    // the two would not find the record.
    IspisNazivPOD.set(test::OrganisationData().name + QStringLiteral("     "));
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(organisation::Decision, messages);
    QCOMPARE(out.result, RunResult::Model);
    // The street is the proof that the record was found: this text takes it from the record, and
    // it would be missing if the search had failed.
    QVERIFY(out.model.textOf(QStringLiteral("Poduzece")).contains(QStringLiteral("Ulica kralja Zvonimira 14")));
    QCOMPARE(out.model.textOf(QStringLiteral("GGPOD:MJESTO")), QStringLiteral("Split"));
}

// No organisation of that name: the record is cleared, its fields print empty and nothing is
// said; the heading of the declaration still shows the program-wide organisation.
void TestOrganisation::unknownOrganisationPrintsEmpty()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    // Only the name used for the search changes. The AKTIVNI globals keep the sample values from
    // init, which is why the declaration can still print its heading.
    IspisNazivPOD.set(QStringLiteral("Nepostojeća organizacija"));
    test::ScriptedMessages messages;

    const RunOutcome decision = test::runDocument(organisation::Decision, messages);
    QCOMPARE(decision.result, RunResult::Model);
    // The cleared record goes through the same builder as a full one: name, street, place and OIB
    // are empty, and the separators, the word OIB and the closing phrase remain.
    QCOMPARE(decision.model.textOf(QStringLiteral("Poduzece")).simplified(),
             QStringLiteral(", , , OIB , po osobi ovlaštenoj za zastupanje donesena je"));
    // The officer's text is just the separator ", ", and simplified() takes off its blank.
    QCOMPARE(decision.model.textOf(QStringLiteral("Zaposlenik")).simplified(), QStringLiteral(","));
    QVERIFY(decision.model.textOf(QStringLiteral("GGPOD:MJESTO")).isEmpty());
    QVERIFY(decision.model.textOf(QStringLiteral("GGPOD:DATUMPOC")).isEmpty());

    const RunOutcome declaration = test::runDocument(organisation::Declaration, messages);
    // The page count doesn't depend on the organisation being found: an employee is on file, so
    // the document prints in full.
    QCOMPARE(declaration.model.pageCount(), 2);
    QVERIFY(declaration.model.textOf(QStringLiteral("AKTIVNIOIB")).contains(QStringLiteral("12345678903")));
    QVERIFY(declaration.model.textOf(QStringLiteral("GGPOD:MJESTO")).isEmpty());

    const RunOutcome annex = test::runDocument(organisation::Annex, messages);
    QVERIFY(annex.model.textOf(QStringLiteral("GGPOD:AIZVUGOVOR")).isEmpty());
    // Covers all three runs, since they share the message object: a name that isn't found is
    // passed over without a word.
    QVERIFY(messages.empty());
}

void TestOrganisation::emptyEmployeesGivesPoruka25_data()
{
    layoutFitsThePage_data();
}

void TestOrganisation::emptyEmployeesGivesPoruka25()
{
    QFETCH(QString, document);
    test::TempWorkdir dir;
    // The organisation is stored but no employee is. It is the empty employee table that stops the
    // document, even for the declaration, whose checked items show no employee.
    QVERIFY(test::addOrganisation());
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(document, messages);
    QCOMPARE(out.result, RunResult::NoRecords);
    QVERIFY(out.model.isEmpty());
    // The whole list is compared, so a second message, or the same one given twice, fails too.
    QCOMPARE(messages.numbers(), QList<int>{25});
    QCOMPARE(messages.last().text, QStringLiteral("Nema zapisa za taj proces."));
    // The message names the document as its procedure, so the expected value changes with the data
    // row.
    QCOMPARE(messages.last().procedure, document);
}

void TestOrganisation::pageNumbersStartAtOne()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(organisation::Declaration, messages);
    QCOMPARE(out.model.pageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const Page& page = out.model.pages.at(i);
        // Pages are numbered from 1, while the list of pages is indexed from 0.
        QCOMPARE(page.number, i + 1);
        // The page number is found by the source "#page". Its text may be padded with blanks,
        // hence trimmed() in the comparison.
        const PageItem* number = page.findSource(QStringLiteral("#page"));
        QVERIFY(number);
        QCOMPARE(number->text.trimmed(), QString::number(i + 1));
        QCOMPARE(number->band, QStringLiteral("FOOTER"));
        QVERIFY(page.findText(QStringLiteral("Str.")));
    }
}

// The decision's organisation line with a 200-character name wraps onto more lines than planned:
// all of it prints, and the title below moves down instead of being overprinted.
void TestOrganisation::longOrganisationGrowsAndIsNotCut()
{
    test::TempWorkdir dir;
    test::OrganisationData o;
    o.name = QStringLiteral("Ustanova za zdravstvenu njegu i rehabilitaciju u kući ").repeated(4).left(200);
    QVERIFY(test::addOrganisation(o));
    QVERIFY(test::addEmployee());
    // Enough for the record to be found. The page header goes on showing the shorter sample name
    // from AKTIVNINAZIV, so only the organisation line is put under strain.
    IspisNazivPOD.set(o.name);
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(organisation::Decision, messages);
    // The block grows within the page: the text below moves down, but no second page may come of
    // it.
    QCOMPARE(out.model.pageCount(), 1);
    const QString expected = organisation::decisionOrganisation(organisationRecord(o));
    // The expected text comes from the same builder that the document uses, so a phrase cut there
    // would go unnoticed in the next comparison; the ending is checked on its own.
    QVERIFY(expected.endsWith(QStringLiteral(", po osobi ovlaštenoj za zastupanje donesena je")));
    QCOMPARE(out.model.textOf(QStringLiteral("Poduzece")).simplified(), expected.simplified());
    const Page& page = out.model.pages.at(0);
    const PageItem* block = page.findSource(QStringLiteral("Poduzece"));
    // Two line breaks in the text mean at least three printed lines.
    QVERIFY(block->text.count(QLatin1Char('\n')) >= 2);
    const PageItem* title = page.findText(QStringLiteral("ODLUKA"));
    QVERIFY(title->rect.top() > block->rect.bottom());
    // The check before would also pass for a block that ended above the planned 958; this one
    // shows that the title has really moved down.
    QVERIFY(title->rect.top() - DecisionBody.y() > 958);
    QVERIFY(test::firstOverlap(page).isEmpty());
}

void TestOrganisation::registeredAsDeclared()
{
    const struct
    {
        QString name;
        const char* caption;
    } docs[] = {{organisation::Declaration, "Ispis deklaracije"},
                {organisation::Decision, "Ispis odluke"},
                {organisation::Annex, "Ispis ugovora"}};
    for (const auto& d : docs) {
        // The registry returns the entry as registered. All three documents must share the
        // settings below and differ only in name and caption.
        const DocumentInfo info = documentRegistry().find(d.name);
        QVERIFY(info.isValid());
        QCOMPARE(info.caption, QString::fromUtf8(d.caption));
        QCOMPARE(info.progressKind, ProgressKind::Plain);
        QCOMPARE(info.progressSize, QSize(142, 59));
        QVERIFY(info.remembersPosition);
        // The only global handed over is the name by which the record is fetched.
        QCOMPARE(info.handOver, QStringList{QStringLiteral("IspisNazivPOD")});
        // The run goes over the employee table, which is why an empty one gives NoRecords although
        // the documents are about the organisation.
        QCOMPARE(info.passTable, TableId::GGRadnik);
        // Must be checked before the next line reads through passKey, which may be unset. There
        // only the index is compared, not the rest of the field's description.
        QVERIFY(info.passKey);
        QCOMPARE(info.passKey->index, GGRAD::KSRADNIK.index);
    }
}

void TestOrganisation::pdfReadsBack()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // The check needs both tools. Without them the test is reported as skipped, not failed, so a
    // machine lacking them still gets a usable result.
    if (pdftotext.isEmpty() || pdfinfo.isEmpty())
        QSKIP("poppler-utils (pdftotext, pdfinfo) not installed");
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    test::ScriptedMessages messages;
    const RunOutcome out = test::runDocument(organisation::Declaration, messages);
    const QString file = dir.file(QStringLiteral("deklaracija.pdf"));
    QString error;
    QVERIFY2(writePdf(out.model, file, 1, -1, &error), qPrintable(error));

    QProcess info;
    info.start(pdfinfo, {file});
    // The wait is limited to 30 seconds; a tool that hangs or can't be started makes the test fail
    // instead of blocking the whole run.
    QVERIFY(info.waitForFinished(30000));
    // The word boundary after the 2 keeps a count such as 20 from matching.
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));

    QProcess text;
    // The last argument "-" makes pdftotext write to standard output, from which the text is read
    // below without a second file.
    text.start(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString all = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected : {"Deklaracija", "o zaštiti osobnih podataka", "Jadranka d.o.o. za trgovinu i usluge",
                                 "OIB :", "12345678903", "Načela zaštite osobnih podataka", "Mjesto donošenja :", "Split",
                                 "25.05.2018."})
        QVERIFY2(all.contains(QString::fromUtf8(expected)), expected);
    // Page 2 starts with its own header and ends with its page number.
    const QStringList pages = all.split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so two pages can give a third, empty part; hence
    // at least two and not exactly two. The size must be known before pages[1] is read.
    QVERIFY(pages.size() >= 2);
    QVERIFY(pages[1].contains(QStringLiteral("Disciplinske posljedice")));
    // Together with the line above this fixes the page break: the section is on page 2 and no part
    // of its title is left on page 1.
    QVERIFY(!pages[0].contains(QStringLiteral("Disciplinske posljedice")));
}

QTEST_MAIN(TestOrganisation)
#include "test_organisation.moc"
