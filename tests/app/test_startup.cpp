// The program's run: start-up and shut-down in order (the drag setting through a fake platform,
// the settings file, the icon and fonts), the first and second start in a folder through the
// real windows, and a store made while the login window shows, before the file's check (on a
// worker thread) has ended.
#include "app_fixture.h"

#include "app/first_run.h"
#include "app/login.h"
#include "app/platform.h"
#include "app/startup.h"
#include "data/activity/activity_anchors.h"
#include "data/settings/settings.h"
#include "data/store/guard.h"
#include "support/damaged_store.h"
#include "support/temp_workdir.h"

#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::test;
using kalvion::app::Gate;
using kalvion::app::Program;

namespace {

// The system's drag setting, as the platform layer sees it.
class FakeDrag : public platform::DragFullWindows
{
public:
    // Empty means that the system cannot tell.
    std::optional<bool> value;
    bool failWrites = false;
    // Holds each attempt in order, failed ones included, so a test can also see a write that
    // changed nothing.
    QList<bool> writes;

    std::optional<bool> get() override { return value; }
    bool set(bool on) override
    {
        // Noted before the failure is decided; the value itself changes only when the write
        // succeeds.
        writes << on;
        if (failWrites)
            return false;
        value = on;
        return true;
    }
};

enum class CheckEnds { WhileTyping, AfterTheAttempt, ByItself };

// Ends the check at open of `file` as its worker thread does: damaged, told from another thread.
std::unique_ptr<QThread> endCheckAsDamaged(const QString& file)
{
    std::unique_ptr<QThread> worker(QThread::create([file] {
        store::remember(file, store::FileState::Damaged,
                        QStringLiteral("On tree page 5 cell 0: Offset 4096 out of range 1..4096"));
        emit store::checkEvents().checked(file);
    }));
    worker->start();
    return worker;
}

// Stands in for the real opener in tests that open no register; a request would be answered with
// false.
app::RegisterOpener noRegisters()
{
    return [](const QString&, QMdiArea*, MessageService&, const store::Location&) { return false; };
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempWorkdir> m_dir;
    std::unique_ptr<ScriptedMessages> m_messages;

private slots:
    void init()
    {
        m_dir = std::make_unique<TempWorkdir>();
        m_messages = std::make_unique<ScriptedMessages>();
        resetProgramValues();
    }

    void cleanup()
    {
        m_messages.reset();
        m_dir.reset();
    }

    void dragSetting_data()
    {
        QTest::addColumn<int>("before"); // 0 off, 1 on, -1 the system cannot tell
        QTest::addColumn<bool>("failWrites");
        QTest::addColumn<int>("whileRunning");
        QTest::addColumn<int>("after");
        QTest::addColumn<QList<bool>>("writes");
        QTest::newRow("off before: untouched") << 0 << false << 0 << 0 << QList<bool>{};
        // Two writes, off at the start and on again at the end, and the value finishes where it
        // began.
        QTest::newRow("on before: off while running, on after") << 1 << false << 0 << 1 << QList<bool>{false, true};
        QTest::newRow("unknown: untouched") << -1 << false << -1 << -1 << QList<bool>{};
        // The write fails, so the setting stays on. Since nothing was switched off, shut-down has
        // nothing to restore and false remains the single attempt.
        QTest::newRow("switching off failed: not switched on later") << 1 << true << 1 << 1 << QList<bool>{false};
    }

    void dragSetting()
    {
        QFETCH(int, before);
        QFETCH(bool, failWrites);
        QFETCH(int, whileRunning);
        QFETCH(int, after);
        QFETCH(QList<bool>, writes);
        // Turns the optional into the numbers of the rows: empty gives -1, off gives 0, on gives
        // 1.
        auto state = [](const std::optional<bool>& v) { return v ? int(*v) : -1; };

        FakeDrag drag;
        // For -1 the value stays empty, as from a system that cannot tell.
        if (before >= 0)
            drag.value = before == 1;
        drag.failWrites = failWrites;
        {
            Program program(*m_messages, drag, noRegisters());
            program.startUp();
            QCOMPARE(state(drag.value), whileRunning);
            program.shutDown();
        }
        // Compared after the program object is gone, so a second restore made by its destructor
        // would show up in the list of writes.
        QCOMPARE(state(drag.value), after);
        QCOMPARE(drag.writes, writes);
    }

    void dragRestoredWhenTheFrameNeverOpened()
    {
        // A cancelled login is a normal exit too.
        FakeDrag drag;
        drag.value = true;
        Program program(*m_messages, drag, noRegisters());
        program.startUp();
        // The gate takes the place of the entry windows and does nothing. Nobody is logged in, so
        // no frame is opened.
        QVERIFY(!program.openFrame([](Gate, DataContext&) {}));
        program.shutDown();
        QCOMPARE(drag.value, std::optional<bool>(true));
    }

    void settingsFileWrittenAtShutDown()
    {
        QVERIFY(!QFile::exists(m_dir->file(QStringLiteral("NIVASK.INI"))));
        FakeDrag drag;
        Program program(*m_messages, drag, noRegisters());
        program.startUp();
        // Without a settings file the year starts at 0, and that 0 is what shut-down writes.
        QCOMPARE(godina.load(), qint16(0));
        program.shutDown();
        QVERIFY(QFile::exists(m_dir->file(QStringLiteral("NIVASK.INI"))));
        QSettings ini(m_dir->file(QStringLiteral("NIVASK.INI")), QSettings::IniFormat);
        // The list of groups is compared whole, so shut-down may not add a section besides
        // Preserved.
        QCOMPARE(ini.childGroups(), QStringList{QStringLiteral("Preserved")});
        QCOMPARE(ini.value(QStringLiteral("Preserved/godina")).toString(), QStringLiteral("0"));
    }

    void godinaKeptFromRunToRun()
    {
        {
            // The inner block closes the file, which puts its content on disk before startUp()
            // reads it.
            QFile f(m_dir->file(QStringLiteral("NIVASK.INI")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Preserved]\r\ngodina=2024\r\n\r\n[IspisDeklaracije]\r\nx=10\r\n");
        }
        FakeDrag drag;
        Program program(*m_messages, drag, noRegisters());
        program.startUp();
        QCOMPARE(godina.load(), qint16(2024));
        // Read as 2024 and changed during the run; the file must end up with 2025, so the value is
        // taken at shut-down and not copied from the start.
        godina = 2025;
        program.shutDown();
        SettingsFile settings;
        QCOMPARE(settings.fetch(QStringLiteral("Preserved"), QStringLiteral("godina")), QStringLiteral("2025"));
        // The documents' window positions stay.
        QCOMPARE(settings.fetch(QStringLiteral("IspisDeklaracije"), QStringLiteral("x")), QStringLiteral("10"));
    }

    void servicesSetUp()
    {
        FakeDrag drag;
        Program program(*m_messages, drag, noRegisters());
        program.startUp();
        QVERIFY(program.matcher().ignoreCase);
        QVERIFY(!program.matcher().wholeWord);
        QVERIFY(program.settings());
        QVERIFY(!QApplication::windowIcon().isNull());
        // font() names the family asked for, while QFontInfo below names the one really used for
        // drawing.
        QCOMPARE(QApplication::font().family(), QStringLiteral("Arial CE"));
        // "Arial CE" is drawn in Liberation Sans, which has Arial's metrics.
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family(), QStringLiteral("Liberation Sans"));
        // Left on, Qt would end the program when the login window closes as the last one, before
        // the frame is shown.
        QVERIFY(!QApplication::quitOnLastWindowClosed());
        program.shutDown();
        // The settings exist between startUp() and shutDown() only, so the pointer must be checked
        // afterwards.
        QVERIFY(!program.settings());
    }

    // Both runs share one folder, and the second depends on what the first stored: the first finds
    // no data and asks for the organisation and the first employee, the second finds them and asks
    // for a login.
    void firstAndSecondStartInAnEmptyFolder()
    {
        FakeDrag drag;
        {
            // First start: the first run, not the login; then the frame with employee 1.
            Program program(*m_messages, drag, noRegisters());
            program.startUp();
            QString window;
            // Set before openFrame(), which does not return until its modal window has been
            // answered.
            whenModal([&](QDialog* dialog) {
                window = dialog->objectName();
                // Should another window turn up, it is rejected so that the test does not hang,
                // and its recorded name then fails the comparison after openFrame().
                auto* first = qobject_cast<app::FirstRunWindow*>(dialog);
                if (!first)
                    return dialog->reject();
                first->organisationEntry()->setText(QStringLiteral("Primjer d.o.o."));
                first->oibEntry()->setText(QStringLiteral("12345678903"));
                first->nameEntry()->setText(QStringLiteral("Horvat Ana"));
                first->userEntry()->setText(QStringLiteral("AnaH"));
                first->passwordEntry()->setText(QStringLiteral("Tajna lozinka"));
                first->enterButton()->click();
            });
            app::Main* frame = program.openFrame();
            QCOMPARE(window, QStringLiteral("PrvoPokretanje"));
            QVERIFY(frame);
            QVERIFY(frame->isVisible());
            QCOMPARE(AKTIVNIKORISNIK.load(), 1);
            QCOMPARE(int(AKTIVNIOVLASTI.load()), 5);
            program.shutDown();
        }
        DataContext c(*m_messages, store::chosenLocation());
        // Read back through a separate context once the first program is gone, so this is what was
        // stored and not what it held in memory.
        const QList<Record> employees = allRecords(c, TableId::GGRadnik);
        QCOMPARE(employees.size(), 1);
        // The first employee gets level 5 and status 1, since there is nobody else yet who could
        // manage the program.
        QCOMPARE(int(employees[0].get(GGRAD::RAZINAOVLASTI)), 5);
        QCOMPARE(int(employees[0].get(GGRAD::STATUSRAD)), 1);
        QCOMPARE(employees[0].get(GGRAD::OBUKADATUM), 0);
        // The run's end anchors the activity log's head beside the data (the day's backup, on a
        // thread of its own, may add its record after it).
        std::optional<activity::Anchor> anchor = activity::readAnchorFile(c.databaseFile());
        QVERIFY(anchor);
        QVERIFY(anchor->head.number >= 2); // the first run's records
        QCOMPARE(activity::compare(c, *anchor).state, activity::AnchorState::Holds);
        // Kept to show later that the second run moved the head of the activity log forward.
        const qint64 firstRun = anchor->head.number;

        // Employee 1 is still set from the first run; without this reset the second run's check
        // for 1 could pass without a login.
        resetProgramValues();
        {
            // Second start: the login, with the user name and password of the first run.
            Program program(*m_messages, drag, noRegisters());
            program.startUp();
            QString window;
            whenModal([&](QDialog* dialog) {
                window = dialog->objectName();
                auto* login = qobject_cast<app::LoginWindow*>(dialog);
                if (!login)
                    return dialog->reject();
                login->userEntry()->setText(QStringLiteral("AnaH"));
                login->passwordEntry()->setText(QStringLiteral("Tajna lozinka"));
                login->acceptButton()->click();
            });
            app::Main* frame = program.openFrame();
            QCOMPARE(window, QStringLiteral("password"));
            QVERIFY(frame);
            QCOMPARE(AKTIVNIKORISNIK.load(), 1);
            // Nothing set this name after the reset but the second run itself, which must have
            // taken it from the stored data.
            QCOMPARE(AKTIVNINAZIV.get(), QStringLiteral("Primjer d.o.o."));
            program.shutDown();
        }
        QVERIFY(m_messages->empty());
        anchor = activity::readAnchorFile(c.databaseFile());
        QVERIFY(anchor && anchor->head.number > firstRun); // the login's record
    }

    void cancelledLoginEndsTheRun()
    {
        {
            // With an organisation and an employee stored, the start leads to the login and not to
            // the first run. The block ends this context before the program opens the same data.
            DataContext c(*m_messages, store::chosenLocation());
            QVERIFY(ok(storeOrganisation(c, QStringLiteral("Primjer d.o.o."), QStringLiteral("12345678903"))));
            QVERIFY(ok(storeEmployee(c, {})));
        }
        FakeDrag drag;
        Program program(*m_messages, drag, noRegisters());
        program.startUp();
        whenModal([](QDialog* dialog) { qobject_cast<app::LoginWindow*>(dialog)->cancelButton()->click(); });
        // runFrame returns at once, without an event loop, with exit code 0.
        QCOMPARE(program.runFrame(), 0);
        QVERIFY(!program.frame());
        QCOMPARE(AKTIVNIKORISNIK.load(), NoUser);
        program.shutDown();
    }

    void storeWhileTheLoginShows_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("sound file") << false;
        QTest::newRow("damaged file") << true;
    }

    // The login window shows at once; a store made meanwhile waits for the check and is stored
    // on a sound file. A damaged file is told of once and refuses the store.
    void storeWhileTheLoginShows()
    {
        QFETCH(bool, damaged);
        const QString file = store::chosenLocation().file;
        const QString made = damaged ? m_dir->file(QStringLiteral("izvornik.db")) : file;
        {
            DataContext c(*m_messages, store::Location::embedded(made));
            QVERIFY(
                ok(storeOrganisation(c, QStringLiteral("Primjer d.o.o."), QStringLiteral("12345678903"))));
            QVERIFY(ok(storeEmployee(c, {})));
        }
        if (damaged)
            QVERIFY(writeDamagedCopy(made, file, "GGZBIRKA"));
        store::remember(file, store::FileState::Unchecked); // as in a program started anew

        FakeDrag drag;
        Program program(*m_messages, drag, noRegisters());
        program.startUp();
        bool login = false;
        bool shown = false;
        Outcome stored = Outcome::Fatal;
        QVERIFY(!program.openFrame([&](Gate gate, DataContext& context) {
            login = gate == Gate::Login;
            app::LoginWindow window(context);
            window.show();
            shown = window.isVisible();
            Employee other;
            other.number = 2;
            other.name = QStringLiteral("Kovač Ivo");
            other.user.clear();
            other.password.clear();
            stored = storeEmployee(context, other);
            QCoreApplication::processEvents(); // the check's end, as the windows hear of it
        }));
        program.shutDown();
        QVERIFY(login);
        QVERIFY(shown);
        QCOMPARE(stored, damaged ? Outcome::Refused : Outcome::Done);
        int notices = 0;
        for (const ShownMessage& m : m_messages->shown())
            if (m.text.startsWith(QStringLiteral("Datoteka %1 je oštećena.").arg(file)))
                ++notices;
        QCOMPARE(notices, damaged ? 1 : 0);
        QCOMPARE(m_messages->numbers(), damaged ? (QList<int>{0, 32}) : QList<int>{});
    }

    void damagedFileAtTheLogin_data()
    {
        QTest::addColumn<int>("checkEnds");
        QTest::newRow("the check ends while the login shows") << int(CheckEnds::WhileTyping);
        QTest::newRow("the check ends while the login waits for it") << int(CheckEnds::AfterTheAttempt);
        QTest::newRow("the check runs on its worker") << int(CheckEnds::ByItself);
    }

    // A program started on a damaged file: whenever the check at open ends around the login, the
    // user is let in and told of the damage once, before anything else is shown, and the
    // obligations overview then says the file is damaged instead of giving SQLite's error.
    void damagedFileAtTheLogin()
    {
        QFETCH(int, checkEnds);
        const QString file = store::chosenLocation().file;
        const QString made = m_dir->file(QStringLiteral("izvornik.db"));
        {
            DataContext c(*m_messages, store::Location::embedded(made));
            QVERIFY(
                ok(storeOrganisation(c, QStringLiteral("Primjer d.o.o."), QStringLiteral("12345678903"))));
            QVERIFY(ok(storeEmployee(c, {})));
        }
        QVERIFY(writeDamagedCopy(made, file, "GGPRIVOL"));
        // A check of its own when it runs by itself; otherwise one that this test ends.
        store::remember(file, checkEnds == int(CheckEnds::ByItself) ? store::FileState::Unchecked
                                                                    : store::FileState::Checking);
        m_messages->clear();

        FakeDrag drag;
        Program program(*m_messages, drag, noRegisters());
        program.startUp();
        std::unique_ptr<QThread> ending;
        bool undisturbed = true;
        whenModal([&](QDialog* dialog) {
            auto* login = qobject_cast<app::LoginWindow*>(dialog);
            if (!login)
                return dialog->reject();
            if (checkEnds == int(CheckEnds::WhileTyping)) {
                ending = endCheckAsDamaged(file);
                ending->wait();
                QCoreApplication::processEvents(); // the windows hear of it while the user types
                // A box opening by itself now would take his keys: his next Return closes it
                // unread and what he typed is lost.
                undisturbed = m_messages->empty();
            }
            login->userEntry()->setText(QStringLiteral("Ana"));
            login->passwordEntry()->setText(QStringLiteral("tajna"));
            login->acceptButton()->click();
            if (checkEnds == int(CheckEnds::AfterTheAttempt))
                QTimer::singleShot(1000, login, [&] { ending = endCheckAsDamaged(file); });
        });
        app::Main* frame = program.openFrame();
        QVERIFY(frame);
        QCOMPARE(AKTIVNIKORISNIK.load(), 1);
        QVERIFY(undisturbed);
        QTRY_VERIFY(store::knownState(file) == store::FileState::Damaged);
        QCoreApplication::processEvents();
        program.shutDown();
        if (ending)
            ending->wait();

        const QString notice = QStringLiteral("Datoteka %1 je oštećena.").arg(file);
        QStringList texts;
        for (const ShownMessage& m : m_messages->shown())
            texts << m.text;
        QVERIFY2(!texts.isEmpty() && texts.first().startsWith(notice),
                 qPrintable(texts.join(QLatin1String(" / "))));
        QCOMPARE(texts.filter(notice).size(), 1);
        QVERIFY2(texts.filter(QStringLiteral("malformed")).isEmpty(),
                 qPrintable(texts.join(QLatin1String(" / "))));
        QVERIFY(!texts.contains(app::LoginWindow::RefusedText));
        // The overview shows what it could read and names what it could not.
        QCOMPARE(
            texts.filter(QStringLiteral("Pregled obveza nije potpun: datoteka %1 je oštećena.").arg(file))
                .size(),
            1);
    }

    // Uses run(), which covers start-up, frame, event loop and shut-down in one call. The test
    // never calls shutDown(), so the restored drag setting and the written NIVASK.INI prove that
    // run() did.
    void runEndsWhenTheFrameCloses()
    {
        {
            DataContext c(*m_messages, store::chosenLocation());
            QVERIFY(ok(storeOrganisation(c, QStringLiteral("Primjer d.o.o."), QStringLiteral("12345678903"))));
            QVERIFY(ok(storeEmployee(c, {})));
        }
        FakeDrag drag;
        drag.value = true;
        Program program(*m_messages, drag, noRegisters());
        whenModal([](QDialog* dialog) {
            auto* login = qobject_cast<app::LoginWindow*>(dialog);
            // These entries match the employee that storeEmployee() stores when given no values.
            login->userEntry()->setText(QStringLiteral("Ana"));
            login->passwordEntry()->setText(QStringLiteral("tajna"));
            login->acceptButton()->click();
            // Once the frame is up (the password check may take a while on a busy machine),
            // leave it through its toolbar button.
            auto* poll = new QTimer(qApp);
            QObject::connect(poll, &QTimer::timeout, poll, [poll] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* frame = qobject_cast<app::Main*>(w);
                    if (frame && frame->isVisible()) {
                        poll->deleteLater();
                        // Stopped before the exit is triggered, so it cannot fire again while the
                        // frame is closing; deleteLater() leaves the deletion until this handler
                        // has returned.
                        poll->stop();
                        frame->findChild<QAction*>(QStringLiteral("toolbarExit"))->trigger();
                        return;
                    }
                }
            });
            poll->start(100);
        });
        QCOMPARE(program.run(), 0);
        QCOMPARE(drag.value, std::optional<bool>(true));
        QVERIFY(QFile::exists(m_dir->file(QStringLiteral("NIVASK.INI"))));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
