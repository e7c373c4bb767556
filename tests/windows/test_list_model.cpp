// The list model reads pages in key order and never the whole table.
#include "window_fixture.h"

#include "windows/dialog_units.h"
#include "windows/list_model.h"

#include <QFont>
#include <QPixmap>

using namespace kalvion;
using namespace kalvion::test;

// The slots that read records share one course: seed rows through the fixture, open the risk table
// in a DataContext of their own, build the model on that table, give it columns, then an order,
// and only then read rows. The context is declared before the model, so it is destroyed after it.
class TestListModel : public QObject
{
    Q_OBJECT
private slots:
    void readsPagesNotTheTable();
    void cellsThroughPictures();
    void rangeOfLeadingKeyComponents();
    void rowOfLeavesTheBufferAlone();
    void dialogUnitsFollowTheFont();
};

namespace {

// Bindings pair with the parsed columns by position, so column 0 is the number and column 1 the
// name; the tests' cellText(row, 1) relies on that. No icons are passed.
void setRiskColumns(RecordListModel& m)
{
    const auto parsed = parseColumnFormat(RiskFormat);
    m.setColumns(parsed.columns,
                 {ColumnBinding::of(GGR::BROJRIZ), ColumnBinding::of(GGR::NAZIV), ColumnBinding::of(GGR::OPIS),
                  ColumnBinding::of(GGR::DATUM)},
                 {}, DialogUnits(QFont()));
}

} // namespace

void TestListModel::readsPagesNotTheTable()
{
    WindowFixture f;
    QVERIFY(f.addRisks(1000));
    DataContext c(f.messages, store::chosenLocation());
    TableManager& t = c.table(TableId::GGRizik);
    QVERIFY(ok(t.open()));
    RecordListModel m(t);
    setRiskColumns(m);
    m.setOrder(GGR::KBROJRIZ);

    // The four cell reads below touch rows 0, 999, 999 and 500. The second read of row 999 must
    // come from the page already held, or the fetch total would exceed three pages.
    QCOMPARE(m.rowCount(), 1000);
    QCOMPARE(m.cellText(0, 0), QStringLiteral("1"));
    QCOMPARE(m.cellText(999, 0), QStringLiteral("1000"));
    QCOMPARE(m.cellText(999, 1), QStringLiteral("Rizik 01000"));
    QCOMPARE(m.cellText(500, 0), QStringLiteral("501"));
    // Three pages were read: first, last and middle.
    QCOMPARE(m.rowsFetched(), qint64(3 * RecordListModel::PageSize));

    // Reading the whole list keeps at most a few pages.
    for (int row = 0; row < 1000; ++row)
        QVERIFY(m.recordAt(row).has_value());
    // All 1000 rows have been visited by now, so this bound holds only if older pages are dropped
    // on the way.
    QVERIFY(m.cachedRows() <= RecordListModel::MaxPages * RecordListModel::PageSize);
    // Rows count from 0, so 1000 is the first one past the end; it gives an empty optional.
    QVERIFY(!m.recordAt(1000).has_value());

    // The other order: names, then numbers.
    m.setOrder(GGR::KNAZIVBROJRIZ);
    QCOMPARE(m.rowCount(), 1000);
    QCOMPARE(m.cellText(0, 1), QStringLiteral("Rizik 00001"));
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Naziv rizika"));

    // A record added by someone else shows after reread().
    QVERIFY(f.addRisk(1001, QStringLiteral("A prvi po nazivu")));
    // The count stays as it was until reread(), even though the table already holds 1001 records.
    QCOMPARE(m.rowCount(), 1000);
    m.reread();
    QCOMPARE(m.rowCount(), 1001);
    QCOMPARE(m.cellText(0, 1), QStringLiteral("A prvi po nazivu"));
}

void TestListModel::cellsThroughPictures()
{
    WindowFixture f;
    // The line break stands after 300 characters, past the cut at 255, so the expected cell is x's
    // alone.
    const QString longText = QString(300, QLatin1Char('x')) + QStringLiteral("\nzadnji red");
    QVERIFY(f.addRisk(7, QStringLiteral("Požar"), 0, QStringLiteral("Prvi red\ndrugi red")));
    QVERIFY(f.addRisk(8, QStringLiteral("Poplava"), 0, longText));
    DataContext c(f.messages, store::chosenLocation());
    TableManager& t = c.table(TableId::GGRizik);
    QVERIFY(ok(t.open()));
    RecordListModel m(t);
    QPixmap red(8, 8);
    red.fill(Qt::red);
    const auto parsed = parseColumnFormat(QStringLiteral("25R(6)|M~Broj~C(0)@n13@189L(1)|MJ~Opis~C(0)@s255@30L~Oznaka~@s3@E(,0DFEAFFH,,)"));
    QVERIFY(parsed.ok());
    // The second binding's function picks the icon by number, counted from 1: record 7 gets the
    // single icon passed below, record 8 gets 0.
    m.setColumns(parsed.columns,
                 {ColumnBinding::of(GGR::BROJRIZ),
                  ColumnBinding{GGR::OPIS.index, {}, {}, [](const Record& r) { return r.get(GGR::BROJRIZ) == 7 ? 1 : 0; }},
                  ColumnBinding::display(
                      QStringLiteral("oznaka"), [](const Record& r) { return QStringLiteral("R-%1").arg(r.get(GGR::BROJRIZ)); },
                      {})},
                 {QIcon(red)}, DialogUnits(QFont()));
    m.setOrder(GGR::KBROJRIZ);
    QCOMPARE(m.rowCount(), 2);
    // The icon column shows the row's numbered icon; 0 shows none.
    QVERIFY(!m.data(m.index(0, 1), Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(!m.data(m.index(1, 1), Qt::DecorationRole).isValid());
    QVERIFY(!m.data(m.index(0, 0), Qt::DecorationRole).isValid());
    // Multi-line texts show on one line; a long text shows its first 255 characters.
    QCOMPARE(m.cellText(0, 1), QStringLiteral("Prvi red drugi red"));
    QCOMPARE(m.cellText(1, 1), QString(255, QLatin1Char('x')));
    // A display text goes through its picture too (three characters).
    QCOMPARE(m.cellText(0, 2), QStringLiteral("R-7"));
    // The colour in the format has red in its lowest byte: DFEAFF hex gives red FF = 255, green EA
    // = 234, blue DF = 223.
    QCOMPARE(m.data(m.index(0, 2), Qt::BackgroundRole).value<QColor>(), QColor(255, 234, 223));
    QCOMPARE(Qt::Alignment(m.data(m.index(0, 0), Qt::TextAlignmentRole).toInt()) & Qt::AlignRight, Qt::AlignRight);
    QVERIFY(m.data(m.index(0, 0), Qt::UserRole + 1).toInt() > 0); // indent 6 in pixels
    // The stored record keeps its whole text.
    QCOMPARE(m.recordAt(1)->get(GGR::OPIS), longText);
}

void TestListModel::rangeOfLeadingKeyComponents()
{
    WindowFixture f;
    for (quint32 n = 1; n <= 12; ++n)
        QVERIFY(f.addCollection(n, QStringLiteral("Zbirka %1").arg(n)));
    // n % 3 + 1 spreads the 30 risks evenly over collections 1 to 3: collection 2 gets 1, 4, ...
    // 28, collection 3 gets 2, 5, ... 29, ten each.
    for (quint32 n = 1; n <= 30; ++n)
        QVERIFY(f.addRisk(n, QStringLiteral("R%1").arg(n), n % 3 + 1));
    DataContext c(f.messages, store::chosenLocation());
    TableManager& t = c.table(TableId::GGRizik);
    QVERIFY(ok(t.open()));
    RecordListModel m(t);
    setRiskColumns(m);
    m.setOrder(GGR::KBROJZB, {2});
    QCOMPARE(m.rowCount(), 10);
    for (int row = 0; row < m.rowCount(); ++row)
        QCOMPARE(m.recordAt(row)->get(GGR::BROJZB), 2u);
    // The range ends with its last match: row 10 is empty and doesn't run on into collection 3.
    QVERIFY(!m.recordAt(10).has_value());
    // Collection 7 exists but no risk belongs to it, so the range is empty; the next order must
    // recover from that.
    m.setOrder(GGR::KBROJZB, {7});
    QCOMPARE(m.rowCount(), 0);
    m.setOrder(GGR::KBROJZB, {3});
    QCOMPARE(m.rowCount(), 10);
    QCOMPARE(m.recordAt(0)->get(GGR::BROJZB), 3u);
}

void TestListModel::rowOfLeavesTheBufferAlone()
{
    WindowFixture f;
    QVERIFY(f.addRisks(50));
    DataContext c(f.messages, store::chosenLocation());
    TableManager& t = c.table(TableId::GGRizik);
    QVERIFY(ok(t.open()));
    RecordListModel m(t);
    setRiskColumns(m);
    m.setOrder(GGR::KBROJRIZ);
    // Unsaved values go into the table's own buffer, with a number no stored risk has, so a lookup
    // that moved through this buffer would show in the last two checks.
    t.record().clear();
    t.record().set(GGR::NAZIV, QStringLiteral("u obradi"));
    t.record().set(GGR::BROJRIZ, 999);

    Record key(TableId::GGRizik);
    key.set(GGR::BROJRIZ, 20);
    QCOMPARE(m.rowOf(key), 19);
    key.set(GGR::BROJRIZ, 5000);
    // For a key beyond the last record rowOf gives the row count, 50, which isn't a readable row;
    // callers can't take its result as proof of a match.
    QCOMPARE(m.rowOf(key), 50);
    const Record stored = *m.recordAt(33);
    QCOMPARE(m.rowOfRecord(stored), 33);
    // A record that is not listed.
    Record gone = stored;
    // Only the identity changes and every field stays equal, so -1 shows that rowOfRecord goes by
    // identity, not by content.
    gone.setStoredIdentity(987654, 1);
    QCOMPARE(m.rowOfRecord(gone), -1);
    // The window's buffer is as it was.
    QCOMPARE(t.record().get(GGR::NAZIV), QStringLiteral("u obradi"));
    QCOMPARE(t.record().get(GGR::BROJRIZ), 999u);
}

void TestListModel::dialogUnitsFollowTheFont()
{
    QFont small;
    // Sizes are set in pixels, so the comparison doesn't depend on the screen's resolution.
    small.setPixelSize(10);
    QFont large;
    large.setPixelSize(20);
    const DialogUnits a(small);
    const DialogUnits b(large);
    QVERIFY(a.averageCharWidth() > 0);
    QVERIFY(b.x(100) > a.x(100));
    QVERIFY(b.y(100) > a.y(100));
    // Four horizontal units make one average character width and eight vertical units one
    // character height; size() converts each side by its own scale.
    QCOMPARE(a.x(4), a.averageCharWidth());
    QCOMPARE(a.y(8), a.charHeight());
    QCOMPARE(a.size(QSize(40, 16)), QSize(a.x(40), a.y(16)));
}

KALVION_WINDOW_TEST_MAIN(TestListModel)
#include "test_list_model.moc"
