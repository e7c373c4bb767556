// The login window `password`: who is let in, what a refused attempt leaves behind, cancelling.
#include "app_fixture.h"

#include "app/login.h"
#include "data/records/table_manager.h"
#include "data/store/guard.h"
#include "support/temp_workdir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::test;
using kalvion::app::LoginWindow;

// Logs in through a real LoginWindow, typing into its entries and clicking its buttons, and then
// checks the program-wide user number and level, the dialog's result and the messages raised.
// init() stores three employees in a temporary work directory before each test function or data
// row, and cleanup() drops them again. The password is verified in the background, so the cases
// wait on signals with the event loop running, mostly through attempt(). The last part sets the
// state of the database file's check by hand with store::remember(), which belongs to no context
// and so outlives the one under test.
class TestLogin : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init() can build a new set for each case and a case can drop its
    // context early, as the one about a damaged file does.
    std::unique_ptr<TempWorkdir> m_dir;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<DataContext> m_context;

    // Types the two entries and presses "&Potvrdi"; true when the window let the user in,
    // false when it refused (and waits for another attempt).
    bool attempt(LoginWindow& window, const QString& user, const QString& typed)
    {
        // The spies are attached before the click, so neither answer can be missed. They are new
        // on each call: a refusal from an earlier attempt on the same window does not count in
        // this one.
        QSignalSpy accepted(&window, &QDialog::accepted);
        QSignalSpy refused(&window, &LoginWindow::refused);
        window.userEntry()->setText(user);
        window.passwordEntry()->setText(typed);
        QTest::mouseClick(window.acceptButton(), Qt::LeftButton);
        // Waiting runs the event loop, which the background verification needs to deliver its
        // answer. Running out of time gives false just as a refusal does; whoIsLetIn tells the two
        // apart by the message it expects.
        if (!QTest::qWaitFor([&] { return !accepted.isEmpty() || !refused.isEmpty(); }, 10000))
            return false;
        return !accepted.isEmpty();
    }

private slots:
    void init()
    {
        // The messages must exist before the context, which is constructed on a reference to them.
        m_dir = std::make_unique<TempWorkdir>();
        m_messages = std::make_unique<ScriptedMessages>();
        m_context = std::make_unique<DataContext>(*m_messages, store::chosenLocation());
        // These values are globals, so a login made by the previous case would still be in them.
        resetProgramValues();
        // Number 1 has status 1 and level 5. Number 7 below differs in status (2), and number 8
        // has an empty password, for which storeEmployee stores an empty string and no hash.
        QVERIFY(ok(storeEmployee(*m_context, {1, QStringLiteral("Horvat Ana"), QStringLiteral("AnaH"),
                                              QStringLiteral("Tajna lozinka"), 1, 5})));
        QVERIFY(ok(storeEmployee(*m_context, {7, QStringLiteral("Kovač Ivo"), QStringLiteral("ivo"),
                                              QStringLiteral("ivo123"), 2, 2})));
        QVERIFY(ok(storeEmployee(*m_context, {8, QStringLiteral("Bez Lozinke"), QStringLiteral("nema"), {}, 1, 3})));
        // Cases count the messages and look at the first or last one, so anything raised while
        // storing the employees must not be among them.
        m_messages->clear();
    }

    void cleanup()
    {
        // Reverse order of init(): the context goes while the messages it refers to and the work
        // directory still exist.
        m_context.reset();
        m_messages.reset();
        m_dir.reset();
    }

    void theWindow()
    {
        LoginWindow window(*m_context);
        QCOMPARE(window.objectName(), QStringLiteral("password"));
        // No caption text, yet not an empty title, in whose place Qt shows the program's name.
        QVERIFY(window.windowTitle().trimmed().isEmpty());
        QVERIFY(!window.windowTitle().isEmpty());
        auto* logo = window.findChild<QLabel*>(QStringLiteral("logo"));
        QVERIFY(logo);
        QVERIFY(!logo->pixmap().isNull());
        QCOMPARE(window.userEntry()->maxLength(), 20);
        QCOMPARE(window.passwordEntry()->maxLength(), 20);
        QCOMPARE(window.userEntry()->echoMode(), QLineEdit::Normal);
        QCOMPARE(window.passwordEntry()->echoMode(), QLineEdit::Password);
        QStringList prompts;
        // A prompt is a label with a buddy, the entry its shortcut leads to. The logo is a QLabel
        // too but has none, so it stays out of the list.
        for (QLabel* label : window.findChildren<QLabel*>())
            if (label->buddy())
                prompts << label->text();
        QCOMPARE(prompts, (QStringList{QStringLiteral("Korisnik : "), QStringLiteral("Šifra :")}));
        QCOMPARE(window.acceptButton()->text(), QStringLiteral("&Potvrdi"));
        QCOMPARE(window.acceptButton()->toolTip(), QStringLiteral("Accept Operation"));
        QCOMPARE(window.cancelButton()->text(), QStringLiteral("&Prekini"));
        QCOMPARE(window.cancelButton()->toolTip(), QStringLiteral("Cancel Operation"));
        QVERIFY(window.userEntry()->text().isEmpty());
        QVERIFY(window.passwordEntry()->text().isEmpty());
    }

    void whoIsLetIn_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("number"); // 99000: refused
        QTest::addColumn<int>("level");

        QTest::newRow("exact") << "AnaH" << "Tajna lozinka" << 1 << 5;
        // Blanks at the end are dropped from both entries: "AnaH" with three blanks behind it
        // still finds AnaH. A blank in front is kept, which is why " AnaH" is refused further
        // down.
        QTest::newRow("trailing blanks ignored") << "AnaH   " << "Tajna lozinka  " << 1 << 5;
        QTest::newRow("user name in capitals") << "ANAH" << "Tajna lozinka" << 99000 << 0;
        QTest::newRow("user name in small letters") << "anah" << "Tajna lozinka" << 99000 << 0;
        QTest::newRow("password in another case") << "AnaH" << "tajna lozinka" << 99000 << 0;
        QTest::newRow("wrong password") << "AnaH" << "Tajna" << 99000 << 0;
        QTest::newRow("leading blank counts") << " AnaH" << "Tajna lozinka" << 99000 << 0;
        QTest::newRow("unknown user") << "marko" << "Tajna lozinka" << 99000 << 0;
        // Employee 7 is stored with status 2, so this row holds the rule that the status does not
        // decide who may log in.
        QTest::newRow("inactive employee let in") << "ivo" << "ivo123" << 7 << 2;
        QTest::newRow("empty password") << "AnaH" << "" << 99000 << 0;
        QTest::newRow("blank password") << "AnaH" << "   " << 99000 << 0;
        QTest::newRow("empty user name") << "" << "Tajna lozinka" << 99000 << 0;
        // An employee without a password cannot log in at all: the empty entry does not count as
        // equal to the empty stored value, and neither does any other text.
        QTest::newRow("employee without password, empty typed") << "nema" << "" << 99000 << 0;
        QTest::newRow("employee without password, any typed") << "nema" << "x" << 99000 << 0;
    }

    void whoIsLetIn()
    {
        QFETCH(QString, user);
        QFETCH(QString, typed);
        QFETCH(int, number);
        QFETCH(int, level);

        LoginWindow window(*m_context);
        window.show();
        const bool in = attempt(window, user, typed);
        // The expected number also gives the expected answer: 1 or 7 must be let in, while 99000
        // equals NoUser and must be refused. The same number is then compared with the active
        // user.
        QCOMPARE(in, number != NoUser);
        QCOMPARE(AKTIVNIKORISNIK.load(), number);
        // A refusal must leave level 0, the value resetProgramValues() set, even where the user
        // name was right and only the password was wrong.
        QCOMPARE(int(AKTIVNIOVLASTI.load()), level);
        if (in) {
            QVERIFY(m_messages->empty());
            QCOMPARE(window.result(), int(QDialog::Accepted));
        } else {
            // Exactly one message for a refusal; a second box for the same attempt would fail
            // here.
            QCOMPARE(m_messages->count(), 1);
            QCOMPARE(m_messages->last().title, QStringLiteral("Kontrola rada"));
            QCOMPARE(m_messages->last().text, LoginWindow::RefusedText);
            QCOMPARE(m_messages->last().icon, MessageIcon::Exclamation);
            QVERIFY(window.isVisible());
        }
    }

    void refusedAttemptClearsEntriesAndFocusesUserName()
    {
        LoginWindow window(*m_context);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The focus starts away from the user name, so finding it there afterwards shows that the
        // refusal moved it.
        window.passwordEntry()->setFocus();
        QVERIFY(!attempt(window, QStringLiteral("AnaH"), QStringLiteral("kriva")));
        QVERIFY(window.userEntry()->text().isEmpty());
        QVERIFY(window.passwordEntry()->text().isEmpty());
        // focusWidget() gives the window's own focus child even if the window has lost activation
        // meanwhile, where hasFocus() would be false.
        QCOMPARE(window.focusWidget(), window.userEntry());
        QVERIFY(window.acceptButton()->isEnabled());
        // No limit on attempts: the next correct one lets the user in.
        QVERIFY(!attempt(window, QStringLiteral("AnaH"), QStringLiteral("kriva")));
        QVERIFY(attempt(window, QStringLiteral("AnaH"), QStringLiteral("Tajna lozinka")));
        QCOMPARE(AKTIVNIKORISNIK.load(), 1);
    }

    void userNumbersOutsideTheRangeCannotLogIn_data()
    {
        QTest::addColumn<quint32>("number");
        QTest::newRow("0") << 0u;
        QTest::newRow("99000") << 99000u;
        QTest::newRow("99001") << 99001u;
    }

    void userNumbersOutsideTheRangeCannotLogIn()
    {
        QFETCH(quint32, number);
        // Name and password match, the status is 1 and the level 5, so nothing but the number can
        // be the reason for the refusal.
        QVERIFY(ok(storeEmployee(*m_context, {number, QStringLiteral("Posebni Broj"), QStringLiteral("poseban"),
                                              QStringLiteral("lozinka"), 1, 5})));
        LoginWindow window(*m_context);
        window.show();
        QVERIFY(!attempt(window, QStringLiteral("poseban"), QStringLiteral("lozinka")));
        // For the row 99000 this comparison alone proves little, since a login would leave the
        // same value as a refusal; there the check of attempt() above decides.
        QCOMPARE(AKTIVNIKORISNIK.load(), NoUser);
    }

    void aRefusedAttemptAfterASuccessfulOneResetsTheUser()
    {
        // Each attempt starts from "nobody": a value left from before never lets anyone in.
        AKTIVNIKORISNIK = 1;
        LoginWindow window(*m_context);
        window.show();
        QVERIFY(!attempt(window, QStringLiteral("AnaH"), QStringLiteral("kriva")));
        QCOMPARE(AKTIVNIKORISNIK.load(), NoUser);
    }

    void cancelling_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Prekini") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }

    void cancelling()
    {
        QFETCH(int, how);
        AKTIVNIKORISNIK = 1; // as if set earlier: cancelling always leaves nobody logged in
        LoginWindow window(*m_context);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The entries hold a correct login, so a cancel that still verified them would show up as
        // user 1.
        window.userEntry()->setText(QStringLiteral("AnaH"));
        window.passwordEntry()->setText(QStringLiteral("Tajna lozinka"));
        // Esc is sent to the entry, as when the user is typing; the line edit leaves the key to
        // the dialog, which rejects.
        if (how == 0)
            QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(window.userEntry(), Qt::Key_Escape);
        else
            window.close();
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY(!window.isVisible());
        QCOMPARE(AKTIVNIKORISNIK.load(), NoUser);
        QVERIFY(m_messages->empty());
    }

    void windowStaysResponsiveWhileVerifying()
    {
        // The password is checked away from the GUI thread: while it runs, the window keeps
        // processing events and "&Potvrdi" cannot be pressed a second time.
        LoginWindow window(*m_context);
        window.show();
        window.userEntry()->setText(QStringLiteral("AnaH"));
        window.passwordEntry()->setText(QStringLiteral("Tajna lozinka"));
        QSignalSpy accepted(&window, &QDialog::accepted);
        QTest::mouseClick(window.acceptButton(), Qt::LeftButton);
        // Checked before the event loop runs again: the click has begun the verification, and its
        // answer cannot have been handled yet.
        QVERIFY(accepted.isEmpty());
        QVERIFY(!window.acceptButton()->isEnabled());
        bool ranMeanwhile = false;
        // The zero timer needs the event loop to fire, so it has run only if the window's thread
        // went on handling events during the wait.
        QTimer::singleShot(0, &window, [&] { ranMeanwhile = true; });
        QTRY_VERIFY_WITH_TIMEOUT(!accepted.isEmpty(), 10000);
        QVERIFY(ranMeanwhile);
        QCOMPARE(AKTIVNIKORISNIK.load(), 1);
    }

    void cancelWhileVerifyingLeavesNobodyLoggedIn()
    {
        auto window = std::make_unique<LoginWindow>(*m_context);
        window->show();
        window->userEntry()->setText(QStringLiteral("AnaH"));
        window->passwordEntry()->setText(QStringLiteral("Tajna lozinka"));
        // No events are processed on purpose between the two clicks, so the cancel comes while the
        // verification's answer is still outstanding.
        QTest::mouseClick(window->acceptButton(), Qt::LeftButton);
        QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
        QTest::qWait(300); // the verification's late answer must not log anyone in
        QCOMPARE(AKTIVNIKORISNIK.load(), NoUser);
        window.reset(); // and the window can go while a verification may still run
        QCOMPARE(AKTIVNIKORISNIK.load(), NoUser);
    }

    // A login made while the file's check at open still runs: its record waits for the check with
    // the window painted and busy, and is written once the file is found sound.
    void recordWaitsForTheFileCheck()
    {
        // Without a database file there is no check to wait for, and the case is skipped.
        const QString file = m_context->databaseFile();
        if (file.isEmpty())
            QSKIP("the file's check at open");
        TableManager& log = m_context->table(TableId::GGLog);
        QVERIFY(ok(log.open()));
        const int before = log.count();
        LoginWindow window(*m_context);
        window.show();
        // Marked by hand, so no worker ends this check: the state stays Checking until the timer
        // below sets it to Sound.
        store::remember(file, store::FileState::Checking);
        QSignalSpy accepted(&window, &QDialog::accepted);
        window.userEntry()->setText(QStringLiteral("AnaH"));
        window.passwordEntry()->setText(QStringLiteral("Tajna lozinka"));
        QTest::mouseClick(window.acceptButton(), Qt::LeftButton);
        // The check ends a second later (the wait runs inside the window's own event handling).
        bool acceptedWhileChecking = true;
        // Both flags start at the failing value, so the case also fails if the timer never ran.
        bool shownWhileChecking = false;
        QTimer::singleShot(1000, &window, [&] {
            acceptedWhileChecking = !accepted.isEmpty();
            shownWhileChecking = window.isVisible() && !window.acceptButton()->isEnabled();
            store::remember(file, store::FileState::Sound);
        });
        QTRY_VERIFY_WITH_TIMEOUT(!accepted.isEmpty(), 10000);
        QVERIFY(!acceptedWhileChecking);
        QVERIFY(shownWhileChecking);
        // The login writes one record to GGLog, and waiting for the check must neither lose it nor
        // write it twice.
        QCOMPARE(log.count(), before + 1);
        QVERIFY(m_messages->shown().isEmpty());
    }

    void damageFoundWhileTypingIsToldWhenTheUserActs_data()
    {
        QTest::addColumn<bool>("storeFirst");
        QTest::newRow("the login is confirmed") << false;
        QTest::newRow("a record is stored") << true;
    }

    // The check at open ends while the user types: no box opens by itself (it would take his
    // keys), the file is only read from then on, and whatever he does next first tells him of the
    // damage, once.
    void damageFoundWhileTypingIsToldWhenTheUserActs()
    {
        QFETCH(bool, storeFirst);
        const QString file = m_context->databaseFile();
        if (file.isEmpty())
            QSKIP("the file's check at open");
        // The state is set between the two contexts, so that the new one opens a file already
        // being checked. The employees stored by init() are still in the file, and cleanup() finds
        // an empty pointer, which reset() accepts.
        m_context.reset();
        store::remember(file, store::FileState::Checking); // as its worker has begun it
        DataContext context(*m_messages, store::chosenLocation());
        LoginWindow window(context);
        window.show();
        // The result comes from another thread, as a worker's would: over an automatic connection
        // the signal is queued for receivers living in the main thread.
        std::unique_ptr<QThread> ending(QThread::create([file] {
            store::remember(file, store::FileState::Damaged,
                            QStringLiteral("Page 5: btreeInitPage() returns error code 11"));
            emit store::checkEvents().checked(file);
        }));
        ending->start();
        // Waiting first makes sure the signal has been emitted before processEvents() delivers it;
        // a QThread must also not be destroyed while it runs.
        ending->wait();
        QCoreApplication::processEvents();
        QVERIFY(m_messages->empty());
        QVERIFY(context.isReadOnly());

        // Both ways lead to the notice but end differently: storing is refused because the file is
        // only read now, while the login still succeeds.
        if (storeFirst)
            QCOMPARE(storeEmployee(context, {9, QStringLiteral("Novak Eva"), QStringLiteral("eva"),
                                             QStringLiteral("eva1"), 1, 2}),
                     Outcome::Refused);
        else
            QVERIFY(attempt(window, QStringLiteral("AnaH"), QStringLiteral("Tajna lozinka")));
        const QString notice = QStringLiteral("Datoteka %1 je oštećena.").arg(file);
        QVERIFY(!m_messages->empty());
        // The notice must come before any other message. Only its beginning is compared, as
        // further text may follow it.
        QVERIFY(m_messages->shown().first().text.startsWith(notice));
        int notices = 0;
        for (const ShownMessage& m : m_messages->shown())
            notices += m.text.startsWith(notice) ? 1 : 0;
        QCOMPARE(notices, 1);
        // The state is remembered by file and not by context, so it is put back rather than left
        // as Damaged.
        store::remember(file, store::FileState::Sound);
    }

    void procedureNameWhileOpen()
    {
        Messages& messages = m_context->messages();
        messages.pushProcedure(QStringLiteral("Main"));
        {
            // The window is only constructed, not shown: its lifetime alone sets the procedure
            // name, and its end must bring back "Main" from below it.
            LoginWindow window(*m_context);
            QCOMPARE(messages.procedure(), QStringLiteral("password"));
        }
        QCOMPARE(messages.procedure(), QStringLiteral("Main"));
        messages.popProcedure();
    }
};

// Supplies main() with the application object and runs the private slots in the order they are
// declared. The moc output is included after it because the Q_OBJECT class is defined in a source
// file, not a header.
QTEST_MAIN(TestLogin)
#include "test_login.moc"
