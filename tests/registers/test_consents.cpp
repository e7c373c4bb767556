// The consents register: numbering, the status texts and icons, the new consent's primed values,
// "Kopiraj privolu" (number, reset fields, confirmation, highlight, failures), the collection and
// process lookups, the print buttons and the help text.
#include "register_fixture.h"

#include "data/rules/numbering.h"
#include "data/values/dates.h"
#include "documents/test_organisation_fixture.h"
#include "registers/consents/consents.h"
#include "support/temp_workdir.h"

#include <QRadioButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// The registry opens the window under the first of these names. openForm finds a form by comparing
// the second with the objectName of the visible top-level windows, so both must match the
// program's own strings exactly.
const QString Browse = QStringLiteral("BrowseGGPrivola");
const QString Form = QStringLiteral("UpdateGGPrivola");
// Zero-based, so 6 is the seventh column, the one browseLayout expects to be headed "Status". A
// column added before it shifts this index.
constexpr int StatusColumn = 6;

// Filled by position throughout: {1, "Privola", 10, 8, 9} is number 1, status 10, collection 8,
// process 9. Collection and process are both quint32, so swapping them here would still compile
// and silently change what the tests store.
struct Consent
{
    quint32 number;
    QString name = QStringLiteral("Slanje newslettera");
    int status = 10;
    quint32 collection = 0;
    quint32 process = 0;
};

// Goes through storeRecord, so each call opens and closes a context of its own and returns false
// when the open or the insert fails. The text fields get distinct non-empty values, so that a
// field lost or mixed up in a copy shows.
bool storeConsent(MessageService& s, const Consent& c)
{
    return storeRecord(s, TableId::GGPrivola, [&](Record& r) {
        r.set(GGPRI::BROJPRI, c.number);
        r.set(GGPRI::NAZIV, c.name);
        // A fixed past date and author 2, while the tests run as user 1: a copy that kept either
        // value would differ from the expected today and 1.
        r.set(GGPRI::DATUM, dates::fromDate(QDate(2019, 9, 2)));
        r.set(GGPRI::UPISAO, 2);
        r.set(GGPRI::PREZIMEIME, QStringLiteral("Horvat Ivan"));
        r.set(GGPRI::PREBIVALISTE, QStringLiteral("Ilica 23, Zagreb"));
        r.set(GGPRI::OSOBNIPODACI, QStringLiteral("ime, prezime, e-pošta"));
        r.set(GGPRI::SVRHA, QStringLiteral("obavijesti o akcijama"));
        r.set(GGPRI::ROKCUVANJA, QStringLiteral("do opoziva"));
        r.set(GGPRI::BROJZB, c.collection);
        r.set(GGPRI::BROJPR, c.process);
        r.set(GGPRI::NAPOMENAISP, QStringLiteral("bez poziva telefonom"));
        r.set(GGPRI::STATUSPRI, c.status);
    });
}

// Reads through a fresh context, so the result is what the store holds and not what an open browse
// or form still has in memory. It is nullopt for an absent number and also when the table does not
// open.
std::optional<Record> consent(MessageService& s, quint32 number)
{
    return fetchRecord(s, TableId::GGPrivola, GGPRI::KBROJPRI,
                       [&](Record& r) { r.set(GGPRI::BROJPRI, number); });
}

// Starts nothing and reports success. The consent number is read inside start() because it is
// handed over in a global that a later click may overwrite; both lists grow together, so the same
// index in each belongs to the same call.
class ConsentLauncher : public DocumentLauncher
{
public:
    bool start(const QString& procedure, const store::Location&) override
    {
        started.append(procedure);
        numberAtStart.append(IspisBrojPRI.load());
        return true;
    }
    QStringList started;
    QList<quint32> numberAtStart;
};

} // namespace

// QtTest calls init and cleanup around each test function, and around each data row of the
// data-driven ones, so every case begins with an empty consents table, no recorded messages and an
// empty launcher. The logged-in user, the launcher in use and the print hand-over numbers are
// globals of the process, so the cases can't run side by side.
class TestConsents : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void browseLayout();
    void numbering_data();
    void numbering();
    void statusTextAndIcon_data();
    void statusTextAndIcon();
    void newConsentIsPrimed();
    void locatorByName();
    void copyKeepsTextsAndResetsTheRest();
    void copyThatCannotBeStoredStoresNothing();
    void copyOfADeletedConsent();
    void lookupsOpenOnlyForAMissingNumber_data();
    void lookupsOpenOnlyForAMissingNumber();
    void deletedCollectionShowsAnEmptyName();
    void printButtons();
    void helpText();

private:
    // Owns the store's folder. It is filled by init and reset by cleanup once the windows that use
    // the store are closed.
    std::unique_ptr<StoreFolder> m_dir;
    ScriptedMessages m_messages;
    ConsentLauncher m_launcher;
};

void TestConsents::init()
{
    // Assigning a new value empties the lists of the previous case, while the member keeps its
    // address, which is the pointer handed over in the next line.
    m_launcher = ConsentLauncher();
    m_dir = beginRegisterTest(m_messages, &m_launcher);
    // Needs the new store, so it follows beginRegisterTest. Number 1 is that function's default
    // user, which makes this employee the author whose name newConsentIsPrimed expects in the
    // form.
    QVERIFY(storeActiveEmployee(m_messages, 1, QStringLiteral("Ana Babić"), 5, 1));
}

void TestConsents::cleanup()
{
    // QtTest runs this after a failed check too, so windows left open by an aborted case don't
    // reach the next one.
    endRegisterTest(m_dir);
}

// Runs on the empty table, which is what makes the checks of the disabled buttons meaningful.
void TestConsents::browseLayout()
{
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    QVERIFY(b);
    QCOMPARE(b->windowTitle(), QStringLiteral("Pregled privola"));
    verifyTabs(b, {QStringLiteral("po broju"), QStringLiteral("po nazivu")});
    verifyButtons(b, {
                         {QStringLiteral("help"), QStringLiteral("Pomoć")},
                         {QStringLiteral("insert"), QStringLiteral("&Dodaj")},
                         {QStringLiteral("change"), QStringLiteral("&Promijeni")},
                         {QStringLiteral("delete"), QStringLiteral("&Briši")},
                         {QStringLiteral("printConsent"), QStringLiteral("Ispis privole")},
                         {QStringLiteral("printPeriod"), QStringLiteral("Lista privola u razdoblju")},
                         {QStringLiteral("printBlank"), QStringLiteral("Ispis prazne privole")},
                         {QStringLiteral("copy"), QStringLiteral("Kopiraj privolu")},
                         {QStringLiteral("close"), QStringLiteral("&Zatvori")},
                     });
    // No other window selects consents.
    QVERIFY(!b->button(QStringLiteral("select")));
    // An empty list: nothing to copy or print but the blank form.
    QVERIFY(!b->button(QStringLiteral("copy"))->isEnabled());
    QVERIFY(!b->button(QStringLiteral("printConsent"))->isEnabled());
    QVERIFY(b->button(QStringLiteral("printBlank"))->isEnabled());
    QVERIFY(b->button(QStringLiteral("printPeriod"))->isEnabled());

    // The list position is the column index, so "Status" at index 6 is also what StatusColumn
    // relies on.
    const QStringList headings{QStringLiteral("Broj"),         QStringLiteral("Datum"),
                               QStringLiteral("Naziv"),        QStringLiteral("Prezime i ime"),
                               QStringLiteral("Prebivalište"), QStringLiteral("Svrha"),
                               QStringLiteral("Status")};
    for (int c = 0; c < headings.size(); ++c)
        QCOMPARE(b->list()->listModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                 headings[c]);

    UpdateForm* f = pressInsert(b, Form);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Dodavanje privole"));
    // Option buttons are named field=code, so this is the button for status 30. The leading space
    // belongs to its text.
    QCOMPARE(f->findChild<QRadioButton*>(QStringLiteral("GGPRI:STATUSPRI=30"))->text(),
             QStringLiteral(" Ispitanik nije prihvatio"));
}

void TestConsents::numbering_data()
{
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("empty table") << QList<int>{} << 0 << "1";
    QTest::newRow("1, 2 and 5") << QList<int>{1, 2, 5} << 0 << "6";
    // Deleting 5 leaves 2 as the highest number, so the proposal is 2 + 1 = 3: a number freed at
    // the end is given out again, while the gap at 3 and 4 in the row above is not filled.
    QTest::newRow("5 deleted") << QList<int>{1, 2, 5} << 5 << "3";
    // 99999 is left out when the highest number is sought, otherwise the proposal would be 100000.
    // The highest below it is 1, which gives 2.
    QTest::newRow("never above 99999") << QList<int>{1, 99999} << 0 << "2";
}

// The proposal is read from the open form, before anything is saved. A value of 0 in the deleted
// column means that nothing is deleted.
void TestConsents::numbering()
{
    QFETCH(QList<int>, stored);
    QFETCH(int, deleted);
    QFETCH(QString, proposed);
    for (int n : stored)
        QVERIFY(storeConsent(m_messages, {quint32(n)}));
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    QVERIFY(b);
    if (deleted) {
        // The browse opens on the tab by number and the stored lists are ascending, so a position
        // in the list is also the row: 5 in {1, 2, 5} is row 2.
        b->list()->highlightRow(int(stored.indexOf(deleted)));
        // Any question asked on the way is answered Yes by the fallback set in beginRegisterTest.
        // The next check makes sure the record is really gone before the proposal is judged.
        click(b, QStringLiteral("delete"));
        QVERIFY(!consent(m_messages, deleted));
    }
    UpdateForm* f = pressInsert(b, Form);
    QVERIFY(f);
    QCOMPARE(f->text(QStringLiteral("GGPRI:BROJPRI")), proposed);
}

void TestConsents::statusTextAndIcon_data()
{
    // Icon numbers count from 1, and 0 means no icon. Codes 0 and 25 stand for those outside the
    // four known ones, below and between them.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::newRow("10") << 10 << "Sastavljena" << 1;
    QTest::newRow("20") << 20 << "Predana" << 4;
    QTest::newRow("30") << 30 << "Odbijena" << 3;
    QTest::newRow("40") << 40 << "Prihvaćena" << 2;
    QTest::newRow("0") << 0 << "???" << 0;
    QTest::newRow("25") << 25 << "???" << 0;
}

// Checks the two functions directly first, then the same text and icon as the list's cell delivers
// them.
void TestConsents::statusTextAndIcon()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QCOMPARE(consents::statusText(status), text);
    QCOMPARE(consents::statusIcon(status), icon);

    // The list shows them; an unknown code (stored by another tool) has no icon.
    {
        DataContext context(m_messages, store::chosenLocation());
        TableManager& t = context.table(TableId::GGPrivola);
        QVERIFY(ok(t.open()));
        QVERIFY(storeConsent(m_messages, {1}));
        // The consent is stored with status 10 and then overwritten by a plain statement, which
        // puts codes such as 25 into the store without going through the record layer. It has no
        // WHERE because the table holds just this one row.
        QVERIFY(runStatement(m_messages, QStringLiteral("UPDATE GGPRIVOL SET STATUSPRI = %1").arg(status)));
        t.close();
    }
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    QVERIFY(b);
    const QModelIndex cell = b->list()->listModel()->index(0, StatusColumn);
    QCOMPARE(cell.data(Qt::DisplayRole).toString(), text);
    const QIcon shown = cell.data(Qt::DecorationRole).value<QIcon>();
    QCOMPARE(shown.isNull(), icon == 0);
    // The order is that of the icon numbers, shifted by one: status 20 has icon 4, so names[3],
    // "zelena2".
    const QStringList names{QStringLiteral("dyplus"), QStringLiteral("jeje"), QStringLiteral("neje"),
                            QStringLiteral("zelena2")};
    if (icon) {
        QVERIFY(QFile::exists(QStringLiteral(":/icons/%1.svg").arg(names[icon - 1])));
        // The declaration names icons in the form "~name.ico", whereas the picture itself is an
        // SVG resource; the two are tied by the bare name, compared in lower case.
        QCOMPARE(b->decl().icons.value(icon - 1).toLower(), QStringLiteral("~%1.ico").arg(names[icon - 1]));
    }
}

void TestConsents::newConsentIsPrimed()
{
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    UpdateForm* f = pressInsert(b, Form);
    QVERIFY(f);
    QCOMPARE(f->text(QStringLiteral("GGPRI:STATUSPRI")), QStringLiteral("10"));
    QVERIFY(f->findChild<QRadioButton*>(QStringLiteral("GGPRI:STATUSPRI=10"))->isChecked());
    // The date stays empty in a new consent, unlike in a copy, which gets today's.
    QCOMPARE(f->text(QStringLiteral("GGPRI:DATUM")), QString());
    QCOMPARE(f->text(QStringLiteral("GGPRI:UPISAO")), QStringLiteral("1"));
    // The entry belongs to the employee table: the form has looked up the name for author 1, the
    // employee stored by init.
    QCOMPARE(qobject_cast<QLineEdit*>(f->control(QStringLiteral("GGRAD:PREZIMEIME")))->text(),
             QStringLiteral("Ana Babić"));

    // The "đ" is outside Latin-1, which is why typeInto sends key events of its own for each
    // character.
    typeInto(f, QStringLiteral("GGPRI:NAZIV"), QStringLiteral("Fotografije s događanja"));
    click(f, QStringLiteral("ok"));
    // Handles what the save has queued before the browse is examined.
    QCoreApplication::processEvents();
    QCOMPARE(b->rowCount(), 1);
    const QModelIndex status = b->list()->listModel()->index(0, StatusColumn);
    QCOMPARE(status.data().toString(), QStringLiteral("Sastavljena"));
    QVERIFY(!status.data(Qt::DecorationRole).value<QIcon>().isNull());
}

void TestConsents::locatorByName()
{
    QVERIFY(storeConsent(m_messages, {1, QStringLiteral("Newsletter")}));
    QVERIFY(storeConsent(m_messages, {2, QStringLiteral("Fotografije")}));
    QVERIFY(storeConsent(m_messages, {3, QStringLiteral("Čestitke")}));
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    // Tab 1 is "po nazivu"; the letters typed next are matched against the name only there.
    b->setCurrentTab(1);
    // The keys go to the list, not to the locator entry, which must show them as typed. Lower-case
    // "ne" finds "Newsletter", so the search ignores case.
    QTest::keyClicks(b->list(), QStringLiteral("ne"));
    QCOMPARE(b->highlighted()->get(GGPRI::NAZIV), QStringLiteral("Newsletter"));
    QCOMPARE(b->findChild<QLineEdit*>(QStringLiteral("locator"))->text(), QStringLiteral("ne"));
    QVERIFY(b->findChild<QLineEdit*>(QStringLiteral("locator"))->isVisible());
}

void TestConsents::copyKeepsTextsAndResetsTheRest()
{
    // The numbers have gaps and only 7 has status 40, so the checks can tell the copied record
    // from its neighbours and the next free number after the highest, 13, from the one after the
    // source, 8.
    for (quint32 n : {1u, 7u, 12u})
        QVERIFY(storeConsent(m_messages, {n, QStringLiteral("Privola %1").arg(n), n == 7 ? 40 : 20, 3, 4}));
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    // Row 1 in number order is consent 7.
    b->list()->highlightRow(1);
    click(b, QStringLiteral("copy"));

    // Comparing the whole list also proves that this is the only message shown.
    QCOMPARE(texts(m_messages), QStringList{QStringLiteral("Napravljena je privola pod brojem 13.")});
    QCOMPARE(m_messages.last().title, QStringLiteral("Kontrola rada"));
    // Holds the highest number found before the copy, 12, and not the copy's own 13.
    QCOMPARE(ZadnjiBrojPRI.load(), 12u);
    const std::optional<Record> copy = consent(m_messages, 13);
    const std::optional<Record> original = consent(m_messages, 7);
    // Both optionals are dereferenced below, so an absent record has to end the test here.
    QVERIFY(copy && original);
    QCOMPARE(copy->get(GGPRI::DATUM), dates::today());
    QCOMPARE(copy->get(GGPRI::STATUSPRI), quint8(10));
    QCOMPARE(copy->get(GGPRI::UPISAO), 1u);
    for (const TextField f : {GGPRI::NAZIV, GGPRI::PREZIMEIME, GGPRI::PREBIVALISTE, GGPRI::OSOBNIPODACI,
                              GGPRI::SVRHA, GGPRI::ROKCUVANJA, GGPRI::NAPOMENAISP})
        QCOMPARE(copy->get(f), original->get(f));
    QCOMPARE(copy->get(GGPRI::BROJZB), 3u);
    QCOMPARE(copy->get(GGPRI::BROJPR), 4u);
    QCOMPARE(original->get(GGPRI::STATUSPRI), quint8(40));
    // The copy is the highlighted row.
    QCOMPARE(b->rowCount(), 4);
    QCOMPARE(b->highlighted()->get(GGPRI::BROJPRI), 13u);
}

void TestConsents::copyThatCannotBeStoredStoresNothing()
{
    // The next number would be 99999, which is taken: the copy is refused by its key.
    QVERIFY(storeConsent(m_messages, {99998}));
    // As in numbering, the ceiling itself does not count, so the highest number is 99998 and the
    // next one 99998 + 1 = 99999.
    QVERIFY(storeConsent(m_messages, {99999}));
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    b->list()->highlightRow(0);
    click(b, QStringLiteral("copy"));
    QCOMPARE(m_messages.numbers(), QList<int>{15});
    QCOMPARE(b->rowCount(), 2);
    // Ties the numbers above to the rule they depend on: with another ceiling the copy would no
    // longer collide.
    QCOMPARE(numberingOf(TableId::GGPrivola)->ceiling, 99999u);
}

void TestConsents::copyOfADeletedConsent()
{
    QVERIFY(storeConsent(m_messages, {1}));
    QVERIFY(storeConsent(m_messages, {2}));
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    // The row is highlighted before the record goes, so the browse still offers a consent that the
    // store no longer has.
    b->list()->highlightRow(1);
    {
        // A second context plays another user. The fetch by key must come before the removal, as
        // it makes consent 2 the current record.
        DataContext other(m_messages, store::chosenLocation());
        TableManager& t = other.table(TableId::GGPrivola);
        QVERIFY(ok(t.open()));
        t.record().set(GGPRI::BROJPRI, 2);
        QVERIFY(ok(t.fetch(GGPRI::KBROJPRI)));
        QVERIFY(ok(t.remove()));
        t.close();
    }
    click(b, QStringLiteral("copy"));
    QCOMPARE(m_messages.count(), 1);
    QVERIFY(m_messages.last().text.contains(QStringLiteral("više ne postoji")));
    QVERIFY(!consent(m_messages, 3));
    // The failed copy also brings the list up to date: the vanished row is no longer shown.
    QCOMPARE(b->rowCount(), 1);
}

void TestConsents::lookupsOpenOnlyForAMissingNumber_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("browse");
    QTest::addColumn<QString>("nameField");
    QTest::newRow("collection") << "GGPRI:BROJZB"
                                << "BrowseGGZbirka"
                                << "GGZB:NAZIV";
    QTest::newRow("process") << "GGPRI:BROJPR"
                             << "BrowseGGProces"
                             << "GGPR:NAZIV";
}

// Both tables get a record with number 3, so the two data rows share the same checks and differ
// only in the name expected.
void TestConsents::lookupsOpenOnlyForAMissingNumber()
{
    QFETCH(QString, field);
    QFETCH(QString, browse);
    QFETCH(QString, nameField);
    QVERIFY(storeRecord(m_messages, TableId::GGZbirka, [](Record& r) {
        r.set(GGZB::BROJZB, 3);
        r.set(GGZB::NAZIV, QStringLiteral("Kupci"));
        // Called after the number and the name are set; the checks below rely on it leaving both
        // as they are.
        makeValid(r);
    }));
    QVERIFY(storeRecord(m_messages, TableId::GGProces, [](Record& r) {
        r.set(GGPR::BROJPR, 3);
        r.set(GGPR::NAZIV, QStringLiteral("Slanje obavijesti"));
        makeValid(r);
    }));
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    UpdateForm* f = pressInsert(b, Form);
    QVERIFY(f);
    QWidget* entry = f->control(field);
    QVERIFY(entry);

    // 0: the select browse opens at once; choosing the record fills the number and the name.
    focusInto(entry);
    // Retries while events are handled, so it also passes when the browse opens only after
    // focusInto has returned.
    QTRY_VERIFY(selectBrowse(browse));
    // The table has a single record, so there is no row to choose first.
    selectBrowse(browse)->pressSelect();
    QCOMPARE(f->text(field), QStringLiteral("3"));
    auto* name = qobject_cast<QLineEdit*>(f->control(nameField));
    QVERIFY(name);
    QCOMPARE(name->text(), field.endsWith(QLatin1String("BROJZB")) ? QStringLiteral("Kupci")
                                                                   : QStringLiteral("Slanje obavijesti"));

    // An existing number: nothing opens.
    focusInto(entry);
    focusInto(entry);
    QCoreApplication::processEvents();
    QVERIFY(!selectBrowse(browse));
}

void TestConsents::deletedCollectionShowsAnEmptyName()
{
    // Nothing was stored under collection 8 or process 9, which for the form is the same as
    // records deleted since. The numbers must stay visible while the names are empty.
    QVERIFY(storeConsent(m_messages, {1, QStringLiteral("Privola"), 10, 8, 9}));
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    b->list()->highlightRow(0);
    click(b, QStringLiteral("change"));
    UpdateForm* f = openForm(Form);
    QVERIFY(f);
    QCOMPARE(f->text(QStringLiteral("GGPRI:BROJZB")), QStringLiteral("8"));
    QCOMPARE(qobject_cast<QLineEdit*>(f->control(QStringLiteral("GGZB:NAZIV")))->text(), QString());
    QCOMPARE(qobject_cast<QLineEdit*>(f->control(QStringLiteral("GGPR:NAZIV")))->text(), QString());
}

void TestConsents::printButtons()
{
    // The blank form and the period list need no consent.
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    // An arbitrary mark: still finding 55 after both clicks shows that neither button hands over a
    // consent number.
    IspisBrojPRI.store(55);
    click(b, QStringLiteral("printBlank"));
    click(b, QStringLiteral("printPeriod"));
    QCOMPARE(m_launcher.started, (QStringList{QStringLiteral("PrintGGPRI:IspisPraznePrivole"),
                                              QStringLiteral("PrintGGPRI:Kdatum")}));
    QCOMPARE(IspisBrojPRI.load(), 55u);
    // Closed before the consents are stored, so the browse opened next reads them and is the only
    // one of its name.
    b->close();

    QVERIFY(storeConsent(m_messages, {4}));
    QVERIFY(storeConsent(m_messages, {9}));
    b = openRegister(Browse, m_messages, findLookupBrowse);
    b->list()->highlightRow(1);
    click(b, QStringLiteral("printConsent"));
    QCOMPARE(m_launcher.started.last(), QStringLiteral("PrintGGPRI:IspisPrivole"));
    // Row 1 is consent 9. The launcher noted the number during start(), so it had been handed over
    // before the document was started.
    QCOMPARE(m_launcher.numberAtStart.last(), 9u);
}

void TestConsents::helpText()
{
    BrowseWindow* b = openRegister(Browse, m_messages, findLookupBrowse);
    click(b, QStringLiteral("help"));
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(m_messages.last().title, QStringLiteral("Pomoć"));
    QVERIFY(m_messages.last().text.startsWith(QStringLiteral("PRIVOLE:")));
    // An upper limit on the length of the text, which is shown whole in one message.
    QVERIFY(m_messages.last().text.size() < 2000);
}

KALVION_WINDOW_TEST_MAIN(TestConsents)
#include "test_consents.moc"
