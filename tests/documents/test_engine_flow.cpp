// The report engine keeping a page readable: a section heading goes to the next page with its
// first item, words after a value of varying width flow right so that a blank always separates
// them, a record number prints whole whatever its picture, a one-line value too wide at the
// readable floor widens instead of breaking, and the body starts below a page header however
// tall it grows.
#include "documents/engine/fonts.h"
#include "documents/engine/page_frame.h"
#include "documents/engine/report_writer.h"
#include "documents/engine/text_measure.h"

#include "data/values/picture.h"

#include <QtTest>

using namespace kalvion;
using C = ReportControl;

namespace {

ReportLayout documentLayout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGZbirka Report");
    // The tests below count on these numbers. The left edge 240 and top 563 turn positions in a
    // band into positions on the page, and the height 10469 decides how many bands fit, so a
    // change here also changes the expected pages and coordinates.
    layout.body = {240, 563, 7750, 10469};
    applyDocumentFrame(layout);
    return layout;
}

// A heading band and a step band as the process documents have them.
ReportLayout headingAndSteps(Mils stepHeight)
{
    ReportLayout layout = documentLayout();
    Band& filler = layout.detail(QStringLiteral("FILLER"));
    filler.size = {7740, 1000};
    filler.add(C::text({0, 0, 0, 0}, QStringLiteral("filler")));
    Band& heading = layout.detail(QStringLiteral("KORACI"));
    heading.size = {7740, 344};
    // The box starts 73 down in the band and its text another 21 down. The heading test takes both
    // off the text's position to get the band's top, then adds 344 and 100 to reach the first
    // step. A heading text at 1000 gives a band top of 906 and a step text at 1350.
    addHeadingBox(heading, {21, 73, 7667, 240}, QStringLiteral("KORACI PROCESA"));
    // Without this mark the heading would be placed by its own height alone: with 1469 left on the
    // page its 344 fit, and it would stay behind while the step moved on.
    heading.keepWithNext = true;
    Band& step = layout.detail(QStringLiteral("KORACIRBR"));
    step.size = {7740, stepHeight};
    step.add(C::field({0, 100, 0, 0}, QStringLiteral("korak")));
    return layout;
}

// Gives the item and, through `page`, the number of the page it is on; `page` is 0 when no page
// has the text. The item belongs to the model, so the model must outlive the pointer.
const PageItem* textOn(const PageModel& model, const QString& text, int& page)
{
    for (const Page& p : model.pages)
        if (const PageItem* item = p.findText(text)) {
            page = p.number;
            return item;
        }
    page = 0;
    return nullptr;
}

// Measures the text in the font the item ended up with. The item's rectangle may be wider than its
// text, so gaps between words are judged by this width.
Mils widthOf(const PageItem& item)
{
    TextMeasure measure;
    return measure.width(measure.face(item.font), item.text);
}

} // namespace

// Each test builds a small layout, prints bands through a ReportWriter and checks positions, texts
// and fonts in the finished page model. Qt Test calls the slot ending in _data first and then runs
// its test once per row.
class TestEngineFlow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so that all layouts and measurements here use the same font
    // substitutions.
    void initTestCase() { installFontSubstitutions(); }

    void headingGoesWithItsFirstItem_data();
    void headingGoesWithItsFirstItem();
    void headingAtTheEndPrintsAlone();
    void sentenceFlowsAfterItsValue_data();
    void sentenceFlowsAfterItsValue();
    void recordNumberPrintsWhole_data();
    void recordNumberPrintsWhole();
    void tooWideAtTheFloorWidens_data();
    void tooWideAtTheFloorWidens();
    void bodyStartsBelowAGrownHeader();
};

void TestEngineFlow::headingGoesWithItsFirstItem_data()
{
    QTest::addColumn<int>("fillers");   // bands of 1000 before the heading
    QTest::addColumn<int>("stepHeight");
    // The page expected for the heading and for the first step alike.
    QTest::addColumn<int>("headingPage");
    // Nine fillers leave 1469: the heading (344) fits, a step of 1781 does not.
    QTest::newRow("step does not fit after the heading") << 9 << 1781 << 2;
    // Eight fillers leave 2469, and the heading with its step needs 344 + 1781 = 2125.
    QTest::newRow("both fit") << 8 << 1781 << 1;
    // No page can hold 12000, so waiting for room would never end. The heading takes a fresh page
    // and the step begins right under it.
    QTest::newRow("a step taller than a page starts under the heading") << 9 << 12000 << 2;
    QTest::newRow("on an empty page") << 0 << 1781 << 1;
}

void TestEngineFlow::headingGoesWithItsFirstItem()
{
    QFETCH(int, fillers);
    QFETCH(int, stepHeight);
    QFETCH(int, headingPage);
    ReportWriter writer(headingAndSteps(stepHeight));
    for (int i = 0; i < fillers; ++i)
        writer.printBand(QStringLiteral("FILLER"));
    writer.printBand(QStringLiteral("KORACI"));
    writer.printBand(QStringLiteral("KORACIRBR"), {{QStringLiteral("korak"), QStringLiteral("Korak 1")}});
    // The second step shows that ordinary flow resumes once the heading has been placed.
    writer.printBand(QStringLiteral("KORACIRBR"), {{QStringLiteral("korak"), QStringLiteral("Korak 2")}});
    const PageModel model = writer.finish();

    int page = 0;
    const PageItem* heading = textOn(model, QStringLiteral("KORACI PROCESA"), page);
    QVERIFY(heading);
    QCOMPARE(page, headingPage);
    int stepPage = 0;
    const PageItem* first = textOn(model, QStringLiteral("Korak 1"), stepPage);
    QVERIFY(first);
    QCOMPARE(stepPage, headingPage);
    // Right under the heading band, in its planned place.
    QCOMPARE(first->rect.top(), heading->rect.top() - 73 - 21 + 344 + 100);
    // The second step follows as usual.
    int secondPage = 0;
    QVERIFY(textOn(model, QStringLiteral("Korak 2"), secondPage));
    // Not an equality, because the second step may have to break. After eight fillers, the heading
    // and the first step, 344 are left, so a second step of 1781 goes to page 2.
    QVERIFY(secondPage >= stepPage);
}

// No band follows the heading here, so nothing settles its page before finish(), which still has
// to print it.
void TestEngineFlow::headingAtTheEndPrintsAlone()
{
    ReportWriter writer(headingAndSteps(1781));
    writer.printBand(QStringLiteral("KORACI"));
    const PageModel model = writer.finish();
    // A failed QCOMPARE leaves the test, so pages[0] below is read only when the page exists.
    QCOMPARE(model.pageCount(), 1);
    QVERIFY(model.pages[0].findText(QStringLiteral("KORACI PROCESA")));
}

void TestEngineFlow::sentenceFlowsAfterItsValue_data()
{
    QTest::addColumn<QString>("date");
    // True when the words must start to the right of their planned place. The value's slot is 5740
    // - 4917 = 823 wide and has to hold the value and a blank for the words to stay.
    QTest::addColumn<bool>("moves");
    QTest::newRow("a short value leaves the words in place") << QStringLiteral("1.1.2018.") << false;
    QTest::newRow("a value that fills its slot") << QStringLiteral("15.01.2018.") << true;
    QTest::newRow("a long value") << QStringLiteral("15.01.2018. (dopuna 2019.)") << true;
    QTest::newRow("no value") << QString() << false;
}

void TestEngineFlow::sentenceFlowsAfterItsValue()
{
    QFETCH(QString, date);
    QFETCH(bool, moves);
    ReportLayout layout = documentLayout();
    Band& d = layout.detail(QStringLiteral("DETAIL"));
    d.size = {7781, 1000};
    d.font = FontSpec{QStringLiteral("Arial CE"), 11};
    d.add(C::text({2729, 458, 0, 0}, QStringLiteral("(dalje : Ugovor), zaključen dana")));
    // The value and the words after it both carry the mark, so the value can give way to the text
    // before it and the words to the value. The test checks the blank on both sides.
    d.add(C::field({4917, 458, 0, 0}, QStringLiteral("datum")).following());
    d.add(C::text({5740, 458, 0, 0}, QStringLiteral("godine između")).following());
    ReportWriter writer(layout);
    writer.printBand(QStringLiteral("DETAIL"), {{QStringLiteral("datum"), date}});
    // Held by value, so that the item pointers taken from it stay good to the end of the test.
    const Page page = writer.finish().pages.first();

    const PageItem* before = page.findText(QStringLiteral("(dalje : Ugovor), zaključen dana"));
    const PageItem* words = page.findText(QStringLiteral("godine između"));
    QVERIFY(before && words);
    TextMeasure measure;
    const Mils blank = measure.width(measure.face(words->font), QStringLiteral(" "));
    // The left edge of the layout's body. The words are planned at 240 + 5740 = 5980 on the page.
    const Mils bandLeft = 240;
    // With no value there is no gap to measure; that row checks only that the words stay in place.
    if (!date.isEmpty()) {
        const PageItem* value = page.findSource(QStringLiteral("datum"));
        QVERIFY(value);
        const Mils valueEnd = value->rect.left() + widthOf(*value);
        QVERIFY2(words->rect.left() - valueEnd >= blank,
                 qPrintable(QStringLiteral("%1 mils apart").arg(words->rect.left() - valueEnd)));
        QVERIFY(value->rect.left() - (before->rect.left() + widthOf(*before)) >= blank);
    }
    // Never left of the planned place; moved only as far as the value needs.
    QCOMPARE(words->rect.left() > bandLeft + 5740, moves);
}

void TestEngineFlow::recordNumberPrintsWhole_data()
{
    QTest::addColumn<QString>("picture");
    // 64 bits, because the largest number below does not fit a signed 32-bit int.
    QTest::addColumn<qint64>("number");
    // The numbers lie on both sides of three and five digits (999 and 1000, 99999 and 100000), so
    // the short pictures meet values that fit and values that do not.
    for (const QString& picture : {QStringLiteral("n3"), QStringLiteral("n5"), QStringLiteral("n13")})
        for (qint64 n : {999LL, 1000LL, 99999LL, 100000LL, 4294967295LL})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(picture).arg(n))) << picture << n;
}

void TestEngineFlow::recordNumberPrintsWhole()
{
    QFETCH(QString, picture);
    QFETCH(qint64, number);
    ReportLayout layout = documentLayout();
    Band& d = layout.detail(QStringLiteral("DETAIL"));
    d.size = {7740, 1000};
    // The label ends at 2135 + 2771 = 4906, only 11 before the number's planned 4917. That is less
    // than a blank at this size, so the number has to move right.
    d.add(C::text({2135, 448, 2771, 0}, QStringLiteral("ZAPISNIK O INCIDENTU br.")).size(14).bold().right());
    d.add(C::field({4917, 448, 0, 0}, QStringLiteral("broj"), picture).size(14).bold().whole().following());
    // The same picture without the mark keeps its meaning: too many digits show as "#".
    d.add(C::field({0, 800, 0, 0}, QStringLiteral("broj"), picture));
    ReportWriter writer(layout);
    writer.printBand(QStringLiteral("DETAIL"), {{QStringLiteral("broj"), number}});
    const Page page = writer.finish().pages.first();
    QList<const PageItem*> items;
    for (const PageItem& item : page.items)
        if (item.source == QStringLiteral("broj"))
            items.append(&item);
    // The checks below rely on the order in which the fields were added: the first item is the
    // marked number, the second the plain one.
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0]->text, QString::number(number));
    // The expected text comes from formatPicture itself, so one check serves numbers that fit the
    // picture and numbers that overflow it.
    QCOMPARE(items[1]->text, formatPicture(picture, number));
    // One blank after "br.", however wide the number.
    const PageItem* label = page.findText(QStringLiteral("ZAPISNIK O INCIDENTU br."));
    TextMeasure measure;
    // QRect::right() is the last unit inside the rectangle, hence the extra 1. A label with
    // right() at 5145 and a number starting at 5200 are 54 apart.
    const Mils gap = items[0]->rect.left() - label->rect.right() - 1;
    QVERIFY2(gap >= measure.width(measure.face(items[0]->font), QStringLiteral(" ")),
             qPrintable(QString::number(gap)));
    QVERIFY(items[0]->rect.right() < 240 + 7740);
}

void TestEngineFlow::tooWideAtTheFloorWidens_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("x");
    // At x 3800 the field has room to grow on either side. At x 10 a right-aligned field can grow
    // only 10 to the left before it meets the band's edge.
    for (const char* n : {"99999", "123456", "1234567", "4294967295"}) {
        QTest::addRow("%s, right-aligned in the middle", n) << QString::fromLatin1(n) << int(Align::Right) << 3800;
        QTest::addRow("%s, right-aligned at the band's edge", n) << QString::fromLatin1(n) << int(Align::Right) << 10;
        QTest::addRow("%s, left-aligned", n) << QString::fromLatin1(n) << int(Align::Left) << 3800;
    }
}

void TestEngineFlow::tooWideAtTheFloorWidens()
{
    QFETCH(QString, number);
    QFETCH(int, align);
    QFETCH(int, x);
    ReportLayout layout = documentLayout();
    Band& d = layout.detail(QStringLiteral("DETAIL"));
    d.size = {7740, 240};
    d.font = frame::HeaderFont;
    // The two marks work together: the font may shrink as far as ReadableFloor, and a number still
    // too wide for the 354 then gets a wider rectangle, with no digit lost.
    ReportControl c = C::field({x, 21, 354, 177}, QStringLiteral("broj"), QStringLiteral("n3")).shrinking().whole();
    c.align = Align(align);
    d.add(c);
    ReportWriter writer(layout);
    writer.printBand(QStringLiteral("DETAIL"), {{QStringLiteral("broj"), number}});
    const PageItem* item = writer.finish().pages.first().findSource(QStringLiteral("broj"));
    QVERIFY(item);
    QCOMPARE(item->text, number); // one line, every digit
    QVERIFY(item->font.pointSize >= ReadableFloor);
    const Mils width = widthOf(*item);
    QVERIFY2(width <= item->rect.width(), qPrintable(QStringLiteral("%1 in %2").arg(width).arg(item->rect.width())));
    QVERIFY(item->rect.left() >= 240); // never past the band's left edge
    // Only the rows at 3800 can keep the right edge, here 4393. At x 10 a text wider than 364
    // would start left of the band, so it has to extend to the right instead.
    if (Align(align) == Align::Right && x > 1000)
        QCOMPARE(item->rect.right(), 240 + x + 354 - 1); // the column's right edge stays
    if (Align(align) == Align::Left)
        QCOMPARE(item->rect.left(), 240 + x);
    // Five digits fit the column at full size, so the font must not shrink without need.
    if (number.size() <= 5)
        QCOMPARE(item->font.pointSize, 9.0);
}

void TestEngineFlow::bodyStartsBelowAGrownHeader()
{
    const QString longName = QStringLiteral("Ustanova za zdravstvenu njegu i rehabilitaciju u kući ").repeated(4).left(200);
    for (const QString& name : {QStringLiteral("Kratko d.o.o."), longName}) {
        ReportLayout layout = documentLayout();
        Band& d = layout.detail(QStringLiteral("DETAIL"));
        d.size = {7740, 500};
        d.add(C::text({0, 0, 0, 0}, QStringLiteral("Prvi redak")));
        ReportWriter writer(layout);
        // Set before the first band is printed, since the height this name gives the header
        // decides where the body starts.
        writer.setValue(frame::NameField, name);
        writer.printBand(QStringLiteral("DETAIL"));
        const Page page = writer.finish().pages.first();
        const PageItem* rule = nullptr;
        for (const PageItem& item : page.items)
            if (item.band == QStringLiteral("HEADER") && item.kind == ItemKind::Line)
                rule = &item;
        QVERIFY(rule);
        // The planned distance is 94, from a rule at 250 + 219 = 469 to the body at 563. If a long
        // name pushed the rule down to 900, the first line could start no higher than 994.
        const PageItem* first = page.findText(QStringLiteral("Prvi redak"));
        QVERIFY(first);
        // As far below the rule as the layout plans it for a one-line name (563 - 250 - 219).
        QVERIFY2(first->rect.top() - rule->rect.top() >= 563 - 250 - 219,
                 qPrintable(QStringLiteral("%1 mils under the rule").arg(first->rect.top() - rule->rect.top())));
        // The long name must push the body down, while the short one must leave it exactly at its
        // planned top.
        if (name == longName)
            QVERIFY(first->rect.top() > 563);
        else
            QCOMPARE(first->rect.top(), 563);
    }
}

// Creates the Qt application object before any slot runs, which Qt's font classes need. The moc
// file included after it is required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestEngineFlow)
#include "test_engine_flow.moc"
