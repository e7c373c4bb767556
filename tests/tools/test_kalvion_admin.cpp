// kalvion-admin: a locked-out office gets back in with reset-password; users lists who can log
// in; bad input and a folder without data are refused without touching anything.
#include "data/records/context.h"
#include "data/rules/administrator_rule.h"
#include "data/values/password.h"

#include "support/run_program.h"
#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace kalvion;

namespace {

using Result = test::ProgramResult;

// The folder is passed to the tool itself, while makeStore and storedPassword take no path and ask
// store::chosenLocation(). A test therefore creates its TempWorkdir before calling them, so that
// the test and the tool meet in the same data.
Result run(const QStringList& arguments, const QString& folder, const QByteArray& input = {})
{
    return test::runProgram(QStringLiteral(KALVION_ADMIN), arguments, folder, input);
}

// An empty user or password is a case of its own: that employee has no user name, or has no
// password set.
struct Employee
{
    quint32 number;
    QString user;
    QString password;
    quint8 level;
};

// A set-up organisation whose employees are these.
bool makeStore(const QList<Employee>& employees)
{
    // Declared before the context, which is built from it, so it is destroyed after the context.
    test::ScriptedMessages messages;
    DataContext context(messages, store::chosenLocation());
    TableManager& organisation = context.table(TableId::GGPoduzece);
    if (!ok(organisation.open()))
        return false;
    organisation.prime();
    organisation.record().set(GGPOD::NAZIV, QStringLiteral("Jadranka d.o.o."));
    organisation.record().set(GGPOD::OIB, QStringLiteral("69435151530"));
    organisation.record().set(GGPOD::SVRSTA, 1);
    // The organisation goes in before the employees, which also fixes the order of the log: its
    // insert is record 1 and the n-th employee's is record n + 1. verifyLogFindsADeletedRecord
    // relies on that.
    if (!ok(organisation.insert()))
        return false;
    TableManager& t = context.table(TableId::GGRadnik);
    if (!ok(t.open()))
        return false;
    for (const Employee& e : employees) {
        t.prime();
        Record& r = t.record();
        r.set(GGRAD::SRADNIK, e.number);
        r.set(GGRAD::PREZIMEIME, QStringLiteral("Zaposlenik %1").arg(e.number));
        r.set(GGRAD::KORISNIK, e.user);
        // An empty password is stored as empty text, not as the hash of empty text. The tool
        // reports such an employee with "nema lozinke".
        r.set(GGRAD::SIFRA, e.password.isEmpty() ? QString() : password::hash(e.password));
        r.set(GGRAD::RAZINAOVLASTI, e.level);
        r.set(GGRAD::STATUSRAD, 1);
        // A failed insert stops the loop, and rows inserted before it stay. Callers wrap makeStore
        // in QVERIFY, so the test ends there.
        if (!ok(t.insert()))
            return false;
    }
    return true;
}

// Opens a context of its own on each call, so it reads what the tool's process has written since.
// An empty result stands for a cleared password, but also for a missing employee or a table that
// did not open.
QString storedPassword(quint32 number)
{
    test::ScriptedMessages messages;
    DataContext context(messages, store::chosenLocation());
    TableManager& t = context.table(TableId::GGRadnik);
    if (!ok(t.open()))
        return {};
    // The record is cleared first, so the employee number is the one value set when the key is
    // looked up.
    t.record().clear();
    t.record().set(GGRAD::SRADNIK, number);
    return ok(t.fetch(GGRAD::KSRADNIK)) ? t.record().get(GGRAD::SIFRA) : QString();
}

} // namespace

class TestKalvionAdmin : public QObject
{
    Q_OBJECT

private slots:
    void helpShowsTheUsage();
    void lockedOutOfficeGetsBackIn();
    void usersListsWhoCanLogIn();
    void refusals_data();
    void refusals();
    void folderWithoutData();
    void verifyLogFindsADeletedRecord();
};

void TestKalvionAdmin::helpShowsTheUsage()
{
    test::TempWorkdir dir;
    const Result r = run({QStringLiteral("--help")}, dir.path());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains(QStringLiteral("Upotreba: kalvion-admin NAREDBA")));
    QVERIFY(r.out.contains(QStringLiteral("reset-password KORISNIK --stdin")));
    // Asking for help must not create a database as a side effect.
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("kalvion.db"))));
}

void TestKalvionAdmin::lockedOutOfficeGetsBackIn()
{
    test::TempWorkdir dir;
    // The administrator's password was cleared; the operator has none either.
    QVERIFY(makeStore({{1, QStringLiteral("Admin"), {}, 5}, {2, QStringLiteral("oper"), {}, 1}}));

    Result r = run({QStringLiteral("users")}, dir.path());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains(QStringLiteral("Nitko ne može ući u program.")));
    // The columns are separated by tabs: number, user name, level, full name, then a remark when
    // something keeps the employee from logging in.
    QVERIFY(r.out.contains(QStringLiteral("1\tAdmin\tAdministrator\tZaposlenik 1\tnema lozinke")));

    // The user name is found regardless of letter case, as the key finds it.
    r = run({QStringLiteral("reset-password"), QStringLiteral("admin"), QStringLiteral("--stdin")},
            dir.path(), "Nova lozinka 1\n");
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QString stored = storedPassword(1);
    // The input ended in a line feed, yet the password verifies without it, so the line end is not
    // part of the password.
    QVERIFY(password::verify(QStringLiteral("Nova lozinka 1"), stored));
    QVERIFY(!stored.contains(QStringLiteral("Nova lozinka")));
    QVERIFY(storedPassword(2).isEmpty());

    r = run({QStringLiteral("users")}, dir.path());
    QCOMPARE(r.exitCode, 0);
    // The line feed directly after the name shows that the remark is gone; "Zaposlenik 1\tnema
    // lozinke" would not match.
    QVERIFY(r.out.contains(QStringLiteral("1\tAdmin\tAdministrator\tZaposlenik 1\n")));
    QVERIFY(!r.out.contains(QStringLiteral("Nova lozinka")));
}

void TestKalvionAdmin::usersListsWhoCanLogIn()
{
    test::TempWorkdir dir;
    QVERIFY(makeStore({{1, QStringLiteral("ana"), QStringLiteral("a"), 5},
                       {2, QStringLiteral("ivo"), QStringLiteral("i"), 2},
                       {3, {}, {}, 3},
                       {99001, QStringLiteral("marko"), QStringLiteral("m"), 5}}));
    const Result r = run({QStringLiteral("users")}, dir.path());
    QCOMPARE(r.exitCode, 0);
    // Trimming drops the final line feed, which would otherwise add an empty entry to the split.
    const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    // Four employees give five lines, because one line comes before them. The first employee is
    // therefore at index 1 and the fourth at index 4.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(1), QStringLiteral("1\tana\tAdministrator\tZaposlenik 1"));
    QCOMPARE(lines.at(2), QStringLiteral("2\tivo\tIzvršitelj obrade\tZaposlenik 2"));
    // Employee 99001 has a user name, a password and level 5, so the number above 98999 is what
    // the remark is about.
    QCOMPARE(
        lines.at(4),
        QStringLiteral("99001\tmarko\tAdministrator\tZaposlenik 99001\tšifra radnika nije od 1 do 98999"));
}

// Exit code 2 marks rows where the command is missing or unknown or the user name is not given.
// Refusals that come later, over the user, the password or the terminal, give 1.
void TestKalvionAdmin::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    const QString reset = QStringLiteral("reset-password");
    const QString stdinFlag = QStringLiteral("--stdin");
    QTest::newRow("no command") << QStringList{} << QByteArray() << 2 << "Naredba nije zadana.";
    QTest::newRow("unknown command") << QStringList{"drop"} << QByteArray() << 2
                                     << "Nepoznata naredba \"drop\".";
    // The --stdin flag does not count as the user name.
    QTest::newRow("no user name") << QStringList{reset, stdinFlag} << QByteArray("x\n") << 2
                                  << "Zadajte jedno";
    QTest::newRow("unknown user") << QStringList{reset, "nitko", stdinFlag} << QByteArray("tajna\n") << 1
                                  << "Nema zaposlenika s korisničkim imenom \"nitko\".";
    // Three blanks are treated as no password. The next row, with no input at all, gets a
    // different message.
    QTest::newRow("empty password") << QStringList{reset, "Admin", stdinFlag} << QByteArray("   \n") << 1
                                    << "Lozinka nije upisana.";
    QTest::newRow("no input") << QStringList{reset, "Admin", stdinFlag} << QByteArray() << 1
                              << "Na standardnom ulazu nema lozinke.";
    // The input has 21 characters, one more than the 20 allowed.
    QTest::newRow("longer than the login entry")
        << QStringList{reset, "Admin", stdinFlag} << QByteArray("123456789012345678901\n") << 1
        << "najviše 20 znakova";
    QTest::newRow("the no-password text")
        << QStringList{reset, "Admin", stdinFlag} << QByteArray("Nije upisana\n") << 1 << "lozinke nema";
    // The password is waiting on standard input, but without --stdin it is not accepted from
    // there.
    QTest::newRow("no terminal without --stdin")
        << QStringList{reset, "Admin"} << QByteArray("tajna\n") << 1 << "Lozinka se upisuje na terminalu";
}

void TestKalvionAdmin::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    test::TempWorkdir dir;
    QVERIFY(makeStore({{1, QStringLiteral("Admin"), QStringLiteral("stara"), 5}}));
    // Read before the run and compared as stored text afterwards, so a refused command that
    // rewrote the password would be noticed.
    const QString before = storedPassword(1);
    const Result r = run(arguments, dir.path(), input);
    QCOMPARE(r.exitCode, exitCode);
    // Part of the message is enough, which lets a row give just the words that matter, such as
    // "najviše 20 znakova".
    QVERIFY2(r.err.contains(error), qPrintable(r.err));
    QCOMPARE(storedPassword(1), before);
}

void TestKalvionAdmin::folderWithoutData()
{
    test::TempWorkdir dir;
    for (const QStringList& arguments : {QStringList{QStringLiteral("users")},
                                         QStringList{QStringLiteral("reset-password"),
                                                     QStringLiteral("Admin"), QStringLiteral("--stdin")}}) {
        const Result r = run(arguments, dir.path(), "tajna\n");
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("nema podataka programa Kalvion")), qPrintable(r.err));
        // SQLite by default creates a missing file when it opens it, so the tool has to find out
        // that there is no data before opening the database.
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("kalvion.db"))));
    }
}

void TestKalvionAdmin::verifyLogFindsADeletedRecord()
{
    test::TempWorkdir dir;
    QVERIFY(makeStore({{1, QStringLiteral("admin"), QStringLiteral("Lozinka 1"), 5},
                       {2, QStringLiteral("oper"), {}, 1},
                       {3, QStringLiteral("treci"), {}, 1}}));
    Result r = run({QStringLiteral("verify-log")}, dir.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // One record for the organisation and three for the employees.
    QVERIFY(r.out.contains(QStringLiteral("provjereno zapisa: 4")));

    // Someone removes the record of employee 2's insert with a tool of their own.
    {
        // The connection has a name of its own. The inner block ends the life of the query and the
        // database object before removeDatabase, since Qt warns about a connection still in use
        // when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tamper"));
        db.setDatabaseName(dir.file(QStringLiteral("kalvion.db")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Record 1 is the organisation, 2 is employee 1, 3 is employee 2 and 4 is employee 3.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM GGLOG WHERE BROJLOG = 3")));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tamper"));
    r = run({QStringLiteral("verify-log")}, dir.path());
    QCOMPARE(r.exitCode, 1);
    // The gap shows at the first record after it: the chain breaks at 4, and the message names 3
    // as the missing one.
    QVERIFY2(r.err.contains(QStringLiteral("prekinut kod zapisa broj 4")), qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("Nedostaje zapis broj 3")));
}

QTEST_GUILESS_MAIN(TestKalvionAdmin)
#include "test_kalvion_admin.moc"
