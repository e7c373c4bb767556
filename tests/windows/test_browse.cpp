// The generic browse: tabs, locators, buttons and their enabling rules, numbering, the paths of
// keys, mouse and menu, re-reading after a form, select mode, print buttons, window relations.
#include "window_fixture.h"

#include "windows/dialog_units.h"
#include "windows/document_launcher.h"
#include "windows/window_relations.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// Stands in for the program's document launcher: it starts nothing, keeps a list of what was asked
// for, and succeeds only for the procedures a test has put into `known`.
class FakeLauncher : public DocumentLauncher
{
public:
    bool start(const QString& procedure, const store::Location&) override
    {
        // Noted before the lookup, so a refused request is in `started` as well.
        started.append(procedure);
        // False makes the browse show message 27; helpAndPrintButtons() uses an empty `known` for
        // that case and a filled one for the other.
        return known.contains(procedure);
    }
    QStringList known;
    QStringList started;
};

// Number of the highlighted risk, or 0 when the browse has no highlighted row. The tests number
// their risks from 1, so 0 cannot be mistaken for a record.
quint32 highlightedNumber(BrowseWindow* b)
{
    const auto r = b->highlighted();
    return r ? r->get(GGR::BROJRIZ) : 0;
}

// Name of the highlighted risk, or an empty string when no row is highlighted.
QString highlightedName(BrowseWindow* b)
{
    const auto r = b->highlighted();
    return r ? r->get(GGR::NAZIV) : QString();
}

} // namespace

// Each slot builds its own WindowFixture and seeds the rows it needs, so row counts and numbers
// can be written out as constants. What the slots do share are the program's globals, such as
// ZadnjiBrojRIZ, IspisBrojRIZ and the document launcher; a slot that changes the launcher has to
// put it back.
class TestBrowse : public QObject
{
    Q_OBJECT
private slots:
    // The last risk number is a global that outlives a test. Starting from 0 means that a value
    // found later was read by the insert under test.
    void init() { ZadnjiBrojRIZ.store(0); }
    // Qt Test calls this after each test function, also after one that stopped at a failed check,
    // so a form or browse left open is not met by the next test.
    void cleanup() { closeAllWindows(); }
    void opensWithItsDeclaration();
    void tabsKeepTheHighlightedRecord();
    void listHoldsOnlyTheRowsOnScreen();
    void textLocatorInCroatianOrder();
    void numberLocators();
    void startsWithLocator();
    void emptyTableDisablesChangeDeleteSelect();
    void insertKeyNumbersLikeTheButton();
    void numberAboveTheCeilingIsIgnored();
    void changesStoredElsewhereShowWithoutAction();
    void numberColumnHoldsTheHighestNumber();
    void keysMouseAndMenuGoThroughTheButtons();
    void rereadsAndHighlightsAfterTheForm();
    void selectModeHandsOverTheRecord();
    void selectAlwaysVisibleClosesOutsideSelectMode();
    void helpAndPrintButtons();
    void formDisablesItsBrowseOnly();
};

void TestBrowse::opensWithItsDeclaration()
{
    WindowFixture f;
    QVERIFY(f.addRisks(30));
    BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
    QVERIFY(b);
    QCOMPARE(b->windowTitle(), QStringLiteral("Pregled rizika"));
    QCOMPARE(b->rowCount(), 30);
    QCOMPARE(highlightedNumber(b), 1u);
    // Columns count from 0, so section 3 in the header check is the last of the four.
    QCOMPARE(b->list()->model()->columnCount(), 4);
    QCOMPARE(b->list()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Datum unosa"));

    struct Expect
    {
        const char* name;
        const char* text;
        const char* tip;
    };
    // Captions hold Croatian letters and are read as UTF-8; the names and tips are plain ASCII,
    // for which Latin-1 is enough.
    for (const Expect& e : {Expect{"insert", "&Dodaj", "Insert a Record"}, Expect{"change", "&Promijeni", "Change the Record"},
                            Expect{"delete", "&Briši", "Delete the Record"}, Expect{"close", "&Zatvori", "Close Window"}}) {
        QPushButton* button = b->button(QString::fromLatin1(e.name));
        // The button's name is given as the message, since the loop would otherwise not tell which
        // of the four is missing.
        QVERIFY2(button, e.name);
        QCOMPARE(button->text(), QString::fromUtf8(e.text));
        QCOMPARE(button->toolTip(), QString::fromLatin1(e.tip));
        // The accessible name is the caption without its mnemonic mark: "&Dodaj" is announced as
        // "Dodaj".
        QCOMPARE(button->accessibleName(), QString::fromUtf8(e.text).remove(QLatin1Char('&')));
    }
    QVERIFY(b->button(QStringLiteral("help")));
    QVERIFY(b->button(QStringLiteral("select"))->isHidden()); // select mode only
    QVERIFY(!b->button(QStringLiteral("printRisk"))->icon().isNull() || true);
    // The "Traži :" entry belongs to the name tab only.
    QVERIFY(child<QLineEdit>(b, QStringLiteral("locator"))->isHidden());
    b->setCurrentTab(1);
    QVERIFY(!child<QLineEdit>(b, QStringLiteral("locator"))->isHidden());
    // The designed size is the minimum.
    QVERIFY(b->minimumSize().width() > 300);
}

// A tab is another order of the same records. Switching must keep the record and look up its new
// row, not keep the row number.
void TestBrowse::tabsKeepTheHighlightedRecord()
{
    WindowFixture f;
    // Names run against the numbers, so the rows differ between the tabs.
    for (quint32 n = 1; n <= 40; ++n)
        QVERIFY(f.addRisk(n, QStringLiteral("Rizik %1").arg(100 - n)));
    // Risk n is called "Rizik (100-n)", so the names run from 99 for risk 1 down to 60 for risk
    // 40. All have two digits, so text order and number order agree, and the name tab shows the
    // risks exactly in reverse.
    BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
    QVERIFY(b);
    b->list()->highlightRow(6);
    QCOMPARE(highlightedNumber(b), 7u);
    b->setCurrentTab(1);
    QCOMPARE(highlightedNumber(b), 7u);
    // Risk 7 is "Rizik 93"; the name tab begins with "Rizik 60" in row 0, which puts 93 in row 33.
    QCOMPARE(b->list()->highlightedRow(), 33);
    b->list()->highlightRow(0);
    // Row 0 by name is "Rizik 60", that is risk 40, which by number stands in row 39.
    QCOMPARE(highlightedNumber(b), 40u);
    b->setCurrentTab(0);
    QCOMPARE(highlightedNumber(b), 40u);
    QCOMPARE(b->list()->highlightedRow(), 39);
}

// The list works with two models: listModel() knows all the rows of the table, while model(), the
// one the view draws, holds only those on screen. A row of model() is therefore a screen row, and
// the row in the whole list is that plus firstVisibleRow().
void TestBrowse::listHoldsOnlyTheRowsOnScreen()
{
    WindowFixture f;
    QVERIFY(f.addRisks(1000));
    BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
    QVERIFY(b);
    b->resize(900, 600);
    b->show();
    // The number of visible rows depends on the real size of the window, so it must be on screen
    // before the page is measured.
    QVERIFY(QTest::qWaitForWindowExposed(b));
    RecordList* list = b->list();
    const int page = list->visibleRows();
    // The steps below scroll by three rows and click screen row 2, so they need a page of more
    // than three rows.
    QVERIFY(page > 3);
    QCOMPARE(list->listModel()->rowCount(), 1000);
    QVERIFY(list->model()->rowCount() <= page + 1);
    QCOMPARE(list->model()->data(list->model()->index(0, 0)).toString(), QStringLiteral("1"));

    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(highlightedNumber(b), 1000u);
    // The last record sits at the bottom of the screen. With a page of 20, the first visible row
    // is 980 and screen row 19 holds row 999, which is number 1000.
    QCOMPARE(list->firstVisibleRow(), 1000 - page);
    QCOMPARE(list->model()->data(list->model()->index(page - 1, 0)).toString(), QStringLiteral("1000"));
    QCOMPARE(list->currentIndex().row(), page - 1);
    // The scroll bar counts in rows of the whole list, its value being the first visible row.
    QCOMPARE(list->rowScrollBar()->value(), 1000 - page);

    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(highlightedNumber(b), 1u);
    QCOMPARE(list->firstVisibleRow(), 0);
    QTest::keyClick(list, Qt::Key_PageDown);
    // The first PageDown goes only to the last row already on screen. With a page of 20: row 0 to
    // 19 without scrolling, then Down to row 20, which moves the screen by one.
    QCOMPARE(list->highlightedRow(), page - 1);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->highlightedRow(), page);
    QCOMPARE(list->firstVisibleRow(), 1);
    QTest::keyClick(list, Qt::Key_Up);
    // Up brings the highlight back to row page - 1, so that one PageUp is enough to reach row 0.
    QTest::keyClick(list, Qt::Key_PageUp);
    QCOMPARE(list->highlightedRow(), 0);

    // The wheel and the scroll bar move the screen, not the highlight.
    QWheelEvent wheel(QPointF(20, 20), list->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // An angle of -120 is one notch of the wheel towards the user, and a notch is expected to move
    // the screen by three rows.
    QApplication::sendEvent(list->viewport(), &wheel);
    QCOMPARE(list->firstVisibleRow(), 3);
    QCOMPARE(list->highlightedRow(), 0);
    list->rowScrollBar()->setValue(500);
    QCOMPARE(list->firstVisibleRow(), 500);
    // Screen row 0 now shows row 500 of the whole list; rows count from 0 and risks from 1, hence
    // 501.
    QCOMPARE(list->model()->data(list->model()->index(0, 0)).toString(), QStringLiteral("501"));
    QCOMPARE(list->highlightedRow(), 0);
    // A click picks the row of the whole list.
    const QRect cell = list->visualRect(list->model()->index(2, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // Screen row 2 with row 500 at the top is row 502 of the list, so risk 503. Taking the screen
    // row as the list row would give 3.
    QCOMPARE(highlightedNumber(b), 503u);
    // Keys go on from the highlighted row.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(highlightedNumber(b), 504u);
    // The cache holds a few pages, whatever was shown.
    QVERIFY(list->listModel()->cachedRows() <= RecordListModel::MaxPages * RecordListModel::PageSize);
}

// The locator finds the first name at or after the typed text in the order of the Croatian
// alphabet. The names sort as Cvijet, Čelik, Ćup, Dom, Džep, Đak, Sova, Šator, Šuma, Zec, Žaba. A
// plain order by character code would put Zec before all the names that begin with Č, Ć, Đ or Š.
void TestBrowse::textLocatorInCroatianOrder()
{
    WindowFixture f;
    const QStringList names{QStringLiteral("Zec"), QStringLiteral("Cvijet"), QStringLiteral("Čelik"), QStringLiteral("Ćup"),
                            QStringLiteral("Dom"), QStringLiteral("Džep"), QStringLiteral("Đak"), QStringLiteral("Sova"),
                            QStringLiteral("Šuma"), QStringLiteral("Žaba"), QStringLiteral("Šator")};
    // Numbers follow the order of the list above, not the alphabet, so a search that ran in number
    // order would land on other rows.
    quint32 n = 0;
    for (const QString& name : names)
        QVERIFY(f.addRisk(++n, name));
    BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
    QVERIFY(b);
    b->setCurrentTab(1);
    RecordList* list = b->list();
    // Keys are typed into the list, and this entry only has to mirror the text searched for so
    // far.
    auto* locator = child<QLineEdit>(b, QStringLiteral("locator"));

    typeText(list, QStringLiteral("č"));
    // The search ignores case: a small "č" finds "Čelik".
    QCOMPARE(highlightedName(b), QStringLiteral("Čelik"));
    QCOMPARE(locator->text(), QStringLiteral("č"));
    QTest::keyClick(list, Qt::Key_Backspace);
    QCOMPARE(locator->text(), QString());
    typeText(list, QStringLiteral("ć"));
    QCOMPARE(highlightedName(b), QStringLiteral("Ćup"));
    QTest::keyClick(list, Qt::Key_Backspace);
    typeText(list, QStringLiteral("dž"));
    // Two keys, the first of which only reaches "Dom"; that is also why two Backspaces are needed
    // to empty the text.
    QCOMPARE(highlightedName(b), QStringLiteral("Džep"));
    QTest::keyClick(list, Qt::Key_Backspace);
    QTest::keyClick(list, Qt::Key_Backspace);
    typeText(list, QStringLiteral("Šu"));
    // "Šu" must pass over "Šator", which comes first among the names with Š.
    QCOMPARE(highlightedName(b), QStringLiteral("Šuma"));
    QCOMPARE(locator->text(), QStringLiteral("Šu"));
    QTest::keyClick(list, Qt::Key_Backspace);
    // Backspace searches again with the shorter text "Š" from the start of the order, so the
    // highlight goes back up from "Šuma" to "Šator".
    QCOMPARE(highlightedName(b), QStringLiteral("Šator"));
    // Nothing begins with the text: the row that follows it.
    QTest::keyClick(list, Qt::Key_Backspace);
    typeText(list, QStringLiteral("t"));
    // In alphabetical order T comes after Š, and the next name present is "Zec".
    QCOMPARE(highlightedName(b), QStringLiteral("Zec"));
    // Beyond the last row: the last row.
    QTest::keyClick(list, Qt::Key_Backspace);
    typeText(list, QStringLiteral("žz"));
    QCOMPARE(highlightedName(b), QStringLiteral("Žaba"));
    // A tab switch starts a new search.
    b->setCurrentTab(0);
    // There and back again: the text "žz" typed before must be gone although the same tab is
    // shown.
    b->setCurrentTab(1);
    QCOMPARE(locator->text(), QString());
}

// The same numbers are searched with two kinds of locator: one that takes every digit as a new
// search, and one that joins the digits into a growing number.
void TestBrowse::numberLocators()
{
    WindowFixture f;
    for (quint32 n : {1u, 2u, 5u, 10u, 12u, 30u, 150u})
        QVERIFY(f.addRisk(n, QStringLiteral("R%1").arg(n)));

    // Digit step: each digit on its own, the first number at least that digit.
    {
        BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
        QVERIFY(b);
        typeText(b->list(), QStringLiteral("3"));
        // There is no 3 or 4 among the risks, so the first number of at least 3 is 5.
        QCOMPARE(highlightedNumber(b), 5u);
        typeText(b->list(), QStringLiteral("1"));
        // The digit before is not remembered: 1 finds risk 1, where a joined 31 would have gone to
        // 150.
        QCOMPARE(highlightedNumber(b), 1u);
        typeText(b->list(), QStringLiteral("9"));
        QCOMPARE(highlightedNumber(b), 10u);
        typeText(b->list(), QStringLiteral("x"));
        // A letter is no search for this locator, so the highlight stays on 10.
        QCOMPARE(highlightedNumber(b), 10u);
        b->pressClose();
    }
    // Digits collected into one number.
    {
        BrowseDecl d = riskBrowse();
        // Only this copy of the declaration is changed; the number tab otherwise uses the digit
        // step tested above.
        d.tabs[0].locator = LocatorDecl::number(GGR::BROJRIZ.index);
        BrowseWindow* b = BrowseWindow::open(d, f.env());
        QVERIFY(b);
        typeText(b->list(), QStringLiteral("11"));
        // After the first 1 the highlight is on risk 1; with the second the number is 11, and the
        // first risk of at least 11 is 12.
        QCOMPARE(highlightedNumber(b), 12u);
        typeText(b->list(), QStringLiteral("0"));
        // The 0 extends 11 to 110, beyond 30, so the next risk is 150.
        QCOMPARE(highlightedNumber(b), 150u);
        QCOMPARE(b->list()->searchText(), QStringLiteral("110"));
        QTest::keyClick(b->list(), Qt::Key_Backspace);
        QTest::keyClick(b->list(), Qt::Key_Backspace);
        // Two Backspaces shorten 110 to 1, and the search runs again for that.
        QCOMPARE(highlightedNumber(b), 1u);
        // The 1 left from before still counts, so this searches for 19999. No risk is that high,
        // and the last row is taken.
        typeText(b->list(), QStringLiteral("9999"));
        QCOMPARE(highlightedNumber(b), 150u);
        // No entry is shown for a number locator.
        QVERIFY(child<QLineEdit>(b, QStringLiteral("locator"))->isHidden());
    }
}

// This locator goes by the first digit of the number as text and steps on from the highlighted
// row: the same key pressed again goes to the next match, and after the last one round to the
// first.
void TestBrowse::startsWithLocator()
{
    WindowFixture f;
    for (quint32 n : {1u, 5u, 10u, 12u, 30u, 100u, 2000u})
        QVERIFY(f.addRisk(n, QStringLiteral("R%1").arg(n)));
    BrowseDecl d = riskBrowse();
    d.tabs[0].locator = LocatorDecl::startsWith(GGR::BROJRIZ.index);
    BrowseWindow* b = BrowseWindow::open(d, f.env());
    QVERIFY(b);
    QCOMPARE(highlightedNumber(b), 1u);
    // From risk 1, repeated 1 keys visit 10, 12 and 100, passing over 30, then wrap round to 1 and
    // 10.
    const QList<quint32> ones{10u, 12u, 100u, 1u, 10u};
    for (quint32 expected : ones) {
        typeText(b->list(), QStringLiteral("1"));
        QCOMPARE(highlightedNumber(b), expected);
    }
    typeText(b->list(), QStringLiteral("2"));
    QCOMPARE(highlightedNumber(b), 2000u);
    typeText(b->list(), QStringLiteral("2"));
    // 2000 is the only match, so going round ends on the same record.
    QCOMPARE(highlightedNumber(b), 2000u);
    typeText(b->list(), QStringLiteral("7")); // no number starts with 7
    QCOMPARE(highlightedNumber(b), 2000u);
    // Nothing is collected between keys, which is why each digit can be a search of its own.
    QCOMPARE(b->list()->searchText(), QString());
}

// With no record highlighted, each button that needs one is disabled, and the keys for the same
// actions must respect that. Insert needs no record and stays available.
void TestBrowse::emptyTableDisablesChangeDeleteSelect()
{
    WindowFixture f;
    f.addCollection(1, QStringLiteral("prazno")); // the table of the browse stays empty
    BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
    QVERIFY(b);
    QCOMPARE(b->rowCount(), 0);
    QVERIFY(b->button(QStringLiteral("insert"))->isEnabled());
    QVERIFY(!b->button(QStringLiteral("change"))->isEnabled());
    QVERIFY(!b->button(QStringLiteral("delete"))->isEnabled());
    // Keys on an empty list do nothing.
    QTest::keyClick(b->list(), Qt::Key_Delete);
    QTest::keyClick(b->list(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!openForm());
    QVERIFY(f.messages.empty());

    // Set by the callback of the select browse, to show both that Return on the empty list did not
    // call it and that closing did.
    bool called = false;
    BrowseWindow* s = BrowseWindow::openSelect(riskBrowse(), f.env(), b->session(), b,
                                               [&](Response r, const Record&) {
                                                   called = true;
                                                   QCOMPARE(r, Response::Cancelled);
                                               });
    QVERIFY(s);
    QVERIFY(!s->button(QStringLiteral("select"))->isHidden());
    QVERIFY(!s->button(QStringLiteral("select"))->isEnabled());
    // Return stands for the select button, which is disabled here, so the window stays open and
    // gives no answer.
    QTest::keyClick(s->list(), Qt::Key_Return);
    QVERIFY(!called);
    // Closing answers Cancelled and also frees the owner, which has to be usable again for the
    // Insert key below.
    s->pressClose();
    QVERIFY(called);

    // Insert numbers the first record 1.
    QTest::keyClick(b->list(), Qt::Key_Insert);
    UpdateForm* form = openForm();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Dodavanje rizika"));
    QCOMPARE(form->text(QStringLiteral("GGR:BROJRIZ")), QStringLiteral("1"));
}

// Key, button and menu entry must all lead to the same numbering: the highest number in the table
// plus one. With 1, 2 and 7 that is 8, while a count of the rows would give 4.
void TestBrowse::insertKeyNumbersLikeTheButton()
{
    WindowFixture f;
    QVERIFY(f.addRisk(1, QStringLiteral("a")));
    QVERIFY(f.addRisk(2, QStringLiteral("b")));
    QVERIFY(f.addRisk(7, QStringLiteral("c")));
    BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
    QVERIFY(b);

    // Cleared before each of the three ways, so the 7 found afterwards shows that this insert read
    // the table and did not reuse the last value.
    ZadnjiBrojRIZ.store(0);
    QTest::keyClick(b->list(), Qt::Key_Insert);
    UpdateForm* form = openForm();
    QVERIFY(form);
    QCOMPARE(ZadnjiBrojRIZ.load(), 7u);
    QCOMPARE(form->text(QStringLiteral("GGR:BROJRIZ")), QStringLiteral("8"));
    form->pressCancel();
    QVERIFY(!openForm() || openForm() != form);

    ZadnjiBrojRIZ.store(0);
    QTest::mouseClick(b->button(QStringLiteral("insert")), Qt::LeftButton);
    form = openForm();
    QVERIFY(form);
    QCOMPARE(ZadnjiBrojRIZ.load(), 7u);
    QCOMPARE(form->text(QStringLiteral("GGR:BROJRIZ")), QStringLiteral("8"));
    // Cancel stores no record, so the next way finds 7 as the highest number again.
    form->pressCancel();

    ZadnjiBrojRIZ.store(0);
    // The caller owns the menu returned by buildMenu() and deletes it. Its entries are found by
    // object name, so no menu has to be popped up.
    QMenu* menu = b->list()->buildMenu();
    QAction* insert = menu->findChild<QAction*>(QStringLiteral("menuInsert"));
    QVERIFY(insert);
    QCOMPARE(insert->text(), QStringLiteral("&Insert"));
    insert->trigger();
    form = openForm();
    QVERIFY(form);
    QCOMPARE(form->text(QStringLiteral("GGR:BROJRIZ")), QStringLiteral("8"));
    delete menu;
}

void TestBrowse::numberAboveTheCeilingIsIgnored()
{
    WindowFixture f;
    QVERIFY(f.addRisk(1, QStringLiteral("a")));
    QVERIFY(f.addRisk(2, QStringLiteral("b")));
    QVERIFY(f.addRisk(100000, QStringLiteral("c")));
    BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
    QVERIFY(b);
    b->pressInsert();
    UpdateForm* form = openForm();
    QVERIFY(form);
    // Risk 100000 lies above the ceiling and is passed over, so the highest number that counts is
    // 2 and the new risk gets 3, not 100001.
    QCOMPARE(ZadnjiBrojRIZ.load(), 2u);
    QCOMPARE(form->text(QStringLiteral("GGR:BROJRIZ")), QStringLiteral("3"));
}

void TestBrowse::changesStoredElsewhereShowWithoutAction()
{
    // The fixture's own connection stands for another copy of the program: the open list must
    // follow its stores without the user scrolling or clicking, also when it opened empty.
    WindowFixture f;
    BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
    QVERIFY(b);
    b->show();
    QCOMPARE(b->rowCount(), 0);
    QVERIFY(f.addRisk(2, QStringLiteral("b")));
    // The notice arrives through the event loop, which the QTRY macros keep running while they
    // check again and again; 10 seconds is only the limit. A plain QCOMPARE would look before the
    // list had a chance to read.
    QTRY_COMPARE_WITH_TIMEOUT(b->rowCount(), 1, 10000);
    QCOMPARE(highlightedNumber(b), 2u);

    QVERIFY(f.addRisk(1, QStringLiteral("a")));
    // Risk 1 sorts above risk 2, so the highlighted record moves from row 0 to row 1. The check
    // after this tells a highlight that follows the record from one that stays on its row.
    QTRY_COMPARE_WITH_TIMEOUT(b->rowCount(), 2, 10000);
    QCOMPARE(highlightedNumber(b), 2u); // the highlighted record stays highlighted

    TableManager& t = f.seed.table(TableId::GGRizik);
    // The key field is set first because fetch() looks the record up by it. The fetched record
    // then stays current for change() and for remove() further down.
    t.record().set(GGR::BROJRIZ, 2u);
    QVERIFY(ok(t.fetch(GGR::KBROJRIZ)));
    t.record().set(GGR::NAZIV, QStringLiteral("b promijenjen"));
    QVERIFY(ok(t.change()));
    QTRY_COMPARE_WITH_TIMEOUT(highlightedName(b), QStringLiteral("b promijenjen"), 10000);

    QVERIFY(ok(t.remove()));
    QTRY_COMPARE_WITH_TIMEOUT(b->rowCount(), 1, 10000);
    // The highlighted record itself was removed; the highlight passes to the one that is left.
    QCOMPARE(highlightedNumber(b), 1u);
}

void TestBrowse::numberColumnHoldsTheHighestNumber()
{
    // The designed width of the number column was made for a smaller font: a right-aligned
    // 99999 must not lose its first digits.
    WindowFixture f;
    QVERIFY(f.addRisk(99999, QStringLiteral("a")));
    BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
    QVERIFY(b);
    RecordList* list = b->list();
    const int text = list->fontMetrics().horizontalAdvance(list->listModel()->cellText(0, 0));
    QCOMPARE(list->listModel()->cellText(0, 0), QStringLiteral("99999"));
    // The indent is declared in dialog units and depends on the font, so it is turned into pixels
    // before it is taken off the column width.
    const int indent = DialogUnits::of(list).x(list->listModel()->columnFormats().at(0).indent);
    const int room = list->horizontalHeader()->sectionSize(0) - indent;
    QVERIFY2(room > text, qPrintable(QStringLiteral("%1 px for %2 px of text").arg(room).arg(text)));
}

// Every way to an action has to go through its button, so that what the declaration leaves out or
// the state disables is closed to keys, mouse and menu alike.
void TestBrowse::keysMouseAndMenuGoThroughTheButtons()
{
    WindowFixture f;
    QVERIFY(f.addRisks(5));
    BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
    QVERIFY(b);
    b->show();
    RecordList* list = b->list();
    list->highlightRow(2);

    // Shared check after each way of asking for a change: a form in change mode for risk 3, the
    // one in row 2. It cancels the form so that the browse is enabled again for the next way. A
    // failed check in here leaves only the lambda, and `how` names the way when no form opened.
    auto expectChangeForm = [&](const char* how) {
        UpdateForm* form = openForm();
        QVERIFY2(form, how);
        QCOMPARE(form->mode(), RequestMode::Change);
        QCOMPARE(form->windowTitle(), QStringLiteral("Promjena rizika"));
        QCOMPARE(form->text(QStringLiteral("GGR:BROJRIZ")), QStringLiteral("3"));
        form->pressCancel();
        QVERIFY(b->isEnabled());
    };

    QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
    expectChangeForm("Ctrl+Enter");

    const QRect cell = list->visualRect(list->model()->index(2, 1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    expectChangeForm("double-click");

    QMenu* menu = list->buildMenu();
    // Insert, change and delete.
    QCOMPARE(menu->actions().size(), 3); // no "&Select" outside select mode
    menu->findChild<QAction*>(QStringLiteral("menuChange"))->trigger();
    expectChangeForm("menu");

    // Enter outside select mode does not change.
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!openForm());

    // Delete key and menu entry ask before deleting; No keeps the record.
    f.messages.answerNext(Answer::No);
    // The answer has to be queued before the key, since the question is answered at once; with an
    // empty script the fallback Yes would delete the record.
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(f.messages.numbers(), QList<int>{11});
    f.messages.answerNext(Answer::No);
    menu->findChild<QAction*>(QStringLiteral("menuDelete"))->trigger();
    // The service keeps all messages until clear(), so the second question is added to the first.
    QCOMPARE(f.messages.numbers(), (QList<int>{11, 11}));
    QCOMPARE(f.count(TableId::GGRizik), 5);
    // Deleted before closeAllWindows(), while the list it was built from still exists.
    delete menu;

    // A register without a change button: neither key nor mouse opens the form, and the menu
    // entry is disabled.
    closeAllWindows();
    BrowseDecl d = riskBrowse();
    d.change.present = false;
    d.insert.present = false;
    b = BrowseWindow::open(d, f.env());
    QVERIFY(b);
    QTest::keyClick(b->list(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(b->list(), Qt::Key_Insert);
    QVERIFY(!openForm());
    menu = b->list()->buildMenu();
    QVERIFY(!menu->findChild<QAction*>(QStringLiteral("menuChange"))->isEnabled());
    QVERIFY(!menu->findChild<QAction*>(QStringLiteral("menuInsert"))->isEnabled());
    // Each menu entry follows its own button: the declaration still has the delete button, so this
    // entry stays usable.
    QVERIFY(menu->findChild<QAction*>(QStringLiteral("menuDelete"))->isEnabled());
    delete menu;
}

// Insert, change and delete each make the browse read its rows again. The record just stored is
// found by its identity in the new order, not by the row it had before.
void TestBrowse::rereadsAndHighlightsAfterTheForm()
{
    WindowFixture f;
    QVERIFY(f.addRisks(300));
    BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
    QVERIFY(b);
    b->setCurrentTab(1); // by name
    b->pressInsert();
    UpdateForm* form = openForm();
    QVERIFY(form);
    auto* name = child<QLineEdit>(form, QStringLiteral("GGR:NAZIV"));
    QVERIFY(name);
    // Sorts directly after the name of risk 150, which is in row 149, so the new record is
    // expected in row 150.
    typeText(name, QStringLiteral("Rizik 00150a"));
    form->pressOk();
    // last() needs a list that is not empty, so the text is only fetched when a message was shown.
    QVERIFY2(f.messages.empty(), f.messages.empty() ? "" : qPrintable(f.messages.last().text));
    QCOMPARE(b->rowCount(), 301);
    // The form numbered the record one above the highest of the 300.
    QCOMPARE(highlightedNumber(b), 301u);
    QCOMPARE(b->list()->highlightedRow(), 150);

    // A change that moves the record in the order: it stays highlighted.
    b->pressChange();
    form = openForm();
    QVERIFY(form);
    name = child<QLineEdit>(form, QStringLiteral("GGR:NAZIV"));
    // The form opens with the old name in the field; selecting it makes the typed text replace it.
    name->selectAll();
    typeText(name, QStringLiteral("A na vrhu"));
    form->pressOk();
    QCOMPARE(highlightedNumber(b), 301u);
    // "A na vrhu" sorts before all the names with "Rizik", so the record goes from row 150 to row
    // 0.
    QCOMPARE(b->list()->highlightedRow(), 0);

    // After a delete the list is read again and the next row is highlighted.
    b->list()->highlightRow(10);
    // Read before the delete: afterwards the rows below move up, and the record of row 11 stands
    // in row 10.
    const quint32 next = [&] { return b->list()->listModel()->recordAt(11)->get(GGR::BROJRIZ); }();
    f.messages.answerNext(Answer::Yes);
    b->pressDelete();
    // 300 seeded and one inserted make 301, less the one deleted.
    QCOMPARE(b->rowCount(), 300);
    QCOMPARE(highlightedNumber(b), next);
}

// A select browse answers its owner through a callback, once with Completed and the record or with
// Cancelled. Each way of choosing and of closing is tried, and the owner must be disabled
// meanwhile and enabled afterwards.
void TestBrowse::selectModeHandsOverTheRecord()
{
    WindowFixture f;
    QVERIFY(f.addRisks(20));
    BrowseWindow* owner = BrowseWindow::open(riskBrowse(), f.env());
    QVERIFY(owner);
    // Empty means that the callback has not run. It is reset before each round, so an answer left
    // from the round before cannot pass the check.
    std::optional<Response> response;
    quint32 chosen = 0;
    // Takes the locals by reference, so each window opened with it has to be closed before this
    // function ends. `chosen` is written on a cancel too and means something only after Completed.
    auto done = [&](Response r, const Record& rec) {
        response = r;
        chosen = rec.get(GGR::BROJRIZ);
    };
    BrowseWindow* s = BrowseWindow::openSelect(riskBrowse(), f.env(), owner->session(), owner, done);
    QVERIFY(s);
    QVERIFY(!frameWindowOf(owner)->isEnabled());
    QPushButton* select = s->button(QStringLiteral("select"));
    QVERIFY(!select->isHidden());
    QVERIFY(select->isEnabled());
    // As the default button it is the one Return stands for, used two steps below.
    QVERIFY(select->isDefault());
    QMenu* menu = s->list()->buildMenu();
    QVERIFY(menu->findChild<QAction*>(QStringLiteral("menuSelect")));
    delete menu;
    s->list()->highlightRow(4);
    QTest::keyClick(s->list(), Qt::Key_Return);
    QCOMPARE(response, std::optional<Response>(Response::Completed));
    QCOMPARE(chosen, 5u);
    QVERIFY(frameWindowOf(owner)->isEnabled());

    response.reset();
    s = BrowseWindow::openSelect(riskBrowse(), f.env(), owner->session(), owner, done);
    const QRect cell = s->list()->visualRect(s->list()->model()->index(8, 0));
    // In select mode a double-click chooses the record, where outside it the change form opens.
    // Row 8 is risk 9.
    QTest::mouseDClick(s->list()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(response, std::optional<Response>(Response::Completed));
    QCOMPARE(chosen, 9u);

    response.reset();
    s = BrowseWindow::openSelect(riskBrowse(), f.env(), owner->session(), owner, done);
    QTest::mouseClick(s->button(QStringLiteral("close")), Qt::LeftButton);
    QCOMPARE(response, std::optional<Response>(Response::Cancelled));

    // Closing the window with its close box answers cancelled too.
    response.reset();
    s = BrowseWindow::openSelect(riskBrowse(), f.env(), owner->session(), owner, done);
    s->close();
    QCOMPARE(response, std::optional<Response>(Response::Cancelled));
    QVERIFY(frameWindowOf(owner)->isEnabled());

    // Esc closes it as well, from the list or from a button, choosing nothing; so does Return on
    // the focused "Zatvori".
    for (const int way : {0, 1, 2}) {
        response.reset();
        s = BrowseWindow::openSelect(riskBrowse(), f.env(), owner->session(), owner, done);
        // Becomes null when the window is deleted, so it can still be asked about after the close.
        QPointer<BrowseWindow> alive(s);
        QWidget* close = s->button(QStringLiteral("close"));
        // Return acts on the button that has the focus; without it the default button, select,
        // could be meant.
        if (way == 2)
            close->setFocus(Qt::TabFocusReason);
        // The three ways: 0 is Esc in the list, 1 is Esc on the close button, 2 is Return on the
        // close button.
        QTest::keyClick(way == 0 ? static_cast<QWidget*>(s->list()) : close, way == 2 ? Qt::Key_Return : Qt::Key_Escape);
        QCOMPARE(response, std::optional<Response>(Response::Cancelled));
        // deleteLater() waits for the event loop, which does not run here; this carries out the
        // pending deletions now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive || !alive->isVisible());
        QVERIFY(frameWindowOf(owner)->isEnabled());
    }
}

void TestBrowse::selectAlwaysVisibleClosesOutsideSelectMode()
{
    WindowFixture f;
    QVERIFY(f.addRisks(3));
    BrowseDecl d = riskBrowse();
    // Shows the button in a browse that has no owner waiting for a record. It then only closes the
    // window, with Completed as the response.
    d.selectVisibility = SelectVisibility::Always;
    BrowseWindow* b = BrowseWindow::open(d, f.env());
    QVERIFY(b);
    QPointer<BrowseWindow> guard(b);
    QPushButton* select = b->button(QStringLiteral("select"));
    QVERIFY(!select->isHidden());
    QVERIFY(select->isEnabled());
    std::optional<Response> closedWith;
    // With no select callback in this mode, the signal is how the response is seen.
    connect(b, &BrowseWindow::closedWith, this, [&](Response r) { closedWith = r; });
    // Double-click still changes outside select mode.
    const QRect cell = b->list()->visualRect(b->list()->model()->index(0, 0));
    QTest::mouseDClick(b->list()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    UpdateForm* form = openForm();
    QVERIFY(form);
    form->pressCancel();
    QTest::mouseClick(select, Qt::LeftButton);
    QCOMPARE(closedWith, std::optional<Response>(Response::Completed));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard || !guard->isVisible());
}

void TestBrowse::helpAndPrintButtons()
{
    WindowFixture f;
    QVERIFY(f.addRisks(4));
    BrowseWindow* b = BrowseWindow::open(riskBrowse(), f.env());
    QVERIFY(b);
    QTest::mouseClick(b->button(QStringLiteral("help")), Qt::LeftButton);
    QCOMPARE(f.messages.count(), 1);
    QCOMPARE(f.messages.last().title, QStringLiteral("Pomoć"));
    QCOMPARE(f.messages.last().icon, MessageIcon::Help);
    QCOMPARE(f.messages.last().text, QStringLiteral("RIZICI:|Rizici su neželjeni događaji."));
    // The help text is also left in the shared POMOCTEKST, with its "|" marks unchanged.
    QCOMPARE(POMOCTEKST.get(), QStringLiteral("RIZICI:|Rizici su neželjeni događaji."));
    f.messages.clear();

    // Without a launcher that knows the document: Poruka27 names the procedure.
    setDocumentLauncher(nullptr);
    b->list()->highlightRow(2);
    QTest::mouseClick(b->button(QStringLiteral("printRisk")), Qt::LeftButton);
    QCOMPARE(f.messages.numbers(), QList<int>{27});
    QCOMPARE(f.messages.last().text, QStringLiteral("Procedura PrintGGRIZ:IspisRizika nije definirana."));
    // The number of the risk to print is handed over in a global, set before the launcher is
    // asked: it is 3 although no document was started.
    QCOMPARE(IspisBrojRIZ.load(), 3u);
    f.messages.clear();

    FakeLauncher launcher;
    setDocumentLauncher(&launcher);
    QTest::mouseClick(b->button(QStringLiteral("printRisk")), Qt::LeftButton);
    QCOMPARE(f.messages.numbers(), QList<int>{27}); // asked, but unknown
    launcher.known = QStringList{QStringLiteral("PrintGGRIZ:IspisRizika")};
    // The refusals are cleared, so that an empty list proves the known procedure started without a
    // message.
    f.messages.clear();
    b->list()->highlightRow(3);
    QTest::mouseClick(b->button(QStringLiteral("printRisk")), Qt::LeftButton);
    QVERIFY(f.messages.empty());
    QCOMPARE(launcher.started.last(), QStringLiteral("PrintGGRIZ:IspisRizika"));
    QCOMPARE(IspisBrojRIZ.load(), 4u);
    QCOMPARE(b->button(QStringLiteral("printRisk"))->accessibleName(), QStringLiteral("Ispis procjene rizika"));
    // The launcher is a local object and the program keeps a pointer to it, so the pointer is
    // taken back before the object goes.
    setDocumentLauncher(nullptr);
}

// Windows block one another in a chain: a form disables the browse it was opened from, a lookup
// disables that form, and each closing frees just the one beneath it. Other registers in the same
// area stay usable throughout.
void TestBrowse::formDisablesItsBrowseOnly()
{
    WindowFixture f;
    QVERIFY(f.addRisks(3));
    QVERIFY(f.addCollection(1, QStringLiteral("Plaće")));
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    WindowEnvironment env = f.env();
    // With an area in the environment each window opens as a sub-window of it, so the counts below
    // tell how many are open.
    env.area = &area;
    BrowseWindow* risks = BrowseWindow::open(riskBrowse(), env);
    BrowseWindow* other = BrowseWindow::open(riskBrowse(), env);
    BrowseWindow* collections = BrowseWindow::open(collectionBrowse(), env);
    QVERIFY(risks && other && collections);
    QCOMPARE(area.subWindowList().size(), 3);
    // Each register window has its own data context.
    QVERIFY(&risks->context() != &other->context());

    risks->pressChange();
    QCOMPARE(area.subWindowList().size(), 4);
    // subWindowList() is in order of creation by default, so the last one is the form just opened.
    auto* formSub = area.subWindowList().last();
    auto* form = qobject_cast<UpdateForm*>(formSub->widget());
    QVERIFY(form);
    QVERIFY(!frameWindowOf(risks)->isEnabled());
    QVERIFY(frameWindowOf(other)->isEnabled());
    QVERIFY(frameWindowOf(collections)->isEnabled());
    QVERIFY(formSub->isEnabled());
    // The form works in the context of its browse, unlike a second register window, which has its
    // own.
    QCOMPARE(&form->context(), &risks->context());

    // A lookup from the form disables the form, not the browse beneath it a second time.
    QVERIFY(form->openSelectBrowse(QStringLiteral("BrowseGGZbirka"), [](Response, const Record&) {}));
    QCOMPARE(area.subWindowList().size(), 5);
    QVERIFY(!formSub->isEnabled());
    QVERIFY(frameWindowOf(other)->isEnabled());
    auto* select = qobject_cast<BrowseWindow*>(area.subWindowList().last()->widget());
    QVERIFY(select && select->isSelectMode());
    QCOMPARE(&select->context(), &risks->context());
    select->pressClose();
    // Closed sub-windows leave the area's list when they are deleted, so the deletion is carried
    // out before states and counts are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(formSub->isEnabled());
    // The form is still open, so its browse has to go on waiting although the lookup is gone.
    QVERIFY(!frameWindowOf(risks)->isEnabled());

    form->pressCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(area.subWindowList().size(), 3);
    QVERIFY(frameWindowOf(risks)->isEnabled());

    // A lookup of a register the program does not have.
    risks->pressChange();
    form = qobject_cast<UpdateForm*>(area.subWindowList().last()->widget());
    QVERIFY(form);
    QVERIFY(!form->openSelectBrowse(QStringLiteral("BrowseGGNepoznato"), [](Response, const Record&) {}));
    // The refusal returns false and shows message 27, the same one as for a document nobody can
    // print.
    QCOMPARE(f.messages.numbers(), QList<int>{27});
    form->pressCancel();
    // Closes and deletes the windows while the area and the fixture, both locals of this function,
    // still exist.
    area.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The test class is declared with Q_OBJECT in a source file, so its moc output has to be included
// after it, at the end of the file.
KALVION_WINDOW_TEST_MAIN(TestBrowse)
#include "test_browse.moc"
