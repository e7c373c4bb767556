// The collections register: browse (columns, "???" for an unknown status, the list description
// cut at 255 characters), a new collection's values, the legal basis shown when opened, view
// mode, deleting a collection that a risk refers to, and the two print buttons.
#include "register_fixture.h"

#include "registers/collections/collections.h"
#include "support/temp_workdir.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// The test passes this name to openRegister to open the browse window.
const QString Browse = QStringLiteral("BrowseGGZbirka");
// openForm(Form) looks for the open update form under this name, and a false result is read as
// "the form has closed".
const QString Form = QStringLiteral("UpdateGGZbirka");

// Saves through storeRecord and passes its result on, so callers wrap the call in QVERIFY.
// STATUSZB is fixed at 1 here, so a test that needs another status has to change it after the
// record is stored.
bool storeCollection(MessageService& s, quint32 number, const QString& name, int basis = 1,
                     const QString& list = {})
{
    return storeRecord(s, TableId::GGZbirka, [&](Record& r) {
        r.set(GGZB::BROJZB, number);
        r.set(GGZB::NAZIV, name);
        r.set(GGZB::STATUSZB, 1);
        // The basis arrives as int and is narrowed to quint8, so a value above 255 would wrap. The
        // tests pass 1 and 9.
        r.set(GGZB::PTEMELJVRSTA, quint8(basis));
        r.set(GGZB::POPIS, list);
    });
}

} // namespace

// QtTest runs init before and cleanup after each test slot, and once per data row for statusTexts.
// That test stores number 5 four times, so it relies on beginRegisterTest giving it a store
// without the record of the previous row.
class TestCollections : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void browseLayout();
    void statusTexts_data();
    void statusTexts();
    void longListIsCutOnlyInTheColumn();
    void newCollectionValues();
    void formTabs();
    void legalBasisShownWhenOpened();
    void viewMode();
    void deleteRefusedWhileARiskRefersToIt();
    void printButtons();

private:
    // Filled by init and handed to endRegisterTest, so the folder lives exactly as long as one
    // test.
    std::unique_ptr<StoreFolder> m_dir;
    // One object serves all the tests, so a test that looks at message counts depends on what was
    // shown since its own start.
    ScriptedMessages m_messages;
    FakeLauncher m_launcher;
};

void TestCollections::init()
{
    // Assigning a fresh launcher empties the list of started documents left by the previous test,
    // while the address passed below stays the same.
    m_launcher = FakeLauncher();
    m_dir = beginRegisterTest(m_messages, &m_launcher);
}

void TestCollections::cleanup()
{
    endRegisterTest(m_dir);
}

void TestCollections::browseLayout()
{
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    QCOMPARE(b->windowTitle(), QStringLiteral("Pregled zbirki"));
    verifyTabs(b, {QStringLiteral("sortirano po broju zbirke"), QStringLiteral("sortirano po nazivu")});
    verifyButtons(b, {
                         {QStringLiteral("help"), QStringLiteral("Pomoć")},
                         {QStringLiteral("insert"), QStringLiteral("&Dodaj")},
                         {QStringLiteral("change"), QStringLiteral("&Promijeni")},
                         {QStringLiteral("delete"), QStringLiteral("&Briši")},
                         {QStringLiteral("printCollection"), QStringLiteral("Ispis zbirke")},
                         {QStringLiteral("printCollectionList"), QStringLiteral("Ispis liste zbirki")},
                         {QStringLiteral("close"), QStringLiteral("&Zatvori")},
                     });
    // Columns count from 0. Column 4, "Osobni podaci", is the one that shows POPIS in
    // longListIsCutOnlyInTheColumn, and column 5 holds the status text.
    RecordListModel* m = b->list()->listModel();
    QCOMPARE(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Naziv zbirke"));
    QCOMPARE(m->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Osobni podaci"));
}

// The two known codes, then one unknown code on either side of them: 0 below and 7 above.
void TestCollections::statusTexts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "Aktivna";
    QTest::newRow("2") << 2 << "Neaktivna";
    QTest::newRow("0") << 0 << "???";
    QTest::newRow("7") << 7 << "???";
}

void TestCollections::statusTexts()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    QVERIFY(storeCollection(m_messages, 5, QStringLiteral("Plaće")));
    // A status outside the list cannot come through the data layer: written straight into the
    // store, as another program might have left it.
    QVERIFY(runStatement(m_messages, QStringLiteral("UPDATE GGZBIRKA SET STATUSZB = %1 WHERE BROJZB = 5").arg(status)));
    // Opened after the update, so the list reads the changed status and not the 1 that
    // storeCollection wrote.
    BrowseWindow* b = openRegister(Browse, m_messages);
    QCOMPARE(b->list()->listModel()->cellText(0, 5), text);
}

void TestCollections::longListIsCutOnlyInTheColumn()
{
    // 305 characters: 300 times x and then " kraj". The cut at 255 falls inside the x run, so the
    // ending can be seen only where the whole text is shown.
    const QString list = QString(300, QLatin1Char('x')) + QStringLiteral(" kraj");
    QVERIFY(storeCollection(m_messages, 1, QStringLiteral("Kupci"), 1, list));
    BrowseWindow* b = openRegister(Browse, m_messages);
    QCOMPARE(b->list()->listModel()->cellText(0, 4), list.left(255));
    UpdateForm* f = changeRow(b, 0, Form);
    QVERIFY(f);
    // The form still has the full 305 characters, which shows that the cut belongs to the column
    // and not to the stored value.
    QCOMPARE(f->text(QStringLiteral("GGZB:POPIS")), list);
}

void TestCollections::newCollectionValues()
{
    QVERIFY(storeCollection(m_messages, 12, QStringLiteral("Plaće")));
    // 99999 must not count when the next number is chosen. The highest number below it is 12, so
    // the form proposes 13 and not 100000.
    QVERIFY(storeCollection(m_messages, 99999, QStringLiteral("Iznad granice")));
    BrowseWindow* b = openRegister(Browse, m_messages);
    click(b, QStringLiteral("insert"));
    UpdateForm* f = openForm(Form);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Dodavanje zbirke"));
    QCOMPARE(f->text(QStringLiteral("GGZB:BROJZB")), QStringLiteral("13"));
    QCOMPARE(f->text(QStringLiteral("GGZB:STATUSZB")), QStringLiteral("1"));
    QCOMPARE(f->text(QStringLiteral("GGZB:PTEMELJVRSTA")), QStringLiteral("1"));
    // The radio buttons are named by field and code, joined with "=", so this is the button for
    // code 1 of the legal basis.
    QVERIFY(f->findChild<QRadioButton*>(QStringLiteral("GGZB:PTEMELJVRSTA=1"))->isChecked());
    QCOMPARE(f->findChild<QRadioButton*>(QStringLiteral("GGZB:PTEMELJVRSTA=1"))->text(),
             QStringLiteral(" Zakon propisuje te podatke"));
    // The field name is also the failure text of QVERIFY2, since otherwise a failure in the loop
    // would not say which box was wrong.
    for (const char* unticked : {"GGZB:PRIVOLA", "GGZB:DRUGIMA", "GGZB:MEDUNARODNO"})
        QVERIFY2(!qobject_cast<QCheckBox*>(f->control(QString::fromLatin1(unticked)))->isChecked(), unticked);
    for (const char* ticked :
         {"GGZB:PZABORAV", "GGZB:PISPRAVAK", "GGZB:PPRIJENOS", "GGZB:PUVID", "GGZB:PPRIGOVOR"})
        QVERIFY2(qobject_cast<QCheckBox*>(f->control(QString::fromLatin1(ticked)))->isChecked(), ticked);
    // The start date is left empty on a new collection and is not primed with today.
    QCOMPARE(f->text(QStringLiteral("GGZB:DATUMPOC")), QString());

    // Stored as shown.
    typeInto(f, QStringLiteral("GGZB:NAZIV"), QStringLiteral("Video nadzor"));
    // Confirming has to close the form. If the record were refused the form would stay open, and
    // the next check would fail before the store is read.
    f->pressOk();
    QVERIFY(!openForm(Form));
    // The callback fills in the key field, then the record is read by that key. The optional is
    // empty when there is no such record, so it is checked before use.
    const std::optional<Record> r = fetchRecord(m_messages, TableId::GGZbirka, GGZB::KBROJZB,
                                                [](Record& rec) { rec.set(GGZB::BROJZB, 13); });
    QVERIFY(r);
    QCOMPARE(r->get(GGZB::NAZIV), QStringLiteral("Video nadzor"));
    // An unticked box is stored as 2 and a ticked one as 1, so 0 is not the "no" value in these
    // fields.
    QCOMPARE(r->get(GGZB::PRIVOLA), quint8(2));
    QCOMPARE(r->get(GGZB::PUVID), quint8(1));
    QCOMPARE(r->get(GGZB::STATUSZB), quint8(1));
    QVERIFY(m_messages.empty());
}

void TestCollections::formTabs()
{
    BrowseWindow* b = openRegister(Browse, m_messages);
    click(b, QStringLiteral("insert"));
    UpdateForm* f = openForm(Form);
    auto* tabs = f->findChild<QTabWidget*>(QStringLiteral("tabs"));
    QVERIFY(tabs);
    const QStringList captions{QStringLiteral("1) Osnovni podaci"), QStringLiteral("2) Dodatni podaci"),
                               QStringLiteral("3) Medij i zaštita"), QStringLiteral("4) Prijenos i prava")};
    QCOMPARE(tabs->count(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(tabs->tabText(i), captions.at(i));
        // The markers share one object name, so the search has to start from the page. A search
        // from the form could return the marker of another page.
        auto* marker = tabs->widget(i)->findChild<QLabel*>(QStringLiteral("marker"));
        QVERIFY(marker);
        // Pages count from 0 and markers from 1: page 0 shows "1/4" and page 3 shows "4/4".
        QCOMPARE(marker->text(), QStringLiteral("%1/4").arg(i + 1));
    }
    // The cast gives null for any other widget class, so this checks that the field is a
    // multi-line editor.
    QVERIFY(qobject_cast<QPlainTextEdit*>(f->control(QStringLiteral("GGZB:ZASTITA"))));
    QCOMPARE(qobject_cast<QCheckBox*>(f->control(QStringLiteral("GGZB:MEDUNARODNO")))->text(),
             QStringLiteral("Podaci se izmjenjuju s nekim iz inozemstva ?"));
    QCOMPARE(qobject_cast<QGroupBox*>(f->control(QStringLiteral("GGZB:STATUSZB")))->title(),
             QStringLiteral("Status "));
    // The legal-basis help.
    click(f, QStringLiteral("help1"));
    QCOMPARE(m_messages.shown().size(), 1);
    QVERIFY(m_messages.last().text.startsWith(QStringLiteral("PRAVNI TEMELJ ZBIRKE PODATAKA:")));
    QCOMPARE(m_messages.last().title, QStringLiteral("Pomoć"));
}

void TestCollections::legalBasisShownWhenOpened()
{
    // Basis 9 differs from the 1 that a new collection starts with, so a form that ignored the
    // stored value would tick the wrong button.
    QVERIFY(storeCollection(m_messages, 1, QStringLiteral("Ostalo"), 9));
    BrowseWindow* b = openRegister(Browse, m_messages);
    UpdateForm* f = changeRow(b, 0, Form);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Promjena zbirke"));
    auto* nine = f->findChild<QRadioButton*>(QStringLiteral("GGZB:PTEMELJVRSTA=9"));
    QVERIFY(nine->isChecked());
    QCOMPARE(nine->text(), QStringLiteral(" Ostalo / nepoznato"));
}

void TestCollections::viewMode()
{
    QVERIFY(storeCollection(m_messages, 1, QStringLiteral("Plaće")));
    BrowseWindow* b = openRegister(Browse, m_messages);
    // The browse's own table is used. Its record is cleared, given the key and fetched, so that
    // collection 1 is the current record before the view form opens.
    TableManager& t = b->table();
    t.record().clear();
    t.record().set(GGZB::BROJZB, 1);
    QVERIFY(ok(t.fetch(GGZB::KBROJZB)));
    // The form is opened directly in View mode and not by a click on a browse button. The empty
    // callback drops the response.
    UpdateForm* f = UpdateForm::open(collections::updateGGZbirka(), RequestMode::View, b->environment(),
                                     b->session(), b, [](Response) {});
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("View Record"));
    // Names in this list must belong to QLineEdit controls, because the cast result is used
    // without a null check. A multi-line field such as GGZB:ZASTITA would give null here.
    for (const char* field : {"GGZB:BROJZB", "GGZB:NAZIV", "GGZB:KATEGORIJAOSOBA", "GGZB:DATUMPOC",
                              "GGZB:PTEMELJOPIS", "GGZB:NACININF", "GGZB:ROKCUVANJA", "GGZB:MEDIJ",
                              "GGZB:KOPIJE", "GGZB:ODGOVORAN", "GGZB:PKONTAKT", "GGZB:PNAKNADA"})
        QVERIFY2(qobject_cast<QLineEdit*>(f->control(QString::fromLatin1(field)))->isReadOnly(), field);
    // The legal-basis help button, which formTabs clicks in insert mode, is disabled while
    // viewing.
    QVERIFY(!f->findChild<QPushButton*>(QStringLiteral("help1"))->isEnabled());
}

void TestCollections::deleteRefusedWhileARiskRefersToIt()
{
    QVERIFY(storeCollection(m_messages, 1, QStringLiteral("Plaće")));
    QVERIFY(storeCollection(m_messages, 2, QStringLiteral("Kamere")));
    // Risk 1 carries collection number 1, which is the reference that blocks the delete.
    // Collection 2 has none.
    QVERIFY(storeRecord(m_messages, TableId::GGRizik, [](Record& r) {
        r.set(GGR::BROJRIZ, 1);
        r.set(GGR::BROJZB, 1);
    }));
    BrowseWindow* b = openRegister(Browse, m_messages);
    m_messages.answerNext(Answer::Yes); // delete it?
    m_messages.fallback = Answer::No;   // try again after the refusal?
    b->list()->highlightRow(0);
    click(b, QStringLiteral("delete"));
    // Other messages may accompany number 33, so the list is searched here and not compared as a
    // whole.
    QVERIFY(m_messages.numbers().contains(33));
    // A refused delete must leave the record in the store, whatever the messages said.
    QVERIFY(
        fetchRecord(m_messages, TableId::GGZbirka, GGZB::KBROJZB, [](Record& r) { r.set(GGZB::BROJZB, 1); }));

    // The other one goes.
    m_messages.clear();
    m_messages.fallback = Answer::Yes;
    // Collection 1 survived and still fills row 0, so collection 2 is in row 1.
    b->list()->highlightRow(1);
    click(b, QStringLiteral("delete"));
    // The whole list is compared: message 11 comes once and the refusal, 33, does not come at all.
    QCOMPARE(m_messages.numbers(), QList<int>{11});
    QVERIFY(!fetchRecord(m_messages, TableId::GGZbirka, GGZB::KBROJZB,
                         [](Record& r) { r.set(GGZB::BROJZB, 2); }));
}

void TestCollections::printButtons()
{
    // An empty register has no collection to print: only the list of collections can be printed.
    BrowseWindow* empty = openRegister(Browse, m_messages);
    QVERIFY(!empty->button(QStringLiteral("printCollection"))->isEnabled());
    QVERIFY(empty->button(QStringLiteral("printCollectionList"))->isEnabled());
    // Closed before the records are stored, so the next openRegister gives a window that lists
    // them.
    empty->pressClose();

    QVERIFY(storeCollection(m_messages, 3, QStringLiteral("A")));
    QVERIFY(storeCollection(m_messages, 7, QStringLiteral("B")));
    BrowseWindow* b = openRegister(Browse, m_messages);
    b->list()->highlightRow(1);
    click(b, QStringLiteral("printCollection"));
    QCOMPARE(m_launcher.started, QStringList{QStringLiteral("PrintGGZB:IspisZbirke")});
    // The number of the highlighted collection travels in the global IspisBrojZB. Rows 0 and 1
    // hold 3 and 7, so highlighting row 1 must leave 7 there.
    QCOMPARE(IspisBrojZB.load(), 7u);
    click(b, QStringLiteral("printCollectionList"));
    // The list of collections starts under its own procedure name, so the two buttons cannot be
    // confused.
    QCOMPARE(m_launcher.started.last(), QStringLiteral("PrintGGZB:Kbrojzb"));
    // The help text.
    click(b, QStringLiteral("help"));
    QVERIFY(m_messages.last().text.startsWith(QStringLiteral("ZBIRKE PODATAKA:")));
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
KALVION_WINDOW_TEST_MAIN(TestCollections)
#include "test_collections.moc"
