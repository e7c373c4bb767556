// The employees register: numbering under 250, the list's display texts, the password entry,
// duplicate user names, select mode, independent windows and the access rights of users.
#include "register_fixture.h"

#include "data/store/location.h"
#include "data/store/pg_roles.h"
#include "data/values/password.h"
#include "registers/employees/employees.h"
#include "support/assistive.h"
#include "support/temp_workdir.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {

// The store of this run is the test server.
bool onServer()
{
    // SIFRA holds a password hash on the other backend but only a mark on this one, so the tests
    // that verify a stored hash branch or skip on this answer.
    return kalvion::store::chosenLocation().backend == kalvion::store::Backend::Postgres;
}

} // namespace

using namespace kalvion;
using namespace kalvion::test;

namespace {

// The names under which the windows are found: openRegister takes Browse, while pressInsert,
// changeRow and openForm take Form.
const QString Browse = QStringLiteral("BrowseGGRadnik");
const QString Form = QStringLiteral("UpdateGGRadnik");
// These strings name the form's controls for control(), text(), setValue() and typeInto(). The
// stored fields of the same rows are reached through the GGRAD:: constants instead.
const QString Number = QStringLiteral("GGRAD:SRADNIK");
const QString Name = QStringLiteral("GGRAD:PREZIMEIME");
const QString User = QStringLiteral("GGRAD:KORISNIK");
const QString Password = QStringLiteral("GGRAD:SIFRA");
const QString Level = QStringLiteral("GGRAD:RAZINAOVLASTI");

// An aggregate filled by position, so the order of the fields is part of every initialiser below:
// {1, "Admin", "admin", "x", 5} gives number, name, user, password and level. Fields left out keep
// their defaults, so {2, "Babić Iva"} has no user name, no password and level 3.
struct Employee
{
    quint32 number;
    QString name;
    QString user = {};
    QString password = {};
    // Level 3, status 1 and trained 2 are the same codes that the insert form primes, see
    // insertPrimesDefaults().
    int level = 3;
    int status = 1;
    int trained = 2;
};

// Stores one employee without any window, so a test can prepare rows before it opens the register.
// The result has to be checked: a row that was not stored would otherwise show up only as a
// confusing failure later on.
bool storeEmployee(MessageService& s, const Employee& e)
{
    return storeRecord(s, TableId::GGRadnik, [&](Record& r) {
        r.set(GGRAD::SRADNIK, e.number);
        r.set(GGRAD::PREZIMEIME, e.name);
        r.set(GGRAD::KORISNIK, e.user);
        // A missing password is stored as an empty text and not as the hash of an empty text. The
        // checks below read an empty SIFRA as "has no password".
        r.set(GGRAD::SIFRA, e.password.isEmpty() ? QString() : password::hash(e.password));
        r.set(GGRAD::RAZINAOVLASTI, e.level);
        r.set(GGRAD::STATUSRAD, e.status);
        r.set(GGRAD::OSPOSOBLJEN, e.trained);
    });
}

// Reads one employee by number straight from the store, past the buffers of any open window. The
// result is empty when there is no such row, which is how the tests show that a refused insert
// left nothing behind or that a delete went through.
std::optional<Record> employee(MessageService& s, quint32 number)
{
    return fetchRecord(s, TableId::GGRadnik, GGRAD::KSRADNIK,
                       [&](Record& r) { r.set(GGRAD::SRADNIK, number); });
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, and once
// per row where a slot of the same name ending in _data exists. The tests drive the real windows
// and then compare two things: the messages collected in m_messages and the records read back from
// the store. Message counts add up within a test, so a later expected count includes the earlier
// refusals.
class TestEmployees : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void browseLayout();
    void numbering_data();
    void numbering();
    void insertKeyNumbersLikeTheButton();
    void insertPrimesDefaults();
    void displayTexts_data();
    void displayTexts();
    void passwordOnInsert_data();
    void passwordOnInsert();
    void passwordOnChange_data();
    void passwordOnChange();
    void failedSaveHashesTheSameText();
    void duplicateUserNameInOtherCase();
    void fieldHistoryLeavesThePasswordOut();
    void twoWindowsAreIndependent();
    void selectMode_data();
    void selectMode();
    void selectOutsideSelectModeCloses();
    void printButtons();
    void helpText();
    void assistiveToolStoresWhatTheFormShows();

    void nonAdministratorCannotTouchOthersCredentials();
    void nonAdministratorOwnRecord();
    void administratorSetsOthersCredentials();
    void lastAdministrator();
    void assistiveToolMeetsTheSameRules();

private:
    // Kept out of the private slots section, since Qt Test would otherwise treat it as one of the
    // slots to look at.
    void loginAs(quint32 number, int level);

    // Made by init() and handed to endRegisterTest() in cleanup(), so each test and each data row
    // starts on its own store.
    std::unique_ptr<StoreFolder> m_dir;
    ScriptedMessages m_messages;
    FakeLauncher m_launcher;
};

// The launcher is emptied first so that programs started by an earlier test do not count in this
// one. No user number or level is passed here; the resulting session has level 5, which
// administratorSetsOthersCredentials() relies on, and tests that need another user call loginAs()
// afterwards.
void TestEmployees::init()
{
    m_launcher = FakeLauncher();
    m_dir = beginRegisterTest(m_messages, &m_launcher);
}

void TestEmployees::cleanup()
{
    endRegisterTest(m_dir);
}

// Switches the session by writing the two globals; no password is checked and no row with this
// number is looked up. The tests call it after storing their employees and before opening the
// register.
void TestEmployees::loginAs(quint32 number, int level)
{
    AKTIVNIKORISNIK.store(qint32(number));
    AKTIVNIOVLASTI.store(quint8(level));
}

void TestEmployees::browseLayout()
{
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    QCOMPARE(b->windowTitle(), QStringLiteral("Pregled zaposlenika"));
    verifyTabs(b, {QStringLiteral("sortirano po šifri"), QStringLiteral("sortirano po prezimenu i imenu")});
    // On the left is the object name that click() and button() use, on the right the visible
    // label, where & marks the shortcut letter. A changed label breaks only this check, a changed
    // name also breaks the tests that click the button.
    verifyButtons(b, {
                         {QStringLiteral("help"), QStringLiteral("Pomoć")},
                         {QStringLiteral("insert"), QStringLiteral("&Dodaj")},
                         {QStringLiteral("change"), QStringLiteral("&Promijeni")},
                         {QStringLiteral("delete"), QStringLiteral("&Briši")},
                         {QStringLiteral("select"), QStringLiteral("Odaberi")},
                         {QStringLiteral("printTrained"), QStringLiteral("Zaposlenici s obukom")},
                         {QStringLiteral("printCertificate"), QStringLiteral("Uvjerenje o osposobljavanju")},
                         {QStringLiteral("close"), QStringLiteral("&Zatvori")},
                     });
    // "Odaberi" also on an empty list (it closes the browse); Change and Delete not.
    QVERIFY(b->button(QStringLiteral("select"))->isEnabled());
    QVERIFY(!b->button(QStringLiteral("change"))->isEnabled());

    UpdateForm* f = pressInsert(b, Form);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Dodavanje zaposlenika"));
    QCOMPARE(f->findChild<QPushButton*>(QStringLiteral("ok"))->text(), QStringLiteral("Potvrdi"));
    QCOMPARE(f->findChild<QPushButton*>(QStringLiteral("cancel"))->text(), QStringLiteral("Prekini"));
    QVERIFY(!f->findChild<QPushButton*>(QStringLiteral("help1")));
    QCOMPARE(qobject_cast<QLineEdit*>(f->control(Password))->echoMode(), QLineEdit::Password);
    QCOMPARE(qobject_cast<QGroupBox*>(f->control(Level))->title(), QStringLiteral("Razina ovlasti "));
    QCOMPARE(radioButton(f, Level, 1)->text(), QStringLiteral(" Operater za unos zahtjeva"));
}

// The proposal is the highest stored number below 250, plus one. With 1, 2 and 300 the 300 is
// passed over and 2 + 1 gives 3; with 1 and 7 the result is 8, not the free 2.
void TestEmployees::numbering_data()
{
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("empty table") << QList<int>{} << "1";
    QTest::newRow("1, 2 and 300") << QList<int>{1, 2, 300} << "3";
    QTest::newRow("a gap is not filled") << QList<int>{1, 7} << "8";
    // 250 itself is not counted: the highest number below the ceiling is 249, so 250 is proposed.
    // Counting 250 as well would give 251.
    QTest::newRow("249 is the last below the ceiling") << QList<int>{249, 250, 251} << "250";
}

void TestEmployees::numbering()
{
    QFETCH(QList<int>, stored);
    QFETCH(QString, proposed);
    for (int n : stored)
        QVERIFY(storeEmployee(m_messages, {quint32(n), QStringLiteral("Zaposlenik %1").arg(n)}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    UpdateForm* f = pressInsert(b, Form);
    QVERIFY(f);
    QCOMPARE(f->text(Number), proposed);
    // The global keeps the highest number found, one less than the proposal: 0 for the empty
    // table, where 1 is proposed, and 7 where 8 is proposed.
    QCOMPARE(ZadnjiBrojRAD.load(), proposed.toUInt() - 1);
}

void TestEmployees::insertKeyNumbersLikeTheButton()
{
    for (int n : {1, 2, 300})
        QVERIFY(storeEmployee(m_messages, {quint32(n), QStringLiteral("Zaposlenik %1").arg(n)}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    // A stale value is planted on purpose. If the Insert key opened the form without looking up
    // the highest number again, the proposal would come from 77 and not be 3.
    ZadnjiBrojRAD.store(77);
    QTest::keyClick(b->list(), Qt::Key_Insert);
    // The key press returns no window, unlike pressInsert(), so the form it opened has to be
    // looked up by name.
    UpdateForm* f = openForm(Form);
    QVERIFY(f);
    QCOMPARE(f->text(Number), QStringLiteral("3"));
}

void TestEmployees::insertPrimesDefaults()
{
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    // Cancel may delete the form or only hide it. QPointer turns null when the form is deleted, so
    // the last check can accept both without touching a dead window.
    QPointer<UpdateForm> f = pressInsert(b, Form);
    QVERIFY(f);
    QCOMPARE(f->text(QStringLiteral("GGRAD:STATUSRAD")), QStringLiteral("1"));
    QCOMPARE(f->text(QStringLiteral("GGRAD:OSPOSOBLJEN")), QStringLiteral("2"));
    QCOMPARE(f->text(Level), QStringLiteral("3"));
    QVERIFY(f->text(Password).isEmpty());
    // Primed values are not the user's changes: cancel closes at once.
    click(f, QStringLiteral("cancel"));
    QVERIFY(m_messages.empty());
    QCoreApplication::processEvents();
    QVERIFY(!f || !f->isVisible());
}

// Each column has its own fallback for a code outside its list: two question marks for the
// training, three for the status. Known codes are 1 and 2, so 0 and 3 fall out of the first list,
// 0 and 7 out of the second.
void TestEmployees::displayTexts_data()
{
    QTest::addColumn<int>("trained");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("trainedText");
    QTest::addColumn<QString>("statusText");
    QTest::newRow("trained, active") << 1 << 1 << "Da"
                                     << "Aktivni";
    QTest::newRow("not trained, inactive") << 2 << 2 << "Ne"
                                           << "Neaktivni";
    QTest::newRow("codes not made by the form") << 0 << 0 << "??"
                                                << "???";
    QTest::newRow("out of the lists") << 3 << 7 << "??"
                                      << "???";
}

void TestEmployees::displayTexts()
{
    QFETCH(int, trained);
    QFETCH(int, status);
    QFETCH(QString, trainedText);
    QFETCH(QString, statusText);
    // The row has to exist first, because the UPDATE below only changes employee 4 and would
    // otherwise match nothing. The register is opened after both steps, so it reads the altered
    // codes.
    QVERIFY(storeEmployee(m_messages, {4, QStringLiteral("Horvat Ana")}));
    // Codes outside the value lists cannot come through the data layer: written straight into
    // the store, as another program might have left them.
    QVERIFY(runStatement(
        m_messages,
        QStringLiteral("UPDATE GGRADNIK SET OSPOSOBLJEN = %1, STATUSRAD = %2 WHERE SRADNIK = 4").arg(trained).arg(status)));
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    RecordListModel* m = b->list()->listModel();
    QCOMPARE(m->cellText(0, 0), QStringLiteral("4"));
    QCOMPARE(m->cellText(0, 4), trainedText);
    QCOMPARE(m->cellText(0, 5), statusText);
}

// "Nije upisana" typed into the entry means that there is no password; it must not become a
// password that happens to read like that.
void TestEmployees::passwordOnInsert_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("hasPassword");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("Nije upisana") << "Nije upisana" << false;
    QTest::newRow("typed") << "Tajna 1" << true;
}

void TestEmployees::passwordOnInsert()
{
    QFETCH(QString, typed);
    QFETCH(bool, hasPassword);
    // Taking number 1 here fixes the new employee's proposed number at 2, the number under which
    // the record is read back below.
    QVERIFY(storeEmployee(m_messages,
                          {1, QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("x"), 5}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    UpdateForm* f = pressInsert(b, Form);
    QVERIFY(f);
    typeInto(f, Name, QStringLiteral("Kovač Ivo"));
    typeInto(f, User, QStringLiteral("ivo"));
    typeInto(f, Password, typed);
    click(f, QStringLiteral("ok"));
    QVERIFY2(m_messages.empty(), qPrintable(texts(m_messages).join('\n')));
    const auto stored = employee(m_messages, 2);
    QVERIFY(stored);
    const QString sifra = stored->get(GGRAD::SIFRA);
    QCOMPARE(!sifra.isEmpty(), hasPassword);
    // The stored value must not carry the typed text in readable form. Every text contains the
    // empty text, so the row with nothing typed needs the second condition to pass.
    QVERIFY(!sifra.contains(typed) || typed.isEmpty());
    // On the server the password is the role's, and the record keeps only a mark of it.
    if (onServer())
        QCOMPARE(sifra == store::ServerPasswordMark, hasPassword);
    else
        QCOMPARE(password::verify(typed, sifra), hasPassword);
    // For the row that types this phrase, this shows that it was taken as "no password" and was
    // not hashed like any other text.
    QVERIFY(!password::verify(QStringLiteral("Nije upisana"), sifra));
}

// The two flags say which password opens the changed record afterwards: the old one, the typed one
// or, after "Nije upisana", neither. In the first row nothing is typed, so its typedWorks is not
// checked.
void TestEmployees::passwordOnChange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("oldWorks");
    QTest::addColumn<bool>("typedWorks");
    QTest::newRow("untouched keeps the password") << "" << true << false;
    QTest::newRow("Nije upisana clears it") << "Nije upisana" << false << false;
    QTest::newRow("typed replaces it") << "novaLozinka" << false << true;
}

void TestEmployees::passwordOnChange()
{
    // On the server the password is the role's and its changes are the server's: the records
    // keep only a mark of it (tests/server covers the roles and their passwords).
    if (onServer())
        QSKIP("the password is the server role's");
    QFETCH(QString, typed);
    QFETCH(bool, oldWorks);
    QFETCH(bool, typedWorks);
    QVERIFY(storeEmployee(m_messages, {1, QStringLiteral("Admin"), QStringLiteral("admin"),
                                       QStringLiteral("staraLozinka"), 5}));
    // A second administrator, so that clearing the first one's password leaves one who can log in.
    QVERIFY(storeEmployee(m_messages,
                          {2, QStringLiteral("Druga Ana"), QStringLiteral("ana"), QStringLiteral("y"), 5}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    UpdateForm* f = changeRow(b, 0, Form);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Promjena podataka o zaposleniku"));
    QVERIFY(f->text(Password).isEmpty()); // the stored hash is never shown
    // The name is changed in every row of data, so there is always something to save. Only then
    // does the untouched row prove that a real save keeps the password.
    typeInto(f, Name, QStringLiteral("Admin Novi"));
    // In the untouched row the password entry is not typed into at all. The entry opens empty
    // although a password is stored, so an empty entry on a change has to mean "keep", not
    // "clear".
    if (!typed.isEmpty())
        typeInto(f, Password, typed);
    click(f, QStringLiteral("ok"));
    QVERIFY2(m_messages.empty(), qPrintable(texts(m_messages).join('\n')));
    const auto stored = employee(m_messages, 1);
    QVERIFY(stored);
    QCOMPARE(stored->get(GGRAD::PREZIMEIME), QStringLiteral("Admin Novi"));
    QCOMPARE(password::verify(QStringLiteral("staraLozinka"), stored->get(GGRAD::SIFRA)), oldWorks);
    if (!typed.isEmpty())
        QCOMPARE(password::verify(typed, stored->get(GGRAD::SIFRA)), typedWorks);
}

// Saves twice from one form: first under a number that is taken, then under a free one. If the
// failed attempt left the hash in the form, the second save would hash that hash and "lozinka7"
// would no longer verify at the end.
void TestEmployees::failedSaveHashesTheSameText()
{
    // On the server the password is the role's and its changes are the server's: the records
    // keep only a mark of it (tests/server covers the roles and their passwords).
    if (onServer())
        QSKIP("the password is the server role's");
    QVERIFY(storeEmployee(m_messages,
                          {1, QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("x"), 5}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    QPointer<UpdateForm> f = pressInsert(b, Form);
    QVERIFY(f);
    typeInto(f, Number, QStringLiteral("1")); // taken
    typeInto(f, Name, QStringLiteral("Kovač Ivo"));
    typeInto(f, User, QStringLiteral("ivo"));
    typeInto(f, Password, QStringLiteral("lozinka7"));
    click(f, QStringLiteral("ok"));
    // 15 is the message for a duplicate key; duplicateUserNameInOtherCase() gets the same number
    // for a user name.
    QCOMPARE(m_messages.numbers(), QList<int>{15});
    QVERIFY(f && f->isVisible());
    QCOMPARE(f->text(Password), QStringLiteral("lozinka7"));
    typeInto(f, Number, QStringLiteral("2"));
    click(f, QStringLiteral("ok"));
    // Still the one message from the first attempt, so the second save went through without a new
    // one.
    QCOMPARE(m_messages.count(), 1);
    const auto stored = employee(m_messages, 2);
    QVERIFY(stored);
    QVERIFY(password::verify(QStringLiteral("lozinka7"), stored->get(GGRAD::SIFRA)));
}

void TestEmployees::duplicateUserNameInOtherCase()
{
    QVERIFY(storeEmployee(m_messages,
                          {1, QStringLiteral("Admin"), QStringLiteral("Ana"), QStringLiteral("x"), 5}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    QPointer<UpdateForm> f = pressInsert(b, Form);
    QVERIFY(f);
    typeInto(f, Name, QStringLiteral("Anić Ana"));
    typeInto(f, User, QStringLiteral("ana"));
    click(f, QStringLiteral("ok"));
    QCOMPARE(m_messages.numbers(), QList<int>{15});
    // The message number is the same for any duplicate key, so the end of the text has to show
    // which key collided. Here it must be the user name: "ana" against the stored "Ana", while the
    // proposed number 2 is free.
    QVERIFY2(m_messages.last().text.endsWith(QStringLiteral("po korisničkom imenu")),
             qPrintable(m_messages.last().text));
    QVERIFY(f && f->isVisible());
    QCOMPARE(f->text(User), QStringLiteral("ana"));
    QVERIFY(!employee(m_messages, 2));
}

void TestEmployees::fieldHistoryLeavesThePasswordOut()
{
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    UpdateForm* f = pressInsert(b, Form);
    QVERIFY(f);
    typeInto(f, Name, QStringLiteral("Kovač Ivo"));
    typeInto(f, User, QStringLiteral("ivo"));
    typeInto(f, Password, QStringLiteral("tajna"));
    click(f, QStringLiteral("ok"));
    QVERIFY(m_messages.empty());

    f = pressInsert(b, Form);
    QVERIFY(f);
    // Ctrl+H brings back the value last saved in that field. The password entry gets the same key
    // press as the other two, so its staying empty means that the history leaves it out and not
    // that nobody asked.
    for (const QString& field : {Name, User, Password})
        QTest::keyClick(f->control(field), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(f->text(Name), QStringLiteral("Kovač Ivo"));
    QCOMPARE(f->text(User), QStringLiteral("ivo"));
    QVERIFY(f->text(Password).isEmpty());
}

void TestEmployees::twoWindowsAreIndependent()
{
    QVERIFY(storeEmployee(m_messages,
                          {1, QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("x"), 5}));
    QVERIFY(storeEmployee(m_messages, {2, QStringLiteral("Babić Iva")}));
    BrowseWindow* first = openRegister(Browse, m_messages);
    BrowseWindow* second = openRegister(Browse, m_messages);
    QVERIFY(first && second && first != second);
    QVERIFY(&first->context() != &second->context());

    // The second window loads employee 2 into its own record buffer, and the copy taken below is
    // the reference for what must not change while the first window edits employee 1.
    second->list()->highlightRow(1);
    QVERIFY(second->loadHighlighted());
    const Record secondBuffer = second->table().record();

    QPointer<UpdateForm> f = changeRow(first, 0, Form);
    QVERIFY(f);
    // An open form blocks the window it was opened from. Either the browse itself or its top-level
    // window may be the disabled one, and both count; the second browse must stay usable.
    QVERIFY(!first->isEnabled() || !first->window()->isEnabled());
    QVERIFY(second->isEnabled());
    typeInto(f, Name, QStringLiteral("Admin Promijenjen"));
    // Moves the typed values into the first window's record without saving. That separates the two
    // questions: here only the buffers can differ, while the shared store comes into play with the
    // save below.
    f->takeOver();
    QCOMPARE(first->table().record().get(GGRAD::PREZIMEIME), QStringLiteral("Admin Promijenjen"));
    QVERIFY(second->table().record().sameValues(secondBuffer));
    click(f, QStringLiteral("ok"));
    QVERIFY(m_messages.empty());

    // The store is shared: the other window sees the change when it reads again.
    second->refresh();
    QCOMPARE(second->list()->listModel()->cellText(0, 1), QStringLiteral("Admin Promijenjen"));
    // Refreshing brought the new name of employee 1 into the list, but the buffer holds employee
    // 2, whom nobody changed, so it still equals the copy.
    QVERIFY(second->table().record().sameValues(secondBuffer));
}

// Both ways of choosing a row must end the same: the callback gets the record, the caller is
// released and no form opens.
void TestEmployees::selectMode_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("Odaberi") << false;
    QTest::newRow("double-click") << true;
}

void TestEmployees::selectMode()
{
    QFETCH(bool, doubleClick);
    for (quint32 n : {1u, 2u, 3u})
        QVERIFY(storeEmployee(m_messages, {n, QStringLiteral("Zaposlenik %1").arg(n)}));
    QWidget caller;
    caller.show();
    auto session = std::make_shared<RegisterSession>(m_messages, store::chosenLocation());
    // Stays empty until the callback runs, so checking it later tells "never answered" apart from
    // any answer that was given.
    std::optional<Response> response;
    Record chosen(TableId::GGRadnik);
    const WindowEnvironment env = registers::environment(nullptr, m_messages, store::chosenLocation());
    auto decl = registers::browseDeclaration(Browse);
    QVERIFY(decl);
    // While the select window is open its caller is disabled, and it must be enabled again once a
    // row is chosen. The callback hands over both the response and the record, which the lambda
    // copies into the locals so that they can be checked after the window has gone.
    QPointer<BrowseWindow> b =
        BrowseWindow::openSelect(*decl, env, session, &caller, [&](Response r, const Record& c) {
            response = r;
            chosen = c;
        });
    QVERIFY(b);
    QVERIFY(b->isSelectMode());
    QVERIFY(!caller.isEnabled());
    b->list()->highlightRow(1);
    if (doubleClick) {
        // An item view takes its mouse events on the viewport, and visualRect() answers in
        // viewport coordinates, so the click is sent there and not to the list. Index (1, 1) lies
        // in the second row, which is employee 2.
        QWidget* viewport = b->list()->viewport();
        const QRect cell = b->list()->visualRect(b->list()->model()->index(1, 1));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, cell.center());
    } else {
        click(b, QStringLiteral("select"));
    }
    QCoreApplication::processEvents();
    QVERIFY(response);
    QCOMPARE(*response, Response::Completed);
    QCOMPARE(chosen.get(GGRAD::SRADNIK), 2u);
    QVERIFY(caller.isEnabled());
    QVERIFY(!openForm(Form)); // a double-click in select mode does not change the record
}

void TestEmployees::selectOutsideSelectModeCloses()
{
    QVERIFY(storeEmployee(m_messages, {1, QStringLiteral("Admin")}));
    QPointer<BrowseWindow> b = openRegister(Browse, m_messages);
    QVERIFY(b);
    // The spy is attached before the click, since it only sees signals sent after it was made. It
    // keeps its own copies of the arguments, so the response can be read even when the window is
    // already deleted.
    QSignalSpy closed(b.data(), &BrowseWindow::closedWith);
    click(b, QStringLiteral("select"));
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.first().first().value<Response>(), Response::Completed);
    // Deletions asked for with deleteLater() wait for the event loop. They are carried out here,
    // so b is either null or at least hidden when it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!b || !b->isVisible());
}

void TestEmployees::printButtons()
{
    for (quint32 n : {1u, 5u, 9u})
        QVERIFY(storeEmployee(m_messages, {n, QStringLiteral("Zaposlenik %1").arg(n)}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    b->list()->highlightRow(1);
    click(b, QStringLiteral("printCertificate"));
    // The certificate leaves the number of the highlighted employee, 5, in this global. Setting it
    // to 0 before the second button shows that printing the list does not write a number of its
    // own.
    IspisBrojRAD.store(0);
    click(b, QStringLiteral("printTrained"));
    QCOMPARE(m_launcher.started,
             (QStringList{QStringLiteral("IspisUvjerenja"), QStringLiteral("PrintGGRAD:Ksradnik")}));
    // The launcher notes the number at the moment a program starts, so this also checks the order:
    // the number has to be set before the launch, not after it. Row 1 of employees 1, 5 and 9 is
    // number 5.
    QCOMPARE(m_launcher.numberAtStart.first(), 5u);
    QCOMPARE(m_launcher.numberAtStart.last(), 0u); // the list sets no number
    QVERIFY(m_messages.empty());
}

void TestEmployees::helpText()
{
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    click(b, QStringLiteral("help"));
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(m_messages.last().title, QStringLiteral("Pomoć"));
    QVERIFY(m_messages.last().text.startsWith(QStringLiteral("ZAPOSLENICI:|")));
    // The text shown is also left in this global, and the two must be the same.
    QCOMPARE(POMOCTEKST.get(), m_messages.last().text);
}

// ---------------------------------------------------------------------------------------------
// Access rights

void TestEmployees::assistiveToolStoresWhatTheFormShows()
{
    AccessibilityOn on;
    QVERIFY(storeEmployee(m_messages,
                          {1, QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("a"), 5}));
    QVERIFY(storeEmployee(m_messages, {2, QStringLiteral("Ivo Ivić")}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    QPointer<UpdateForm> f = changeRow(b, 1, Form);
    QVERIFY(f);
    // A focus widget is only reported for an active window, so the check of the opening focus has
    // to wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(f));
    // The form opens in the name: the grey number is skipped as Tab skips it.
    QCOMPARE(QApplication::focusWidget(), f->control(Name));

    QVERIFY(setAccessibleText(f->control(Name), QStringLiteral("Ivo Horvat")));
    // Employee 2 was stored with the defaults, level 3 and trained 2. The toggles must therefore
    // really move the values, to level 2 and trained 1, first in the form and later in the store.
    QVERIFY(doAccessibleAction(radioButton(f, Level, 2), QAccessibleActionInterface::toggleAction()));
    QVERIFY(doAccessibleAction(f->findChild<QCheckBox*>(QStringLiteral("GGRAD:OSPOSOBLJEN")),
                               QAccessibleActionInterface::toggleAction()));
    QCOMPARE(f->text(Level), QStringLiteral("2"));
    QCOMPARE(f->text(QStringLiteral("GGRAD:OSPOSOBLJEN")), QStringLiteral("1"));
    QVERIFY(doAccessibleAction(f->findChild<QPushButton*>(QStringLiteral("ok")),
                               QAccessibleActionInterface::pressAction()));
    // The press may take effect only after the call has returned, so the closing is waited for and
    // not checked at once.
    QTRY_VERIFY(!f || !f->isVisible());
    QVERIFY2(m_messages.empty(), qPrintable(texts(m_messages).join('\n')));
    const auto stored = employee(m_messages, 2);
    QVERIFY(stored);
    QCOMPARE(stored->get(GGRAD::PREZIMEIME), QStringLiteral("Ivo Horvat"));
    // QCOMPARE wants both sides of one type, and this field is read as quint8, hence the cast.
    QCOMPARE(stored->get(GGRAD::RAZINAOVLASTI), quint8(2));
    QCOMPARE(stored->get(GGRAD::OSPOSOBLJEN), quint8(1));
}

void TestEmployees::nonAdministratorCannotTouchOthersCredentials()
{
    QVERIFY(storeEmployee(
        m_messages, {1, QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("adminova"), 5}));
    QVERIFY(storeEmployee(m_messages,
                          {2, QStringLiteral("Operater"), QStringLiteral("oper"), QStringLiteral("o"), 1}));
    loginAs(2, 1);
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);

    // Another employee: credentials and level are shown but closed.
    QPointer<UpdateForm> f = changeRow(b, 0, Form);
    QVERIFY(f);
    QVERIFY(!f->control(User)->isEnabled());
    QVERIFY(!f->control(Password)->isEnabled());
    QVERIFY(!f->control(Level)->isEnabled());
    QVERIFY(f->control(Name)->isEnabled());
    QVERIFY(!f->control(User)->toolTip().isEmpty());

    // Going round the closed controls is still refused, and the form keeps the user's values.
    typeInto(f, Name, QStringLiteral("Admin Drugi"));
    // setValue() gets past the disabled radio buttons and markChanged() flags the form as edited,
    // so the refusal has to come from the check made on saving and not from the closed controls.
    f->setValue(Level, 1);
    f->markChanged();
    click(f, QStringLiteral("ok"));
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(m_messages.last().title, QStringLiteral("Kontrola rada"));
    QVERIFY(m_messages.last().text.contains(QStringLiteral("samo administrator")));
    QVERIFY(f && f->isVisible());
    QCOMPARE(f->text(Name), QStringLiteral("Admin Drugi"));
    QCOMPARE(employee(m_messages, 1)->get(GGRAD::RAZINAOVLASTI), quint8(5));

    // Other fields of anyone stay open to every user.
    f->setValue(Level, 5);
    click(f, QStringLiteral("ok"));
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(employee(m_messages, 1)->get(GGRAD::PREZIMEIME), QStringLiteral("Admin Drugi"));
    QVERIFY(password::verify(QStringLiteral("adminova"), employee(m_messages, 1)->get(GGRAD::SIFRA)));

    // A new employee gets no credentials from a non-administrator.
    f = pressInsert(b, Form);
    QVERIFY(f);
    QVERIFY(!f->control(User)->isEnabled());
    QVERIFY(!f->control(Password)->isEnabled());
    typeInto(f, Name, QStringLiteral("Novi Zaposlenik"));
    // The user name is set past its closed control, which brings the second refusal. Once it is
    // emptied again the same form saves, and the count stays at 2.
    f->setValue(User, QStringLiteral("novi"));
    click(f, QStringLiteral("ok"));
    QCOMPARE(m_messages.count(), 2);
    QVERIFY(f && f->isVisible());
    f->setValue(User, QString());
    click(f, QStringLiteral("ok"));
    QCOMPARE(m_messages.count(), 2);
    // Number 3 follows the stored 1 and 2. The new employee keeps the primed level 3 although the
    // user who adds him has only level 1, so the default level is not refused as a raise.
    QCOMPARE(employee(m_messages, 3)->get(GGRAD::RAZINAOVLASTI), quint8(3));
}

void TestEmployees::nonAdministratorOwnRecord()
{
    // On the server a logged-in user can neither rename his own role nor lower his own level:
    // the server's grants keep those columns to administrators.
    if (onServer())
        QSKIP("the server keeps a user's own user name and level to administrators");
    QVERIFY(storeEmployee(m_messages,
                          {1, QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("a"), 5}));
    QVERIFY(storeEmployee(
        m_messages, {2, QStringLiteral("Voditelj"), QStringLiteral("vod"), QStringLiteral("stara"), 3}));
    loginAs(2, 3);
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    QPointer<UpdateForm> f = changeRow(b, 1, Form);
    QVERIFY(f);
    QVERIFY(f->control(User)->isEnabled());
    QVERIFY(f->control(Password)->isEnabled());
    QVERIFY(f->control(Level)->isEnabled());
    // The limit is the user's own level, here 3: the buttons for 5 and 4 are closed, 3 and below
    // are open.
    QVERIFY(!radioButton(f, Level, 5)->isEnabled());
    QVERIFY(!radioButton(f, Level, 4)->isEnabled());
    QVERIFY(radioButton(f, Level, 3)->isEnabled());
    QVERIFY(radioButton(f, Level, 1)->isEnabled());

    // Raising himself from 3 to 4 round the closed button is refused by the check on saving, and
    // the form stays open so that the lower level can be tried from it.
    f->setValue(Level, 4);
    f->markChanged();
    click(f, QStringLiteral("ok"));
    QCOMPARE(m_messages.count(), 1);
    QVERIFY(m_messages.last().text.contains(QStringLiteral("povećati")));
    QVERIFY(f && f->isVisible());

    // His own user name, password and a lower level: allowed, and he goes on with the lower level.
    f->setValue(Level, 2);
    typeInto(f, User, QStringLiteral("voditelj"));
    typeInto(f, Password, QStringLiteral("nova"));
    click(f, QStringLiteral("ok"));
    QCOMPARE(m_messages.count(), 1);
    const auto stored = employee(m_messages, 2);
    QCOMPARE(stored->get(GGRAD::KORISNIK), QStringLiteral("voditelj"));
    QVERIFY(password::verify(QStringLiteral("nova"), stored->get(GGRAD::SIFRA)));
    QCOMPARE(stored->get(GGRAD::RAZINAOVLASTI), quint8(2));
    // Saving his own record also moves the running session from level 3 to 2, so the lower rights
    // hold at once and not only after the next login.
    QCOMPARE(AKTIVNIOVLASTI.load(), quint8(2));
}

void TestEmployees::administratorSetsOthersCredentials()
{
    // On the server the password is the role's and its changes are the server's: the records
    // keep only a mark of it (tests/server covers the roles and their passwords).
    if (onServer())
        QSKIP("the password is the server role's");
    QVERIFY(storeEmployee(m_messages,
                          {1, QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("a"), 5}));
    QVERIFY(storeEmployee(m_messages,
                          {2, QStringLiteral("Operater"), QStringLiteral("oper"), QStringLiteral("o"), 1}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    UpdateForm* f = changeRow(b, 1, Form);
    QVERIFY(f);
    for (int code : {5, 4, 3, 2, 1})
        QVERIFY(radioButton(f, Level, code)->isEnabled());
    radioButton(f, Level, 4)->click();
    typeInto(f, User, QStringLiteral("operater"));
    typeInto(f, Password, QStringLiteral("nova"));
    click(f, QStringLiteral("ok"));
    QVERIFY2(m_messages.empty(), qPrintable(texts(m_messages).join('\n')));
    const auto stored = employee(m_messages, 2);
    QCOMPARE(stored->get(GGRAD::RAZINAOVLASTI), quint8(4));
    QCOMPARE(stored->get(GGRAD::KORISNIK), QStringLiteral("operater"));
    QVERIFY(password::verify(QStringLiteral("nova"), stored->get(GGRAD::SIFRA)));
    // The level saved here belongs to employee 2, so the administrator's own session must stay at
    // 5. Compare nonAdministratorOwnRecord(), where the session follows the saved level.
    QCOMPARE(AKTIVNIOVLASTI.load(), quint8(5)); // someone else's level
}

void TestEmployees::lastAdministrator()
{
    QVERIFY(storeEmployee(m_messages,
                          {1, QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("a"), 5}));
    QVERIFY(storeEmployee(m_messages,
                          {2, QStringLiteral("Operater"), QStringLiteral("oper"), QStringLiteral("o"), 1}));
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);

    // Deleting the only administrator is refused before the question.
    b->list()->highlightRow(0);
    click(b, QStringLiteral("delete"));
    // The refusal carries number 0, while the question before a delete is number 11, as the end of
    // this test shows. A list with only 0 in it therefore means that the question was never asked.
    QCOMPARE(m_messages.numbers(), QList<int>{0});
    QCOMPARE(m_messages.last().title, QStringLiteral("Kontrola rada"));
    QVERIFY(m_messages.last().text.contains(QStringLiteral("nije obrisan")));
    QVERIFY(employee(m_messages, 1));

    // Demoting himself neither.
    QPointer<UpdateForm> f = changeRow(b, 0, Form);
    QVERIFY(f);
    radioButton(f, Level, 4)->click();
    click(f, QStringLiteral("ok"));
    // One message from the refused delete and one from the refused demotion.
    QCOMPARE(m_messages.count(), 2);
    QVERIFY(f && f->isVisible());
    QCOMPARE(employee(m_messages, 1)->get(GGRAD::RAZINAOVLASTI), quint8(5));
    // The form still holds the refused level, so cancelling asks about the changes. It has to be
    // closed before the next changeRow() can open a form from the same browse.
    click(f, QStringLiteral("cancel")); // asks: Yes
    QCoreApplication::processEvents();

    // With a second administrator both are possible; deleting asks first.
    f = changeRow(b, 1, Form);
    QVERIFY(f);
    // Employee 2 already has a user name and a password, so raising him to level 5 makes a second
    // administrator who can log in. Only that allows employee 1 to be deleted below.
    radioButton(f, Level, 5)->click();
    click(f, QStringLiteral("ok"));
    QCOMPARE(employee(m_messages, 2)->get(GGRAD::RAZINAOVLASTI), quint8(5));
    // Clears the two refusals and the question from the cancel, so that the list checked next
    // holds only what the delete itself shows.
    m_messages.clear();
    b->list()->highlightRow(0);
    click(b, QStringLiteral("delete"));
    QCOMPARE(m_messages.numbers(), QList<int>{11});
    QVERIFY(!employee(m_messages, 1));
    QCOMPARE(b->rowCount(), 1);
}

void TestEmployees::assistiveToolMeetsTheSameRules()
{
    AccessibilityOn on;
    QVERIFY(storeEmployee(m_messages,
                          {1, QStringLiteral("Admin"), QStringLiteral("admin"), QStringLiteral("a"), 5}));
    QVERIFY(storeEmployee(m_messages,
                          {2, QStringLiteral("Operater"), QStringLiteral("oper"), QStringLiteral("o"), 1}));
    loginAs(2, 1);
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);

    // Another employee's closed controls: the level offers no toggle; what text the closed
    // entries take is refused when stored.
    QPointer<UpdateForm> f = changeRow(b, 0, Form);
    QVERIFY(f);
    // The helper returns false when the action is not offered, so this checks that a closed radio
    // button cannot be toggled by an assistive tool either.
    QVERIFY(!doAccessibleAction(radioButton(f, Level, 1), QAccessibleActionInterface::toggleAction()));
    setAccessibleText(f->control(User), QStringLiteral("preuzeto"));
    setAccessibleText(f->control(Password), QStringLiteral("nova"));
    // A disabled entry may or may not take text through the accessibility interface, so the form
    // is asked what it now shows. If either text arrived, saving must give one refusal; if neither
    // did, nothing was changed and no message is expected. The stored record must be the same in
    // both cases.
    const bool typed = f->text(User) != QStringLiteral("admin") || !f->text(Password).isEmpty();
    click(f, QStringLiteral("ok"));
    QCOMPARE(m_messages.count(), typed ? 1 : 0);
    const auto admin = employee(m_messages, 1);
    QCOMPARE(admin->get(GGRAD::KORISNIK), QStringLiteral("admin"));
    QCOMPARE(admin->get(GGRAD::RAZINAOVLASTI), quint8(5));
    QVERIFY(password::verify(QStringLiteral("a"), admin->get(GGRAD::SIFRA)));
    // After a refusal the form is still open, after a save without changes it may be gone. Closing
    // it here can bring up a question, which is why the messages are cleared before the second
    // half.
    if (f)
        f->close();
    QCoreApplication::processEvents();

    // His own record: no level above his own is offered.
    m_messages.clear();
    f = changeRow(b, 1, Form);
    QVERIFY(f);
    QVERIFY(!doAccessibleAction(radioButton(f, Level, 5), QAccessibleActionInterface::toggleAction()));
    // Nothing was changed, so confirming his own record gives no message and leaves level 1 as it
    // was.
    click(f, QStringLiteral("ok"));
    QVERIFY(m_messages.empty());
    QCOMPARE(employee(m_messages, 2)->get(GGRAD::RAZINAOVLASTI), quint8(1));
}

// The .moc include below has to stay after the class: with Q_OBJECT in a .cpp file, the generated
// code needs the full class definition in this same translation unit.
KALVION_WINDOW_TEST_MAIN(TestEmployees)
#include "test_employees.moc"
