// The processing contract: the parties' paragraphs, the contract or annex title, the articles
// from the contract's clauses and the fixed ones, positions, a second organisation record, long
// clauses that keep the signatures with their text, a missing contract and an empty
// organisation table.
#include "test_organisation_fixture.h"

#include "documents/contract/contract.h"
#include "documents/engine/fonts.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"

#include "data/program/globals.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QtTest>

using namespace kalvion;

namespace {

// Stores organisation and contract rows in a temporary working directory, runs the contract
// document for one contract number and checks the page model that comes back by source name, text
// and rectangle. The fonts and the document are registered once, while the globals naming the
// active organisation are set again before each test. A printing test creates its directory first,
// then its rows, then calls the run, because the run reads what is stored at that moment.
// Rectangles in the model count from the page's corner, so this point is subtracted to compare
// them with positions inside the body.
const QPoint Body{250, 604};

// The defaults form a complete contract, so a test changes only the fields it is about. The number
// 7 has to agree with the number passed to runContract, otherwise the run finds no contract and
// prints the empty frame. Kind 1 selects the contract title; other kinds give the annex title.
struct ContractData
{
    quint32 number = 7;
    int kind = 1;
    QString official = QStringLiteral("2018/15");
    QString processor = QStringLiteral("Računovodstvo Novak d.o.o.");
    QString address = QStringLiteral("Ulica Ruđera Boškovića 5, 21000 Split");
    QString oib = QStringLiteral("69435151530");
    QString representative = QStringLiteral("Tomislav Novak");
    QString subject = QStringLiteral("Izvršitelj vodi obračun plaća Naručitelja.");
    QString term = QStringLiteral("Ugovor se sklapa na neodređeno vrijeme.");
    QString fee = QStringLiteral("Naknada se plaća mjesečno.");
    QString other = QStringLiteral("Sporove rješava sud u Splitu.");
};

// Writes one contract row and returns whether the store succeeded, so callers wrap it in QVERIFY
// and stop before a run on missing data. The date is fixed at 2 September 2019 and not part of
// ContractData; partiesAndArticles relies on it when it expects 02.09.2019.
bool addContract(const ContractData& c)
{
    return test::store(TableId::GGUgovor, [&](Record& r) {
        r.set(GGUGO::BROJUGO, c.number);
        r.set(GGUGO::VRSTA, c.kind);
        r.set(GGUGO::UGOBR, c.official);
        r.set(GGUGO::DATUM, dates::fromDate(QDate(2019, 9, 2)));
        r.set(GGUGO::UGOSUBJEKT, c.processor);
        r.set(GGUGO::UGOADRESA, c.address);
        r.set(GGUGO::UGOOIB, c.oib);
        r.set(GGUGO::UGOZASTUP, c.representative);
        r.set(GGUGO::UGOPREDMET, c.subject);
        r.set(GGUGO::UGOROK, c.term);
        r.set(GGUGO::UGONAKNADA, c.fee);
        r.set(GGUGO::UGOOSTALO, c.other);
    });
}

// The contract number reaches the document through a global, since runDocument receives only the
// document name and the messages. It must be set before the run. The value stays behind
// afterwards, which does no harm as long as tests go through this function and set their own.
RunOutcome runContract(quint32 number, test::ScriptedMessages& messages)
{
    IspisBrojUGO = number;
    return test::runDocument(contract::Name, messages);
}

// Repeats whole sentences up to a limit, so a long clause never ends inside a word. A sentence of
// 48 characters with a limit of 1000 takes 49 a turn: 20 copies make 980, a 21st would make 1029,
// and trimming the last blank leaves 979. A sentence that does not fit even once gives an empty
// text.
QString longText(const QString& sentence, int length)
{
    QString t;
    while (t.size() + sentence.size() + 1 <= length)
        t += sentence + QLatin1Char(' ');
    return t.trimmed();
}

} // namespace

class TestContract : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        registerContract(documentRegistry());
    }
    // QtTest calls this before each test function and each data row, so a changed global cannot
    // leak into the next one. emptyOrganisationTableGivesPoruka25 gets these values too, which
    // shows that its message comes from the empty table and not from unset globals.
    void init()
    {
        const test::OrganisationData o;
        AKTIVNINAZIV.set(o.name);
        AKTIVNIOIB.set(o.oib);
    }

    void partiesAndArticles();
    void title_data();
    void title();
    void positionsAndFonts();
    void secondOrganisationRepeatsTheOpening();
    void longClausesKeepTheSignaturesWithTheirText();
    void missingContractPrintsItsFrame();
    void emptyOrganisationTableGivesPoruka25();
};

void TestContract::partiesAndArticles()
{
    test::TempWorkdir dir;
    QVERIFY(test::addOrganisation());
    QVERIFY(addContract({}));
    test::ScriptedMessages messages;
    const RunOutcome out = runContract(7, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.pageCount(), 1);
    // simplified() turns the line breaks of the wrapped paragraph into single blanks, so the
    // comparison covers the wording and not where the lines happen to break.
    QCOMPARE(out.model.textOf(QStringLiteral("NARUCITELJ")).simplified(),
             QStringLiteral("Jadranka d.o.o. za trgovinu i usluge, Ulica kralja Zvonimira 14, 21000 Split, OIB "
                            "12345678903 koje zastupa Marija Kovačević (u daljnjem tekstu Naručitelj) s jedne strane"));
    QCOMPARE(out.model.textOf(QStringLiteral("IZVRSITELJ")).simplified(),
             QStringLiteral("Računovodstvo Novak d.o.o., Ulica Ruđera Boškovića 5, 21000 Split, OIB 69435151530 "
                            "koje zastupa Tomislav Novak (u daljnjem tekstu Izvršitelj) s druge strane"));
    QCOMPARE(out.model.textOf(QStringLiteral("GGUGO:DATUM")), QStringLiteral("02.09.2019."));
    QCOMPARE(out.model.textOf(QStringLiteral("GGUGO:UGOBR")), QStringLiteral("2018/15"));
    QCOMPARE(out.model.textOf(QStringLiteral("GGUGO:UGOPREDMET")), QStringLiteral("Izvršitelj vodi obračun plaća Naručitelja."));
    QCOMPARE(out.model.textOf(QStringLiteral("CLANAK3")).simplified(), contract::article3());
    QCOMPARE(out.model.textOf(QStringLiteral("CLANAK6")).simplified(), contract::article6());
    QVERIFY(contract::article3().size() <= 1000 && contract::article6().size() <= 1000);

    // The articles in their order, each heading before its text.
    const Page& page = out.model.pages.at(0);
    // The index gives the article number: entry 0 belongs under "Članak 1.", entry 5 under "Članak
    // 6.". The fee is article 2 and the term article 4, which differs from the order of the fields
    // in ContractData.
    const QStringList order{QStringLiteral("GGUGO:UGOPREDMET"), QStringLiteral("GGUGO:UGONAKNADA"),
                            QStringLiteral("CLANAK3"), QStringLiteral("GGUGO:UGOROK"),
                            QStringLiteral("GGUGO:UGOOSTALO"), QStringLiteral("CLANAK6")};
    for (int i = 0; i < order.size(); ++i) {
        const PageItem* heading = page.findText(QStringLiteral("Članak %1.").arg(i + 1));
        const PageItem* text = page.findSource(order.at(i));
        QVERIFY2(heading && text, qPrintable(order.at(i)));
        // The heading may reach up to two mils into its text's rectangle. The check against the
        // previous article below has no such allowance and starts with the second article, as the
        // first has none before it.
        QVERIFY(heading->rect.bottom() <= text->rect.top() + 2);
        if (i > 0)
            QVERIFY(page.findSource(order.at(i - 1))->rect.bottom() < heading->rect.top());
    }
    QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
    // The header has no organisation name.
    for (const PageItem& item : page.items)
        QVERIFY(!(item.band == QLatin1String("HEADER") && item.kind == ItemKind::Text));
}

void TestContract::title_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::newRow("contract") << 1 << "UGOVOR O POSLOVNOJ SURADNJI";
    QTest::newRow("annex") << 2 << "ANEKS UGOVORA O POSLOVNOJ SURADNJI";
    // Kind 0 stands for a value that is neither contract nor annex, and pins down that the annex
    // title is the fallback.
    QTest::newRow("other kind") << 0 << "ANEKS UGOVORA O POSLOVNOJ SURADNJI";
}

void TestContract::title()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QCOMPARE(contract::title(kind), title);
    // For kind 0 only the title function is checked. The fallback title on a printed page is
    // covered by missingContractPrintsItsFrame.
    if (kind == 0)
        return;
    test::TempWorkdir dir;
    QVERIFY(test::addOrganisation());
    ContractData c;
    c.kind = kind;
    QVERIFY(addContract(c));
    test::ScriptedMessages messages;
    QCOMPARE(runContract(7, messages).model.textOf(QStringLiteral("VRSTA")), title);
}

void TestContract::positionsAndFonts()
{
    test::TempWorkdir dir;
    QVERIFY(test::addOrganisation());
    QVERIFY(addContract({}));
    test::ScriptedMessages messages;
    const RunOutcome out = runContract(7, messages);
    const Page& page = out.model.pages.at(0);

    const PageItem* opening = page.findSource(QStringLiteral("NARUCITELJ"));
    QCOMPARE(opening->rect.topLeft() - Body, QPoint(500, 31));
    QCOMPARE(opening->font.pointSize, 10.0);
    // The client's paragraph takes two lines: "i" moves down below it, never into it.
    const PageItem* and_ = page.findText(QStringLiteral("i"));
    QCOMPARE(and_->rect.x() - Body.x(), 3844);
    QVERIFY(and_->rect.y() - Body.y() >= 292);
    QVERIFY(and_->rect.top() > opening->rect.bottom());
    // What follows moves down by as much.
    const int pushed = and_->rect.y() - Body.y() - 292;
    QCOMPARE(page.findSource(QStringLiteral("IZVRSITELJ"))->rect.topLeft() - Body, QPoint(500, 521 + pushed));
    // The same measure for the date row, planned at 833. It may exceed pushed, because the
    // processor's paragraph above this row can grow as well; the whole row, date and following
    // words included, has to share the one offset.
    const int below = page.findText(QStringLiteral("dana"))->rect.y() - Body.y() - 833;
    QVERIFY(below >= pushed);
    QCOMPARE(page.findText(QStringLiteral("dana"))->rect.x() - Body.x(), 500);
    const PageItem* date = page.findSource(QStringLiteral("GGUGO:DATUM"));
    QCOMPARE(date->rect.topLeft() - Body, QPoint(833, 833 + below));
    QVERIFY(date->font.bold);
    QCOMPARE(page.findText(QStringLiteral("godine sklopili su sljedeći "))->rect.topLeft() - Body,
             QPoint(1635, 833 + below));
    const PageItem* title = page.findSource(QStringLiteral("VRSTA"));
    // The free space above the title takes up the growth.
    QCOMPARE(title->rect.topLeft() - Body, QPoint(10, 1219));
    // The title staying at 1219 proves nothing if the row above has run into it, so the row's end
    // is checked too.
    QVERIFY(title->rect.top() > date->rect.bottom());
    QCOMPARE(title->font.pointSize, 14.0);
    QVERIFY(title->font.bold);
    QCOMPARE(title->align, Align::Centre);
    QCOMPARE(page.findText(QStringLiteral("Br."))->rect.topLeft() - Body, QPoint(3156, 1479));
    QCOMPARE(page.findSource(QStringLiteral("GGUGO:UGOBR"))->rect.topLeft() - Body, QPoint(3479, 1479));

    // The articles follow the opening band (1948 high, and what it grew by).
    const PageItem* first = page.findText(QStringLiteral("Članak 1."));
    // The heading sits 146 below the start of its band, so subtracting that gives the band's
    // start. It comes out at exactly 1948, the planned height of the opening, because the space
    // above the title absorbed the growth and the band itself did not get taller.
    const int opened = first->rect.y() - Body.y() - 146;
    QCOMPARE(opened, 1948);
    QCOMPARE(first->rect.x() - Body.x(), 10);
    QVERIFY(first->font.bold);
    QCOMPARE(first->align, Align::Centre);
    QCOMPARE(page.findSource(QStringLiteral("GGUGO:UGOPREDMET"))->rect.topLeft() - Body, QPoint(500, opened + 427));
    const PageItem* client = page.findText(QStringLiteral("Naručitelj :"));
    const PageItem* processor = page.findText(QStringLiteral("Izvršitelj :"));
    // Both labels are checked for null before their rectangles are read, since findText may find
    // nothing.
    QVERIFY(client && processor);
    QCOMPARE(client->rect.x() - Body.x(), 1438);
    QCOMPARE(processor->rect.x() - Body.x(), 5406);
    QCOMPARE(client->rect.y(), processor->rect.y());
}

// Each organisation record prints an opening, while the articles come after the last one. The
// second record has a different name and OIB, so the name in the second opening shows which
// organisation the text was taken from.
void TestContract::secondOrganisationRepeatsTheOpening()
{
    test::TempWorkdir dir;
    QVERIFY(test::addOrganisation());
    test::OrganisationData second;
    second.name = QStringLiteral("Druga tvrtka d.o.o.");
    second.oib = QStringLiteral("94577403194");
    QVERIFY(test::addOrganisation(second));
    QVERIFY(addContract({}));
    test::ScriptedMessages messages;
    const RunOutcome out = runContract(7, messages);
    QCOMPARE(out.result, RunResult::Model);
    // The collected pointers refer to items inside out.model, so out has to stay alive and
    // unchanged until the last check.
    QList<const PageItem*> openings;
    const PageItem* firstArticle = nullptr;
    for (const Page& page : out.model.pages)
        for (const PageItem& item : page.items) {
            if (item.source == QLatin1String("NARUCITELJ"))
                openings.append(&item);
            if (!firstArticle && item.text == QStringLiteral("Članak 1."))
                firstArticle = &item;
        }
    QCOMPARE(openings.size(), 2);
    // Both openings name the organisation with the program's OIB, and stand before the articles.
    QVERIFY(openings.at(1)->text.simplified().startsWith(QStringLiteral("Jadranka d.o.o.")));
    QVERIFY(firstArticle);
    // Tops count from the edge of their own page, so the article is first tied to the first page
    // before its top is compared.
    QCOMPARE(out.model.pages.first().findText(QStringLiteral("Članak 1.")), firstArticle);
    QVERIFY(openings.at(1)->rect.top() < firstArticle->rect.top());
}

void TestContract::longClausesKeepTheSignaturesWithTheirText()
{
    test::TempWorkdir dir;
    QVERIFY(test::addOrganisation());
    ContractData c;
    // The number has no blanks and can only break after a separator. That is why it is read back
    // below by removing the line breaks, while the clauses, which break at blanks, are read back
    // with simplified().
    c.official = QStringLiteral("UR-117/2019-ZG-OBRADA-PLAĆA-I-KADROVSKE-EVIDENCIJE-PODRUŽNICA-OPATIJA");
    c.subject = longText(QStringLiteral("Izvršitelj za Naručitelja vodi obračun plaća i kadrovsku evidenciju."), 2000);
    c.term = longText(QStringLiteral("Ugovor se sklapa na određeno vrijeme od dvije godine."), 1000);
    c.fee = longText(QStringLiteral("Naknada se plaća mjesečno prema važećem cjeniku."), 1000);
    c.other = longText(QStringLiteral("Sporove rješava stvarno nadležan sud u Splitu."), 1000);
    QVERIFY(addContract(c));
    test::ScriptedMessages messages;
    const RunOutcome out = runContract(7, messages);
    QVERIFY(out.model.pageCount() >= 2);
    QCOMPARE(out.model.textOf(QStringLiteral("GGUGO:UGOPREDMET")).simplified(), c.subject);
    QCOMPARE(out.model.textOf(QStringLiteral("GGUGO:UGOOSTALO")).simplified(), c.other);
    QCOMPARE(out.model.textOf(QStringLiteral("GGUGO:UGOBR")).remove(QLatin1Char('\n')), c.official);
    for (const Page& page : out.model.pages) {
        QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
        // Pages without the label skip this block. On the page that has it, the filter on the band
        // keeps the header and footer rules out of the count, leaving the two signature lines. The
        // last article's text must be on the same page, so the signatures never stand alone.
        if (const PageItem* label = page.findText(QStringLiteral("Naručitelj :"))) {
            // The labels and their lines on one page, below the last article.
            int lines = 0;
            for (const PageItem& item : page.items)
                if (item.kind == ItemKind::Line && item.band == QLatin1String("CLANCI") && item.rect.top() > label->rect.top())
                    ++lines;
            QCOMPARE(lines, 2);
            QVERIFY(page.findSource(QStringLiteral("CLANAK6")));
            QVERIFY(page.findSource(QStringLiteral("CLANAK6"))->rect.bottom() < label->rect.top());
        }
        // Footer texts are exempt, because they belong below the limit that the other texts must
        // stay above.
        for (const PageItem& item : page.items)
            if (item.kind == ItemKind::Text && item.band != QLatin1String("FOOTER"))
                QVERIFY(item.rect.bottom() < 11021);
    }
}

// No contract row is stored, yet the run still gives a model: the fixed words and commas print
// around empty values, and the title falls back to the annex. Only a missing organisation ends the
// run without a document.
void TestContract::missingContractPrintsItsFrame()
{
    test::TempWorkdir dir;
    QVERIFY(test::addOrganisation());
    test::ScriptedMessages messages;
    const RunOutcome out = runContract(99, messages);
    QCOMPARE(out.result, RunResult::Model);
    QCOMPARE(out.model.textOf(QStringLiteral("VRSTA")), QStringLiteral("ANEKS UGOVORA O POSLOVNOJ SURADNJI"));
    QCOMPARE(out.model.textOf(QStringLiteral("IZVRSITELJ")).simplified(),
             QStringLiteral(", , OIB koje zastupa (u daljnjem tekstu Izvršitelj) s druge strane"));
    QCOMPARE(out.model.textOf(QStringLiteral("GGUGO:UGOPREDMET")), QString());
}

void TestContract::emptyOrganisationTableGivesPoruka25()
{
    test::TempWorkdir dir;
    // The contract is stored on purpose, so the organisation table is the only thing lacking. The
    // list comparison also demands that message 25 is shown once and no other with it.
    QVERIFY(addContract({}));
    test::ScriptedMessages messages;
    const RunOutcome out = runContract(7, messages);
    QCOMPARE(out.result, RunResult::NoRecords);
    QCOMPARE(messages.numbers(), QList<int>{25});
}

QTEST_MAIN(TestContract)
#include "test_contract.moc"
