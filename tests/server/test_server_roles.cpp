// The server as the second wall: a level-1 user reaching the server with his own role (as with
// psql) can do his daily work and nothing of an administrator's; the activity log is only added
// to; the login roles follow the employees table.
#include "server_fixture.h"

#include "data/activity/activity_log.h"
#include "data/program/globals.h"

#include <QtTest>

using namespace kalvion;
using namespace kalvion::test;

class TestServerRoles : public QObject
{
    Q_OBJECT

private slots:
    void init() { AKTIVNIKORISNIK = NoUser; }

    void levelOneUser_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");
        // {ADMIN}, {CLERK}: the users' names; {VERIFIER}: a SCRAM verifier.
        QTest::newRow("read a register") << "SELECT * FROM GGZBIRKA" << true;
        QTest::newRow("read the employees") << "SELECT * FROM GGRADNIK" << true;
        QTest::newRow("add a collection") << "INSERT INTO GGZBIRKA (BROJZB, NAZIV) VALUES (7, 'Plaće')" << true;
        QTest::newRow("change a collection") << "UPDATE GGZBIRKA SET NAZIV = 'Kadrovska'" << true;
        QTest::newRow("delete a collection") << "DELETE FROM GGZBIRKA" << true;
        QTest::newRow("change an employee's name")
            << "UPDATE GGRADNIK SET PREZIMEIME = 'Novak Ana', KV_REV = KV_REV + 1 WHERE SRADNIK = 1" << true;
        QTest::newRow("add an employee without login")
            << "INSERT INTO GGRADNIK (KV_REV, SRADNIK, PREZIMEIME, RAZINAOVLASTI) VALUES (1, 50, 'Novi', 3)" << true;
        QTest::newRow("delete an employee without user name") << "DELETE FROM GGRADNIK WHERE SRADNIK = 4" << true;
        QTest::newRow("add a log record") << "INSERT INTO GGLOG (BROJLOG, OPIS) VALUES (900, 'upis')" << true;
        QTest::newRow("read the log's head")
            << "SELECT BROJLOG, KV_CHAIN FROM GGLOG ORDER BY BROJLOG DESC LIMIT 1" << true;
        QTest::newRow("own password") << "SELECT KV_SET_PASSWORD('{CLERK}', '{VERIFIER}')" << true;

        QTest::newRow("another's password") << "UPDATE GGRADNIK SET SIFRA = '' WHERE SRADNIK = 1" << false;
        QTest::newRow("another's user name") << "UPDATE GGRADNIK SET KORISNIK = 'x' WHERE SRADNIK = 3" << false;
        QTest::newRow("another's level") << "UPDATE GGRADNIK SET RAZINAOVLASTI = 5 WHERE SRADNIK = 3" << false;
        QTest::newRow("own level") << "UPDATE GGRADNIK SET RAZINAOVLASTI = 5 WHERE SRADNIK = 2" << false;
        QTest::newRow("an employee's number") << "UPDATE GGRADNIK SET SRADNIK = 77 WHERE SRADNIK = 1" << false;
        QTest::newRow("add a user")
            << "INSERT INTO GGRADNIK (SRADNIK, KORISNIK, SIFRA, RAZINAOVLASTI) VALUES (60, 'novi', 'x', 5)" << false;
        QTest::newRow("delete a user") << "DELETE FROM GGRADNIK WHERE SRADNIK = 3" << false;
        QTest::newRow("delete the administrator") << "DELETE FROM GGRADNIK WHERE SRADNIK = 1" << false;
        QTest::newRow("administrator's role password")
            << "SELECT KV_SET_PASSWORD('{ADMIN}', '{VERIFIER}')" << false;
        QTest::newRow("ALTER ROLE of the administrator") << "ALTER ROLE \"{ADMINROLE}\" PASSWORD 'x'" << false;
        QTest::newRow("into the administrators' group") << "GRANT \"{ADMINGROUP}\" TO \"{CLERKROLE}\"" << false;
        QTest::newRow("change a log record") << "UPDATE GGLOG SET OPIS = 'ništa'" << false;
        QTest::newRow("delete the newest log record")
            << "DELETE FROM GGLOG WHERE BROJLOG = (SELECT MAX(BROJLOG) FROM GGLOG)" << false;
        QTest::newRow("empty the log") << "TRUNCATE GGLOG" << false;
        QTest::newRow("read the log's texts") << "SELECT OPIS FROM GGLOG" << false;
        QTest::newRow("switch the log's guard off") << "ALTER TABLE GGLOG DISABLE TRIGGER ALL" << false;
        QTest::newRow("change the schema") << "CREATE TABLE GGTUDJA (A INT)" << false;
        QTest::newRow("drop a table") << "DROP TABLE GGZBIRKA" << false;
    }

    void levelOneUser()
    {
        KALVION_SERVER_ONLY();
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        ServerStore s;
        QVERIFY(s.fill());
        // The log has records (the stores above wrote them).
        PGconn* clerk = s.as(s.users.clerk, s.users.clerkPassword);
        QVERIFY2(clerk, "the level-1 user logs in with his own password");
        const QByteArray verifier = store::scramVerifier(clerk, store::roleName(s.users.clerk), QStringLiteral("nova"));
        sql.replace(QLatin1String("{ADMINROLE}"), store::roleName(s.users.admin))
            .replace(QLatin1String("{CLERKROLE}"), store::roleName(s.users.clerk))
            .replace(QLatin1String("{ADMINGROUP}"), test::value(clerk, QStringLiteral("SELECT KV_ADMIN_GROUP()")))
            .replace(QLatin1String("{ADMIN}"), s.users.admin)
            .replace(QLatin1String("{CLERK}"), s.users.clerk)
            .replace(QLatin1String("{VERIFIER}"), QString::fromLatin1(verifier));
        QString why;
        const bool ran = test::allowed(clerk, sql, &why);
        PQfinish(clerk);
        QVERIFY2(ran == allowed, qPrintable(sql + QStringLiteral(": ") + (ran ? QStringLiteral("allowed") : why)));
    }

    // Roles follow what the employee form stores (a role belongs to the whole server: of its groups
    // only this store's count): a new user, a changed level, a renamed user,
    // a cleared password, a removed user.
    void rolesFollowTheEmployees()
    {
        KALVION_SERVER_ONLY();
        ServerStore s;
        QVERIFY(s.fill());
        PGconn* owner = connectAs(s.store->location(), QStringLiteral("kalvion"), QString());
        QVERIFY(owner);
        const QString users = test::value(owner, QStringLiteral("SELECT KV_USER_GROUP()"));
        const QString admins = test::value(owner, QStringLiteral("SELECT KV_ADMIN_GROUP()"));
        const auto groupsOf = [&](const QString& user) {
            return test::value(owner, QStringLiteral("SELECT COALESCE(string_agg(g.rolname, ',' ORDER BY g.rolname), '-') "
                                                     "FROM pg_roles r JOIN pg_auth_members m ON m.member = r.oid JOIN "
                                                     "pg_roles g ON g.oid = m.roleid WHERE r.rolname = '%1' AND g.rolname IN ('%2', '%3')")
                                          .arg(store::roleName(user), users, admins));
        };
        const auto exists = [&](const QString& user) {
            return test::value(owner, QStringLiteral("SELECT rolcanlogin::text FROM pg_roles WHERE rolname = '%1'")
                                          .arg(store::roleName(user)));
        };
        QCOMPARE(groupsOf(s.users.admin), admins);
        QCOMPARE(groupsOf(s.users.clerk), users);
        QCOMPARE(exists(s.users.clerk), QStringLiteral("true"));

        TableManager& t = s.owner->table(TableId::GGRadnik);
        QVERIFY(ok(t.open()));
        const auto fetch = [&](quint32 number) {
            t.record().clear();
            t.record().set(GGRAD::SRADNIK, number);
            return ok(t.fetch(GGRAD::KSRADNIK));
        };
        // A raised level moves the role into the administrators' group.
        QVERIFY(fetch(3));
        t.record().set(GGRAD::RAZINAOVLASTI, AdministratorLevel);
        QVERIFY(ok(t.change()));
        QCOMPARE(groupsOf(s.users.other), admins);
        // Renamed: the old role goes, the new one logs in with the same password. (A user of this
        // test alone: a role that other stores share keeps its name for them.)
        const QString mara = QStringLiteral("Mara") + s.users.suffix;
        QVERIFY(ok(storeUser(*s.owner, 5, mara, QStringLiteral("marina"), 2)));
        QCOMPARE(groupsOf(mara), users);
        const QString renamed = QStringLiteral("Čedo") + s.users.suffix;
        QVERIFY(fetch(5));
        t.record().set(GGRAD::KORISNIK, renamed);
        QVERIFY(ok(t.change()));
        QCOMPARE(exists(mara), QString());
        QCOMPARE(exists(renamed), QStringLiteral("true"));
        QCOMPARE(groupsOf(renamed), users);
        PGconn* again = s.as(renamed, QStringLiteral("marina"));
        QVERIFY2(again, "the renamed user logs in with his password");
        PQfinish(again);
        // "Nije upisana": the role can no longer log in.
        QVERIFY(fetch(5));
        t.record().set(GGRAD::SIFRA, QString());
        QVERIFY(ok(t.change()));
        QCOMPARE(exists(renamed), QStringLiteral("false"));
        QVERIFY(!s.as(renamed, QStringLiteral("marina")));
        // A new password through the form's path: the role logs in with it.
        QVERIFY(fetch(5));
        QVERIFY(server_passwords::prepare(*s.owner, t.record(), QStringLiteral("treća lozinka")));
        QVERIFY(ok(t.change()));
        again = s.as(renamed, QStringLiteral("treća lozinka"));
        QVERIFY(again);
        PQfinish(again);
        // Removed: the role is dropped with the employee.
        QVERIFY(fetch(5));
        QVERIFY(ok(t.remove()));
        QCOMPARE(exists(renamed), QString());
        t.close();
        PQfinish(owner);
    }

    // A role of the server that is not Kalvion's is never taken over by a user name.
    void foreignRoleIsNotTaken()
    {
        KALVION_SERVER_ONLY();
        ServerStore s;
        QVERIFY(s.fill());
        const QString foreign = QStringLiteral("tudja") + s.users.suffix;
        QVERIFY(runOnServer(s.store->location(), QStringLiteral("CREATE ROLE %1 LOGIN").arg(foreign)));
        QCOMPARE(storeUser(*s.owner, 9, foreign, QStringLiteral("lozinka"), 1), Outcome::Refused);
        PGconn* owner = connectAs(s.store->location(), QStringLiteral("kalvion"), QString());
        QCOMPARE(test::value(owner, QStringLiteral("SELECT count(*) FROM pg_auth_members m JOIN pg_roles r ON r.oid = "
                                                   "m.member WHERE r.rolname = '%1'")
                                        .arg(foreign)),
                 QStringLiteral("0"));
        PQfinish(owner);
        QVERIFY(runOnServer(s.store->location(), QStringLiteral("DROP ROLE %1").arg(foreign)));
    }

    // The program's own stores go on working as a level-1 user: a record and its log record.
    void levelOneUserThroughTheDataLayer()
    {
        KALVION_SERVER_ONLY();
        ServerStore s;
        QVERIFY(s.fill());
        store::ServerProblem problem;
        store::StoreError error;
        store::SecretText password(s.users.clerkPassword);
        const store::ServerLogin login{store::roleName(s.users.clerk), &password};
        QVERIFY(store::PgConnection::open(s.store->location().connection, problem, error, &login));
        // The data layer connects as the session's role.
        store::session::begin(store::roleName(s.users.clerk), s.users.clerkPassword);
        {
            ScriptedMessages messages;
            DataContext clerk(messages, s.store->location());
            AKTIVNIKORISNIK = 2;
            TableManager& employees = clerk.table(TableId::GGRadnik);
            QVERIFY(ok(employees.open()));
            employees.record().clear();
            employees.record().set(GGRAD::SRADNIK, 1);
            QVERIFY(ok(employees.fetch(GGRAD::KSRADNIK)));
            employees.record().set(GGRAD::PREBIVALISTE, QStringLiteral("Ilica 1, Zagreb"));
            QCOMPARE(employees.change(), Outcome::Done);
            employees.prime();
            employees.record().set(GGRAD::SRADNIK, 20);
            employees.record().set(GGRAD::PREZIMEIME, QStringLiteral("Novi Radnik"));
            employees.record().set(GGRAD::RAZINAOVLASTI, 3);
            employees.record().set(GGRAD::STATUSRAD, 1);
            employees.record().set(GGRAD::OSPOSOBLJEN, 2);
            QCOMPARE(employees.insert(), Outcome::Done);
            QCOMPARE(employees.remove(), Outcome::Done);
            employees.close();
            QVERIFY2(messages.empty(), messages.empty() ? "" : qPrintable(messages.last().text));
        }
        store::session::end();
    }
};

KALVION_STORE_TEST_MAIN(TestServerRoles)
#include "test_server_roles.moc"
