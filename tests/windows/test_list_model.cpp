// The list model reads pages in key order and never the whole table.
#include "window_fixture.h"

#include "windows/dialog_units.h"
#include "windows/list_model.h"

#include <QFont>
#include <QPixmap>

using namespace kalvion;
using namespace kalvion::test;

class TestListModel : public QObject
{
    Q_OBJECT
private slots:
    void readsPagesNotTheTable();
    void cellsThroughPictures();
    void rangeOfLeadingKeyComponents();
    void rangeFollowsAnotherCopy_data();
    void rangeFollowsAnotherCopy();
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
    QVERIFY(!m.recordAt(10).has_value());
    m.setOrder(GGR::KBROJZB, {7});
    QCOMPARE(m.rowCount(), 0);
    m.setOrder(GGR::KBROJZB, {3});
    QCOMPARE(m.rowCount(), 10);
    QCOMPARE(m.recordAt(0)->get(GGR::BROJZB), 3u);

    // More ranges than the table manager keeps counts and anchors for, each visited twice: the
    // range's own rows every time.
    for (quint32 n = 13; n <= 20; ++n)
        QVERIFY(f.addCollection(n, QStringLiteral("Zbirka %1").arg(n)));
    for (quint32 n = 31; n <= 90; ++n)
        QVERIFY(f.addRisk(n, QStringLiteral("R%1").arg(n), n % 20 + 1));
    for (int round = 0; round < 2; ++round) {
        for (quint32 z = 1; z <= 20; ++z) {
            m.setOrder(GGR::KBROJZB, {qint64(z)});
            QCOMPARE(m.rowCount(), (z <= 3 ? 10 : 0) + 3);
            for (const int row : {0, m.rowCount() - 1})
                QCOMPARE(m.recordAt(row)->get(GGR::BROJZB), z);
        }
    }
}

namespace {

bool addRequest(DataContext& c, quint32 number, int kind)
{
    TableManager& t = c.table(TableId::GGZahtjev);
    if (!t.isOpen() && !ok(t.open()))
        return false;
    t.prime();
    makeValid(t.record());
    t.record().set(GGZAH::BROJZAH, number);
    t.record().set(GGZAH::VRSTA, kind);
    t.record().set(GGZAH::UPISAO, 1);
    return ok(t.insert());
}

bool removeRequest(DataContext& c, quint32 number)
{
    TableManager& t = c.table(TableId::GGZahtjev);
    t.record().clear();
    t.record().set(GGZAH::BROJZAH, number);
    return ok(t.fetch(GGZAH::KBROJZAH)) && ok(t.remove());
}

Record requestKey(int kind, quint32 number)
{
    Record r(TableId::GGZahtjev);
    r.clear();
    r.set(GGZAH::VRSTA, kind);
    r.set(GGZAH::BROJZAH, number);
    return r;
}

} // namespace

// Requests 11-15 of kind 10, 16-140 of kind 20 (the range: 125 rows, two pages), 141-145 of kind
// 30. Another copy changes the requests while the range is shown: the rows read after it are the
// range's own (none of another kind, none moved by a change outside the range), and after
// reread() the count, the last row and the locator follow the change.
void TestListModel::rangeFollowsAnotherCopy_data()
{
    QTest::addColumn<int>("kind");       // of the request added, 0: one is removed
    QTest::addColumn<quint32>("number"); // added or removed
    QTest::addColumn<quint32>("row100"); // the number on row 100 after the change
    QTest::addColumn<int>("rows");       // after reread()
    QTest::addColumn<quint32>("last");   // the number on the last row after reread()
    QTest::newRow("added before the range") << 10 << 200u << 116u << 125 << 140u;
    QTest::newRow("removed before the range") << 0 << 11u << 116u << 125 << 140u;
    QTest::newRow("added first in the range") << 20 << 1u << 115u << 126 << 140u;
    QTest::newRow("added last in the range") << 20 << 300u << 116u << 126 << 300u;
    QTest::newRow("removed from the range") << 0 << 16u << 117u << 124 << 140u;
    QTest::newRow("added after the range") << 30 << 2u << 116u << 125 << 140u;
}

void TestListModel::rangeFollowsAnotherCopy()
{
    QFETCH(int, kind);
    QFETCH(quint32, number);
    QFETCH(quint32, row100);
    QFETCH(int, rows);
    QFETCH(quint32, last);
    WindowFixture f;
    QVERIFY(ok(f.seed.table(TableId::GGZahtjev).open()));
    {
        Transaction tx(f.seed);
        for (quint32 n = 11; n <= 145; ++n)
            QVERIFY(addRequest(f.seed, n, n <= 15 ? 10 : n <= 140 ? 20 : 30));
        QVERIFY(tx.commit());
    }
    DataContext c(f.messages, store::chosenLocation());
    TableManager& t = c.table(TableId::GGZahtjev);
    QVERIFY(ok(t.open()));
    RecordListModel m(t);
    m.setOrder(GGZAH::KVRSTABROJZAH, {20});
    QCOMPARE(m.rowCount(), 125);
    QCOMPARE(m.recordAt(0)->get(GGZAH::BROJZAH), 16u);
    // The locator within the range, and values below and above it.
    QCOMPARE(m.rowOf(requestKey(20, 70)), 54);
    QCOMPARE(m.rowOf(requestKey(10, 200)), 0);
    QCOMPARE(m.rowOf(requestKey(30, 0)), 125);
    QCOMPARE(m.rowOf(requestKey(20, 5000)), 125);

    if (kind == 0)
        QVERIFY(removeRequest(f.seed, number));
    else
        QVERIFY(addRequest(f.seed, number, kind));
    // The count is the one read before the change. A jump to the last rows reads them from the
    // key's index, and no further than the range; the second page is read after the change.
    QCOMPARE(m.rowCount(), 125);
    const Record key = requestKey(20, 139);
    const int at = m.rowOf(key);
    m.readFrom(at, key);
    QCOMPARE(m.recordAt(at)->get(GGZAH::BROJZAH), 139u);
    QCOMPARE(m.recordAt(100)->get(GGZAH::BROJZAH), row100);
    for (int row = 100; row < m.rowCount(); ++row)
        if (const auto r = m.recordAt(row))
            QCOMPARE(r->get(GGZAH::VRSTA), 20u);

    m.reread();
    QCOMPARE(m.rowCount(), rows);
    const Record shown = *m.recordAt(rows - 1);
    QCOMPARE(shown.get(GGZAH::BROJZAH), last);
    QVERIFY(!m.recordAt(rows).has_value());
    QCOMPARE(m.rowOfRecord(shown), rows - 1);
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
