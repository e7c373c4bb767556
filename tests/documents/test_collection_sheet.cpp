// The collection sheet: the collection by IspisBrojZB, its texts and their positions read back
// from the page model, the words for its codes, the rights band on page 2, long texts that grow
// instead of being cut, and a number that is not found.
#include "test_organisation_fixture.h"

#include "documents/collection_sheet/collection_sheet.h"
#include "documents/engine/fonts.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"

#include "data/program/globals.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QtTest>

using namespace kalvion;

namespace {

// The origin of the body area on the page. Positions are compared after subtracting it, and tops
// measured from a later band add that band's offset as well.
const QPoint Body{250, 635};

// Stores a complete collection under the given number. The optional callback runs last, on the
// same record, so a test can replace chosen defaults and keep the others. With no callback the
// std::function is empty and is skipped.
bool addCollection(quint32 number, const std::function<void(Record&)>& more = {})
{
    return test::store(TableId::GGZbirka, [&](Record& r) {
        r.set(GGZB::BROJZB, number);
        r.set(GGZB::NAZIV, QStringLiteral("Evidencija zaposlenika"));
        r.set(GGZB::STATUSZB, 1);
        r.set(GGZB::OPIS, QStringLiteral("Podaci o zaposlenicima u programu za plaće"));
        r.set(GGZB::KATEGORIJAOSOBA, QStringLiteral("zaposlenici"));
        r.set(GGZB::POPIS, QStringLiteral("ime, prezime, OIB, adresa, IBAN"));
        r.set(GGZB::DATUMPOC, dates::fromDate(QDate(2019, 9, 2)));
        // The codes differ on purpose: 2 prints as "Ugovorni odnos", a flag of 1 as "Da" and a
        // flag of 2 as "Ne". Tests that read these words back rely on the values set here.
        r.set(GGZB::PTEMELJVRSTA, 2);
        r.set(GGZB::PRIVOLA, 1);
        r.set(GGZB::MEDIJ, QStringLiteral("poslužitelj"));
        r.set(GGZB::DRUGIMA, 1);
        r.set(GGZB::MEDUNARODNO, 2);
        r.set(GGZB::PKONTAKT, QStringLiteral("Ivana Horvat, 021 123 456"));
        if (more)
            more(r);
    });
}

// The sheet reads its collection number from the global IspisBrojZB, so the number is set first
// and then the document is run by name.
RunOutcome runSheet(quint32 number, test::ScriptedMessages& messages)
{
    IspisBrojZB = number;
    return test::runDocument(collectionsheet::Name, messages);
}

// The page item of this band that is the field `source`.
} // namespace

class TestCollectionSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        registerCollectionSheet(documentRegistry());
    }
    void init() { AKTIVNINAZIV.set(test::OrganisationData().name); }

    void textsAndPositions();
    void codeWords_data();
    void codeWords();
    void rightsStartPageTwo();
    void longTextsGrowAndAreNotCut();
    void missingCollectionPrintsEmpty();
    void emptyEmployeesGivesPoruka25();
};

void TestCollectionSheet::textsAndPositions()
{
    test::TempWorkdir dir;
    // The sample data is needed although the sheet is about a collection: with an empty employees
    // table the run ends in NoRecords, as emptyEmployeesGivesPoruka25 shows.
    QVERIFY(test::addSampleData());
    QVERIFY(addCollection(1234));
    test::ScriptedMessages messages;
    const RunOutcome out = runSheet(1234, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.name, QStringLiteral("GGZbirka Report"));
    const Page& first = out.model.pages.at(0);

    const PageItem* title = first.findText(QStringLiteral("ZBIRKA OSOBNIH PODATAKA br."));
    QVERIFY(title);
    QCOMPARE(title->rect.topLeft() - Body, QPoint(1927, 365));
    QCOMPARE(title->align, Align::Right);
    QCOMPARE(title->font.pointSize, 14.0);
    QVERIFY(title->font.bold);
    // A number above 999 prints whole.
    const PageItem* number = first.findSource(QStringLiteral("GGZB:BROJZB"));
    QCOMPARE(number->text, QStringLiteral("1234"));
    QCOMPARE(number->rect.topLeft() - Body, QPoint(5281, 365));
    const PageItem* date = first.findSource(QStringLiteral("GGZB:DATUMPOC"));
    QCOMPARE(date->text, QStringLiteral("02.09.2019."));
    QCOMPARE(date->rect.topLeft() - Body, QPoint(4031, 625));
    QCOMPARE(date->font.pointSize, 11.0);

    // The description band follows the 1198-high first band.
    const int opis = Body.y() + 1198;
    const PageItem* heading = first.findText(QStringLiteral("OPIS I TEMELJNI PODACI ZBIRKE"));
    QVERIFY(heading);
    QVERIFY(heading->font.bold);
    const PageItem* name = first.findSource(QStringLiteral("GGZB:NAZIV"));
    QCOMPARE(name->text, QStringLiteral("Evidencija zaposlenika"));
    QCOMPARE(name->rect.topLeft(), QPoint(Body.x() + 2208, opis + 531));
    QCOMPARE(name->font.pointSize, 11.0);
    QVERIFY(name->font.bold);
    const PageItem* label = first.findText(QStringLiteral("Naziv zbirke :"));
    QVERIFY(label->font.bold);
    QCOMPARE(label->font.pointSize, 10.0);
    QCOMPARE(label->rect.y(), opis + 531);
    // The value starts at 2208, so this keeps a gap of at least 10 between the label and the name
    // beside it.
    QVERIFY(label->rect.right() < Body.x() + 2198);
    QVERIFY(first.findText(QStringLiteral("(osobni podaci koje sadrži)")));
    QCOMPARE(first.findText(QStringLiteral("(osobni podaci koje sadrži)"))->font.pointSize, 8.0);

    // These values are read from the whole model, not from the first page, so the check does not
    // fix the page they land on.
    QCOMPARE(out.model.textOf(QStringLiteral("GGZB:POPIS")),
             QStringLiteral("ime, prezime, OIB, adresa, IBAN"));
    QCOMPARE(out.model.textOf(QStringLiteral("GGZB:MEDIJ")), QStringLiteral("poslužitelj"));
    QVERIFY(first.findText(QStringLiteral("NAČIN POHRANE I ZAŠTITA PODATAKA")));
    QVERIFY2(test::firstOverlap(out.model).isEmpty(), qPrintable(test::firstOverlap(out.model)));
}

void TestCollectionSheet::codeWords_data()
{
    QTest::addColumn<int>("basis");
    // One flag value is given to all eight yes/no fields, so a single answer per row is enough to
    // check them all.
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("basisText");
    QTest::addColumn<QString>("answer");
    QTest::newRow("1, ticked") << 1 << 1 << "Zakonska osnova"
                               << "Da";
    QTest::newRow("2, not ticked") << 2 << 2 << "Ugovorni odnos"
                                   << "Ne";
    QTest::newRow("3") << 3 << 1 << "Privola ispitanika"
                       << "Da";
    QTest::newRow("4") << 4 << 1 << "Legitimni interes"
                       << "Da";
    QTest::newRow("9") << 9 << 1 << "Ostalo / Nepoznato"
                       << "Da";
    // The known codes are 1 to 4 and 9, and any other tried here gives an empty text. For the
    // flags only 1 means "Da": 0, 2 and 7 all give "Ne".
    QTest::newRow("5 outside the list, flag 0") << 5 << 0 << ""
                                                << "Ne";
    QTest::newRow("0, flag 7") << 0 << 7 << ""
                               << "Ne";
}

void TestCollectionSheet::codeWords()
{
    QFETCH(int, basis);
    QFETCH(int, flag);
    QFETCH(QString, basisText);
    QFETCH(QString, answer);
    // The record exists only in memory and goes straight to locals(), so this test needs no work
    // directory, employees or document run.
    Record r(TableId::GGZbirka);
    r.set(GGZB::PTEMELJVRSTA, quint8(basis));
    for (auto f : {GGZB::PRIVOLA, GGZB::DRUGIMA, GGZB::MEDUNARODNO, GGZB::PZABORAV, GGZB::PISPRAVAK,
                   GGZB::PPRIJENOS, GGZB::PUVID, GGZB::PPRIGOVOR})
        r.set(f, quint8(flag));
    // The locals have names of their own: PTEMELJVRSTA becomes TEMELJ, and PZABORAV becomes
    // ZABORAV. A flag name absent from the hash would read as an empty string, which matches
    // neither "Da" nor "Ne", so the loop below also proves that all eight are present.
    const QVariantHash l = collectionsheet::locals(r);
    QCOMPARE(l.value(QStringLiteral("TEMELJ")).toString(), basisText);
    for (const char* name :
         {"PRIVOLA", "DRUGIMA", "MEDUNARODNO", "ZABORAV", "ISPRAVAK", "PRIJENOS", "UVID", "PRIGOVOR"})
        QCOMPARE(l.value(QString::fromLatin1(name)).toString(), answer);
}

void TestCollectionSheet::rightsStartPageTwo()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QVERIFY(addCollection(3));
    test::ScriptedMessages messages;
    const RunOutcome out = runSheet(3, messages);
    // The collection's texts are short, yet the sheet takes two pages, because the rights band
    // opens a new page instead of following on.
    QCOMPARE(out.model.pageCount(), 2);
    const Page& second = out.model.pages.at(1);
    const PageItem* rights = second.findText(QStringLiteral("PRAVA ISPITANIKA"));
    QVERIFY(rights);
    // At the top of the body area of page 2.
    QCOMPARE(rights->rect.y(), Body.y() + 73);
    QVERIFY(second.findText(QStringLiteral("PRIJENOS PODATAKA")));
    const PageItem* transfer = second.findSource(QStringLiteral("DRUGIMA"));
    QCOMPARE(transfer->text, QStringLiteral("Da"));
    // Measured from the body origin of page 2, so the item is at (7156, 1083) on that page.
    QCOMPARE(transfer->rect.topLeft() - QPoint(Body.x(), Body.y()), QPoint(6906, 448));
    QCOMPARE(second.findSource(QStringLiteral("MEDUNARODNO"))->text, QStringLiteral("Ne"));
    QCOMPARE(second.findSource(QStringLiteral("UVID"))->text, QStringLiteral("Da"));
    QCOMPARE(second.findSource(QStringLiteral("GGZB:PKONTAKT"))->text,
             QStringLiteral("Ivana Horvat, 021 123 456"));
    // The basis and the consent answer belong to the first page. Sources without the GGZB: prefix,
    // such as TEMELJ, are the values worked out by locals(), while prefixed ones are fields of the
    // record.
    QCOMPARE(out.model.pages.at(0).findSource(QStringLiteral("TEMELJ"))->text,
             QStringLiteral("Ugovorni odnos"));
    QCOMPARE(out.model.pages.at(0).findSource(QStringLiteral("PRIVOLA"))->text, QStringLiteral("Da"));
}

void TestCollectionSheet::longTextsGrowAndAreNotCut()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QString word = QStringLiteral("podatak ");
    // The word is 8 characters with its space, so 125 of them make 1000, and trimming the last
    // space leaves 999. The trim matters because the printed text is compared after simplified(),
    // which would drop that space too.
    const QString long1000 = word.repeated(125).trimmed();
    const QString category = QStringLiteral("zaposlenici, ").repeated(7) + QStringLiteral("kupci");
    // The callback runs inside addCollection, after the defaults are set, so these long values
    // replace the short ones.
    QVERIFY(addCollection(4, [&](Record& r) {
        r.set(GGZB::NAZIV, QStringLiteral("Naziv zbirke koji je dugačak ").repeated(6).trimmed());
        r.set(GGZB::POPIS, long1000);
        r.set(GGZB::ZASTITA, long1000);
        r.set(GGZB::SMJERNICE, long1000);
        r.set(GGZB::KATEGORIJAOSOBA, category);
        r.set(GGZB::DRUGIMAOPIS, QStringLiteral("opis postupka ").repeated(17).trimmed());
    }));
    test::ScriptedMessages messages;
    const RunOutcome out = runSheet(4, messages);
    QCOMPARE(out.result, RunResult::Model);
    // The grown texts may need more pages than the usual two, so only the lower limit is fixed.
    QVERIFY(out.model.pageCount() >= 2);
    // simplified() turns line breaks and repeated spaces into single spaces, so the check ignores
    // where the text was wrapped but still fails if a word is lost.
    QCOMPARE(out.model.textOf(QStringLiteral("GGZB:POPIS")).simplified(), long1000);
    QCOMPARE(out.model.textOf(QStringLiteral("GGZB:ZASTITA")).simplified(), long1000);
    QCOMPARE(out.model.textOf(QStringLiteral("GGZB:KATEGORIJAOSOBA")).simplified(), category);
    QCOMPARE(out.model.textOf(QStringLiteral("GGZB:DRUGIMAOPIS")).simplified(),
             QStringLiteral("opis postupka ").repeated(17).trimmed());
    for (const Page& p : out.model.pages) {
        QVERIFY2(test::firstOverlap(p).isEmpty(), qPrintable(test::firstOverlap(p)));
        for (const PageItem& i : p.items)
            // Nothing runs into the footer.
            QVERIFY(i.rect.bottom() <= 11021 || i.band == QLatin1String("FOOTER"));
    }
}

void TestCollectionSheet::missingCollectionPrintsEmpty()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    test::ScriptedMessages messages;
    // No collection is stored, but the employees table has records, so the sheet is built with
    // empty fields and gives no message.
    const RunOutcome out = runSheet(77, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.textOf(QStringLiteral("GGZB:NAZIV")), QString());
    QCOMPARE(out.model.textOf(QStringLiteral("TEMELJ")), QString());
    for (const char* name :
         {"PRIVOLA", "DRUGIMA", "MEDUNARODNO", "ZABORAV", "ISPRAVAK", "PRIJENOS", "UVID", "PRIGOVOR"})
        QCOMPARE(test::firstItem(out.model, QString::fromLatin1(name))->text, QStringLiteral("Ne"));
}

void TestCollectionSheet::emptyEmployeesGivesPoruka25()
{
    test::TempWorkdir dir;
    // The collection that is asked for exists, so only the empty employees table can cause the
    // NoRecords result.
    QVERIFY(addCollection(1));
    test::ScriptedMessages messages;
    const RunOutcome out = runSheet(1, messages);
    QCOMPARE(out.result, RunResult::NoRecords);
    QCOMPARE(messages.numbers(), QList<int>{25});
    QVERIFY(out.model.isEmpty());
}

QTEST_MAIN(TestCollectionSheet)
#include "test_collection_sheet.moc"
