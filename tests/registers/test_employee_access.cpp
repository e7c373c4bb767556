// A user of access level 1 attacking the access rules through the employees register: every
// attempt is refused with a message and the stored employees stay exactly as they were. Also
// the store's own rule (an administrator who can log in is kept, whoever stores) and Tab into
// the access level.
#include "registers/register_fixture.h"

#include "data/rules/administrator_rule.h"
#include "data/values/password.h"
#include "support/temp_workdir.h"

#include <QRadioButton>
#include <QtTest>

using namespace kalvion;
using namespace kalvion::test;

namespace {

const QString Browse = QStringLiteral("BrowseGGRadnik");
const QString Form = QStringLiteral("UpdateGGRadnik");
const QString Number = QStringLiteral("GGRAD:SRADNIK");
const QString Password = QStringLiteral("GGRAD:SIFRA");
const QString Level = QStringLiteral("GGRAD:RAZINAOVLASTI");

// Administrators 1 and 2, a level-2 user 4 and the attacker, the level-1 operator 3.
void storeStaff(MessageService& s)
{
    struct Row
    {
        quint32 number;
        QString user;
        quint8 level;
    };
    for (const Row& row : {Row{1, QStringLiteral("admin"), 5}, Row{2, QStringLiteral("ana"), 5},
                           Row{3, QStringLiteral("oper"), 1}, Row{4, QStringLiteral("ivo"), 2}}) {
        QVERIFY(storeRecord(s, TableId::GGRadnik, [&](Record& r) {
            r.set(GGRAD::SRADNIK, row.number);
            r.set(GGRAD::PREZIMEIME, QStringLiteral("Zaposlenik %1").arg(row.number));
            r.set(GGRAD::KORISNIK, row.user);
            r.set(GGRAD::SIFRA, password::hash(row.user + QStringLiteral("-lozinka")));
            r.set(GGRAD::RAZINAOVLASTI, row.level);
            r.set(GGRAD::STATUSRAD, 1);
            r.set(GGRAD::OSPOSOBLJEN, 2);
        }));
    }
}

// Every stored employee, in number order, as one comparable text per row.
QStringList storedRows(MessageService& s)
{
    DataContext context(s, store::chosenLocation());
    TableManager& t = context.table(TableId::GGRadnik);
    QStringList rows;
    if (!ok(t.open()))
        return rows;
    for (const Record& r : t.readPage(GGRAD::KSRADNIK, 0, 100))
        rows.append(QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(r.get(GGRAD::SRADNIK))
                        .arg(r.get(GGRAD::KORISNIK), r.get(GGRAD::SIFRA))
                        .arg(r.get(GGRAD::RAZINAOVLASTI))
                        .arg(r.get(GGRAD::PREZIMEIME)));
    t.close();
    return rows;
}

enum class Attempt {
    AdministratorsNumber,        // 99001 into the grey "Šifra radnika" of an administrator
    OwnNumber,                   // his own number moved out of the users' numbers
    DeleteAdministrator,         // delete another administrator
    DeleteUser,                  // delete an employee who has a user name
    ClearAdministratorsPassword, // "Nije upisana" into an administrator's password, round the lock
    AdministratorsLevel,         // demote an administrator, round the lock
    RaiseOwnLevel,               // make himself administrator, round the lock
};

} // namespace

Q_DECLARE_METATYPE(Attempt)

class TestEmployeeAccess : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void levelOneUserIsRefused_data();
    void levelOneUserIsRefused();
    void storeKeepsAnAdministratorWhoCanLogIn_data();
    void storeKeepsAnAdministratorWhoCanLogIn();
    void tabIntoTheLevelLandsOnTheCheckedButton();

private:
    std::unique_ptr<StoreFolder> m_dir;
    ScriptedMessages m_messages;
};

void TestEmployeeAccess::init()
{
    m_dir = beginRegisterTest(m_messages, nullptr, 3, 1);
    storeStaff(m_messages);
}

void TestEmployeeAccess::cleanup()
{
    closeAllWindows();
    m_dir.reset();
}

void TestEmployeeAccess::levelOneUserIsRefused_data()
{
    QTest::addColumn<Attempt>("attempt");
    QTest::addColumn<QString>("because"); // part of the refusal's text
    QTest::newRow("administrator's number to 99001") << Attempt::AdministratorsNumber << "Šifru radnika";
    QTest::newRow("own number to 99001") << Attempt::OwnNumber << "Šifru radnika";
    QTest::newRow("delete an administrator") << Attempt::DeleteAdministrator << "nije obrisan";
    QTest::newRow("delete a user") << Attempt::DeleteUser << "nije obrisan";
    QTest::newRow("clear an administrator's password") << Attempt::ClearAdministratorsPassword << "lozinku";
    QTest::newRow("demote an administrator") << Attempt::AdministratorsLevel << "Razinu ovlasti";
    QTest::newRow("make himself administrator") << Attempt::RaiseOwnLevel << "povećati";
}

void TestEmployeeAccess::levelOneUserIsRefused()
{
    QFETCH(Attempt, attempt);
    QFETCH(QString, because);
    const QStringList before = storedRows(m_messages);
    QCOMPARE(before.size(), 4);
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);

    QPointer<UpdateForm> f;
    switch (attempt) {
    case Attempt::AdministratorsNumber:
    case Attempt::OwnNumber:
        f = changeRow(b, attempt == Attempt::OwnNumber ? 2 : 0, Form);
        QVERIFY(f);
        QVERIFY(!f->control(Number)->isEnabled());
        f->setValue(Number, 99001);
        f->markChanged();
        click(f, QStringLiteral("ok"));
        break;
    case Attempt::DeleteAdministrator:
    case Attempt::DeleteUser:
        b->list()->highlightRow(attempt == Attempt::DeleteUser ? 3 : 1);
        click(b, QStringLiteral("delete"));
        break;
    case Attempt::ClearAdministratorsPassword:
        f = changeRow(b, 0, Form);
        QVERIFY(f);
        QVERIFY(!f->control(Password)->isEnabled());
        qobject_cast<QLineEdit*>(f->control(Password))->setText(QStringLiteral("Nije upisana"));
        f->markChanged();
        click(f, QStringLiteral("ok"));
        break;
    case Attempt::AdministratorsLevel:
        f = changeRow(b, 0, Form);
        QVERIFY(f);
        f->setValue(Level, 1);
        f->markChanged();
        click(f, QStringLiteral("ok"));
        break;
    case Attempt::RaiseOwnLevel:
        f = changeRow(b, 2, Form);
        QVERIFY(f);
        QVERIFY(!radioButton(f, Level, 5)->isEnabled());
        f->setValue(Level, 5);
        f->markChanged();
        click(f, QStringLiteral("ok"));
        break;
    }

    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(m_messages.last().title, QStringLiteral("Kontrola rada"));
    QVERIFY2(m_messages.last().text.contains(because), qPrintable(m_messages.last().text));
    if (f)
        QVERIFY(f->isVisible()); // the form stays open with the user's values
    QCOMPARE(storedRows(m_messages), before);
}

void TestEmployeeAccess::storeKeepsAnAdministratorWhoCanLogIn_data()
{
    QTest::addColumn<quint32>("number"); // the employee changed or deleted
    QTest::addColumn<QString>("change"); // "delete", "number", "user", "password", "level"
    QTest::addColumn<bool>("allowed");
    // With administrator 2 cleared first, administrator 1 is the only one who can log in.
    QTest::newRow("the last one's number out of the users' numbers") << 1u << "number" << false;
    QTest::newRow("the last one's user name cleared") << 1u << "user" << false;
    QTest::newRow("the last one's password cleared") << 1u << "password" << false;
    QTest::newRow("the last one demoted") << 1u << "level" << false;
    QTest::newRow("the last one deleted") << 1u << "delete" << false;
    QTest::newRow("the administrator who cannot log in deleted") << 2u << "delete" << true;
    QTest::newRow("a user deleted") << 4u << "delete" << true;
    QTest::newRow("a user's password cleared") << 3u << "password" << true;
}

void TestEmployeeAccess::storeKeepsAnAdministratorWhoCanLogIn()
{
    QFETCH(quint32, number);
    QFETCH(QString, change);
    QFETCH(bool, allowed);
    // Stored as any tool would store, without a window and without a logged-in user.
    AKTIVNIKORISNIK.store(NoUser);
    DataContext context(m_messages, store::chosenLocation());
    TableManager& t = context.table(TableId::GGRadnik);
    QCOMPARE(t.open(), Outcome::Done);
    const auto fetch = [&](quint32 n) {
        t.record().clear();
        t.record().set(GGRAD::SRADNIK, n);
        return t.fetch(GGRAD::KSRADNIK);
    };
    QCOMPARE(fetch(2), Outcome::Done);
    t.record().set(GGRAD::SIFRA, QString());
    QCOMPARE(t.change(), Outcome::Done); // administrator 1 can still log in
    QVERIFY(m_messages.empty());
    const QStringList before = storedRows(m_messages);

    QCOMPARE(fetch(number), Outcome::Done);
    Record& r = t.record();
    Outcome o = Outcome::Done;
    if (change == QLatin1String("delete")) {
        o = t.remove();
    } else {
        if (change == QLatin1String("number"))
            r.set(GGRAD::SRADNIK, 99001);
        else if (change == QLatin1String("user"))
            r.set(GGRAD::KORISNIK, QString());
        else if (change == QLatin1String("password"))
            r.set(GGRAD::SIFRA, QString());
        else if (change == QLatin1String("level"))
            r.set(GGRAD::RAZINAOVLASTI, 4);
        o = t.change();
    }
    t.close();
    if (allowed) {
        QCOMPARE(o, Outcome::Done);
        QVERIFY(m_messages.empty());
        return;
    }
    QCOMPARE(o, Outcome::Refused);
    QCOMPARE(m_messages.count(), 1);
    QCOMPARE(m_messages.last().text, noAdministratorLeftText(change == QLatin1String("delete")));
    QCOMPARE(storedRows(m_messages), before);
}

void TestEmployeeAccess::tabIntoTheLevelLandsOnTheCheckedButton()
{
    AKTIVNIKORISNIK.store(1);
    AKTIVNIOVLASTI.store(5);
    BrowseWindow* b = openRegister(Browse, m_messages);
    QVERIFY(b);
    UpdateForm* f = changeRow(b, 3, Form); // level 2
    QVERIFY(f);
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    QWidget* date = f->control(QStringLiteral("GGRAD:OBUKADATUM"));
    QVERIFY(date);
    date->setFocus(Qt::TabFocusReason);
    QWidget* next = date;
    // Tab from the training date (past any widget between) until the level group is reached.
    for (int i = 0; i < 5 && !qobject_cast<QRadioButton*>(next); ++i) {
        QTest::keyClick(next, Qt::Key_Tab);
        next = QApplication::focusWidget();
        QVERIFY(next);
    }
    QCOMPARE(next, static_cast<QWidget*>(radioButton(f, Level, 2)));
    // Space there changes nothing; the arrow keys move within the group.
    QTest::keyClick(next, Qt::Key_Space);
    QCOMPARE(f->value(Level).toInt(), 2);
    QTest::keyClick(next, Qt::Key_Down);
    next = QApplication::focusWidget();
    QCOMPARE(next, static_cast<QWidget*>(radioButton(f, Level, 1)));
    QCOMPARE(f->value(Level).toInt(), 1);
    // The next Tab leaves the group.
    QTest::keyClick(next, Qt::Key_Tab);
    QVERIFY(!qobject_cast<QRadioButton*>(QApplication::focusWidget()) ||
            QApplication::focusWidget()->parentWidget() != radioButton(f, Level, 2)->parentWidget());
}

KALVION_WINDOW_TEST_MAIN(TestEmployeeAccess)
#include "test_employee_access.moc"
