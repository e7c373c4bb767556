// The request documents: the kind and status texts, the texts and positions of both documents,
// the labels that differ between them, an unresolved request, a missing request and long values.
#include "test_organisation_fixture.h"

#include "documents/engine/fonts.h"
#include "documents/request_form/request_form.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"

#include "data/program/globals.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QSqlQuery>
#include <QtTest>

using namespace kalvion;

namespace {

// Stores one request, selects it through the global IspisBrojZAH, runs a request document and
// compares the resulting page model with expected texts and coordinates. The defaults here
// describe a complete but unresolved request, and a test changes just the values it is about.
// addRequest() writes the record and run() sets the global and renders, so a test adds sample data
// and the request before calling run(). Positions are compared as offsets from a body origin that
// differs between the two documents.
struct RequestData
{
    // The field order matters: resolutionPositions() fills number, kind, status and resolved by
    // position. The number 6 is also what the tests pass to run().
    quint32 number = 6;
    int kind = 50;
    int status = 20;
    // Null unless a test sets it, which is how a request without a resolution is expressed.
    QDate resolved;
    QString submitter = QStringLiteral("Kovač Marija");
    QString personal = QStringLiteral("adresa stanovanja i broj telefona");
    QString reason = QStringLiteral("preselila je");
    QString proposal = QStringLiteral("ispraviti adresu");
    QString explanation = QStringLiteral("adresa je ispravljena");
};

// Returns whether the record was stored, so callers wrap it in QVERIFY. The date, address and
// operator are fixed here, and the position tests expect exactly these values in print.
bool addRequest(const RequestData& q)
{
    return test::store(TableId::GGZahtjev, [&](Record& r) {
        r.set(GGZAH::BROJZAH, q.number);
        r.set(GGZAH::DATUM, dates::fromDate(QDate(2019, 9, 2)));
        r.set(GGZAH::VRSTA, q.kind);
        r.set(GGZAH::STATUSZAH, q.status);
        r.set(GGZAH::PODNOSITELJ, q.submitter);
        r.set(GGZAH::PREBIVALISTE, QStringLiteral("Riva 5, 21000 Split"));
        r.set(GGZAH::OSOBNIPODACI, q.personal);
        r.set(GGZAH::SVRHA, q.reason);
        r.set(GGZAH::PRIJEDLOG, q.proposal);
        r.set(GGZAH::OBRAZLOZENJE, q.explanation);
        r.set(GGZAH::DATUMRJESENJA, dates::fromDate(q.resolved));
        r.set(GGZAH::OPERATER, QStringLiteral("Ivana Horvat"));
    });
}

// Sets the global on every call because it keeps its value between runs and tests. The caller owns
// the messages object and may pass the same one to several runs, so that one check at the end
// covers them all.
RunOutcome run(const QString& procedure, quint32 request, test::ScriptedMessages& messages)
{
    IspisBrojZAH = request;
    return test::runDocument(procedure, messages);
}

} // namespace

class TestRequestForm : public QObject
{
    Q_OBJECT

private slots:
    // Called once before the tests. The registry filled here serves both the document runs and
    // registeredAsDeclared().
    void initTestCase()
    {
        installFontSubstitutions();
        registerRequestForms(documentRegistry());
    }
    // Qt Test calls this before every test function and every data row, so each starts with the
    // same organisation name in the shared global.
    void init() { AKTIVNINAZIV.set(test::OrganisationData().name); }

    void texts_data();
    void texts();
    void requestPositions();
    void resolutionPositions();
    void documentKindAndStatus_data();
    void documentKindAndStatus();
    void missingRequestPrintsEmpty();
    void longValuesAreNotCut();
    void registeredAsDeclared();
};

// One code column drives both lookups. Kinds run from 10 to 80 but statuses stop at 50, so the
// later rows expect a kind with an empty status.
void TestRequestForm::texts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("status");
    QTest::newRow("10") << 10 << "Zahtjev za uvid u podatke ili obradu podataka"
                        << "Sastavljen";
    QTest::newRow("20") << 20 << "Zahtjev za ispravak podataka ispitanika"
                        << "Zaprimljeno od ispitanika";
    QTest::newRow("30") << 30 << "Zahtjev na zaborav"
                        << "Preuzeo službenik ili zaduženi izvršitelj";
    QTest::newRow("40") << 40 << "Zahtjev za brisanje podataka o ispitaniku"
                        << "Zahtjev odbijen";
    QTest::newRow("50") << 50 << "Zahtjev za prijenos podataka"
                        << "Zahtjev prihvaćen";
    QTest::newRow("60") << 60 << "Zahtjev za pojedinačno odlučivanje mimo automatiziranog procesa"
                        << "";
    QTest::newRow("70") << 70 << "Zahtjev za prekid ili ograničenje obrade podataka"
                        << "";
    QTest::newRow("80") << 80 << "Podnošenje prigovora na podatke ili proces obrade"
                        << "";
    // Zero belongs to neither list and must give two empty texts.
    QTest::newRow("0") << 0 << ""
                       << "";
}

void TestRequestForm::texts()
{
    QFETCH(int, code);
    QFETCH(QString, kind);
    QFETCH(QString, status);
    QCOMPARE(requestform::kindText(code), kind);
    QCOMPARE(requestform::statusText(code), status);
}

// Checks the document without a resolution. Each label is compared by its top, each value by its
// left and top, and a value must start at the same height as its label.
void TestRequestForm::requestPositions()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    // Empty braces take all the defaults: number 6, kind 50, status 20 and no resolution date.
    QVERIFY(addRequest({}));
    test::ScriptedMessages messages;
    const RunOutcome out = run(requestform::WithoutResolution, 6, messages);
    QCOMPARE(out.result, RunResult::Model);
    QCOMPARE(out.model.pageCount(), 1);
    const Page& page = out.model.pages.at(0);
    // Top left of the body on the page. Subtracting it gives offsets inside the body: the title
    // expected at (2375, 573) lies at (2625, 1125) on the page.
    const QPoint body(250, 552);
    const PageItem* title = page.findText(QStringLiteral("ZAHTJEV ISPITANIKA br."));
    QCOMPARE(title->rect.topLeft() - body, QPoint(2375, 573));
    QCOMPARE(title->font.pointSize, 14.0);
    QCOMPARE(page.findSource(QStringLiteral("GGZAH:BROJZAH"))->rect.topLeft() - body, QPoint(4813, 573));
    QCOMPARE(out.model.textOf(QStringLiteral("GGZAH:BROJZAH")), QStringLiteral("6"));
    // Label, source name, offset from the body top and expected text. The kind is looked up as
    // VRSTAZAH because it prints as text, not as the stored code 50.
    const QList<std::tuple<QString, QString, int, QString>> lines{
        {QStringLiteral("Vrsta zahtjeva :"), QStringLiteral("VRSTAZAH"), 2063,
         QStringLiteral("Zahtjev za prijenos podataka")},
        {QStringLiteral("Datum dokumenta :"), QStringLiteral("GGZAH:DATUM"), 2573,
         QStringLiteral("02.09.2019.")},
        {QStringLiteral("Podnositelj zahtjeva :"), QStringLiteral("GGZAH:PODNOSITELJ"), 3063,
         QStringLiteral("Kovač Marija")},
        {QStringLiteral("Prebivalište :"), QStringLiteral("GGZAH:PREBIVALISTE"), 3563,
         QStringLiteral("Riva 5, 21000 Split")},
        {QStringLiteral("Osobni podaci :"), QStringLiteral("GGZAH:OSOBNIPODACI"), 4156,
         QStringLiteral("adresa stanovanja i broj telefona")},
        {QStringLiteral("Razlog :"), QStringLiteral("GGZAH:SVRHA"), 5260, QStringLiteral("preselila je")},
        {QStringLiteral("Opravdanje :"), QStringLiteral("GGZAH:PRIJEDLOG"), 6365,
         QStringLiteral("ispraviti adresu")},
    };
    for (const auto& [label, field, y, text] : lines) {
        const PageItem* l = page.findText(label);
        QVERIFY2(l, qPrintable(label));
        QCOMPARE(l->rect.top() - body.y(), y);
        QVERIFY(l->font.bold);
        const PageItem* v = page.findSource(field);
        QVERIFY2(v, qPrintable(field));
        // All values share one left edge, 2438 from the body, whatever the length of their label.
        QCOMPARE(v->rect.topLeft() - body, QPoint(2438, y));
        QCOMPARE(out.model.textOf(field), text);
    }
    QCOMPARE(page.findSource(QStringLiteral("VRSTAZAH"))->font.pointSize, 11.0);
    QVERIFY(page.findSource(QStringLiteral("VRSTAZAH"))->font.bold);
    QCOMPARE(page.findText(QStringLiteral("(potpis)"))->rect.left() - body.x(), 5635);
    QVERIFY(!page.findText(QStringLiteral("RJEŠENJE ZAHTJEVA")));
    // The stored request does have an explanation, so its absence shows that this document leaves
    // it out, not that the value was empty.
    QVERIFY(!page.findSource(QStringLiteral("GGZAH:OBRAZLOZENJE")));
    QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
}

// Checks the document with the resolution. The request lines are measured from the body, the
// resolution lines from the top of their own band.
void TestRequestForm::resolutionPositions()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    // Status 50 and a resolution date turn the default into a resolved request; they print below
    // as "Zahtjev prihvaćen" and "09.09.2019.".
    QVERIFY(addRequest({6, 50, 50, QDate(2019, 9, 9)}));
    test::ScriptedMessages messages;
    const RunOutcome out = run(requestform::WithResolution, 6, messages);
    QCOMPARE(out.model.pageCount(), 1);
    const Page& page = out.model.pages.at(0);
    // This body starts 63 lower than in the document without a resolution, so offsets can't be
    // carried over from one test to the other.
    const QPoint body(250, 615);
    QCOMPARE(page.findText(QStringLiteral("ZAHTJEV ISPITANIKA br."))->rect.topLeft() - body,
             QPoint(2375, 354));
    // The lines stand closer together than in the other document, the last at 4146 instead of
    // 6365, which leaves room for the resolution on the same page.
    for (const auto& [label, y] :
         QList<QPair<QString, int>>{{QStringLiteral("Vrsta zahtjeva :"), 1500},
                                    {QStringLiteral("Datum dokumenta :"), 1823},
                                    {QStringLiteral("Podnositelj zahtjeva :"), 2167},
                                    {QStringLiteral("Prebivalište :"), 2510},
                                    {QStringLiteral("Osobni podaci :"), 2906},
                                    {QStringLiteral("Razlog/svrha zahtjeva :"), 3490},
                                    {QStringLiteral("Prijedlog postupka :"), 4146}}) {
        const PageItem* l = page.findText(label);
        QVERIFY2(l, qPrintable(label));
        QCOMPARE(l->rect.top() - body.y(), y);
    }
    // These two labels belong to the document without a resolution. Here the same fields are
    // labelled "Razlog/svrha zahtjeva :" and "Prijedlog postupka :".
    QVERIFY(!page.findText(QStringLiteral("Razlog :")));
    QVERIFY(!page.findText(QStringLiteral("Opravdanje :")));
    // Origin for the resolution lines. It must lie 4719 below the body, which is 615 + 4719 = 5334
    // on the page, so the status label at offset 1010 is expected at 6344.
    const int rjesenje = test::bandTop(page, QStringLiteral("RJESENJE")) - 73;
    QCOMPARE(rjesenje - body.y(), 4719);
    const QList<std::tuple<QString, QString, int, QString>> lines{
        {QStringLiteral("Datum rješenja :"), QStringLiteral("GGZAH:DATUMRJESENJA"), 615,
         QStringLiteral("09.09.2019.")},
        {QStringLiteral("Status zahtjeva :"), QStringLiteral("STATUSZAH"), 1010,
         QStringLiteral("Zahtjev prihvaćen")},
        {QStringLiteral("Obrazloženje odluke :"), QStringLiteral("GGZAH:OBRAZLOZENJE"), 1406,
         QStringLiteral("adresa je ispravljena")},
        {QStringLiteral("Obradio :"), QStringLiteral("GGZAH:OPERATER"), 2010, QStringLiteral("Ivana Horvat")},
    };
    for (const auto& [label, field, y, text] : lines) {
        const PageItem* l = page.findText(label);
        QVERIFY2(l, qPrintable(label));
        QCOMPARE(l->rect.top() - rjesenje, y);
        // The horizontal offset is still taken from the body, since both parts of the page share
        // the value column at 2438.
        QCOMPARE(page.findSource(field)->rect.left() - body.x(), 2438);
        QCOMPARE(out.model.textOf(field), text);
    }
    QVERIFY(page.findText(QStringLiteral("RJEŠENJE ZAHTJEVA")));
    QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
}

void TestRequestForm::documentKindAndStatus_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("kindText");
    QTest::addColumn<QString>("statusText");
    QTest::newRow("portability, received, unresolved") << 50 << 20 << "Zahtjev za prijenos podataka"
                                                       << "Zaprimljeno od ispitanika";
    // An unknown kind must print as empty without disturbing the status, which still gets its own
    // text.
    QTest::newRow("kind outside the list") << 90 << 30 << ""
                                           << "Preuzeo službenik ili zaduženi izvršitelj";
}

void TestRequestForm::documentKindAndStatus()
{
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(QString, kindText);
    QFETCH(QString, statusText);
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    // Only the status is set here. The request is first stored with the default kind 50, and the
    // kind under test is written over it afterwards.
    RequestData q;
    q.status = status;
    QVERIFY(addRequest(q));
    {
        // A kind outside the list can only come from another tool.
        test::ScriptedMessages m;
        // The block closes the query and then this context before any document runs, so the
        // documents open the data after the change.
        DataContext context(m, store::chosenLocation());
        QSqlQuery q(context.database());
        // There is no WHERE clause, so every request in the table gets this kind.
        QVERIFY(q.exec(QStringLiteral("UPDATE GGZAHTJE SET VRSTA = %1").arg(kind)));
    }
    test::ScriptedMessages messages;
    // Both documents print the kind, so both must agree on the text, including the empty one.
    for (const QString& procedure : {requestform::WithoutResolution, requestform::WithResolution}) {
        const RunOutcome out = run(procedure, 6, messages);
        QCOMPARE(out.model.textOf(QStringLiteral("VRSTAZAH")), kindText);
    }
    const RunOutcome out = run(requestform::WithResolution, 6, messages);
    QCOMPARE(out.model.textOf(QStringLiteral("STATUSZAH")), statusText);
    // The unresolved request has a null date, which must print as nothing and not as some zero
    // date.
    QCOMPARE(out.model.textOf(QStringLiteral("GGZAH:DATUMRJESENJA")), QString());
    QVERIFY(messages.empty());
}

// A number with no record is not an error for the document: it still yields a model, shows no
// message and leaves the fields empty.
void TestRequestForm::missingRequestPrintsEmpty()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    // Request 6 is stored although 77 is asked for, so a document that fell back on an existing
    // record would print its values and fail the test.
    QVERIFY(addRequest({}));
    test::ScriptedMessages messages;
    const RunOutcome out = run(requestform::WithResolution, 77, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    for (const QString& name : {QStringLiteral("VRSTAZAH"), QStringLiteral("STATUSZAH"),
                                QStringLiteral("GGZAH:PODNOSITELJ"), QStringLiteral("GGZAH:DATUM")})
        QCOMPARE(out.model.textOf(name), QString());
}

// Fills the text fields with long values and checks that they come back complete, without
// overlaps, on however many pages the document takes.
void TestRequestForm::longValuesAreNotCut()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    // The phrase has 21 characters, so 60 repeats give 1260, enough for the longest cut of 1000. A
    // cut can fall inside a word: 50 characters are two phrases and "podaci o".
    const QString words = QStringLiteral("podaci o ispitaniku, ").repeated(60);
    RequestData q;
    // Trimming drops a space left at the cut, which simplified() would remove from the printed
    // text and so spoil the comparison.
    q.submitter = words.left(50).trimmed();
    q.personal = words.left(1000).trimmed();
    q.reason = words.left(500).trimmed();
    q.proposal = words.left(1000).trimmed();
    q.explanation = words.left(1000).trimmed();
    QVERIFY(addRequest(q));
    test::ScriptedMessages messages;
    for (const QString& procedure : {requestform::WithoutResolution, requestform::WithResolution}) {
        const RunOutcome out = run(procedure, 6, messages);
        QCOMPARE(out.result, RunResult::Model);
        // Wrapping may put line breaks into the printed text. simplified() turns each run of white
        // space into one space, and the source has only single spaces, so just lost or changed
        // words make a difference.
        QCOMPARE(out.model.textOf(QStringLiteral("GGZAH:OSOBNIPODACI")).simplified(), q.personal);
        QCOMPARE(out.model.textOf(QStringLiteral("GGZAH:PRIJEDLOG")).simplified(), q.proposal);
        QCOMPARE(out.model.textOf(QStringLiteral("GGZAH:PODNOSITELJ")).simplified(), q.submitter);
        for (const Page& page : out.model.pages)
            QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
    }
    // The request as submitted, even at its longest, is one page.
    QCOMPARE(run(requestform::WithoutResolution, 6, messages).model.pageCount(), 1);
}

// Compares the registry entries of the two documents: the captions differ, while the loop checks
// the settings they share.
void TestRequestForm::registeredAsDeclared()
{
    const DocumentInfo without = documentRegistry().find(requestform::WithoutResolution);
    const DocumentInfo with = documentRegistry().find(requestform::WithResolution);
    QCOMPARE(without.caption, QStringLiteral("Ispis zahtjeva bez rješenja"));
    QCOMPARE(with.caption, QStringLiteral("Ispis zahtjeva s rješenjem"));
    for (const DocumentInfo& i : {without, with}) {
        QCOMPARE(i.progressSize, QSize(142, 72));
        // The list must hold exactly this one name, the same global that run() sets before a
        // document starts.
        QCOMPARE(i.handOver, QStringList{QStringLiteral("IspisBrojZAH")});
        QCOMPARE(i.passTable, TableId::GGRadnik);
    }
}

// Supplies main() for this test program. The moc include after it is needed because a Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestRequestForm)
#include "test_request_form.moc"
