// The requests register: the primed new request, the kind and status texts and icons, the
// "po vrsti" tab, "Kopiraj zahtjev" (what it keeps and what it resets) and the request documents'
// buttons on a narrowed list.
#include "register_fixture.h"

#include "data/values/dates.h"
#include "registers/requests/requests.h"
#include "support/temp_workdir.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QScrollBar>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// Names by which the tests open the browse and find its form; the two columns count from zero.
const QString Browse = QStringLiteral("BrowseGGZahtjev");
const QString Form = QStringLiteral("UpdateGGZahtjev");
constexpr int KindColumn = 2;
constexpr int StatusColumn = 6;

// Initialised by position, with kind and status optional: {3, 40, 50} is request 3 of kind 40 and
// status 50, while {1} gets 10 for both, the values a new request starts with.
struct Request
{
    quint32 number;
    int kind = 10;
    int status = 10;
};

// The fixed values are chosen so that a copy can be told from its original: author 2 and a date in
// 2019 differ from the logged-in user 1 and from today, and the submitter's name carries the
// number, so text taken from the wrong request shows up.
bool storeRequest(MessageService& s, const Request& q)
{
    return storeRecord(s, TableId::GGZahtjev, [&](Record& r) {
        r.set(GGZAH::BROJZAH, q.number);
        r.set(GGZAH::DATUM, dates::fromDate(QDate(2019, 9, 2)));
        r.set(GGZAH::UPISAO, 2);
        r.set(GGZAH::VRSTA, q.kind);
        r.set(GGZAH::PODNOSITELJ, QStringLiteral("Kovač Marija %1").arg(q.number));
        r.set(GGZAH::PREBIVALISTE, QStringLiteral("Riva 5, Split"));
        r.set(GGZAH::OSOBNIPODACI, QStringLiteral("adresa i telefon"));
        r.set(GGZAH::SVRHA, QStringLiteral("preselila je"));
        r.set(GGZAH::PRIJEDLOG, QStringLiteral("ispraviti adresu"));
        r.set(GGZAH::STATUSZAH, q.status);
        r.set(GGZAH::OBRAZLOZENJE, QStringLiteral("adresa je ispravljena"));
        r.set(GGZAH::DATUMRJESENJA, dates::fromDate(QDate(2019, 9, 9)));
        r.set(GGZAH::OPERATER, QStringLiteral("Ivana Horvat"));
    });
}

// The lambda fills only the key field that the fetch searches by. The result is optional, so a
// caller has to check it before reading fields.
std::optional<Record> request(MessageService& s, quint32 number)
{
    return fetchRecord(s, TableId::GGZahtjev, GGZAH::KBROJZAH,
                       [&](Record& r) { r.set(GGZAH::BROJZAH, number); });
}

// Reads the numbers as displayed, from the first column, so it tests what the user sees and not
// what is stored. It is used on lists of a few rows.
QList<quint32> listedNumbers(BrowseWindow* b)
{
    QList<quint32> numbers;
    for (int row = 0; row < b->rowCount(); ++row)
        numbers.append(b->list()->listModel()->index(row, 0).data().toUInt());
    return numbers;
}

// Records document starts and prints nothing. The number to print travels in the global
// IspisBrojZAH and not as an argument, so it is read at the moment of the call; read later, it
// could already hold another value. Returning true tells the register that the document started.
class RequestLauncher : public DocumentLauncher
{
public:
    bool start(const QString& procedure, const store::Location&) override
    {
        started.append(procedure);
        numberAtStart.append(IspisBrojZAH.load());
        return true;
    }
    QStringList started;
    // Runs parallel to started: the entry at an index is the number that was set when the
    // procedure at the same index began.
    QList<quint32> numberAtStart;
};

} // namespace

// Drives the requests browse and its form as a user would, by button names, tabs and keys, and
// compares what is listed, stored or launched. Each test begins with init, which empties the
// launcher's record and sets up a store; messages collect in m_messages and document starts in
// m_launcher. Tests that need requests store them before opening the browse, or call refresh
// afterwards.
class TestRequests : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void browseLayout();
    void deadlinesInViewAt1366x768();
    void newRequestIsPrimed();
    void listTexts_data();
    void listTexts();
    void kindTab();
    void kindTabScrollsAndLocatesWithinTheKind();
    void copyKeepsAndResets();
    void documentsPrintTheHighlightedRequest();
    void helpText();

private:
    std::unique_ptr<StoreFolder> m_dir;
    ScriptedMessages m_messages;
    RequestLauncher m_launcher;
};

void TestRequests::init()
{
    // Assigning a new value empties the record of the previous test while the object keeps its
    // address, which the next line hands to the register.
    m_launcher = RequestLauncher();
    m_dir = beginRegisterTest(m_messages, &m_launcher);
}

void TestRequests::cleanup()
{
    endRegisterTest(m_dir);
}

void TestRequests::browseLayout()
{
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    QCOMPARE(b->windowTitle(), QStringLiteral("Pregled zahtjeva"));
    verifyTabs(b, {QStringLiteral("po broju"), QStringLiteral("po vrsti")});
    verifyButtons(b, {
                         {QStringLiteral("help"), QStringLiteral("Pomoć")},
                         {QStringLiteral("insert"), QStringLiteral("&Dodaj")},
                         {QStringLiteral("printPeriod"), QStringLiteral("Lista zahtjeva u razdoblju")},
                         {QStringLiteral("printRequest"), QStringLiteral("Zahtjev (bez rješenja)")},
                         {QStringLiteral("printResolution"), QStringLiteral("Zahtjev + rješenje")},
                         {QStringLiteral("copy"), QStringLiteral("Kopiraj zahtjev")},
                         {QStringLiteral("close"), QStringLiteral("&Zatvori")},
                     });
    QVERIFY(!b->button(QStringLiteral("select")));
    const QStringList headings{QStringLiteral("Broj"),           QStringLiteral("Datum"),
                               QStringLiteral("Vrsta zahtjeva"), QStringLiteral("Podnositelj"),
                               QStringLiteral("Prebivalište"),   QStringLiteral("Razlog"),
                               QStringLiteral("Status")};
    // Covers only the first seven headings; the two deadline columns behind them are checked by
    // the test of the window's width.
    for (int c = 0; c < headings.size(); ++c)
        QCOMPARE(b->list()->listModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                 headings[c]);

    // The narrow date column still shows a whole date.
    QVERIFY(b->list()->horizontalHeader()->sectionSize(1) >
            b->list()->fontMetrics().horizontalAdvance(QStringLiteral("28.10.2000.")));
    // The kind box is shown on its own tab only.
    QVERIFY(!b->findChild<QWidget*>(QStringLiteral("tabExtras"))->isVisibleTo(b));

    // The kind box: eight kinds, focus going across the two columns.
    auto* box = b->findChild<QGroupBox*>(QStringLiteral("ZAVRSTU"));
    QVERIFY(box);
    QCOMPARE(box->title(), QStringLiteral("Vrsta"));
    QCOMPARE(box->toolTip(), QStringLiteral("Vrsta zahtjeva"));
    // Follows the focus chain from the button of kind 10 for eight steps. The cast is unchecked
    // and holds only while the eight buttons follow one another directly: a widget placed between
    // them in the tab order breaks this loop. The chain is circular, so the null test matters only
    // if the first button is not found.
    QWidget* w = box->findChild<QRadioButton*>(QStringLiteral("ZAVRSTU=10"));
    QStringList focusOrder;
    for (int i = 0; i < 8 && w; ++i, w = w->nextInFocusChain())
        focusOrder.append(static_cast<QRadioButton*>(w)->text());
    QCOMPARE(focusOrder,
             (QStringList{QStringLiteral(" Uvid u podatke"), QStringLiteral(" Prijenos podataka"),
                          QStringLiteral(" Ispravak podataka"), QStringLiteral(" Pojedinačno odlučivanje"),
                          QStringLiteral(" Zaborav"), QStringLiteral(" Prekid ili ograničenje"),
                          QStringLiteral(" Brisanje podataka"), QStringLiteral(" Podnošenje prigovora")}));
}

// The window opens in the frame's area of a 1366 x 768 screen showing every column, the deadlines
// after "Status" included, with no scrolling sideways.
void TestRequests::deadlinesInViewAt1366x768()
{
    QMdiArea area;
    area.resize(1360, 640);
    area.show();
    // Sizes are reliable only once the area is on screen; the short wait after opening the browse
    // lets pending layout events run before anything is measured.
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    BrowseWindow* b = registers::openBrowseWindow(Browse, &area, m_messages, store::chosenLocation());
    QVERIFY(b);
    QTest::qWait(50);
    // The parent is the subwindow around the browse, so its frame has to fit into the area too.
    QVERIFY(b->parentWidget()->width() <= area.viewport()->width());
    QHeaderView* header = b->list()->horizontalHeader();
    QStringList seen;
    for (int c = 0; c < header->count(); ++c) {
        const QString heading = b->list()->listModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        seen.append(heading);
        // Both edges are in viewport coordinates, so a column that is only partly visible fails,
        // not just one wholly outside.
        const int right = header->sectionViewportPosition(c) + header->sectionSize(c);
        QVERIFY2(header->sectionViewportPosition(c) >= 0 && right <= b->list()->viewport()->width(),
                 qPrintable(QStringLiteral("%1 ends at %2 of %3").arg(heading).arg(right).arg(b->list()->viewport()->width())));
    }
    // The loop would also pass if the deadline columns were missing, so their presence is checked
    // separately.
    QVERIFY(seen.contains(QStringLiteral("Rok odgovora")));
    QVERIFY(seen.contains(QStringLiteral("Preostalo dana")));
    QCOMPARE(b->list()->horizontalScrollBar()->maximum(), 0);
}

// The store is empty, so the first free number is 1. Kind and status start at 10, the author is
// the logged-in user 1, and both dates stay empty for the user to fill in, unlike in a copied
// request, which gets today's date.
void TestRequests::newRequestIsPrimed()
{
    BrowseWindow* b = openRegister(Browse, m_messages);
    click(b, QStringLiteral("insert"));
    UpdateForm* f = openForm(Form);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Dodavanje zahtjeva"));
    QCOMPARE(f->text(QStringLiteral("GGZAH:BROJZAH")), QStringLiteral("1"));
    QCOMPARE(f->text(QStringLiteral("GGZAH:VRSTA")), QStringLiteral("10"));
    QCOMPARE(f->findChild<QRadioButton*>(QStringLiteral("GGZAH:VRSTA=10"))->text(),
             QStringLiteral(" Zahtjev za uvid u podatke ili obradu podataka"));
    QCOMPARE(f->text(QStringLiteral("GGZAH:STATUSZAH")), QStringLiteral("10"));
    QCOMPARE(f->findChild<QRadioButton*>(QStringLiteral("GGZAH:STATUSZAH=10"))->text(),
             QStringLiteral(" Sastavljen"));
    QCOMPARE(f->text(QStringLiteral("GGZAH:DATUM")), QString());
    QCOMPARE(f->text(QStringLiteral("GGZAH:DATUMRJESENJA")), QString());
    QCOMPARE(f->text(QStringLiteral("GGZAH:UPISAO")), QStringLiteral("1"));
}

void TestRequests::listTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("kindText");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<int>("icon");
    QTest::newRow("10/10") << 10 << 10 << "Zahtjev za uvid"
                           << "Sastavljen" << 1;
    QTest::newRow("60/20") << 60 << 20 << "Zahtjev za pojedinačno odlučivanje"
                           << "Zaprimljen" << 5;
    QTest::newRow("70/30") << 70 << 30 << "Zahtjev za prekid"
                           << "Preuzet" << 2;
    QTest::newRow("80/40") << 80 << 40 << "Podnošenje prigovora"
                           << "Odbijen" << 4;
    QTest::newRow("30/50") << 30 << 50 << "Zahtjev na zaborav"
                           << "Prihvaćen" << 3;
    QTest::newRow("unknown codes") << 0 << 60 << "???"
                                   << "???" << 0;
}

void TestRequests::listTexts()
{
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(QString, kindText);
    QFETCH(QString, statusText);
    QFETCH(int, icon);
    // The functions are checked first and the cells after them, so a failure shows whether the
    // text itself or its display is wrong.
    QCOMPARE(requests::kindText(kind), kindText);
    QCOMPARE(requests::statusText(status), statusText);
    QCOMPARE(requests::statusIcon(status), icon);
    QVERIFY(storeRequest(m_messages, {1}));
    // The codes are written with SQL after an ordinary request has been stored, so the unknown
    // codes 0 and 60 reach the table without going through storeRecord.
    QVERIFY(runStatement(m_messages,
                         QStringLiteral("UPDATE GGZAHTJE SET VRSTA = %1, STATUSZAH = %2").arg(kind).arg(status)));
    BrowseWindow* b = openRegister(Browse, m_messages);
    const QModelIndex kindCell = b->list()->listModel()->index(0, KindColumn);
    const QModelIndex statusCell = b->list()->listModel()->index(0, StatusColumn);
    QCOMPARE(kindCell.data().toString(), kindText);
    QCOMPARE(statusCell.data().toString(), statusText);
    QCOMPARE(statusCell.data(Qt::DecorationRole).value<QIcon>().isNull(), icon == 0);
    if (icon) {
        const QStringList names{QStringLiteral("~Dyplus.ico"), QStringLiteral("~Find.ico"),
                                QStringLiteral("~jeje.ico"), QStringLiteral("~neje.ico"),
                                QStringLiteral("~zelena2.ico")};
        // Positions count from 1, the list from 0: status 20 has icon 5, which is entry 4,
        // "~zelena2.ico".
        QCOMPARE(b->decl().icons.value(icon - 1), names[icon - 1]);
    }
}

void TestRequests::kindTab()
{
    for (const Request& q : {Request{1, 30}, Request{2, 10}, Request{3, 30}, Request{4, 40}, Request{5, 30}})
        QVERIFY(storeRequest(m_messages, q));
    BrowseWindow* b = openRegister(Browse, m_messages);
    QCOMPARE(b->rowCount(), 5);
    b->setCurrentTab(1);
    // Until a kind is chosen the tab lists nothing, not everything, and with no row highlighted
    // there is nothing to copy.
    QCOMPARE(b->rowCount(), 0);
    QVERIFY(!b->button(QStringLiteral("copy"))->isEnabled());
    b->findChild<QRadioButton*>(QStringLiteral("ZAVRSTU=30"))->click();
    QCOMPARE(listedNumbers(b), (QList<quint32>{1, 3, 5}));
    b->findChild<QRadioButton*>(QStringLiteral("ZAVRSTU=40"))->click();
    QCOMPARE(listedNumbers(b), QList<quint32>{4});
    // Back on the first tab every request is listed again.
    b->setCurrentTab(0);
    QCOMPARE(b->rowCount(), 5);

    // A new browse starts with no kind chosen.
    BrowseWindow* second = openRegister(Browse, m_messages);
    // The first browse is still open and had kind 40 chosen, so an empty list here shows that the
    // choice is not shared between windows.
    second->setCurrentTab(1);
    QCOMPARE(second->rowCount(), 0);
}

// Kind 30 holds half of 240 requests, its numbers between those of kinds 10 and 40: the scroll
// bar, the last rows, the locator and another copy's new request are those of the kind alone;
// a kind with no request shows an empty list.
void TestRequests::kindTabScrollsAndLocatesWithinTheKind()
{
    // The remainder by 4 decides the kind: 0 gives 10, 1 gives 40, 2 and 3 give 30. That makes 120
    // requests of kind 30, the last of them 239, since 240 divides by 4.
    for (quint32 n = 1; n <= 240; ++n)
        QVERIFY(storeRequest(m_messages, {n, n % 4 == 0 ? 10 : n % 4 == 1 ? 40 : 30}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    RecordList* list = b->list();
    QScrollBar* bar = list->rowScrollBar();
    b->setCurrentTab(1);
    b->findChild<QRadioButton*>(QStringLiteral("ZAVRSTU=30"))->click();
    QCOMPARE(b->rowCount(), 120);
    const int page = list->visibleRows();
    // The bar's value is the row at the top of the view, so its maximum is the row count less one
    // page: with 20 visible rows it would be 100.
    QCOMPARE(bar->maximum(), 120 - page);
    bar->setValue(bar->maximum());
    QCOMPARE(list->firstVisibleRow(), 120 - page);
    // Model rows are counted here from the first visible row, so page - 1 is the bottom line of
    // the view and not a row of the whole list.
    QCOMPARE(list->model()->index(page - 1, 0).data().toUInt(), 239u);
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(b->highlighted()->get(GGZAH::BROJZAH), 239u);
    // The first number starting with 7, then the next one.
    list->locate(QStringLiteral("7"));
    QCOMPARE(b->highlighted()->get(GGZAH::BROJZAH), 7u);
    // The same text again goes on from the highlighted row. Both 7 and 70 leave a remainder of 3
    // or 2 and so belong to kind 30; numbers of other kinds must not be found.
    list->locate(QStringLiteral("7"));
    QCOMPARE(b->highlighted()->get(GGZAH::BROJZAH), 70u);

    // One new request belongs to the chosen kind and one does not, so the count may grow only from
    // 120 to 121. The refresh must keep 70 highlighted, and End must then reach 241, not 242.
    QVERIFY(storeRequest(m_messages, {241, 30}));
    QVERIFY(storeRequest(m_messages, {242, 10}));
    b->refresh();
    QCOMPARE(b->rowCount(), 121);
    QCOMPARE(b->highlighted()->get(GGZAH::BROJZAH), 70u);
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(b->highlighted()->get(GGZAH::BROJZAH), 241u);

    b->findChild<QRadioButton*>(QStringLiteral("ZAVRSTU=20"))->click();
    QCOMPARE(b->rowCount(), 0);
    QCOMPARE(bar->maximum(), 0);
    QVERIFY(!bar->isEnabled());
    // Locating in an empty list must leave nothing highlighted.
    list->locate(QStringLiteral("7"));
    QVERIFY(!b->highlighted());
}

void TestRequests::copyKeepsAndResets()
{
    // The copied request is deliberately not the one with the highest number: the copy must become
    // 9, one after 8, and not 4. Its kind 40 and status 50 both differ from the 10 that the copy
    // is reset to.
    QVERIFY(storeRequest(m_messages, {3, 40, 50}));
    QVERIFY(storeRequest(m_messages, {8, 20, 20}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    b->list()->highlightRow(0);
    click(b, QStringLiteral("copy"));
    QCOMPARE(texts(m_messages), QStringList{QStringLiteral("Napravljen je zahtjev pod brojem 9.")});
    // Holds the highest number found before the copy was made, so it stays at 8 while the copy is
    // 9.
    QCOMPARE(ZadnjiBrojZAH.load(), 8u);
    const std::optional<Record> copy = request(m_messages, 9);
    const std::optional<Record> original = request(m_messages, 3);
    QVERIFY(copy && original);
    QCOMPARE(copy->get(GGZAH::VRSTA), quint8(10));
    QCOMPARE(copy->get(GGZAH::STATUSZAH), quint8(10));
    QCOMPARE(copy->get(GGZAH::DATUM), dates::today());
    QCOMPARE(copy->get(GGZAH::UPISAO), 1u);
    for (const TextField f : {GGZAH::PODNOSITELJ, GGZAH::PREBIVALISTE, GGZAH::OSOBNIPODACI, GGZAH::SVRHA,
                              GGZAH::PRIJEDLOG, GGZAH::OBRAZLOZENJE, GGZAH::OPERATER})
        QCOMPARE(copy->get(f), original->get(f));
    // The resolution's date and explanation are carried over even though the status goes back to
    // 10; only number, kind, status, date and author are expected to change.
    QCOMPARE(copy->get(GGZAH::DATUMRJESENJA), original->get(GGZAH::DATUMRJESENJA));
    QCOMPARE(b->highlighted()->get(GGZAH::BROJZAH), 9u);
}

void TestRequests::documentsPrintTheHighlightedRequest()
{
    // Within kind 30 the second row is request 6, in the full list it would be request 2, so a
    // number taken from the wrong list is noticed.
    for (const Request& q : {Request{1, 30}, Request{2, 10}, Request{6, 30}})
        QVERIFY(storeRequest(m_messages, q));
    BrowseWindow* b = openRegister(Browse, m_messages);
    b->setCurrentTab(1);
    b->findChild<QRadioButton*>(QStringLiteral("ZAVRSTU=30"))->click();
    b->list()->highlightRow(1);
    click(b, QStringLiteral("printResolution"));
    click(b, QStringLiteral("printRequest"));
    QCOMPARE(m_launcher.started, (QStringList{QStringLiteral("PrintGGZAH:ZahtjevRjesenje"),
                                              QStringLiteral("PrintGGZAH:ZahtjevBezRjesenja")}));
    QCOMPARE(m_launcher.numberAtStart, (QList<quint32>{6, 6}));
    // The list stays narrowed to the kind after printing.
    QCOMPARE(listedNumbers(b), (QList<quint32>{1, 6}));
    click(b, QStringLiteral("printPeriod"));
    QCOMPARE(m_launcher.started.last(), QStringLiteral("PrintGGZAH:Kdatum"));
}

void TestRequests::helpText()
{
    BrowseWindow* b = openRegister(Browse, m_messages);
    click(b, QStringLiteral("help"));
    QCOMPARE(m_messages.last().title, QStringLiteral("Pomoć"));
    // Only the opening words and an upper limit on the length are checked, so the rest of the help
    // can be reworded without touching this test.
    QVERIFY(m_messages.last().text.startsWith(QStringLiteral("ZAHTJEVI ISPITANIKA:")));
    QVERIFY(m_messages.last().text.size() < 2000);
}

KALVION_WINDOW_TEST_MAIN(TestRequests)
#include "test_requests.moc"
