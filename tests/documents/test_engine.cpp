// The report engine: layout of bands into the page model, page frames, growth of text blocks.
#include "documents/engine/fonts.h"
#include "documents/engine/page_frame.h"
#include "documents/engine/band_flow.h"
#include "documents/engine/report_writer.h"
#include "documents/engine/text_measure.h"

#include <QtTest>

using namespace kalvion;
using C = ReportControl;

namespace {

// Builds small layouts by hand, prints their bands through a ReportWriter and checks the PageModel
// that finish() returns. Controls are placed relative to their band and bands relative to the
// body, while the model holds page coordinates in mils, so an expected position is usually body
// origin plus band position plus control position. Values come from the writer or from the call
// that prints a band. Where a result depends on font metrics, the tests calculate the expectation
// from the same measuring code or from QFontMetricsF, which needs the font substitutions installed
// first.
const FontSpec Arial9{QStringLiteral("Arial CE"), 9};

// A single document: body (240, 542), 7833 x 10417, page frame of the documents.
ReportLayout documentLayout()
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGPoduzece Report");
    // The body ends at 542 + 10417 = 10959, above the footer rule at 11042. Many expected numbers
    // below start from the origin 240, 542, so changing it moves them all.
    layout.body = {240, 542, 7833, 10417};
    applyDocumentFrame(layout);
    return layout;
}

// Words "w1 w2 ... wn", so tests can see that every word arrives and in order.
QString words(int n)
{
    // Numbering starts at 1 and the words are joined by single blanks, so simplified() on the
    // printed text must give back exactly this string. A word lost, doubled or out of order at a
    // line or page break shows up in one comparison.
    QStringList list;
    for (int i = 1; i <= n; ++i)
        list.append(QStringLiteral("riječ%1").arg(i));
    return list.join(QLatin1Char(' '));
}

// Returns pointers into the given page in item order; the page has to outlive the list.
QList<const PageItem*> itemsOfBand(const Page& page, const QString& band)
{
    QList<const PageItem*> out;
    for (const PageItem& item : page.items)
        if (item.band == band)
            out.append(&item);
    return out;
}

// nth counts from zero. The decrement stands last in the condition, so it runs only for items
// whose band and kind match: with nth = 2 the first two matches lower it to 1 and 0, and the third
// is returned. Fewer matches give a null pointer.
const PageItem* itemOfKind(const Page& page, const QString& band, ItemKind kind, int nth = 0)
{
    for (const PageItem& item : page.items)
        if (item.band == band && item.kind == kind && nth-- == 0)
            return &item;
    return nullptr;
}

// No two texts of the page run into each other.
bool test_firstOverlapFree(const Page& page)
{
    // Starting j after i compares each pair once. Both rectangles are shrunk by 2 on every side,
    // so an overlap of up to 4 mils is tolerated, and empty texts are ignored because a field
    // without a value still leaves an item on the page.
    for (int i = 0; i < page.items.size(); ++i)
        for (int j = i + 1; j < page.items.size(); ++j) {
            const PageItem& a = page.items[i];
            const PageItem& b = page.items[j];
            if (a.kind == ItemKind::Text && b.kind == ItemKind::Text && !a.text.isEmpty() && !b.text.isEmpty()
                && a.rect.adjusted(2, 2, -2, -2).intersects(b.rect.adjusted(2, 2, -2, -2)))
                return false;
        }
    return true;
}

// The first mil below the body, 10959 for the document layout. QRect::bottom() is top + height -
// 1, so an item that fills the body to its end has bottom 10958, and the checks therefore use "<"
// and not "<=".
Mils bodyBottom(const ReportLayout& layout)
{
    return layout.body.top() + layout.body.height();
}

} // namespace

class TestEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    void fontsMapToLiberationSans_data();
    void fontsMapToLiberationSans();
    void documentFrameOnEveryPage();
    void listFrame();
    void bandsFlowAndBreak();
    void fontInheritance();
    void fieldsThroughPictures();
    void singleLineCutAndNaturalWidth();
    void headerNameShrinksInsteadOfBeingCut_data();
    void headerNameShrinksInsteadOfBeingCut();
    void wrapBreaksOnlyAtBlanks_data();
    void wrapBreaksOnlyAtBlanks();
    void valueShrinksBeforeItWraps();
    void growthTakesFreeSpaceFirst();
    void signatureKeptWithTextAbove();
    void blockGrowsAndPushesBelow();
    void sideBySideBlocksPushByTheLargest();
    void blockTallerThanBodyContinuesOnNextPages();
    void bandSplitKeepsOtherControlsWhole();
    void rotatedText();
    void emptyReportHasOnePage();
    void pageBreakAndPageNumberInDetail();
};

void TestEngine::fontsMapToLiberationSans_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("mapped");
    QTest::newRow("Arial CE") << "Arial CE" << "Liberation Sans";
    QTest::newRow("Arial") << "Arial" << "Liberation Sans";
    QTest::newRow("MS Sans Serif") << "MS Sans Serif" << "Liberation Sans";
    // A family without a substitution has to pass through unchanged.
    QTest::newRow("other") << "Liberation Serif" << "Liberation Serif";
}

void TestEngine::fontsMapToLiberationSans()
{
    QFETCH(QString, family);
    QFETCH(QString, mapped);
    QCOMPARE(mappedFamily(family), mapped);
    const QFont font = printFont(FontSpec{family, 10});
    QCOMPARE(font.family(), mapped);
    // Measured in mils: 10 points are 139 mils, so a line is somewhat higher than that.
    const QFontMetricsF m(font, milDevice());
    QVERIFY2(m.height() > 139 && m.height() < 200, qPrintable(QString::number(m.height())));
    // QFont::family() only repeats the requested name. QFontInfo tells which face was really
    // matched, so this catches a machine where the font is missing and the measurements would be
    // those of another face.
    if (mapped == QLatin1String("Liberation Sans"))
        QCOMPARE(QFontInfo(font).family(), mapped); // the face is installed (fonts-liberation2)
}

void TestEngine::documentFrameOnEveryPage()
{
    ReportLayout layout = documentLayout();
    Band& detail = layout.detail(QStringLiteral("DETAIL"));
    // One band leaves 10417 - 9948 = 469, too little for the next, so three bands make three
    // pages.
    detail.size = {7802, 9948};
    detail.add(C::text({302, 302, 0, 0}, QStringLiteral("Tijelo")));
    ReportWriter writer(layout);
    // Set once on the writer, the name must show up in the header of all three pages.
    writer.setValue(QStringLiteral("AKTIVNINAZIV"), QStringLiteral("Poduzeće d.o.o."));
    for (int i = 0; i < 3; ++i)
        writer.printBand(QStringLiteral("DETAIL"));
    const PageModel model = writer.finish();

    QCOMPARE(model.name, QStringLiteral("GGPoduzece Report"));
    // A4 in mils: 210 x 297 mm.
    QCOMPARE(model.pageSize, QSize(8268, 11693));
    QCOMPARE(model.pageCount(), 3); // each band almost a page high starts a new page
    for (int p = 0; p < 3; ++p) {
        const Page& page = model.pages[p];
        QCOMPARE(page.number, p + 1);

        const PageItem* name = page.findSource(QStringLiteral("AKTIVNINAZIV"));
        QVERIFY(name);
        QCOMPARE(name->text, QStringLiteral("Poduzeće d.o.o."));
        QCOMPARE(name->rect, QRect(260, 313, 6365, 156));
        QCOMPARE(name->font, (FontSpec{QStringLiteral("Arial CE"), 9, true}));
        const PageItem* rule = itemOfKind(page, QStringLiteral("HEADER"), ItemKind::Line);
        QVERIFY(rule);
        // A horizontal line is an item of height 0; its thickness is kept apart in penWidth.
        QCOMPARE(rule->rect, QRect(271, 469, 7677, 0));
        QCOMPARE(rule->penWidth, 10);

        const PageItem* footRule = itemOfKind(page, QStringLiteral("FOOTER"), ItemKind::Line);
        QVERIFY(footRule);
        QCOMPARE(footRule->rect, QRect(271, 11042, 7677, 0));
        QCOMPARE(footRule->penWidth, 10);
        const PageItem* logo = itemOfKind(page, QStringLiteral("FOOTER"), ItemKind::Image);
        QVERIFY(logo);
        QCOMPARE(logo->rect, QRect(281, 11084, 1135, 146));
        QCOMPARE(logo->image, QStringLiteral(":/Kalvion-program-400px.jpg"));
        const PageItem* str = page.findText(QStringLiteral("Str."));
        QVERIFY(str);
        QCOMPARE(str->rect.topLeft(), QPoint(7583, 11084));
        QCOMPARE(str->font.pointSize, 8.0);
        const PageItem* number = page.findSource(QStringLiteral("#page"));
        QVERIFY(number);
        // The number may be padded with blanks by its picture, so it is trimmed before the
        // comparison.
        QCOMPARE(number->text.trimmed(), QString::number(p + 1));
        QCOMPARE(number->rect, QRect(7771, 11084, 177, 156));
        QCOMPARE(number->align, Align::Right);
        QCOMPARE(number->font, (FontSpec{QStringLiteral("Arial CE"), 8}));

        const PageItem* body = page.findText(QStringLiteral("Tijelo"));
        QVERIFY(body);
        // Body texts are relative, unlike the header and footer positions above: the control's
        // 302, 302 is added to the body's origin. The control has no size of its own, so only the
        // corner is compared.
        QCOMPARE(body->rect.topLeft(), QPoint(240 + 302, 542 + 302));
    }
}

void TestEngine::listFrame()
{
    ReportLayout layout;
    layout.name = QStringLiteral("GGZbirka Report");
    layout.body = {250, 1802, 7750, 9250};
    ListFrame f;
    f.title = QStringLiteral("EVIDENCIJA ZAHTJEVA ISPITANIKA");
    f.headings = {{QStringLiteral("Broj"), 125}, {QStringLiteral("Datum"), 740}};
    applyListFrame(layout, f);
    Band& row = layout.detail(QStringLiteral("DETAIL"));
    row.size = {7740, 240};
    row.font = Arial9;
    row.add(C::field({10, 21, 271, 177}, QStringLiteral("GGZAH:BROJZAH"), QStringLiteral("n3")).right());
    row.add(C::hline(0, 208, 7740, 5));
    ReportWriter writer(layout);
    // 38 rows take 9120 of the 9250, and the remaining 130 cannot hold a row of 240. Eighty rows
    // therefore split into 38, 38 and 4, which also covers a last page that is only partly filled.
    for (int i = 1; i <= 80; ++i) // more rows than one page holds
        writer.printBand(QStringLiteral("DETAIL"), {{QStringLiteral("GGZAH:BROJZAH"), i}});
    const PageModel model = writer.finish();

    QCOMPARE(model.pageCount(), 3); // 9250 / 240 = 38 rows a page
    for (const Page& page : model.pages) {
        const PageItem* title = page.findText(f.title);
        QVERIFY(title);
        QCOMPARE(title->rect, QRect(292, 958, 7615, 229));
        QCOMPARE(title->align, Align::Centre);
        QCOMPARE(title->font, (FontSpec{QStringLiteral("Arial CE"), 14, true}));
        const PageItem* bar = itemOfKind(page, QStringLiteral("HEADER"), ItemKind::Box);
        QVERIFY(bar);
        QCOMPARE(bar->rect, QRect(271, 1552, 7667, 219));
        QCOMPARE(bar->penWidth, 5);
        QVERIFY(bar->border);
        QCOMPARE(bar->fill, QColor(204, 205, 205));
        const PageItem* heading = page.findText(QStringLiteral("Datum"));
        QVERIFY(heading);
        // The heading's offset counts from the body's left edge: 250 + 740 = 990.
        QCOMPARE(heading->rect.topLeft(), QPoint(990, 1573));
        QCOMPARE(heading->font, Arial9);

        const PageItem* number = page.findSource(QStringLiteral("#page"));
        QVERIFY(number);
        // In the list frame label and number are one item, whereas the document frame prints
        // "Str." and the number separately.
        QCOMPARE(number->text, QStringLiteral("Str. %1").arg(page.number));
        QCOMPARE(number->font, (FontSpec{QStringLiteral("Arial"), 8}));
        QCOMPARE(number->rect, QRect(240 + 7031, 11063 + 63, 458, 135));
        QVERIFY(itemOfKind(page, QStringLiteral("FOOTER"), ItemKind::Image));
    }
    // Rows in order, 38 on a page, the first at the body's top.
    const QList<const PageItem*> first = itemsOfBand(model.pages[0], QStringLiteral("DETAIL"));
    // A row leaves two items, the number and its line, so texts have even indexes and lines odd
    // ones.
    QCOMPARE(first.size(), 38 * 2);
    QCOMPARE(first[0]->text.trimmed(), QStringLiteral("1"));
    // Body origin plus control: 250 + 10 and 1802 + 21. The line follows at 1802 + 208 = 2010.
    QCOMPARE(first[0]->rect.topLeft(), QPoint(260, 1823));
    QCOMPARE(first[0]->align, Align::Right);
    QCOMPARE(first[1]->rect, QRect(250, 2010, 7740, 0));
    const QList<const PageItem*> second = itemsOfBand(model.pages[1], QStringLiteral("DETAIL"));
    QCOMPARE(second[0]->text.trimmed(), QStringLiteral("39"));
    QCOMPARE(second[0]->rect.top(), 1823);
}

void TestEngine::bandsFlowAndBreak()
{
    ReportLayout layout = documentLayout();
    Band& a = layout.detail(QStringLiteral("A"));
    a.size = {7800, 4000};
    a.add(C::text({0, 0, 0, 0}, QStringLiteral("A")));
    Band& b = layout.detail(QStringLiteral("B"));
    // The origin shifts this band to the right: its text is expected at 240 + 100 = 340, and at
    // 542 + 4000 = 4542 from the top because A was printed before it.
    b.origin = {100, 0};
    b.size = {7800, 3000};
    b.add(C::text({0, 0, 0, 0}, QStringLiteral("B")));
    ReportWriter writer(layout);
    QVERIFY(writer.printBand(QStringLiteral("A")));
    QVERIFY(writer.printBand(QStringLiteral("B")));
    QCOMPARE(writer.remainingHeight(), 10417 - 7000);
    QVERIFY(writer.printBand(QStringLiteral("A"))); // 4000 > 3417 left: a new page
    // An unknown band name is reported by the return value and leaves the pages as they are; the
    // count of two below would show a stray page.
    QVERIFY(!writer.printBand(QStringLiteral("NONE")));
    const PageModel model = writer.finish();
    QCOMPARE(model.pageCount(), 2);
    QCOMPARE(model.pages[0].findText(QStringLiteral("A"))->rect.topLeft(), QPoint(240, 542));
    QCOMPARE(model.pages[0].findText(QStringLiteral("B"))->rect.topLeft(), QPoint(340, 4542));
    QCOMPARE(model.pages[1].findText(QStringLiteral("A"))->rect.topLeft(), QPoint(240, 542));
    QVERIFY(!model.pages[1].findText(QStringLiteral("B")));
}

// Checks the three sources of a font: the control's own, the band's, and the default when neither
// is given. size(), bold() and underline() change only that property and keep the band's family,
// while withFont() replaces the whole font before italic() is added.
void TestEngine::fontInheritance()
{
    ReportLayout layout = documentLayout();
    Band& plain = layout.detail(QStringLiteral("PLAIN"));
    plain.size = {7800, 500};
    plain.add(C::text({0, 0, 0, 0}, QStringLiteral("zadani")));
    Band& band = layout.detail(QStringLiteral("BAND"));
    band.size = {7800, 500};
    band.font = FontSpec{QStringLiteral("Arial CE"), 11};
    band.add(C::text({0, 0, 0, 0}, QStringLiteral("pojasa")));
    band.add(C::text({0, 200, 0, 0}, QStringLiteral("naslov")).size(20).bold().underline());
    band.add(C::text({0, 400, 0, 0}, QStringLiteral("svoj")).withFont(FontSpec{QStringLiteral("Arial"), 8}).italic());
    ReportWriter writer(layout);
    writer.printBand(QStringLiteral("PLAIN"));
    writer.printBand(QStringLiteral("BAND"));
    // The page is copied out of the model, and the items found below point into this copy. A
    // reference could outlive the model that finish() returns.
    const Page page = writer.finish().pages.first();
    QCOMPARE(page.findText(QStringLiteral("zadani"))->font, (FontSpec{QStringLiteral("MS Sans Serif"), 8}));
    QCOMPARE(page.findText(QStringLiteral("pojasa"))->font, (FontSpec{QStringLiteral("Arial CE"), 11}));
    QCOMPARE(page.findText(QStringLiteral("naslov"))->font, (FontSpec{QStringLiteral("Arial CE"), 20, true, false, true}));
    QCOMPARE(page.findText(QStringLiteral("svoj"))->font, (FontSpec{QStringLiteral("Arial"), 8, false, true}));
}

// A picture decides how a raw value is shown: the blanks after "Zagreb" go, and the day number 4
// becomes 1 January 1801. A field without any value still leaves an item, with empty text, so
// findSource can be used on it.
void TestEngine::fieldsThroughPictures()
{
    ReportLayout layout = documentLayout();
    Band& band = layout.detail(QStringLiteral("DETAIL"));
    band.size = {7800, 1000};
    band.font = Arial9;
    band.add(C::field({0, 0, 3000, 0}, QStringLiteral("MJESTO"), QStringLiteral("s50")));
    band.add(C::field({0, 200, 3000, 0}, QStringLiteral("DATUM"), QStringLiteral("d17")));
    band.add(C::field({0, 400, 3000, 0}, QStringLiteral("NEMA"), QStringLiteral("s50")));
    band.add(C::field({0, 600, 3000, 0}, QStringLiteral("BROJ"), QStringLiteral("n3")));
    ReportWriter writer(layout);
    writer.setValue(QStringLiteral("MJESTO"), QStringLiteral("Zagreb   "));
    writer.setValue(QStringLiteral("BROJ"), 7);
    // Band values come before the writer's own.
    writer.printBand(QStringLiteral("DETAIL"), {{QStringLiteral("DATUM"), 4}, {QStringLiteral("BROJ"), 12}});
    const Page page = writer.finish().pages.first();
    QCOMPARE(page.findSource(QStringLiteral("MJESTO"))->text, QStringLiteral("Zagreb"));
    QCOMPARE(page.findSource(QStringLiteral("DATUM"))->text, QStringLiteral("01.01.1801."));
    QCOMPARE(page.findSource(QStringLiteral("NEMA"))->text, QString());
    QCOMPARE(page.findSource(QStringLiteral("BROJ"))->text.trimmed(), QStringLiteral("12"));
}

// A text with a given box is cut to the characters that fit, and the box keeps its size. With
// width and height 0 the text sets its own size instead: the measured width rounded up, and the
// height of one line.
void TestEngine::singleLineCutAndNaturalWidth()
{
    ReportLayout layout = documentLayout();
    Band& band = layout.detail(QStringLiteral("DETAIL"));
    band.size = {7800, 1000};
    band.font = Arial9;
    band.add(C::text({0, 0, 600, 177}, QStringLiteral("Vrlo dugačak naziv koji ne stane")));
    band.add(C::text({0, 300, 0, 0}, QStringLiteral("Mjesto :")));
    ReportWriter writer(layout);
    writer.printBand(QStringLiteral("DETAIL"));
    const Page page = writer.finish().pages.first();
    // The second argument makes findText match the beginning of a text, needed because the place
    // of the cut depends on the font.
    const PageItem* cut = page.findText(QStringLiteral("Vrlo"), true);
    QVERIFY(cut);
    QVERIFY(cut->text.size() < 20);
    QVERIFY(QStringLiteral("Vrlo dugačak naziv koji ne stane").startsWith(cut->text));
    const QFontMetricsF m(printFont(Arial9), milDevice());
    QVERIFY(m.horizontalAdvance(cut->text) <= 600);
    QCOMPARE(cut->rect.size(), QSize(600, 177));
    const PageItem* natural = page.findText(QStringLiteral("Mjesto :"));
    QCOMPARE(natural->rect.width(), int(std::ceil(m.horizontalAdvance(QStringLiteral("Mjesto :")))));
    QVERIFY(natural->rect.height() >= 139 && natural->rect.height() < 200);
}

void TestEngine::headerNameShrinksInsteadOfBeingCut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lines");
    QTest::newRow("short, as designed") << QStringLiteral("Poduzeće d.o.o.") << 1;
    // The phrase has 69 characters with its last blank: twice gives 138, cut to 110. Three times
    // gives 207, cut to 200 for the row below, enough that shrinking alone no longer helps.
    QTest::newRow("long, smaller on one line")
        << QStringLiteral("Udruga za zaštitu osobnih podataka, savjetovanje i edukaciju građana ").repeated(2).left(110) << 1;
    QTest::newRow("200 characters, two lines at the floor")
        << QStringLiteral("Udruga za zaštitu osobnih podataka, savjetovanje i edukaciju građana ").repeated(3).left(200) << 2;
}

// The name has a fixed width of 6365 in the header. It is first printed smaller on one line, and
// only at ReadableFloor does it wrap. The text must arrive complete in all three cases, in
// contrast to the plain single-line text that is cut.
void TestEngine::headerNameShrinksInsteadOfBeingCut()
{
    QFETCH(QString, name);
    QFETCH(int, lines);
    ReportLayout layout = documentLayout();
    Band& detail = layout.detail(QStringLiteral("DETAIL"));
    detail.size = {7802, 500};
    ReportWriter writer(layout);
    writer.setValue(QStringLiteral("AKTIVNINAZIV"), name);
    writer.printBand(QStringLiteral("DETAIL"));
    const PageModel model = writer.finish();
    const Page& page = model.pages.first();
    const PageItem* item = page.findSource(QStringLiteral("AKTIVNINAZIV"));
    QVERIFY(item);
    QCOMPARE(item->text.simplified(), name.simplified()); // all of it
    QCOMPARE(int(item->text.count(QLatin1Char('\n'))) + 1, lines);
    QCOMPARE(item->rect.topLeft(), QPoint(260, 313));
    QCOMPARE(item->rect.width(), 6365);
    // Measured in the font that was really used, which may be smaller than the designed 9 points.
    const QFontMetricsF m(printFont(item->font), milDevice());
    for (const QString& line : item->text.split(QLatin1Char('\n')))
        QVERIFY2(m.horizontalAdvance(line) <= item->rect.width(), qPrintable(QString::number(item->font.pointSize)));
    QVERIFY(item->font.pointSize >= ReadableFloor);
    // Two lines are allowed only at the floor itself. On one line, 60 characters separate the
    // cases: the name of 110 must have shrunk, the one of 15 must still have its 9 points.
    if (lines == 2)
        QCOMPARE(item->font.pointSize, ReadableFloor);
    else if (name.size() > 60)
        QVERIFY(item->font.pointSize < 9);
    else
        QCOMPARE(item->font.pointSize, 9.0);
    // The rule stays under the name and above the body.
    const PageItem* rule = itemOfKind(page, QStringLiteral("HEADER"), ItemKind::Line);
    // A second line makes the name taller and may push the rule down, but it has to stay between
    // the name and the body's top at 542.
    QVERIFY(rule->rect.top() >= item->rect.bottom());
    QVERIFY(rule->rect.top() < layout.body.top());
    QVERIFY(page.findText(QStringLiteral("Str.")));
}

void TestEngine::wrapBreaksOnlyAtBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Mils>("width");
    QTest::addColumn<QStringList>("lines");
    // The number contains hyphens and a slash, yet the break must fall at the blank, because the
    // whole token fits the width.
    QTest::newRow("a contract number stays whole")
        << QStringLiteral("UR-117/2019-ZG od 02.09.2019.") << Mils(1200)
        << QStringList{QStringLiteral("UR-117/2019-ZG"), QStringLiteral("od 02.09.2019.")};
    QTest::newRow("blanks inside a line kept as typed")
        << QStringLiteral("UVJERENJE  O  OSPOSOBLJAVANJU") << Mils(8000)
        << QStringList{QStringLiteral("UVJERENJE  O  OSPOSOBLJAVANJU")};
    // Here the token alone is too wide. The break comes after the last separator that fits, the
    // slash, and the separator stays at the end of its line.
    QTest::newRow("a token wider than the line breaks after a separator")
        << QStringLiteral("UR-117/2019-ZG/DPO-01") << Mils(1100)
        << QStringList{QStringLiteral("UR-117/2019-ZG/"), QStringLiteral("DPO-01")};
    // No separator: broken where it must (no list: every character arrives, over several lines).
    QTest::newRow("no separator") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ") << Mils(1000) << QStringList{};
}

// Lines of Arial CE 10.
void TestEngine::wrapBreaksOnlyAtBlanks()
{
    QFETCH(QString, text);
    QFETCH(Mils, width);
    QFETCH(QStringList, lines);
    TextMeasure measure;
    // The face is a reference obtained from measure, so measure is kept as a named object for as
    // long as the face is used.
    const TextMeasure::Face& face = measure.face(FontSpec{QStringLiteral("Arial CE"), 10});
    const QStringList wrapped = measure.wrap(face, text, width);
    for (const QString& line : wrapped)
        QVERIFY2(measure.width(face, line) <= width, qPrintable(line));
    // An empty list stands for "no fixed lines expected", since the break points then depend on
    // glyph widths. Joining the lines without a blank must give the text back, as nothing may be
    // dropped or added at a forced break.
    if (lines.isEmpty()) {
        QVERIFY(wrapped.size() > 1);
        QCOMPARE(wrapped.join(QString()), text);
    } else {
        QCOMPARE(wrapped, lines);
    }
}

// A one-line value in a narrow box prints smaller before it wraps; at the floor it wraps, between
// tokens, and never below the floor.
void TestEngine::valueShrinksBeforeItWraps()
{
    ReportLayout layout = documentLayout();
    Band& band = layout.detail(QStringLiteral("DETAIL"));
    band.size = {7800, 1000};
    band.font = FontSpec{QStringLiteral("Arial CE"), 11};
    // The box is 938 wide and one line high. shrinking() makes the block try smaller sizes before
    // it takes a second line.
    band.add(C::textBlock({1750, 100, 938, 188}, QStringLiteral("BROJ")).bold().centre().shrinking());
    band.add(C::text({0, 400, 0, 0}, QStringLiteral("ispod")));
    const struct
    {
        QString value;
        int lines;
    } cases[] = {{QStringLiteral("7/2015"), 1}, {QStringLiteral("UR-117/2019-ZG"), 1},
                 {QStringLiteral("UR-117/2019-ZG od 02.09.2019. g"), 2}};
    for (const auto& c : cases) {
        // A fresh writer for each value keeps one value on the page, so findSource cannot return
        // an item of an earlier case.
        ReportWriter writer(layout);
        writer.printBand(QStringLiteral("DETAIL"), {{QStringLiteral("BROJ"), c.value}});
        const Page page = writer.finish().pages.first();
        const PageItem* item = page.findSource(QStringLiteral("BROJ"));
        QCOMPARE(int(item->text.count(QLatin1Char('\n'))) + 1, c.lines);
        QCOMPARE(item->text.simplified(), c.value);
        // Whatever the size, the contract number must appear unbroken. The second half of the
        // condition excuses "7/2015", which does not contain it.
        QVERIFY(item->text.contains(QStringLiteral("UR-117/2019-ZG")) || !c.value.contains(QStringLiteral("ZG")));
        // The three outcomes are the designed size when it fits, a size strictly between floor and
        // design on one line, and exactly the floor once the value has wrapped.
        if (c.value == QStringLiteral("7/2015"))
            QCOMPARE(item->font.pointSize, 11.0);
        else if (c.lines == 1)
            QVERIFY(item->font.pointSize < 11 && item->font.pointSize > ReadableFloor);
        else
            QCOMPARE(item->font.pointSize, ReadableFloor);
        QVERIFY(item->rect.width() == 938);
        // The second line reaches towards "ispod" at 400, so the two must not collide.
        QVERIFY(test_firstOverlapFree(page));
    }
}

// Growth takes the free space below the block first; only the rest pushes, and a row (label and
// value) moves as one.
void TestEngine::growthTakesFreeSpaceFirst()
{
    ReportLayout layout = documentLayout();
    Band& band = layout.detail(QStringLiteral("DETAIL"));
    band.size = {7800, 2000};
    band.font = FontSpec{QStringLiteral("Arial CE"), 10};
    band.add(C::textBlock({0, 0, 3000, 200}, QStringLiteral("OPIS")));
    band.add(C::text({0, 1000, 0, 0}, QStringLiteral("Mjesto :")));
    band.add(C::field({1000, 1000, 0, 0}, QStringLiteral("MJESTO")));
    // lineHeight is copied within this statement, before the temporary TextMeasure is gone.
    const Mils lh = TextMeasure().face(band.font.value()).lineHeight;
    // What the block can grow before it moves the row: from its planned bottom at 200 to the row
    // at 1000, less the gap that must remain.
    const Mils free = 1000 - 200 - MinimumGap;
    // Three lengths for three situations: a short text, one that grows into the free space without
    // moving anything, and one that uses it up and pushes.
    for (const int wordsCount : {10, 20, 200}) {
        ReportWriter writer(layout);
        writer.printBand(QStringLiteral("DETAIL"), {{QStringLiteral("OPIS"), words(wordsCount)}, {QStringLiteral("MJESTO"), QStringLiteral("Split")}});
        const Page page = writer.finish().pages.first();
        const PageItem* block = page.findSource(QStringLiteral("OPIS"));
        const Mils growth = std::max<Mils>(0, block->rect.height() - 200);
        // A growth of 900 exceeds the free 800 - MinimumGap by 100 + MinimumGap, and the row moves
        // by just that. As long as growth stays within free, push is 0.
        const Mils push = std::max<Mils>(0, growth - free);
        QCOMPARE(page.findText(QStringLiteral("Mjesto :"))->rect.top(), 542 + 1000 + push);
        QCOMPARE(page.findSource(QStringLiteral("MJESTO"))->rect.top(), 542 + 1000 + push);
        QVERIFY(page.findText(QStringLiteral("Mjesto :"))->rect.top() >= block->rect.bottom());
        // Growth of more than one line proves that the block really got taller, so the zero push
        // is not simply the result of a text that fitted anyway.
        if (wordsCount == 20)
            QVERIFY2(growth > lh && push == 0, qPrintable(QString::number(growth)));
        if (wordsCount == 200)
            QVERIFY(push > 0);
    }
}

// A band taller than the page: its signature (label and line, a keep group) is never parted, and
// takes the last lines of the text above it along to the next page.
void TestEngine::signatureKeptWithTextAbove()
{
    ReportLayout layout = documentLayout();
    Band& band = layout.detail(QStringLiteral("DETAIL"));
    band.size = {7800, 2000};
    band.font = FontSpec{QStringLiteral("Arial CE"), 11};
    band.add(C::textBlock({0, 0, 7000, 200}, QStringLiteral("OPIS")));
    // Label and line carry the same group number, which ties them together across a page break.
    band.add(C::text({1000, 400, 0, 0}, QStringLiteral("Zaposlenik :")).keptTogether(1));
    band.add(C::hline(700, 1200, 1400, 10).keptTogether(1));
    // Sixteen lengths, 300 to 900 words in steps of 40, move the end of the text down the page, so
    // the break falls at different places relative to the signature.
    for (int n = 300; n <= 900; n += 40) {
        ReportWriter writer(layout);
        writer.printBand(QStringLiteral("DETAIL"), {{QStringLiteral("OPIS"), words(n)}});
        const PageModel model = writer.finish();
        const Page& last = model.pages.last();
        const PageItem* label = last.findText(QStringLiteral("Zaposlenik :"));
        QVERIFY2(label, qPrintable(QString::number(n)));
        QVERIFY(itemOfKind(last, QStringLiteral("DETAIL"), ItemKind::Line));
        // Without this check a signature alone on the last page would pass. Some of the text has
        // to come along, and the comparison below makes sure that moving it neither loses nor
        // repeats a word.
        QVERIFY2(last.findSource(QStringLiteral("OPIS")), qPrintable(QString::number(n)));
        QCOMPARE(model.textOf(QStringLiteral("OPIS")).simplified(), words(n));
    }
}

void TestEngine::blockGrowsAndPushesBelow()
{
    ReportLayout layout = documentLayout();
    Band& band = layout.detail(QStringLiteral("DETAIL"));
    band.size = {7800, 1000};
    band.font = FontSpec{QStringLiteral("Arial CE"), 10};
    band.add(C::text({0, 100, 1000, 0}, QStringLiteral("Opis :")));          // above the block
    band.add(C::textBlock({1750, 100, 3000, 200}, QStringLiteral("OPIS")));   // planned bottom 300
    // It starts at 250, above the block's planned bottom of 300, so it counts as standing beside
    // the block and must not move.
    band.add(C::text({5000, 250, 0, 0}, QStringLiteral("uz blok")));         // starts beside it
    band.add(C::text({0, 300, 0, 0}, QStringLiteral("ispod")));              // at its planned bottom
    band.add(C::hline(0, 900, 7800, 5));
    Band& next = layout.detail(QStringLiteral("NEXT"));
    next.size = {7800, 200};
    next.add(C::text({0, 0, 0, 0}, QStringLiteral("sljedeći")));
    ReportWriter writer(layout);
    const QString text = words(120);
    writer.printBand(QStringLiteral("DETAIL"), {{QStringLiteral("OPIS"), text}});
    writer.printBand(QStringLiteral("NEXT"));
    const PageModel model = writer.finish();
    QCOMPARE(model.pageCount(), 1);
    const Page& page = model.pages.first();

    const PageItem* block = page.findSource(QStringLiteral("OPIS"));
    QVERIFY(block);
    QVERIFY(block->wrap);
    const int lines = int(block->text.count(QLatin1Char('\n'))) + 1;
    QVERIFY(lines > 3);
    QCOMPARE(block->text.simplified(), text);   // every word, none cut
    QCOMPARE(block->rect.topLeft(), QPoint(240 + 1750, 542 + 100));
    // A grown block is exactly as high as its lines, with no padding; growth below is derived from
    // this height.
    QCOMPARE(block->rect.height(), lines * block->lineHeight);
    const QFontMetricsF m(printFont(band.font.value()), milDevice());
    for (const QString& line : block->text.split(QLatin1Char('\n')))
        QVERIFY2(m.horizontalAdvance(line) <= 3000, qPrintable(line));

    const int growth = block->rect.height() - 200;
    QCOMPARE(page.findText(QStringLiteral("Opis :"))->rect.top(), 542 + 100);
    QCOMPARE(page.findText(QStringLiteral("uz blok"))->rect.top(), 542 + 250);
    // "ispod" starts right at the planned bottom, so there is no free space to use up and it moves
    // by the full growth.
    QCOMPARE(page.findText(QStringLiteral("ispod"))->rect.top(), 542 + 300 + growth);
    // The rule further down keeps its place as far as the free space above it allows.
    const Mils ispodBottom = 300 + TextMeasure().face(band.font.value()).lineHeight;
    // The rule moves less than the text above it. If a line were 160 high, "ispod" would end at
    // 460 and leave 440 - MinimumGap free; a growth of 1000 would then push the rule by 560 +
    // MinimumGap.
    const Mils push = growth - (900 - ispodBottom - MinimumGap);
    QVERIFY(push > 0);
    QCOMPARE(itemOfKind(page, QStringLiteral("DETAIL"), ItemKind::Line)->rect.top(), 542 + 900 + push);
    // The band becomes taller by the push that reaches its end, not by the block's full growth, so
    // the next band starts at 1000 + push.
    QCOMPARE(page.findText(QStringLiteral("sljedeći"))->rect.top(), 542 + 1000 + push);

    // A short text keeps the planned height and moves nothing.
    ReportWriter again(layout);
    again.printBand(QStringLiteral("DETAIL"), {{QStringLiteral("OPIS"), QStringLiteral("kratko")}});
    again.printBand(QStringLiteral("NEXT"));
    const Page shortPage = again.finish().pages.first();
    // The planned height is a minimum: one line of text still occupies 200.
    QCOMPARE(shortPage.findSource(QStringLiteral("OPIS"))->rect.height(), 200);
    QCOMPARE(shortPage.findText(QStringLiteral("ispod"))->rect.top(), 542 + 300);
    QCOMPARE(shortPage.findText(QStringLiteral("sljedeći"))->rect.top(), 542 + 1000);
}

void TestEngine::sideBySideBlocksPushByTheLargest()
{
    ReportLayout layout = documentLayout();
    Band& row = layout.detail(QStringLiteral("DETAIL"));
    row.size = {7740, 240};
    row.font = Arial9;
    row.add(C::textBlock({573, 21, 2979, 177}, QStringLiteral("NAZIV")));
    row.add(C::textBlock({3719, 21, 3927, 177}, QStringLiteral("OPIS")));
    row.add(C::hline(0, 208, 7740, 5));
    ReportWriter writer(layout);
    // The two cells grow by different amounts, and the longer OPIS must decide for the whole row.
    writer.printBand(QStringLiteral("DETAIL"), {{QStringLiteral("NAZIV"), words(30)}, {QStringLiteral("OPIS"), words(60)}});
    writer.printBand(QStringLiteral("DETAIL"), {{QStringLiteral("NAZIV"), QStringLiteral("x")}, {QStringLiteral("OPIS"), QStringLiteral("y")}});
    const Page page = writer.finish().pages.first();
    const PageItem* naziv = page.findSource(QStringLiteral("NAZIV"));
    const PageItem* opis = page.findSource(QStringLiteral("OPIS"));
    QVERIFY(opis->rect.height() > naziv->rect.height());
    const int growth = opis->rect.height() - 177;
    const PageItem* rule = itemOfKind(page, QStringLiteral("DETAIL"), ItemKind::Line);
    // The cells end at 21 + 177 = 198 and the rule is planned at 208. These 10 mils are not used
    // up as free space, so the rule moves by the full growth: 500 more would put it at 542 + 208 +
    // 500 = 1250.
    QCOMPARE(rule->rect.top(), 542 + 208 + growth);
    // The second row starts below the grown first one; its cells do not overlap the first's.
    const PageItem* second = itemOfKind(page, QStringLiteral("DETAIL"), ItemKind::Text, 2);
    // Index 2 passes over the two cells of the first row and reaches the first cell of the second.
    QCOMPARE(second->text, QStringLiteral("x"));
    // The second row starts below the grown height of the first. With a growth of 500 its cell
    // stands at 542 + 240 + 500 + 21 = 1303.
    QCOMPARE(second->rect.top(), 542 + 240 + growth + 21);
    QVERIFY(second->rect.top() >= opis->rect.bottom());
}

void TestEngine::blockTallerThanBodyContinuesOnNextPages()
{
    ReportLayout layout = documentLayout();
    Band& band = layout.detail(QStringLiteral("DETAIL"));
    band.size = {7800, 2000};
    band.font = FontSpec{QStringLiteral("Arial CE"), 11};
    band.add(C::text({0, 0, 0, 0}, QStringLiteral("Naslov")).bold());
    band.add(C::textBlock({300, 300, 7000, 1000}, QStringLiteral("OPIS")));
    band.add(C::text({300, 1500, 0, 0}, QStringLiteral("Potpis")));
    Band& before = layout.detail(QStringLiteral("BEFORE"));
    // This leaves 7417 of the body. The planned 2000 of the next band would fit, but its grown
    // height does not, so the test shows that the decision is made on the grown height.
    before.size = {7800, 3000};
    before.add(C::text({0, 0, 0, 0}, QStringLiteral("prije")));
    ReportWriter writer(layout);
    writer.printBand(QStringLiteral("BEFORE"));
    const QString text = words(2500); // several pages of text
    writer.printBand(QStringLiteral("DETAIL"), {{QStringLiteral("OPIS"), text}});
    const PageModel model = writer.finish();

    QVERIFY2(model.pageCount() >= 3, qPrintable(QString::number(model.pageCount())));
    // All of it, in order, across the pages.
    QCOMPARE(model.textOf(QStringLiteral("OPIS")).simplified(), text);
    // The band did not fit below BEFORE, so it starts on page 2 with its title at the top.
    QVERIFY(!model.pages[0].findSource(QStringLiteral("OPIS")));
    QCOMPARE(model.pages[1].findText(QStringLiteral("Naslov"))->rect.top(), 542);
    for (const Page& page : model.pages) {
        QVERIFY(page.findSource(QStringLiteral("AKTIVNINAZIV")));
        QVERIFY(page.findSource(QStringLiteral("#page")));
        // Only items of the two detail bands are held to the body's limits; header and footer
        // stand outside it by design.
        for (const PageItem& item : page.items)
            if (item.band == QLatin1String("DETAIL") || item.band == QLatin1String("BEFORE"))
                QVERIFY2(item.rect.bottom() < bodyBottom(layout) && item.rect.top() >= 542,
                         qPrintable(QStringLiteral("%1 at %2").arg(item.text.left(20)).arg(item.rect.top())));
    }
    // The block continues at the top of each following page; the signature follows its end:
    // 200 below it, or at the top of the next page when it no longer fits there.
    int tailPage = -1;
    // Starts at the second page, as the first holds only BEFORE. tailPage ends up as the last page
    // with a part of the block.
    for (int p = 1; p < model.pageCount(); ++p) {
        const PageItem* part = model.pages[p].findSource(QStringLiteral("OPIS"));
        if (!part)
            continue;
        tailPage = p;
        // On the second page the title stands above the block, so the rule that a part starts at
        // the body's top applies only from the third page on.
        if (p > 1)
            QCOMPARE(part->rect.top(), 542);
    }
    QVERIFY(tailPage > 1);
    const PageItem* tail = model.pages[tailPage].findSource(QStringLiteral("OPIS"));
    const PageItem* signature = model.pages[tailPage].findText(QStringLiteral("Potpis"));
    if (signature) {
        // bottom() + 1 is the first mil below the text. The 200 are the planned distance, 1500 -
        // (300 + 1000), which is expected in full here, unlike growth within a page, where free
        // space is used up.
        QCOMPARE(signature->rect.top(), tail->rect.bottom() + 1 + 200);
    } else {
        // The signature may be missing from this page only if its distance plus one line would
        // pass the end of the body. It then has to stand at the top of the very next page, which
        // is also the last.
        QVERIFY(tail->rect.bottom() + 1 + 200 + tail->lineHeight > bodyBottom(layout));
        QCOMPARE(tailPage + 1, model.pageCount() - 1);
        signature = model.pages.last().findText(QStringLiteral("Potpis"));
        QVERIFY(signature);
        QCOMPARE(signature->rect.top(), 542);
    }
    for (int p = 0; p < model.pageCount(); ++p)
        QCOMPARE(model.pages[p].number, p + 1);
}

void TestEngine::bandSplitKeepsOtherControlsWhole()
{
    // A box beside the split point moves to the next page whole instead of being cut.
    ReportLayout layout = documentLayout();
    Band& band = layout.detail(QStringLiteral("DETAIL"));
    band.size = {7800, 1000};
    band.font = Arial9;
    // The planned height alone is nearly three bodies, so the band is split several times while
    // boxes stand beside the text at every split.
    band.add(C::textBlock({0, 0, 3000, 30000}, QStringLiteral("OPIS")));
    // y runs from 400 to 29900 in steps of 500, which makes 60 boxes. Each is 400 high with 100
    // free below it.
    for (int y = 400; y < 30000; y += 500)
        band.add(C::box({4000, y, 1000, 400}).filled(Qt::yellow));
    ReportWriter writer(layout);
    writer.printBand(QStringLiteral("DETAIL"), {{QStringLiteral("OPIS"), words(3000)}});
    const PageModel model = writer.finish();
    int boxes = 0;
    for (const Page& page : model.pages) {
        for (const PageItem& item : page.items) {
            if (item.kind != ItemKind::Box)
                continue;
            ++boxes;
            // A height below 400 would mean that a box was cut at a page end. The total of 60
            // further down shows that none was dropped or printed on both pages.
            QCOMPARE(item.rect.height(), 400);
            QVERIFY(item.rect.top() >= 542 && item.rect.bottom() < bodyBottom(layout));
        }
    }
    QCOMPARE(boxes, 60);
    QCOMPARE(model.textOf(QStringLiteral("OPIS")).simplified(), words(3000));
}

void TestEngine::rotatedText()
{
    ReportLayout layout = documentLayout();
    Band& band = layout.detail(QStringLiteral("OPIS"));
    band.size = {7740, 6198};
    band.font = FontSpec{QStringLiteral("Arial CE"), 10};
    band.add(C::text({1438, 4188, 448, 1781}, QStringLiteral("Opasnost (posljedica)")).bold().rotated().centre());
    ReportWriter writer(layout);
    writer.printBand(QStringLiteral("OPIS"));
    const Page page = writer.finish().pages.first();
    const PageItem* axis = page.findText(QStringLiteral("Opasnost (posljedica)"));
    QVERIFY(axis);
    // Rotation is only recorded on the item. The rectangle stays as laid out, 448 wide and 1781
    // high; width and height are not swapped, so whoever draws the item has to turn the text
    // inside it.
    QCOMPARE(axis->rotation, 90);
    QCOMPARE(axis->rect, QRect(240 + 1438, 542 + 4188, 448, 1781));
    QCOMPARE(axis->align, Align::Centre);
    QVERIFY(axis->font.bold);
}

// finish() opens a page even if no band was printed, and gives it header and footer. The header's
// field is there although no value was set for it.
void TestEngine::emptyReportHasOnePage()
{
    ReportLayout layout = documentLayout();
    ReportWriter writer(layout);
    const PageModel model = writer.finish();
    QCOMPARE(model.pageCount(), 1);
    QCOMPARE(model.pages[0].number, 1);
    QVERIFY(model.pages[0].findSource(QStringLiteral("AKTIVNINAZIV")));
    QCOMPARE(model.pages[0].findSource(QStringLiteral("#page"))->text.trimmed(), QStringLiteral("1"));
}

void TestEngine::pageBreakAndPageNumberInDetail()
{
    ReportLayout layout = documentLayout();
    Band& band = layout.detail(QStringLiteral("DETAIL"));
    // Two bands of 6000 exceed the 10417 of the body, so the third one cannot share a page with
    // the second.
    band.size = {7800, 6000};
    band.add(C::pageNumber({0, 0, 500, 0}, QStringLiteral("pStr. <<#p")));
    ReportWriter writer(layout);
    writer.printBand(QStringLiteral("DETAIL"));
    writer.pageBreak();
    writer.pageBreak(); // nothing on the new page yet: no empty page
    writer.printBand(QStringLiteral("DETAIL"));
    // The number must be taken after the band has moved: it is printed while page 2 is current,
    // but has to show the page it ends up on.
    writer.printBand(QStringLiteral("DETAIL")); // moves to page 3 and shows 3
    const PageModel model = writer.finish();
    QCOMPARE(model.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const QList<const PageItem*> items = itemsOfBand(model.pages[p], QStringLiteral("DETAIL"));
        // One item on each of the three pages also confirms that the repeated pageBreak() left no
        // gap.
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0]->text, QStringLiteral("Str. %1").arg(p + 1));
    }
}

QTEST_MAIN(TestEngine)
#include "test_engine.moc"
