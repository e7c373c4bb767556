// The consent forms: the filled form's values, texts and positions, its collection and process,
// a missing or deleted record printing empty, long values kept on one page, the blank form on an
// empty register, and an empty employees table.
#include "test_organisation_fixture.h"

#include "documents/consent_form/consent_form.h"
#include "documents/engine/fonts.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"

#include "data/program/globals.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QtTest>

using namespace kalvion;

namespace {

// The origin of the body area for both forms. Tops inside the OPIS band are measured from the
// start of that band instead, which differs between the filled and the blank form.
const QPoint Body{240, 563};

// The defaults describe one complete consent, so addConsent({}) stores a usable record and a test
// changes only the members it cares about. Tests that use the defaults ask for number 7, and the
// collection and process numbers 3 and 4 must match those stored by addCollectionAndProcess.
struct ConsentData
{
    quint32 number = 7;
    QString name = QStringLiteral("Podaci klijenta za slanje newslettera");
    QString subject = QStringLiteral("Horvat Ivan");
    QString residence = QStringLiteral("Ilica 23, 10000 Zagreb");
    QString personal = QStringLiteral("ime, prezime, adresa e-pošte");
    QString purpose = QStringLiteral("slanje obavijesti o akcijama");
    QString retention = QStringLiteral("do opoziva privole");
    QString note = QStringLiteral("ne želi pozive telefonom");
    quint32 collection = 3;
    quint32 process = 4;
};

// Only the numbers of the collection and process are stored with the consent, not their names. The
// consent can therefore be stored without those two records, which missingRecordsPrintEmpty relies
// on.
bool addConsent(const ConsentData& c)
{
    return test::store(TableId::GGPrivola, [&](Record& r) {
        r.set(GGPRI::BROJPRI, c.number);
        r.set(GGPRI::DATUM, dates::fromDate(QDate(2019, 9, 2)));
        r.set(GGPRI::NAZIV, c.name);
        r.set(GGPRI::PREZIMEIME, c.subject);
        r.set(GGPRI::PREBIVALISTE, c.residence);
        r.set(GGPRI::OSOBNIPODACI, c.personal);
        r.set(GGPRI::SVRHA, c.purpose);
        r.set(GGPRI::ROKCUVANJA, c.retention);
        r.set(GGPRI::NAPOMENAISP, c.note);
        r.set(GGPRI::BROJZB, c.collection);
        r.set(GGPRI::BROJPR, c.process);
    });
}

// Stores the two records that a default consent points to. The process is stored only if the
// collection was, and the result is true only when both succeeded.
bool addCollectionAndProcess()
{
    return test::store(TableId::GGZbirka,
                       [](Record& r) {
                           r.set(GGZB::BROJZB, 3);
                           r.set(GGZB::NAZIV, QStringLiteral("Evidencija kupaca"));
                       }) &&
           test::store(TableId::GGProces, [](Record& r) {
               r.set(GGPR::BROJPR, 4);
               r.set(GGPR::NAZIV, QStringLiteral("Slanje newslettera"));
           });
}

// Serves both forms, with the procedure name choosing between them. IspisBrojPRI is set each time,
// so no number is left over from an earlier test.
RunOutcome run(const QString& procedure, quint32 consent, test::ScriptedMessages& messages)
{
    IspisBrojPRI = consent;
    return test::runDocument(procedure, messages);
}

// Gives an item's position relative to the body. An item that was not found yields (-1, -1), which
// equals none of the expected positions, so the comparison fails instead of a null pointer being
// read.
QPoint at(const PageItem* item)
{
    return item ? item->rect.topLeft() - Body : QPoint(-1, -1);
}

} // namespace

class TestConsentForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        registerConsentForms(documentRegistry());
    }
    void init() { AKTIVNINAZIV.set(test::OrganisationData().name); }

    void filledFormValues();
    void filledFormPositions();
    void missingRecordsPrintEmpty_data();
    void missingRecordsPrintEmpty();
    void longValuesStayOnOnePage();
    void blankFormOnAnEmptyRegister();
    void emptyEmployeesGivesPoruka25_data();
    void emptyEmployeesGivesPoruka25();
    void registeredAsDeclared();
};

void TestConsentForm::filledFormValues()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QVERIFY(addConsent({}));
    QVERIFY(addCollectionAndProcess());
    test::ScriptedMessages messages;
    const RunOutcome out = run(consentform::Filled, 7, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.pageCount(), 1);
    // The consent, its collection and its process each have a field called NAZIV. The three texts
    // differ, so a name taken from the wrong table fails the comparison.
    const QList<QPair<QString, QString>> values{
        {QStringLiteral("GGPRI:BROJPRI"), QStringLiteral("7")},
        {QStringLiteral("GGPRI:PREZIMEIME"), QStringLiteral("Horvat Ivan")},
        {QStringLiteral("GGPRI:PREBIVALISTE"), QStringLiteral("Ilica 23, 10000 Zagreb")},
        {QStringLiteral("GGPRI:OSOBNIPODACI"), QStringLiteral("ime, prezime, adresa e-pošte")},
        {QStringLiteral("GGPRI:NAZIV"), QStringLiteral("Podaci klijenta za slanje newslettera")},
        {QStringLiteral("GGPRI:SVRHA"), QStringLiteral("slanje obavijesti o akcijama")},
        {QStringLiteral("GGPRI:ROKCUVANJA"), QStringLiteral("do opoziva privole")},
        {QStringLiteral("GGZB:NAZIV"), QStringLiteral("Evidencija kupaca")},
        {QStringLiteral("GGPR:NAZIV"), QStringLiteral("Slanje newslettera")},
        {QStringLiteral("GGPRI:NAPOMENAISP"), QStringLiteral("ne želi pozive telefonom")},
        {QStringLiteral("GGPRI:DATUM"), QStringLiteral("02.09.2019.")},
    };
    for (const auto& [name, text] : values)
        QCOMPARE(out.model.textOf(name), text);
    const Page& page = out.model.pages.at(0);
    for (const QString& label :
         {QStringLiteral("PRIVOLA ISPITANIKA br."), QStringLiteral("PODACI ISPITANIKA"),
          QStringLiteral("PODACI PRIVOLE"), QStringLiteral("Prezime i ime :"),
          QStringLiteral("Prebivalište :"), QStringLiteral("Osobni podaci :"),
          QStringLiteral("(za koje se daje privola)"), QStringLiteral("Naziv privole :"),
          QStringLiteral("Svrha prikupljanja :"), QStringLiteral("Rok čuvanja podataka :"),
          QStringLiteral("Naziv zbirke :"), QStringLiteral("Naziv procesa :"),
          QStringLiteral("Napomena ispitanika :"), QStringLiteral("Datum dokumenta :"),
          QStringLiteral("Potpis ispitanika :")})
        QVERIFY2(page.findText(label), qPrintable(label));
    QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
}

void TestConsentForm::filledFormPositions()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QVERIFY(addConsent({}));
    QVERIFY(addCollectionAndProcess());
    test::ScriptedMessages messages;
    const RunOutcome out = run(consentform::Filled, 7, messages);
    const Page& page = out.model.pages.at(0);

    const PageItem* title = page.findText(QStringLiteral("PRIVOLA ISPITANIKA br."));
    QCOMPARE(at(title), QPoint(2406, 438));
    QCOMPARE(title->font.pointSize, 14.0);
    QVERIFY(title->font.bold);
    QCOMPARE(at(page.findSource(QStringLiteral("GGPRI:BROJPRI"))).x(), 4802);

    // OPIS follows DETAIL (1281 high): its positions are band-relative from there.
    const int opis = test::bandTop(page, QStringLiteral("OPIS")) - 73;
    // As in at(), an item that is not found gives -1, which is not among the tops expected here.
    auto y = [&](const PageItem* item) { return item ? item->rect.top() - opis : -1; };
    QCOMPARE(opis - Body.y(), 1281);
    // Each entry holds the label, the field beside it, the top they share within the band and the
    // left edge of the value. The consent's name starts at 2115, the other values at 2135, so the
    // left edge is listed for each line.
    const QList<std::tuple<QString, QString, int, int>> lines{
        {QStringLiteral("Prezime i ime :"), QStringLiteral("GGPRI:PREZIMEIME"), 656, 2135},
        {QStringLiteral("Prebivalište :"), QStringLiteral("GGPRI:PREBIVALISTE"), 1063, 2135},
        {QStringLiteral("Osobni podaci :"), QStringLiteral("GGPRI:OSOBNIPODACI"), 1458, 2135},
        {QStringLiteral("Naziv privole :"), QStringLiteral("GGPRI:NAZIV"), 2938, 2115},
        {QStringLiteral("Svrha prikupljanja :"), QStringLiteral("GGPRI:SVRHA"), 3313, 2135},
        {QStringLiteral("Rok čuvanja podataka :"), QStringLiteral("GGPRI:ROKCUVANJA"), 4104, 2135},
        {QStringLiteral("Naziv zbirke :"), QStringLiteral("GGZB:NAZIV"), 4531, 2135},
        {QStringLiteral("Naziv procesa :"), QStringLiteral("GGPR:NAZIV"), 4958, 2135},
        {QStringLiteral("Napomena ispitanika :"), QStringLiteral("GGPRI:NAPOMENAISP"), 5365, 2135},
        {QStringLiteral("Datum dokumenta :"), QStringLiteral("GGPRI:DATUM"), 5927, 2135},
    };
    for (const auto& [label, field, top, x] : lines) {
        const PageItem* l = page.findText(label);
        QVERIFY2(l, qPrintable(label));
        QCOMPARE(y(l), top);
        QVERIFY(l->font.bold);
        QCOMPARE(l->font.pointSize, 10.0);
        const PageItem* v = page.findSource(field);
        QVERIFY2(v, qPrintable(field));
        QCOMPARE(y(v), top);
        QCOMPARE(v->rect.left() - Body.x(), x);
    }
    const PageItem* signature = page.findText(QStringLiteral("Potpis ispitanika :"));
    QCOMPARE(y(signature), 6875);
    QCOMPARE(signature->rect.left() - Body.x(), 3729);
    // The line for the signature is found by its start and then checked for its width of 2000, so
    // it runs from 4938 to 6938. The flag stays false if no line starts there.
    bool signatureLine = false;
    for (const PageItem& i : page.items)
        if (i.kind == ItemKind::Line && i.rect.left() - Body.x() == 4938 && i.rect.top() - opis == 7042)
            signatureLine = i.rect.width() == 2000;
    QVERIFY(signatureLine);
    // The grey boxes of the filled form.
    int boxes = 0;
    // Only boxes in the OPIS band are counted, and the exact count makes an extra box fail as well
    // as a lost one.
    for (const PageItem& i : page.items)
        if (i.kind == ItemKind::Box && i.band == QLatin1String("OPIS")) {
            QCOMPARE(i.fill, QColor(220, 220, 220));
            ++boxes;
        }
    QCOMPARE(boxes, 2);
}

void TestConsentForm::missingRecordsPrintEmpty_data()
{
    QTest::addColumn<quint32>("consent");
    QTest::addColumn<bool>("withNames");
    // In the first row the collection and process exist but no consent leads to them, so their
    // names must stay empty. In the second the consent exists but its numbers 3 and 4 lead
    // nowhere: its own values print and only the two names are empty.
    QTest::newRow("no such consent") << 99u << true;
    QTest::newRow("collection and process deleted") << 7u << false;
}

void TestConsentForm::missingRecordsPrintEmpty()
{
    QFETCH(quint32, consent);
    QFETCH(bool, withNames);
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QVERIFY(addConsent({}));
    if (withNames)
        QVERIFY(addCollectionAndProcess());
    test::ScriptedMessages messages;
    const RunOutcome out = run(consentform::Filled, consent, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.pageCount(), 1);
    QCOMPARE(out.model.textOf(QStringLiteral("GGZB:NAZIV")), QString());
    QCOMPARE(out.model.textOf(QStringLiteral("GGPR:NAZIV")), QString());
    // 7 is the default consent's number, so this separates the row with an unknown consent from
    // the row where just the linked records are gone.
    if (consent != 7)
        QCOMPARE(out.model.textOf(QStringLiteral("GGPRI:PREZIMEIME")), QString());
    else
        QCOMPARE(out.model.textOf(QStringLiteral("GGPRI:PREZIMEIME")), QStringLiteral("Horvat Ivan"));
}

void TestConsentForm::longValuesStayOnOnePage()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    // The phrase is 27 characters long, so 60 of them give 1620, enough for the longest cut of
    // 1000. Cuts may end in a space: left(250) takes nine phrases, 243 characters, and then
    // "osobni ", so trimming leaves 249. Without the trim, such a value could not equal the
    // simplified text read back.
    const QString words = QStringLiteral("osobni podatak ispitanika, ").repeated(60);
    ConsentData c;
    c.name = words.left(200).trimmed();
    c.subject = words.left(50).trimmed();
    c.residence = words.left(100).trimmed();
    c.personal = words.left(1000).trimmed();
    c.purpose = words.left(250).trimmed();
    c.retention = words.left(100).trimmed();
    c.note = words.left(250).trimmed();
    QVERIFY(addConsent(c));
    test::ScriptedMessages messages;
    const RunOutcome out = run(consentform::Filled, 7, messages);
    // Unlike the collection sheet, which may take more pages for long texts, the consent form has
    // to stay on one page.
    QCOMPARE(out.model.pageCount(), 1);
    // Nothing is cut: every value reads back whole.
    QCOMPARE(out.model.textOf(QStringLiteral("GGPRI:OSOBNIPODACI")).simplified(), c.personal);
    QCOMPARE(out.model.textOf(QStringLiteral("GGPRI:NAZIV")).simplified(), c.name);
    QCOMPARE(out.model.textOf(QStringLiteral("GGPRI:PREBIVALISTE")).simplified(), c.residence);
    const Page& page = out.model.pages.at(0);
    QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
    // The signature stays below the last value.
    QVERIFY(page.findText(QStringLiteral("Potpis ispitanika :"))->rect.top() >
            page.findSource(QStringLiteral("GGPRI:DATUM"))->rect.bottom());
}

void TestConsentForm::blankFormOnAnEmptyRegister()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    test::ScriptedMessages messages;
    // No consent is stored and the number is 0, yet the blank form prints without a message. It
    // still needs the sample data, because it too ends in NoRecords when there are no employees.
    const RunOutcome out = run(consentform::Blank, 0, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.pageCount(), 1);
    const Page& page = out.model.pages.at(0);
    const PageItem* title = page.findText(QStringLiteral("PRIVOLA br."));
    QCOMPARE(at(title), QPoint(3052, 594));
    QCOMPARE(title->font.pointSize, 14.0);
    const int opis = test::bandTop(page, QStringLiteral("OPIS")) - 73;
    // The band starts at 563 + 2010 = 2573 on the page, 729 lower than on the filled form, so tops
    // from one form cannot be reused for the other.
    QCOMPARE(opis - Body.y(), 2010);
    const QList<QPair<QString, int>> labels{
        {QStringLiteral("Prezime i ime :"), 740},         {QStringLiteral("Prebivalište :"), 1146},
        {QStringLiteral("Osobni podaci :"), 1542},        {QStringLiteral("Svrha privole :"), 3271},
        {QStringLiteral("Rok čuvanja podataka :"), 4260}, {QStringLiteral("Naziv zbirke :"), 4667},
        {QStringLiteral("Naziv procesa :"), 5063},        {QStringLiteral("Napomena ispitanika :"), 5469},
        {QStringLiteral("Potpis ispitanika :"), 6729},
    };
    for (const auto& [label, y] : labels) {
        const PageItem* l = page.findText(label);
        QVERIFY2(l, qPrintable(label));
        QCOMPARE(l->rect.top() - opis, y);
    }
    // This wording belongs to the filled form; the blank one has "Svrha privole :" in its place.
    // Its absence shows that the right layout was used.
    QVERIFY(!page.findText(QStringLiteral("Svrha prikupljanja :")));
    // Ruled lines instead of values: none of them runs into a label.
    QList<int> ruled;
    for (const PageItem& i : page.items) {
        // In the blank form only the header and footer may print fields, so any item elsewhere
        // must have no source. The check stands before the filter below so that it covers every
        // item on the page, not just the lines.
        QVERIFY(i.source.isEmpty() || i.band == QLatin1String("HEADER") || i.band == QLatin1String("FOOTER"));
        if (i.kind != ItemKind::Line || i.band != QLatin1String("OPIS"))
            continue;
        ruled.append(i.rect.top() - opis);
        // A label is struck through when it starts above the line, reaches down to it and shares
        // some of its width. For the label at 740 and the line at 906, a label 166 high ends at
        // 905 and passes, while one 167 high ends at 906 and fails if the two overlap sideways.
        for (const PageItem& t : page.items)
            if (t.kind == ItemKind::Text && t.band == i.band)
                QVERIFY2(!(t.rect.top() < i.rect.top() && t.rect.bottom() >= i.rect.top() &&
                           t.rect.right() > i.rect.left() && t.rect.left() < i.rect.right()),
                         qPrintable(t.text));
    }
    // Each of these tops must be present, in any order. Further lines in the band are allowed, so
    // adding one does not fail here.
    for (int y : {906, 1313, 1698, 2000, 2302, 3458, 3760, 4063, 4427, 4833, 5229, 5646, 5948, 6250, 6906})
        QVERIFY2(ruled.contains(y), qPrintable(QString::number(y)));
    QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
}

void TestConsentForm::emptyEmployeesGivesPoruka25_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::newRow("filled") << consentform::Filled;
    QTest::newRow("blank") << consentform::Blank;
}

void TestConsentForm::emptyEmployeesGivesPoruka25()
{
    QFETCH(QString, procedure);
    test::TempWorkdir dir;
    QVERIFY(test::addOrganisation());
    // Both the organisation and consent 7 are stored, leaving the employees table as the only
    // cause of the result. The blank form is held to the same rule although it prints no record.
    QVERIFY(addConsent({}));
    test::ScriptedMessages messages;
    const RunOutcome out = run(procedure, 7, messages);
    QCOMPARE(out.result, RunResult::NoRecords);
    QCOMPARE(messages.numbers(), QList<int>{25});
}

void TestConsentForm::registeredAsDeclared()
{
    const DocumentInfo filled = documentRegistry().find(consentform::Filled);
    const DocumentInfo blank = documentRegistry().find(consentform::Blank);
    QVERIFY(filled.isValid() && blank.isValid());
    for (const DocumentInfo& i : {filled, blank}) {
        QCOMPARE(i.caption, QStringLiteral("Ispis privole"));
        QCOMPARE(i.progressSize, QSize(142, 72));
        QCOMPARE(i.passTable, TableId::GGRadnik);
        QVERIFY(!i.passKey);
    }
    // The forms share caption, progress size and table, but only the filled one is handed a
    // consent number. This matches the blank form's run with number 0.
    QCOMPARE(filled.handOver, QStringList{QStringLiteral("IspisBrojPRI")});
    QVERIFY(blank.handOver.isEmpty());
}

QTEST_MAIN(TestConsentForm)
#include "test_consent_form.moc"
