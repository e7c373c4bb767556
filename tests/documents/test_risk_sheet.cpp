// The risk sheet: the risk by IspisBrojRIZ with its process, collection and author, texts and
// positions read back from the page model, the coloured matrix, the mark for the corner ratings
// and left of the matrix while a rating is 0, and references that point at nothing.
#include "test_organisation_fixture.h"

#include "documents/engine/fonts.h"
#include "documents/risk_sheet/risk_sheet.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"

#include "data/program/globals.h"
#include "data/rules/risk_matrix.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QtTest>

using namespace kalvion;
namespace rm = kalvion::riskmatrix;

namespace {

// The page point from which positions in the first band are measured. Tests subtract it from an
// item's top left, so the expected numbers are band-relative: a title at (2281, 281) lies at
// (2521, 844) on the page.
const QPoint Body{240, 563};
// The OPIS band starts under the 646-high first band.
const QPoint Opis{Body.x(), Body.y() + 646};

// Returns what the store reports, so callers wrap it in QVERIFY. Ratings are narrowed to quint8
// and must stay within 0 to 255. Nothing here creates the process, collection or author: the
// default process 1 and collection 2 exist only after addProcessAndCollection(), and a test may
// pass numbers that have no record.
bool addRisk(quint32 number, int danger, int probability, quint32 process = 1, quint32 collection = 2,
             quint32 author = 2)
{
    return test::store(TableId::GGRizik, [&](Record& r) {
        r.set(GGR::BROJRIZ, number);
        r.set(GGR::NAZIV, QStringLiteral("Krađa prijenosnog računala"));
        r.set(GGR::OPIS, QStringLiteral("Računalo s podacima o kupcima ukradeno iz automobila."));
        r.set(GGR::OPASNOST, quint8(danger));
        r.set(GGR::VJEROJATNOST, quint8(probability));
        r.set(GGR::BROJPR, process);
        r.set(GGR::BROJZB, collection);
        r.set(GGR::SIZBJEGAVANJE, QStringLiteral("Kriptiran disk, računalo se ne ostavlja u automobilu."));
        r.set(GGR::SRJESAVANJE, QStringLiteral("Prijava policiji i AZOP-u, obavijest kupcima."));
        r.set(GGR::DATUM, dates::fromDate(QDate(2020, 1, 15)));
        r.set(GGR::UPISAO, author);
    });
}

// The numbers 1 and 2 match the defaults of addRisk(). The second record is stored only if the
// first succeeded.
bool addProcessAndCollection()
{
    return test::store(TableId::GGProces,
                       [](Record& r) {
                           r.set(GGPR::BROJPR, 1);
                           r.set(GGPR::NAZIV, QStringLiteral("Prodaja na terenu"));
                       }) &&
           test::store(TableId::GGZbirka, [](Record& r) {
               r.set(GGZB::BROJZB, 2);
               r.set(GGZB::NAZIV, QStringLiteral("Popis kupaca"));
           });
}

// The document takes its risk number from the global, not from an argument, so the global has to
// be set before the run. It keeps its value afterwards, which is harmless here because each run
// sets it again.
RunOutcome runSheet(quint32 number, test::ScriptedMessages& messages)
{
    IspisBrojRIZ = number;
    return test::runDocument(risksheet::Name, messages);
}

// The mark: the one ellipse of the page.
const PageItem* markOf(const Page& page)
{
    // The result points into `page`, which must outlive it. Without an ellipse the result is null.
    for (const PageItem& i : page.items)
        if (i.kind == ItemKind::Ellipse)
            return &i;
    return nullptr;
}

// The filled cell box of the matrix whose rectangle (band-relative) is `cell`.
const PageItem* cellOf(const Page& page, const QRect& cell)
{
    // The rectangle must match exactly, so a cell that is shifted or resized by one unit is not
    // found. A successful lookup therefore already proves the cell's position and size.
    for (const PageItem& i : page.items)
        if (i.kind == ItemKind::Box && i.rect == cell.translated(Opis))
            return &i;
    return nullptr;
}

} // namespace

// Each test stores its own records in a fresh working directory, runs the sheet through runSheet()
// and reads the resulting page model, so no test depends on another's data. Only the fonts and the
// registration are shared.
class TestRiskSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Done once, before the first run: runDocument() is given only the document's name, so the
        // document has to be registered by then.
        installFontSubstitutions();
        registerRiskSheet(documentRegistry());
    }
    // Qt Test calls this before each test function and again before each data row.
    void init() { AKTIVNINAZIV.set(test::OrganisationData().name); }

    void textsAndPositions();
    void matrixCells();
    void markPlacement_data();
    void markPlacement();
    void missingReferencesPrintEmpty();
    void missingRiskPrintsEmpty();
};

void TestRiskSheet::textsAndPositions()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QVERIFY(addProcessAndCollection());
    QVERIFY(addRisk(1500, 7, 35));
    test::ScriptedMessages messages;
    const RunOutcome out = runSheet(1500, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.pageCount(), 1);
    QCOMPARE(out.model.name, QStringLiteral("GGZbirka Report"));
    // A reference is enough here because `out` lives until the end of the test.
    const Page& page = out.model.pages.at(0);

    const PageItem* title = page.findText(QStringLiteral("PROCJENA RIZIKA br."));
    QVERIFY(title);
    QCOMPARE(title->rect.topLeft() - Body, QPoint(2281, 281));
    QCOMPARE(title->align, Align::Right);
    QCOMPARE(title->font.pointSize, 14.0);
    const PageItem* number = page.findSource(QStringLiteral("GGR:BROJRIZ"));
    QCOMPARE(number->text, QStringLiteral("1500"));
    QCOMPARE(number->rect.topLeft() - Body, QPoint(4646, 281));

    const PageItem* name = page.findSource(QStringLiteral("GGR:NAZIV"));
    QCOMPARE(name->text, QStringLiteral("Krađa prijenosnog računala"));
    // Opis is (240, 1209), so the name starts at (2000, 1824) on the page.
    QCOMPARE(name->rect.topLeft() - Opis, QPoint(1760, 615));
    QVERIFY(name->font.bold);
    QCOMPARE(name->font.pointSize, 11.0);
    QCOMPARE(page.findSource(QStringLiteral("GGPR:NAZIV"))->text, QStringLiteral("Prodaja na terenu"));
    QCOMPARE(page.findSource(QStringLiteral("GGPR:NAZIV"))->rect.topLeft() - Opis, QPoint(1750, 1604));
    QCOMPARE(page.findSource(QStringLiteral("GGZB:NAZIV"))->text, QStringLiteral("Popis kupaca"));
    QCOMPARE(page.findSource(QStringLiteral("GGZB:NAZIV"))->rect.topLeft() - Opis, QPoint(1750, 1948));
    const PageItem* danger = page.findSource(QStringLiteral("GGR:OPASNOST"));
    QCOMPARE(danger->text, QStringLiteral("7"));
    QCOMPARE(danger->align, Align::Right);
    QCOMPARE(danger->rect.y() - Opis.y(), 2698);
    QCOMPARE(page.findSource(QStringLiteral("GGR:VJEROJATNOST"))->text, QStringLiteral("35"));
    QCOMPARE(page.findText(QStringLiteral("%"))->rect.topLeft() - Opis, QPoint(2188, 3094));
    const PageItem* label = page.findText(QStringLiteral("Razina opasnosti :"));
    QVERIFY(label->font.bold);
    QCOMPARE(label->font.pointSize, 10.0);
    // QRect::right() is the last column inside the rectangle, x + width - 1. The label has to end
    // before 1750 within the band, where the process and collection names start.
    QVERIFY(label->rect.right() < Opis.x() + 1750);

    const PageItem* axis = page.findText(QStringLiteral("Opasnost (posljedica)"));
    QCOMPARE(axis->rotation, 90);
    // The rectangle is the upright strip on the page, 448 wide and 1781 high, although the text in
    // it is turned by 90 degrees.
    QCOMPARE(axis->rect, QRect(1438, 4188, 448, 1781).translated(Opis));
    for (const QString& t :
         {QStringLiteral("1% - 20%"), QStringLiteral("81% - 100%"), QStringLiteral("9 - 10"),
          QStringLiteral("7 - 8 "), QStringLiteral("1 - 2"), QStringLiteral("Vjerojatnost događaja ")})
        QVERIFY2(page.findText(t), qPrintable(t));

    // The strategies band follows the 6198-high OPIS band; the labels stay 10-point bold.
    const int strategies = Opis.y() + 6198;
    // The band starts at 1209 + 6198 = 7407, so the text is expected at y 7980. A changed height
    // of the OPIS band moves everything checked from here on.
    QCOMPARE(page.findSource(QStringLiteral("GGR:SIZBJEGAVANJE"))->rect.topLeft(),
             QPoint(Body.x() + 1750, strategies + 573));
    QCOMPARE(page.findSource(QStringLiteral("GGR:SIZBJEGAVANJE"))->font.pointSize, 11.0);
    QCOMPARE(page.findText(QStringLiteral("Strategija rješavanja :"))->font.pointSize, 10.0);
    QCOMPARE(page.findSource(QStringLiteral("PREZIMEIME"))->text, QStringLiteral("Marko Jurić"));
    QCOMPARE(page.findSource(QStringLiteral("GGR:DATUM"))->text, QStringLiteral("15.01.2020."));
    QVERIFY(page.findText(QStringLiteral("(što kada se dogodi)")));
    // firstOverlap() describes the clash it finds, and that text becomes the failure message; an
    // empty string means no items overlap.
    QVERIFY2(test::firstOverlap(page).isEmpty(), qPrintable(test::firstOverlap(page)));
}

void TestRiskSheet::matrixCells()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QVERIFY(addRisk(1, 5, 50));
    test::ScriptedMessages messages;
    // The page is copied because the outcome is a temporary that is gone after this statement,
    // while the cell pointers below point into the page.
    const Page page = runSheet(1, messages).model.pages.at(0);
    for (int row = 0; row < rm::Rows; ++row)
        for (int column = 0; column < rm::Columns; ++column) {
            const PageItem* cell = cellOf(page, rm::sheet::cell(row, column));
            QVERIFY2(cell, qPrintable(QStringLiteral("%1,%2").arg(row).arg(column)));
            const rm::Rgb c = rm::sheetColour(rm::cellClass(row, column));
            QCOMPARE(cell->fill, QColor(c.red, c.green, c.blue));
            // Purple cells are the only ones with a border of their own; a border on any other
            // class fails here.
            QCOMPARE(cell->border, rm::cellClass(row, column) == rm::CellClass::Purple);
        }
    // The loop takes its expected colours from the rules. The literal values here pin the top
    // right cell independently of them.
    const PageItem* purple = cellOf(page, rm::sheet::cell(0, 4));
    QCOMPARE(purple->fill, QColor(255, 128, 255));
    QCOMPARE(purple->borderColour, QColor(255, 0, 255));
}

// Row 0 holds danger 9 - 10 and row 4 holds 1 - 2; column 0 holds 1% - 20% and column 4 holds 81%
// - 100%. For ratings above 0 the expected cell is row 4 - (danger - 1) / 2 and column
// (probability - 1) / 20 in whole numbers: 9 / 41 gives row 4 - 4 = 0 and column 40 / 20 = 2.
void TestRiskSheet::markPlacement_data()
{
    QTest::addColumn<int>("danger");
    QTest::addColumn<int>("probability");
    QTest::addColumn<int>("row"); // -1: left of the matrix
    QTest::addColumn<int>("column");
    QTest::newRow("10 / 100: magenta top right") << 10 << 100 << 0 << 4;
    QTest::newRow("1 / 1: green bottom left") << 1 << 1 << 4 << 0;
    // At band edges the mark is in the cell of the risk's bands, clear of every line.
    QTest::newRow("9 / 41: red, not on the corner") << 9 << 41 << 0 << 2;
    // The top of one danger band meets the bottom of a probability band: 4 - 7 / 2 = 1 and 60 / 20
    // = 3.
    QTest::newRow("8 / 61") << 8 << 61 << 1 << 3;
    QTest::newRow("2 / 20") << 2 << 20 << 4 << 0;
    QTest::newRow("6 / 60") << 6 << 60 << 2 << 2;
    // A single 0 is enough to put the mark outside, even with a danger that has a row.
    QTest::newRow("5 / 0: outside") << 5 << 0 << -1 << -1;
    QTest::newRow("0 / 0: outside") << 0 << 0 << -1 << -1;
}

void TestRiskSheet::markPlacement()
{
    QFETCH(int, danger);
    QFETCH(int, probability);
    QFETCH(int, row);
    QFETCH(int, column);
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    QVERIFY(addRisk(1, danger, probability));
    test::ScriptedMessages messages;
    const Page page = runSheet(1, messages).model.pages.at(0);
    const PageItem* mark = markOf(page);
    QVERIFY(mark);
    QCOMPARE(mark->rect.size(), QSize(300, 300));
    QCOMPARE(mark->fill, QColor(0, 0, 128));
    QCOMPARE(mark->penWidth, 20);
    if (row < 0) {
        // The place is fixed and does not depend on which rating is 0. The mark spans 2156 to 2455
        // within the band, and the next check requires this to end before the first column line.
        QCOMPARE(mark->rect.topLeft() - Opis, QPoint(2156, 3740));
        QVERIFY(mark->rect.right() < Opis.x() + rm::sheet::ColumnX.front());
    } else {
        // Wholly inside the cell, off its lines (drawn up to 10 mils thick).
        QVERIFY(rm::sheet::cell(row, column).translated(Opis).adjusted(6, 6, -6, -6).contains(mark->rect));
    }
}

void TestRiskSheet::missingReferencesPrintEmpty()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    // Process 8, collection 9 and author 44 do not exist.
    QVERIFY(addRisk(2, 3, 30, 8, 9, 44));
    test::ScriptedMessages messages;
    const RunOutcome out = runSheet(2, messages);
    // Dangling references are no error: the sheet is still produced and no message is raised.
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.textOf(QStringLiteral("GGPR:NAZIV")), QString());
    QCOMPARE(out.model.textOf(QStringLiteral("GGZB:NAZIV")), QString());
    QCOMPARE(out.model.textOf(QStringLiteral("PREZIMEIME")), QString());
    // The risk's own text still prints, so a failed lookup empties only the fields of the record
    // it was looking for.
    QCOMPARE(out.model.textOf(QStringLiteral("GGR:NAZIV")), QStringLiteral("Krađa prijenosnog računala"));
}

void TestRiskSheet::missingRiskPrintsEmpty()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    test::ScriptedMessages messages;
    // No risk was stored, so number 5 finds nothing, yet the run still ends with a page.
    const RunOutcome out = runSheet(5, messages);
    QCOMPARE(out.result, RunResult::Model);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.textOf(QStringLiteral("GGR:NAZIV")), QString());
    // Without a risk the mark stands where markPlacement() expects it for a rating of 0.
    QCOMPARE(markOf(out.model.pages.at(0))->rect.topLeft() - Opis, QPoint(2156, 3740));
}

QTEST_MAIN(TestRiskSheet)
#include "test_risk_sheet.moc"
