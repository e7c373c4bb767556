// Which window lets the user in: the first run only on a store that every read showed to be
// new; a set-up organisation with nobody who can log in is locked out (the login); a failed
// read ends the program without either window.
#include "app/frame.h"
#include "app/startup_gate.h"
#include "app_fixture.h"
#include "support/temp_workdir.h"

#include <QMdiArea>
#include <QSqlQuery>
#include <QtTest>

using namespace kalvion;
using namespace kalvion::test;
using kalvion::app::Gate;

// Makes Gate known to the metatype system, through which addColumn<Gate> stores a value in a test
// row and QFETCH(Gate, ...) takes it out again.
Q_DECLARE_METATYPE(kalvion::app::Gate)

class TestStartupGate : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every data row, not once per test function, so a store written for
    // one row is never there for the next.
    void init()
    {
        m_dir = std::make_unique<TempWorkdir>();
        m_messages = std::make_unique<ScriptedMessages>();
        resetProgramValues();
    }
    void cleanup()
    {
        // The contexts and frames are locals of the test bodies and are gone by now, so nothing
        // uses the messages or the directory any more when these two go.
        m_messages.reset();
        m_dir.reset();
    }

    void gate_data()
    {
        QTest::addColumn<QString>("organisationName"); // "-": no organisation record
        QTest::addColumn<QString>("organisationOib");
        QTest::addColumn<QList<Employee>>("employees");
        QTest::addColumn<Gate>("gate");

        // A default Employee counts as somebody who can log in: its two rows have no complete
        // organisation, yet they expect the login.
        const Employee user{};
        const Employee noPassword{1, QStringLiteral("Horvat Ana"), QStringLiteral("Ana"), {}, 1, 5};
        const Employee noUserName{2, QStringLiteral("Horvat Ana"), {}, QStringLiteral("tajna"), 1, 5};
        // Only the number sets this employee apart from an ordinary user. With the organisation
        // set up the answer is Login whether or not such a number counts.
        const Employee outsideNumbers{
            99001, QStringLiteral("Horvat Ana"), QStringLiteral("Ana"), QStringLiteral("tajna"), 1, 5};
        QTest::newRow("empty store") << "-"
                                     << "" << QList<Employee>{} << Gate::FirstRun;
        QTest::newRow("set-up organisation, nobody at all")
            << "Primjer d.o.o."
            << "12345678903" << QList<Employee>{} << Gate::Login;
        QTest::newRow("set-up organisation, administrator without password")
            << "Primjer d.o.o."
            << "12345678903" << QList<Employee>{noPassword} << Gate::Login;
        QTest::newRow("set-up organisation, administrator numbered 99001")
            << "Primjer d.o.o."
            << "12345678903" << QList<Employee>{outsideNumbers} << Gate::Login;
        QTest::newRow("no organisation, a user") << "-"
                                                 << "" << QList<Employee>{user} << Gate::Login;
        QTest::newRow("organisation without OIB, a user") << "Primjer d.o.o."
                                                          << "" << QList<Employee>{user} << Gate::Login;
        // Each of the two lacks one half of a login, the password or the user name, so neither
        // counts as a user. Without the OIB the organisation is not complete either, which gives
        // gateFor({false, 0}) and so the first run.
        QTest::newRow("organisation without OIB, nobody can log in")
            << "Primjer d.o.o."
            << "" << QList<Employee>{noPassword, noUserName} << Gate::FirstRun;
        QTest::newRow("no organisation, employees who cannot log in")
            << "-"
            << "" << QList<Employee>{noPassword} << Gate::FirstRun;
    }

    void gate()
    {
        QFETCH(QString, organisationName);
        QFETCH(QString, organisationOib);
        QFETCH(QList<Employee>, employees);
        // The block ends the writing context before the frame opens the same store.
        QFETCH(Gate, gate);
        {
            DataContext c(*m_messages, store::chosenLocation());
            if (organisationName != QLatin1String("-"))
                QVERIFY(ok(storeOrganisation(c, organisationName, organisationOib)));
            for (const Employee& e : employees)
                QVERIFY(ok(storeEmployee(c, e)));
        }
        // A list rather than a single value: comparing it with a list of one gate also proves that
        // the callback ran exactly once.
        QList<Gate> gates;
        app::Main frame(*m_messages, store::chosenLocation(), {});
        // The callback takes the place of the window. It notes the gate it was given and sets the
        // active user, as somebody who got in would.
        QVERIFY(frame.open([&](Gate g, DataContext&) {
            gates << g;
            AKTIVNIKORISNIK = 1;
        }));
        QCOMPARE(gates, QList<Gate>{gate});
        QVERIFY(m_messages->empty());
    }

    void failedReadEndsTheProgram()
    {
        // The employees table is there, but cannot be read as the program's table.
        {
            DataContext c(*m_messages, store::chosenLocation());
            // An organisation without OIB is not complete, so the employee is all that keeps this
            // store from the first run. If the failed read passed for "no users", the gate would
            // be FirstRun, and a store in use would be set up again.
            QVERIFY(ok(storeOrganisation(c, QStringLiteral("Primjer d.o.o."), {})));
            QVERIFY(ok(storeEmployee(c, {})));
            QSqlQuery q(c.database());
            QVERIFY(q.exec(QStringLiteral("DROP TABLE GGRADNIK")));
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE GGRADNIK (KV_ID INTEGER PRIMARY KEY, X TEXT)")));
        }
        // Drops whatever the preparation reported, so that the message found at the end can only
        // come from opening the frame.
        m_messages->clear();
        QList<Gate> gates;
        app::Main frame(*m_messages, store::chosenLocation(), {});
        QVERIFY(!frame.open([&](Gate g, DataContext&) {
            gates << g;
            AKTIVNIKORISNIK = 1;
        }));
        QVERIFY(gates.isEmpty());
        QVERIFY(!frame.isVisible());
        QVERIFY(!m_messages->empty()); // the read failure was reported
    }

    // The rule by itself, without store or frame. Of the four combinations only an incomplete
    // organisation with no users leads to the first run; either a complete organisation or one
    // user is enough for the login.
    void gateForIsTheRule_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("users");
        QTest::addColumn<Gate>("gate");
        QTest::newRow("new store") << false << 0 << Gate::FirstRun;
        QTest::newRow("locked out") << true << 0 << Gate::Login;
        QTest::newRow("users, no organisation") << false << 2 << Gate::Login;
        QTest::newRow("set up") << true << 1 << Gate::Login;
    }
    void gateForIsTheRule()
    {
        QFETCH(bool, complete);
        QFETCH(int, users);
        QFETCH(Gate, gate);
        QCOMPARE(app::gateFor({complete, users}), gate);
    }

private:
    std::unique_ptr<TempWorkdir> m_dir;
    std::unique_ptr<ScriptedMessages> m_messages;
};

QTEST_MAIN(TestStartupGate)
#include "test_startup_gate.moc"
