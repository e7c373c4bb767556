// The program's login on a server store: the user logs in as his own role, the server checks the
// password; a wrong password or a user name in other letter case is refused with the program's
// own message; a one-time password is replaced before the program opens.
#include "server_fixture.h"

#include "app/login.h"
#include "app/new_password.h"
#include "data/program/globals.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace kalvion;
using namespace kalvion::test;
using kalvion::app::LoginWindow;
using kalvion::app::NewPasswordWindow;

// Logs in through the real LoginWindow on a store filled by ServerStore, then checks that the
// program's globals, the server session and the messages shown agree. attempt() types and clicks,
// then waits for one of the window's two signals. The globals and the session outlast a window, so
// init() resets them before each test. On a store other than the server both tests skip before
// anything is built.
class TestServerLogin : public QObject
{
    Q_OBJECT

    bool attempt(LoginWindow& window, const QString& user, const QString& typed)
    {
        // The spies are set before the click, since a signal sent during it would otherwise be
        // missed. No signal within 15 seconds also returns false, so login() needs its further
        // checks to tell a refusal from a hang.
        QSignalSpy accepted(&window, &QDialog::accepted);
        QSignalSpy refused(&window, &LoginWindow::refused);
        window.userEntry()->setText(user);
        window.passwordEntry()->setText(typed);
        QTest::mouseClick(window.acceptButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return !accepted.isEmpty() || !refused.isEmpty(); }, 15000))
            return false;
        return !accepted.isEmpty();
    }

private slots:
    void init()
    {
        AKTIVNIKORISNIK = NoUser;
        store::session::end();
    }
    void cleanup() { store::session::end(); }

    void login_data()
    {
        // An empty password column means the user's right one, so the last row fails by the letter
        // case of the name alone.
        QTest::addColumn<int>("who"); // 0 the level-1 user, 1 the administrator
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("capitals");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("level-1 user") << 0 << QString() << false << true;
        QTest::newRow("administrator") << 1 << QString() << false << true;
        QTest::newRow("wrong password") << 0 << QStringLiteral("pogrešna") << false << false;
        QTest::newRow("user name in capitals") << 0 << QString() << true << false;
    }

    void login()
    {
        KALVION_SERVER_ONLY();
        QFETCH(int, who);
        QFETCH(QString, password);
        QFETCH(bool, capitals);
        QFETCH(bool, admitted);
        // Declared first so that it is destroyed last, after the window and the context that use
        // its store.
        ServerStore s;
        QVERIFY(s.fill());
        const QString user = who == 0 ? s.users.clerk : s.users.admin;
        const QString typed = !password.isEmpty() ? password : who == 0 ? s.users.clerkPassword : s.users.adminPassword;
        ScriptedMessages messages;
        DataContext context(messages, s.store->location());
        LoginWindow window(context);
        QCOMPARE(attempt(window, capitals ? user.toUpper() : user, typed), admitted);
        if (admitted) {
            // fill() stores the clerk as number 2 with level 1 and the administrator as number 1.
            QCOMPARE(AKTIVNIKORISNIK.load(), who == 0 ? 2 : 1);
            QCOMPARE(int(AKTIVNIOVLASTI.load()), who == 0 ? 1 : 5);
            QVERIFY(store::session::active());
            QCOMPARE(store::session::role(), store::roleName(user));
            QVERIFY(messages.empty());
        } else {
            QCOMPARE(AKTIVNIKORISNIK.load(), NoUser);
            QVERIFY(!store::session::active());
            QCOMPARE(messages.last().text, LoginWindow::RefusedText);
            QVERIFY(window.userEntry()->text().isEmpty());
        }
    }

    // A one-time password (kalvion-admin) must be replaced, typed twice, before the program
    // opens; then only the new one works.
    void oneTimePassword()
    {
        KALVION_SERVER_ONLY();
        ServerStore s;
        QVERIFY(s.fill());
        const QString user = QStringLiteral("Jura") + s.users.suffix;
        {
            TableManager& t = s.owner->table(TableId::GGRadnik);
            QVERIFY(ok(t.open()));
            t.prime();
            t.record().set(GGRAD::SRADNIK, 6);
            t.record().set(GGRAD::PREZIMEIME, QStringLiteral("Jurić Jura"));
            t.record().set(GGRAD::KORISNIK, user);
            t.record().set(GGRAD::RAZINAOVLASTI, 2);
            t.record().set(GGRAD::STATUSRAD, 1);
            t.record().set(GGRAD::OSPOSOBLJEN, 2);
            // The password is prepared on the record before the insert; the last argument, which
            // storeUser() leaves out, makes it a one-time one.
            QVERIFY(server_passwords::prepare(*s.owner, t.record(), QStringLiteral("jednokratna1"), true));
            QVERIFY(ok(t.insert()));
            t.close();
        }
        ScriptedMessages messages;
        DataContext context(messages, s.store->location());
        LoginWindow window(context);
        int step = 0;
        // The new-password window: first two different entries (refused), then the same twice.
        const std::function<void()> answer = [&] {
            // Null while the window is not up yet or another one is in front; the timer then asks
            // again in 20 ms.
            auto* change = qobject_cast<NewPasswordWindow*>(QApplication::activeModalWidget());
            if (!change) {
                QTimer::singleShot(20, answer);
                return;
            }
            change->firstEntry()->setText(QStringLiteral("nova tajna"));
            change->secondEntry()->setText(step == 0 ? QStringLiteral("nova tajne") : QStringLiteral("nova tajna"));
            ++step;
            QTest::mouseClick(change->acceptButton(), Qt::LeftButton);
            // Still visible means the entries were refused, so another round is due; after
            // matching entries the window is gone and the chain ends. The timers rely on the
            // lambda and step living until the function returns.
            if (change->isVisible())
                QTimer::singleShot(20, answer);
        };
        // Started before attempt(), because the new-password window has to be answered while
        // attempt() is still running.
        QTimer::singleShot(20, answer);
        QVERIFY(attempt(window, user, QStringLiteral("jednokratna1")));
        QCOMPARE(step, 2);
        QCOMPARE(messages.shown().first().text, NewPasswordWindow::MismatchText);
        QCOMPARE(AKTIVNIKORISNIK.load(), 6);
        PGconn* old = s.as(user, QStringLiteral("jednokratna1"));
        QVERIFY2(!old, "the one-time password no longer works");
        PGconn* fresh = s.as(user, QStringLiteral("nova tajna"));
        QVERIFY(fresh);
        // The new password belongs to the server role; the employee's row holds only a mark.
        QCOMPARE(test::value(fresh, QStringLiteral("SELECT SIFRA FROM GGRADNIK WHERE SRADNIK = 6")),
                 store::ServerPasswordMark);
        PQfinish(fresh);
    }
};

int main(int argc, char** argv)
{
    // Widgets need a QApplication, and it must exist before the tests create their windows.
    QApplication app(argc, argv);
    TestServerLogin test;
    QTEST_SET_MAIN_SOURCE_PATH
    return kalvion::test::runOnEveryBackend(test, argc, argv);
}
#include "test_server_login.moc"
