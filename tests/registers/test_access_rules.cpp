// Who may set an employee's credentials and access level, and what the password entry does
// with the stored password.
#include "registers/employees/access_rules.h"
#include "registers/employees/password_rules.h"

#include <QtTest>

using namespace kalvion::employees;

// Runs tables of cases through checkStore, checkDelete and passwordAction and compares each result
// with the expected one. The rows set an actor's level against a target employee: level 5 is the
// administrator, levels 1 to 4 appear as operators. A _data function fills its table first, then
// the test function of the same name runs once per row and fetches the columns by name. The rules
// get plain values, so no store or window takes part. Both enums are declared as metatypes because
// the tables carry them as QVariant values.
Q_DECLARE_METATYPE(kalvion::employees::AccessVerdict)
Q_DECLARE_METATYPE(kalvion::employees::PasswordAction)

class TestAccessRules : public QObject
{
    Q_OBJECT
private slots:
    void store_data();
    void store();
    void remove_data();
    void remove();
    void refusalsAreExplained();
    void passwordEntry_data();
    void passwordEntry();
};

// Columns are fetched by name and type, so one renamed or retyped here must change in store() too.
// A row streams its values in the order of the addColumn calls.
void TestAccessRules::store_data()
{
    QTest::addColumn<int>("actor");
    QTest::addColumn<bool>("own");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("userBefore");
    QTest::addColumn<QString>("userAfter");
    QTest::addColumn<bool>("password");
    QTest::addColumn<int>("levelBefore");
    QTest::addColumn<int>("levelAfter");
    QTest::addColumn<int>("numberAfter"); // the stored number is 7
    QTest::addColumn<AccessVerdict>("verdict");

    const auto A = AccessVerdict::Allowed;
    // Everybody may edit the other fields of anyone.
    QTest::newRow("operator edits another's name only") << 1 << false << false << "ana"
                                                        << "ana" << false << 3 << 3 << 7 << A;
    // The level is 3 before and after and both user names are empty, so neither the level rule nor
    // the credentials rule has anything to refuse.
    QTest::newRow("operator adds an employee without credentials") << 1 << false << true << ""
                                                                   << "" << false << 3 << 3 << 9 << A;
    // Another employee's credentials and level: administrators only.
    QTest::newRow("operator sets another's user name")
        << 1 << false << false << "ana"
        << "ivo" << false << 3 << 3 << 7 << AccessVerdict::CredentialsOfOthers;
    // The comparison is case-sensitive: going from ana to Ana counts as a new user name, and level
    // 4 is still not enough to set it.
    QTest::newRow("user name differs only in case")
        << 4 << false << false << "ana"
        << "Ana" << false << 3 << 3 << 7 << AccessVerdict::CredentialsOfOthers;
    QTest::newRow("operator sets another's password")
        << 4 << false << false << "ana"
        << "ana" << true << 3 << 3 << 7 << AccessVerdict::CredentialsOfOthers;
    QTest::newRow("operator gives a new employee a user name")
        << 3 << false << true << ""
        << "ivo" << false << 3 << 3 << 9 << AccessVerdict::CredentialsOfOthers;
    // The user name is empty before and after, so the password flag alone has to bring the
    // refusal.
    QTest::newRow("operator gives a new employee a password")
        << 3 << false << true << ""
        << "" << true << 3 << 3 << 9 << AccessVerdict::CredentialsOfOthers;
    // Lowering is refused like raising: 3 to 2 on another's record gives LevelOfOthers, while the
    // same step on the actor's own record is allowed further down.
    QTest::newRow("operator lowers another's level")
        << 4 << false << false << "ana"
        << "ana" << false << 3 << 2 << 7 << AccessVerdict::LevelOfOthers;
    QTest::newRow("operator makes another an administrator")
        << 4 << false << false << "ana"
        << "ana" << false << 3 << 5 << 7 << AccessVerdict::LevelOfOthers;
    QTest::newRow("administrator sets everything of another") << 5 << false << false << "ana"
                                                              << "ivo" << true << 3 << 5 << 7 << A;
    QTest::newRow("administrator adds a user") << 5 << false << true << ""
                                               << "ivo" << true << 3 << 4 << 9 << A;
    // Numbers: only an administrator changes a stored employee's number.
    QTest::newRow("operator moves another out of the user numbers")
        << 1 << false << false << "adm"
        << "adm" << false << 5 << 5 << 99001 << AccessVerdict::NumberChange;
    // Owning the record does not help here: 7 to 8 is refused although own is true, whereas the
    // owner may change the user name and password.
    QTest::newRow("operator changes own number")
        << 3 << true << false << "ana"
        << "ana" << false << 3 << 3 << 8 << AccessVerdict::NumberChange;
    QTest::newRow("administrator changes a number") << 5 << false << false << "ana"
                                                    << "ana" << false << 3 << 3 << 8 << A;
    // Own record.
    QTest::newRow("operator changes own user name and password") << 1 << true << false << "ana"
                                                                 << "anna" << true << 1 << 1 << 7 << A;
    QTest::newRow("operator lowers own level") << 3 << true << false << "ana"
                                               << "ana" << false << 3 << 2 << 7 << A;
    QTest::newRow("operator raises own level")
        << 3 << true << false << "ana"
        << "ana" << false << 3 << 4 << 7 << AccessVerdict::RaiseOwnLevel;
    QTest::newRow("operator makes himself administrator")
        << 1 << true << false << "ana"
        << "ana" << false << 1 << 5 << 7 << AccessVerdict::RaiseOwnLevel;
    // The owner may step down from the top level too, here 5 to 4; RaiseOwnLevel is about steps
    // up, such as 3 to 4 above.
    QTest::newRow("administrator demotes himself") << 5 << true << false << "adm"
                                                   << "adm" << false << 5 << 4 << 7 << A;
}

// Builds one EmployeeChange from the row and compares a single verdict. The table holds levels as
// int and they are narrowed to quint8 here, so a row's level must stay within 0 to 255 or the cast
// wraps it to a different one.
void TestAccessRules::store()
{
    QFETCH(int, actor);
    QFETCH(bool, own);
    QFETCH(bool, isNew);
    QFETCH(QString, userBefore);
    QFETCH(QString, userAfter);
    QFETCH(bool, password);
    QFETCH(int, levelBefore);
    QFETCH(int, levelAfter);
    QFETCH(int, numberAfter);
    QFETCH(AccessVerdict, verdict);

    EmployeeChange c;
    c.actorLevel = quint8(actor);
    c.own = own;
    c.isNew = isNew;
    c.userBefore = userBefore;
    c.userAfter = userAfter;
    c.passwordChanges = password;
    c.levelBefore = quint8(levelBefore);
    c.levelAfter = quint8(levelAfter);
    // A new employee gets the row's number on both sides, such as 9 and 9, so NumberChange cannot
    // decide the verdict. For a stored one the number before is 7, so 8 in the row means a change
    // from 7 to 8.
    c.numberBefore = isNew ? quint32(numberAfter) : 7;
    c.numberAfter = quint32(numberAfter);
    QCOMPARE(checkStore(c), verdict);
}

void TestAccessRules::remove_data()
{
    QTest::addColumn<int>("actor");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("hasUserName");
    QTest::addColumn<AccessVerdict>("verdict");
    QTest::newRow("operator deletes an employee without a user name") << 1 << 3 << false << AccessVerdict::Allowed;
    QTest::newRow("operator deletes a user") << 4 << 1 << true << AccessVerdict::DeleteUser;
    // Level 5 alone protects the record from an operator; in the row above, the user name alone
    // does so for a level 1 employee.
    QTest::newRow("operator deletes an administrator without a user name")
        << 4 << 5 << false << AccessVerdict::DeleteUser;
    QTest::newRow("administrator deletes an administrator") << 5 << 5 << true << AccessVerdict::Allowed;
    QTest::newRow("administrator deletes a user") << 5 << 2 << true << AccessVerdict::Allowed;
}

void TestAccessRules::remove()
{
    QFETCH(int, actor);
    QFETCH(int, level);
    QFETCH(bool, hasUserName);
    QFETCH(AccessVerdict, verdict);
    QCOMPARE(checkDelete(quint8(actor), quint8(level), hasUserName), verdict);
}

void TestAccessRules::refusalsAreExplained()
{
    QVERIFY(refusalText(AccessVerdict::Allowed).isEmpty());
    // The refusals are listed by hand, so a verdict added to the enum is not checked until it is
    // added here as well.
    for (AccessVerdict v : {AccessVerdict::CredentialsOfOthers, AccessVerdict::LevelOfOthers,
                            AccessVerdict::RaiseOwnLevel, AccessVerdict::NumberChange, AccessVerdict::DeleteUser}) {
        QVERIFY(refusalText(v).contains(QStringLiteral("|")));
    }
    QVERIFY(refusalText(AccessVerdict::DeleteUser).contains(QStringLiteral("obrisan")));
}

void TestAccessRules::passwordEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<PasswordAction>("action");
    // Empty input depends on isNew: on a change it gives Keep, on an insert Clear, as a new
    // employee has no earlier password to keep.
    QTest::newRow("change, empty") << "" << false << PasswordAction::Keep;
    QTest::newRow("change, only spaces") << "   " << false << PasswordAction::Keep;
    QTest::newRow("insert, empty") << "" << true << PasswordAction::Clear;
    QTest::newRow("change, Nije upisana") << "Nije upisana" << false << PasswordAction::Clear;
    // Trailing spaces must not turn the no-password text into a password: this still has to match
    // and give Clear.
    QTest::newRow("insert, Nije upisana with trailing spaces")
        << "Nije upisana  " << true << PasswordAction::Clear;
    QTest::newRow("change, typed") << "tajna" << false << PasswordAction::Set;
    QTest::newRow("insert, typed") << "tajna" << true << PasswordAction::Set;
    QTest::newRow("other case of the no-password text is a password")
        << "nije upisana" << false << PasswordAction::Set;
}

void TestAccessRules::passwordEntry()
{
    QFETCH(QString, typed);
    QFETCH(bool, isNew);
    QFETCH(PasswordAction, action);
    QCOMPARE(passwordAction(typed, isNew), action);
}

// This main creates a QCoreApplication, not a QApplication, so a test added here cannot create
// widgets without switching to another main macro.
QTEST_GUILESS_MAIN(TestAccessRules)
#include "test_access_rules.moc"
