// The organisation register: one record, changed but never added or deleted; OIB warnings;
// the program-wide copies refreshed on saving; the three documents it starts.
#include "register_fixture.h"

#include "registers/organisation/organisation.h"
#include "support/temp_workdir.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// Kept in one place because the rows of oibWarnings_data and the saving test compare with the
// exact wording.
const QString LengthMessage = QStringLiteral("OIB mora biti dužine 11 znakova.");
const QString CheckMessage = QStringLiteral("OIB je pogrešan. Ne odgovara zakonitostima OIB-a.");

// Street and place may be left out by tests that need just a second record. The last field set
// here, 1, is the value browseLayout expects to find in the form.
bool storeOrganisation(MessageService& s, const QString& name, const QString& oib, const QString& street = {},
                       const QString& place = {})
{
    return storeRecord(s, TableId::GGPoduzece, [&](Record& r) {
        r.set(GGPOD::NAZIV, name);
        r.set(GGPOD::OIB, oib);
        r.set(GGPOD::ULICAKBR, street);
        r.set(GGPOD::MJESTO, place);
        r.set(GGPOD::SVRSTA, 1);
    });
}

// Searches by the name key, so a test can read back what was really stored without going through
// the window it is testing. The result is empty when there is no such record, so check it before
// use.
std::optional<Record> organisationByName(MessageService& s, const QString& name)
{
    return fetchRecord(s, TableId::GGPoduzece, GGPOD::KNAZIV, [&](Record& r) { r.set(GGPOD::NAZIV, name); });
}

} // namespace

class TestOrganisation : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void browseLayout();
    void noAddOrDelete();
    void missingRecordIsAdded();
    void oibWarnings_data();
    void oibWarnings();
    void failingOibStillSaves();
    void opensInTheStreet();
    void savingRefreshesProgramValues();
    void refusedSaveKeepsProgramValues();
    void printButtons();
    void helpTexts();

private:
    BrowseWindow* openBrowse();
    UpdateForm* openChangeForm(BrowseWindow* b);

    std::unique_ptr<StoreFolder> m_dir;
    ScriptedMessages m_messages;
    // Notes which documents were started. The program is handed a pointer to this member, so it
    // has to be registered in init and taken out again in cleanup.
    FakeLauncher m_launcher;
};

// Qt Test skips the test itself when a check in init fails, so the tests can rely on the one
// stored organisation being there.
void TestOrganisation::init()
{
    m_dir = std::make_unique<StoreFolder>();
    m_messages.clear();
    // Assigning a new object empties the notes of the previous test, while the member's address,
    // which is what gets registered, stays the same.
    m_launcher = FakeLauncher();
    setDocumentLauncher(&m_launcher);
    // These values belong to the whole program and outlive a single test. Emptied here, a value
    // found later must have been set by the test that looks at it.
    AKTIVNIADRESA.set(QString());
    AKTIVNINAZIV.set(QString());
    AKTIVNIOIB.set(QString());
    IspisNazivPOD.set(QString());
    // The OIB is a valid one, so a warning in a test comes from what that test typed.
    QVERIFY(storeOrganisation(m_messages, QStringLiteral("Kalvion d.o.o."), QStringLiteral("12345678903"),
                              QStringLiteral("Ilica 1"), QStringLiteral("Zagreb")));
}

void TestOrganisation::cleanup()
{
    closeAllWindows();
    setDocumentLauncher(nullptr);
    m_dir.reset();
}

BrowseWindow* TestOrganisation::openBrowse()
{
    BrowseWindow* b = registers::openBrowseWindow(QStringLiteral("BrowseGGPoduzece"), nullptr, m_messages,
                                                  store::chosenLocation());
    // Lets events still waiting after the window opened be handled before a test clicks or reads
    // the list.
    if (b)
        QCoreApplication::processEvents();
    return b;
}

// Finds the form by its procedure name after the click. The result is null if no form came up, so
// the callers check it first.
UpdateForm* TestOrganisation::openChangeForm(BrowseWindow* b)
{
    click(b, QStringLiteral("change"));
    return openForm(QStringLiteral("UpdateGGPoduzece"));
}

// Pins texts and positions that users see. The blanks at the end of two button texts belong to the
// expected wording, so trimming them in the register would fail here.
void TestOrganisation::browseLayout()
{
    BrowseWindow* b = openBrowse();
    QVERIFY(b);
    QCOMPARE(b->windowTitle(), QStringLiteral("Pregled podataka organizacije"));
    QCOMPARE(b->rowCount(), 1);
    QCOMPARE(b->button(QStringLiteral("change"))->text(),
             QStringLiteral("Upiši / promijeni osnovne podatke"));
    QCOMPARE(b->button(QStringLiteral("change"))->toolTip(), QStringLiteral("Change the Record"));
    QCOMPARE(b->button(QStringLiteral("printDecision"))->text(),
             QStringLiteral("Ispis odluke o imenovanju službenika "));
    QCOMPARE(b->button(QStringLiteral("printAnnex"))->text(),
             QStringLiteral("Ispis aneksa ugovora za službenika "));
    QCOMPARE(b->list()->listModel()->cellText(0, 5), QStringLiteral("12345678903"));

    UpdateForm* f = openChangeForm(b);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Promjena podataka organiziacije"));
    // ClickFocus means that Tab passes over the name and OIB while a mouse click still reaches
    // them; the street below takes both. opensInTheStreet depends on this difference.
    for (const QString& grey : {QStringLiteral("GGPOD:NAZIV"), QStringLiteral("GGPOD:OIB")})
        QCOMPARE(f->control(grey)->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(f->control(QStringLiteral("GGPOD:ULICAKBR"))->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(f->findChild<QPushButton*>(QStringLiteral("help1"))->toolTip(),
             QStringLiteral("Pomoć za ovaj dio programa"));
    QVERIFY(f->findChild<QPushButton*>(QStringLiteral("help3")));
    QCOMPARE(f->text(QStringLiteral("GGPOD:SVRSTA")), QStringLiteral("1"));
}

// There are two kinds of absence here: the insert button exists but is hidden, while delete and
// select are not created at all, so asking for them gives null.
void TestOrganisation::noAddOrDelete()
{
    BrowseWindow* b = openBrowse();
    QVERIFY(b);
    QVERIFY(b->button(QStringLiteral("insert"))->isHidden()); // only while the record is missing
    QVERIFY(!b->button(QStringLiteral("delete")));
    QVERIFY(!b->button(QStringLiteral("select")));
    // The keys and the direct calls go round the buttons, so hiding a button is not enough to
    // pass: the actions themselves must do nothing, and do it without a message.
    QTest::keyClick(b->list(), Qt::Key_Insert);
    QTest::keyClick(b->list(), Qt::Key_Delete);
    b->pressInsert();
    b->pressDelete();
    QCoreApplication::processEvents();
    QVERIFY(!openForm(QStringLiteral("UpdateGGPoduzece")));
    QVERIFY(m_messages.empty());
    QCOMPARE(b->rowCount(), 1);
}

void TestOrganisation::missingRecordIsAdded()
{
    // Empties the table that init filled, which is the one state in which adding is offered.
    QVERIFY(runStatement(m_messages, QStringLiteral("DELETE FROM GGPODUZE")));
    BrowseWindow* b = openBrowse();
    QVERIFY(b);
    QCOMPARE(b->rowCount(), 0);
    QPushButton* insert = b->button(QStringLiteral("insert"));
    QVERIFY(insert && !insert->isHidden());
    QCOMPARE(insert->text(), QStringLiteral("Upiši organizaciju"));
    // With no row there is nothing to change, so the two buttons swap roles: insert is shown and
    // change is disabled.
    QVERIFY(!b->button(QStringLiteral("change"))->isEnabled());

    click(b, QStringLiteral("insert"));
    UpdateForm* f = openForm(QStringLiteral("UpdateGGPoduzece"));
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Upis podataka organizacije"));
    typeInto(f, QStringLiteral("GGPOD:NAZIV"), QStringLiteral("Nova d.o.o."));
    // The OIB is still missing, so the save is refused with one message and the form stays open
    // with the name in it.
    click(f, QStringLiteral("ok"));
    QCOMPARE(texts(m_messages), QStringList{QStringLiteral("Upišite naziv i OIB organizacije.")});
    QVERIFY(f->isVisible());
    typeInto(f, QStringLiteral("GGPOD:OIB"), QStringLiteral("12345678903"));
    click(f, QStringLiteral("ok"));
    // Still the one message from the refused attempt: the second save added none.
    QCOMPARE(m_messages.count(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(b->rowCount(), 1);
    // The open browse must notice that its record now exists and hide the button again, without
    // being reopened.
    QVERIFY(insert->isHidden());
    QCOMPARE(AKTIVNINAZIV.get(), QStringLiteral("Nova d.o.o."));
}

// A wrong length gives the length message alone, without the check digit message on top. For 11
// characters the last is a check digit worked out from the first ten: 1234567890 gives 3, so an
// ending in 1 is wrong. With the letter read as 0 the digits are 0234567890 and give 1, so
// A2345678901 passes and A2345678902 does not. An empty OIB is not complained about.
void TestOrganisation::oibWarnings_data()
{
    QTest::addColumn<QString>("oib");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("ten digits") << "1234567890" << QStringList{LengthMessage};
    QTest::newRow("twelve digits") << "123456789031" << QStringList{LengthMessage};
    QTest::newRow("valid") << "12345678903" << QStringList{};
    QTest::newRow("wrong check digit") << "12345678901" << QStringList{CheckMessage};
    QTest::newRow("a letter counts as 0") << "A2345678901" << QStringList{};
    QTest::newRow("a letter, wrong check digit") << "A2345678902" << QStringList{CheckMessage};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestOrganisation::oibWarnings()
{
    QFETCH(QString, oib);
    QFETCH(QStringList, shown);

    // A collector of its own keeps the messages of the direct call apart from those the form
    // produces later.
    ScriptedMessages direct;
    Messages m(direct);
    organisation::warnAboutOib(oib, m);
    QCOMPARE(texts(direct), shown);
    for (const ShownMessage& s : direct.shown())
        QCOMPARE(s.title, QStringLiteral("Kontrola rada"));

    // In the form: when the entry is completed, and the entry keeps what was typed. The stored
    // OIB differs from every row, so completing the entry always counts as a change.
    BrowseWindow* b = openBrowse();
    QVERIFY(b);
    UpdateForm* f = openChangeForm(b);
    QVERIFY(f);
    typeInto(f, QStringLiteral("GGPOD:OIB"), oib, true);
    QCOMPARE(texts(m_messages), shown);
    QCOMPARE(f->text(QStringLiteral("GGPOD:OIB")), oib);
}

// The check on the OIB is a warning and not a condition for saving, unlike the missing OIB in
// missingRecordIsAdded, which does stop the save.
void TestOrganisation::failingOibStillSaves()
{
    BrowseWindow* b = openBrowse();
    QVERIFY(b);
    // A guarded pointer, because a successful save closes the form and may delete it; the check
    // after the save accepts either outcome.
    QPointer<UpdateForm> f = openChangeForm(b);
    QVERIFY(f);
    typeInto(f, QStringLiteral("GGPOD:OIB"), QStringLiteral("12345678901"), true);
    QCOMPARE(texts(m_messages), QStringList{CheckMessage});
    click(f, QStringLiteral("ok"));
    QCoreApplication::processEvents();
    QVERIFY(!f || !f->isVisible());
    const auto stored = organisationByName(m_messages, QStringLiteral("Kalvion d.o.o."));
    QVERIFY(stored);
    QCOMPARE(stored->get(GGPOD::OIB), QStringLiteral("12345678901"));
    // The one message is the warning given when the entry was completed; saving must not repeat
    // it.
    QCOMPARE(m_messages.count(), 1);
}

void TestOrganisation::opensInTheStreet()
{
    BrowseWindow* b = openBrowse();
    QVERIFY(b);
    QPointer<UpdateForm> f = openChangeForm(b);
    QVERIFY(f);
    // Qt reports a focus widget just for an active window, so the test waits for that before
    // asking.
    QVERIFY(QTest::qWaitForWindowActive(f));
    // The grey name is skipped as Tab skips it: the first entry Tab reaches is the street.
    QCOMPARE(QApplication::focusWidget(), f->control(QStringLiteral("GGPOD:ULICAKBR")));
    // Opening the form and placing the cursor must not count as a change.
    QVERIFY(!f->isChanged());
}

// The program-wide copies must follow the saved record at once, without a restart.
void TestOrganisation::savingRefreshesProgramValues()
{
    BrowseWindow* b = openBrowse();
    QVERIFY(b);
    UpdateForm* f = openChangeForm(b);
    QVERIFY(f);
    // The blanks at the end must disappear from both the joined address, "Riva 5, Split", and the
    // street cell of the list.
    typeInto(f, QStringLiteral("GGPOD:ULICAKBR"), QStringLiteral("Riva 5   "));
    typeInto(f, QStringLiteral("GGPOD:MJESTO"), QStringLiteral("Split"));
    typeInto(f, QStringLiteral("GGPOD:NAZIV"), QStringLiteral("Kalvion j.d.o.o."));
    click(f, QStringLiteral("ok"));
    QVERIFY(m_messages.empty());
    QCOMPARE(AKTIVNIADRESA.get(), QStringLiteral("Riva 5, Split"));
    QCOMPARE(AKTIVNINAZIV.get(), QStringLiteral("Kalvion j.d.o.o."));
    // The OIB was not typed in this test and its copy was emptied in init, so finding it here
    // shows that the save refreshes it as well, not just what was edited.
    QCOMPARE(AKTIVNIOIB.get(), QStringLiteral("12345678903"));
    QCOMPARE(b->list()->listModel()->cellText(0, 1), QStringLiteral("Riva 5"));
}

void TestOrganisation::refusedSaveKeepsProgramValues()
{
    // A second organisation record (not made through this register) lets a store fail on the
    // unique OIB.
    QVERIFY(storeOrganisation(m_messages, QStringLiteral("Druga"), QStringLiteral("99999999999")));
    // Gives the copy a known value, so that an address replaced too early, before the store has
    // accepted the record, would be noticed.
    AKTIVNIADRESA.set(QStringLiteral("Ilica 1, Zagreb"));
    BrowseWindow* b = openBrowse();
    QVERIFY(b);
    QPointer<UpdateForm> f = openChangeForm(b); // the first row by OIB: Kalvion
    QVERIFY(f);
    typeInto(f, QStringLiteral("GGPOD:MJESTO"), QStringLiteral("Split"));
    typeInto(f, QStringLiteral("GGPOD:OIB"), QStringLiteral("99999999999"));
    // Drops anything said while typing, so that the one number expected below comes from the save.
    m_messages.clear();
    click(f, QStringLiteral("ok"));
    QCOMPARE(m_messages.numbers(), QList<int>{15});
    QVERIFY(f && f->isVisible());
    // The refused form keeps what was typed, so the user can correct the OIB and try again.
    QCOMPARE(f->text(QStringLiteral("GGPOD:MJESTO")), QStringLiteral("Split"));
    QCOMPARE(AKTIVNIADRESA.get(), QStringLiteral("Ilica 1, Zagreb"));
}

// The three documents do not take their organisation from the same place: the decision and the
// annex use the highlighted row, while the declaration uses the first record stored, as it stands
// in the store at that moment.
void TestOrganisation::printButtons()
{
    // Stored second, but first by OIB: the highlighted row is not the first record stored.
    QVERIFY(storeOrganisation(m_messages, QStringLiteral("Prva po OIB-u"), QStringLiteral("00000000001")));
    BrowseWindow* b = openBrowse();
    QVERIFY(b);
    QCOMPARE(b->highlighted()->get(GGPOD::NAZIV), QStringLiteral("Prva po OIB-u"));

    // Changed in the store after the list was read: the declaration reads the record afresh.
    {
        // Renames the organisation behind the browse's back: fetched by its OIB, changed and
        // closed again through a separate context.
        DataContext c(m_messages, store::chosenLocation());
        TableManager& t = c.table(TableId::GGPoduzece);
        QVERIFY(ok(t.open()));
        t.record().set(GGPOD::OIB, QStringLiteral("12345678903"));
        QVERIFY(ok(t.fetch(GGPOD::KOIB)));
        t.record().set(GGPOD::NAZIV, QStringLiteral("Kalvion, novi naziv"));
        QVERIFY(ok(t.change()));
        t.close();
    }
    // A copy of the browse's record buffer, compared after printing: reading another record for
    // the declaration must not leave that record in the buffer.
    const Record buffer = b->table().record();

    click(b, QStringLiteral("printDeclaration"));
    click(b, QStringLiteral("printDecision"));
    click(b, QStringLiteral("printAnnex"));
    QCOMPARE(m_launcher.started,
             (QStringList{QStringLiteral("IspisDeklaracije"), QStringLiteral("IspisOdluke"),
                          QStringLiteral("IspisUgovora")}));
    // The names stand in the order of the clicks, so the first belongs to the declaration and
    // shows the new name.
    QCOMPARE(m_launcher.nameAtStart,
             (QStringList{QStringLiteral("Kalvion, novi naziv"), QStringLiteral("Prva po OIB-u"),
                          QStringLiteral("Prva po OIB-u")}));
    QVERIFY(b->table().record().sameValues(buffer));
    QVERIFY(m_messages.empty());

    // A document the program does not know yet says so.
    setDocumentLauncher(nullptr);
    // The same click worked a moment ago; without a launcher it must end in a message that names
    // the document.
    click(b, QStringLiteral("printAnnex"));
    QCOMPARE(m_messages.numbers(), QList<int>{27});
    QVERIFY(m_messages.last().text.contains(QStringLiteral("IspisUgovora")));
}

void TestOrganisation::helpTexts()
{
    BrowseWindow* b = openBrowse();
    QVERIFY(b);
    click(b, QStringLiteral("help"));
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(m_messages.last().title, QStringLiteral("Pomoć"));
    // The heading in the browse has a blank before the bar and the one in the form has not, so the
    // two expected texts are not interchangeable.
    QVERIFY(m_messages.last().text.startsWith(QStringLiteral("PODACI O ORGANIZACIJI: |")));

    UpdateForm* f = openChangeForm(b);
    QVERIFY(f);
    const QStringList headings{QStringLiteral("PODACI O ORGANIZACIJI:|"), QStringLiteral("SLUŽBENIK:|"),
                               QStringLiteral("ANEKS UGOVORA:|")};
    for (int i = 0; i < headings.size(); ++i) {
        // The buttons are named from 1 while the headings count from 0: help1 goes with the first
        // heading, help3 with the last.
        click(f, QStringLiteral("help%1").arg(i + 1));
        QCOMPARE(m_messages.last().title, QStringLiteral("Pomoć"));
        QVERIFY2(m_messages.last().text.startsWith(headings[i]), qPrintable(m_messages.last().text));
        QVERIFY(m_messages.last().text.size() < 2000);
    }
    // Message 0 came from the browse and 1 to 3 from the form's buttons, so index 2 is the text of
    // help2. It ends in dots, and the length limit in the loop applies to it too.
    QVERIFY(m_messages.shown().at(2).text.endsWith(QStringLiteral("...")));
}

KALVION_WINDOW_TEST_MAIN(TestOrganisation)
#include "test_organisation.moc"
