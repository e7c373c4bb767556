// The frame `Main`: menus and toolbar exactly, every entry opening its register (again and
// again), the opening steps, the list period, closing with the children, the keypad's decimal key.
#include "app_fixture.h"

#include "app/frame.h"
#include "data/values/dates.h"
#include "support/temp_workdir.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::test;
using kalvion::app::Gate;
using kalvion::app::Main;

namespace {

// Finds a top-level menu by its exact text, including the trailing blanks that belong to the
// titles: "Podaci" without them finds nothing. Gives nullptr when no menu matches, and most
// callers use the result unchecked, so a changed title must be changed in them too.
QMenu* menuTitled(Main& frame, const QString& title)
{
    for (QAction* a : frame.menuBar()->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

// A subwindow that refuses to close, like a form whose changes the user chose to keep.
class StubbornWidget : public QWidget
{
protected:
    // Ignoring the event makes close() return false, and the surrounding QMdiSubWindow then
    // refuses to close as well.
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

} // namespace

// Two callbacks stand in for the rest of the program: the opener given to the frame's constructor
// and the gate given to open(). Each notes its call in a list and does the least the frame needs
// to go on, so the tests check what the frame asked for without real registers or login windows.
class TestFrame : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempWorkdir> m_dir;
    std::unique_ptr<ScriptedMessages> m_messages;
    QStringList m_opened; // procedures the frame asked to open
    QList<Gate> m_gates;  // the gates the frame opened

    // The frame keeps working with the messages of this fixture and its opener captures `this`, so
    // a frame must not outlive the test function. Held in a local variable, it is gone before
    // cleanup() resets the messages.
    std::unique_ptr<Main> makeFrame()
    {
        return std::make_unique<Main>(
            *m_messages, store::chosenLocation(),
            [this](const QString& procedure, QMdiArea* area, MessageService&, const store::Location&) {
                m_opened << procedure;
                auto* w = new QWidget;
                w->setWindowTitle(procedure);
                // addSubWindow hands the widget to a new subwindow owned by the area but does not
                // show it, hence the explicit show(). Each request thus adds one entry to
                // subWindowList(), which the tests count.
                area->addSubWindow(w)->show();
                return true;
            });
    }

    // A gate that lets `user` in (or nobody), remembering which window the frame chose.
    app::GateRunner gateLetting(qint32 user)
    {
        // The frame learns the outcome through AKTIVNIKORISNIK, not through a return value. `user`
        // is captured by value because the lambda is called after this function has returned.
        return [this, user](Gate gate, DataContext&) {
            m_gates << gate;
            AKTIVNIKORISNIK = user;
        };
    }

private slots:
    // Runs before each test function and each data row. The lists must be emptied here, as one
    // test object serves all the cases and entries of an earlier one would spoil the comparisons.
    // No context is made: the frame has its own.
    void init()
    {
        m_dir = std::make_unique<TempWorkdir>();
        m_messages = std::make_unique<ScriptedMessages>();
        m_opened.clear();
        m_gates.clear();
        resetProgramValues();
    }

    void cleanup()
    {
        // Messages go before the folder, in the reverse of init().
        m_messages.reset();
        m_dir.reset();
    }

    void titleIconAndBackground()
    {
        auto frame = makeFrame();
        QCOMPARE(frame->windowTitle(), QStringLiteral("Kalvion - verzija 1.02"));
        QVERIFY(!frame->windowIcon().isNull());
        // QFont::family() gives the family asked for, not the one the system substitutes, so this
        // holds on machines without the font.
        QCOMPARE(frame->font().family(), QStringLiteral("Arial CE"));
        QCOMPARE(frame->centralWidget(), frame->mdiArea());
    }

    void menus_data()
    {
        // `entries` and `tips` run in parallel, one tip for each action, separators included. An
        // added entry therefore needs a tip in the same place, if only an empty one.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("entries"); // "-" is a separator
        QTest::addColumn<QStringList>("tips");

        QTest::newRow("Postavke") << "Postavke     "
                                  << QStringList{"Postavke pisača", "Sigurnosna kopija", "Dnevnik aktivnosti", "-", "Izlaz"}
                                  << QStringList{"Setup printer", "Provjerena kopija podataka u mapu kopije",
                                                 "", "", "Exit this application"};
        QTest::newRow("Podaci") << "Podaci     " << QStringList{"Pregled podataka organizacije",
                                                                "Pregled zaposlenika",
                                                                "Pregled zbirki osobnih podataka",
                                                                "Pregled procesa obrade",
                                                                "Pregled procjena rizika",
                                                                "Pregled privola ispitanika",
                                                                "Pregled zahtjeva ispitanika",
                                                                "Pregled ugovora",
                                                                "Pregled incidenti",
                                                                "Pregled procjena učinka",
                                                                "-",
                                                                "Pregled obveza"}
                                << QStringList{"", "", "", "", "", "", "", "", "", "", "", ""};
        // The menu has to exist though it holds no entries: menus() first checks that it was found
        // and then compares two empty lists.
        QTest::newRow("Ispisi") << "Ispisi     " << QStringList{} << QStringList{};
    }

    void menus()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, tips);
        auto frame = makeFrame();
        QMenu* m = menuTitled(*frame, menu);
        // Stops the test before the missing menu is used, and names the title that was looked for.
        QVERIFY2(m, qPrintable(menu));
        QStringList shown, shownTips;
        for (QAction* a : m->actions()) {
            shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
            shownTips << a->statusTip();
        }
        QCOMPARE(shown, entries);
        QCOMPARE(shownTips, tips);
    }

    void menuBarOrderAndTheReportsTip()
    {
        auto frame = makeFrame();
        QStringList titles;
        for (QAction* a : frame->menuBar()->actions())
            titles << a->text();
        // "Pomoć" comes after the program's own menus.
        QCOMPARE(titles, (QStringList{"Postavke     ", "Podaci     ", "Ispisi     ", "Pomoć     "}));
        // The tip of a whole menu belongs to the action that represents it in the menu bar, not to
        // an action inside it.
        QCOMPARE(menuTitled(*frame, "Ispisi     ")->menuAction()->statusTip(), QStringLiteral("Report data"));
        // Tips show in the status line.
        QAction* printer = menuTitled(*frame, "Postavke     ")->actions().first();
        // Sends the frame the same status tip event that hovering over the entry would, so no
        // mouse movement is needed.
        printer->showStatusText(frame.get());
        QCOMPARE(frame->statusBar()->currentMessage(), QStringLiteral("Setup printer"));
    }

    // The copy runs beside the frame; the entry waits for it and the box says where it went.
    void backupFromTheMenu()
    {
        auto frame = makeFrame();
        QVERIFY(frame->open(gateLetting(1)));
        QAction* backup = frame->findChild<QAction*>(QStringLiteral("actionBackup"));
        QVERIFY(backup);
        // Whatever the opening reported is dropped, so last() below can only be about the copy.
        m_messages->clear();
        backup->trigger();
        // The entry must already be disabled when trigger() returns, which prevents starting a
        // second copy while one runs. QTRY_VERIFY then runs the event loop until the entry is
        // enabled again, the sign that the copy has ended.
        QVERIFY(!backup->isEnabled());
        QTRY_VERIFY(backup->isEnabled());
        // The path is relative, so it is looked up in the current folder of the process. Exactly
        // one file is expected from one run.
        QCOMPARE(QDir(QStringLiteral("kopije")).entryList(QDir::Files).size(), 1);
        QVERIFY2(m_messages->last().text.contains(QStringLiteral("spremljena i provjerena")),
                 qPrintable(m_messages->last().text));
    }

    void toolbar()
    {
        auto frame = makeFrame();
        QStringList texts;
        // Counted apart from the texts so that a button with a text but no icon is noticed. A
        // separator would appear in `texts` as an extra item, so the comparison also shows that
        // there is none.
        int withIcon = 0;
        for (QAction* a : frame->toolbar()->actions()) {
            texts << a->text();
            withIcon += a->icon().isNull() ? 0 : 1;
        }
        QCOMPARE(texts, (QStringList{"Temeljni dokumenti", "Zaposlenici", "Zbirke osobnih podataka",
                                     "Procesi obrade", "Procjena rizika", "Ugovori", "Zahtjevi", "Privole",
                                     "Incidenti", "Procjene učinka", "Izlaz iz programa"}));
        QCOMPARE(withIcon, 11);
        QCOMPARE(frame->toolbar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }

    void entriesOpenTheirRegisters_data()
    {
        QTest::addColumn<bool>("fromToolbar");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("procedure");
        // The two lists name the same ten procedures but differ in wording and order; the menu has
        // consents before contracts, the toolbar contracts before consents. Actions are found by
        // text, so the order here has no effect on the test.
        const QList<QPair<QString, QString>> menu{{"Pregled podataka organizacije", "BrowseGGPoduzece"},
                                                  {"Pregled zaposlenika", "BrowseGGRadnik"},
                                                  {"Pregled zbirki osobnih podataka", "BrowseGGZbirka"},
                                                  {"Pregled procesa obrade", "BrowseGGProces"},
                                                  {"Pregled procjena rizika", "BrowseGGRizik"},
                                                  {"Pregled privola ispitanika", "BrowseGGPrivola"},
                                                  {"Pregled zahtjeva ispitanika", "BrowseGGZahtjev"},
                                                  {"Pregled ugovora", "BrowseGGUgovor"},
                                                  {"Pregled incidenti", "BrowseGGIncident"},
                                                  {"Pregled procjena učinka", "BrowseGGProcjena"}};
        const QList<QPair<QString, QString>> tools{{"Temeljni dokumenti", "BrowseGGPoduzece"},
                                                   {"Zaposlenici", "BrowseGGRadnik"},
                                                   {"Zbirke osobnih podataka", "BrowseGGZbirka"},
                                                   {"Procesi obrade", "BrowseGGProces"},
                                                   {"Procjena rizika", "BrowseGGRizik"},
                                                   {"Ugovori", "BrowseGGUgovor"},
                                                   {"Zahtjevi", "BrowseGGZahtjev"},
                                                   {"Privole", "BrowseGGPrivola"},
                                                   {"Incidenti", "BrowseGGIncident"},
                                                   {"Procjene učinka", "BrowseGGProcjena"}};
        for (const auto& [text, procedure] : menu)
            QTest::addRow("menu %s", qPrintable(text)) << false << text << procedure;
        for (const auto& [text, procedure] : tools)
            QTest::addRow("toolbar %s", qPrintable(text)) << true << text << procedure;
    }

    void entriesOpenTheirRegisters()
    {
        QFETCH(bool, fromToolbar);
        QFETCH(QString, text);
        QFETCH(QString, procedure);
        // The frame is not opened here: the entries must work as soon as it is constructed, and no
        // gate takes part.
        auto frame = makeFrame();
        const QList<QAction*> actions =
            fromToolbar ? frame->toolbar()->actions() : menuTitled(*frame, "Podaci     ")->actions();
        QAction* action = nullptr;
        for (QAction* a : actions)
            if (a->text() == text)
                action = a;
        QVERIFY(action);
        // A second press opens a second copy.
        action->trigger();
        action->trigger();
        // The names show that both presses asked for the same register, and the two subwindows
        // show that the second press did not just bring the first copy forward.
        QCOMPARE(m_opened, (QStringList{procedure, procedure}));
        QCOMPARE(frame->mdiArea()->subWindowList().size(), 2);
    }

    // The activity log opens for an administrator only; anyone else is told so.
    void activityLogIsForAdministrators_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("opens");
        // Level 4 is the row that fixes the limit: it lies directly below 5 and must already be
        // turned away.
        QTest::newRow("Administrator") << 5 << true;
        QTest::newRow("Službenik zaštite") << 4 << false;
        QTest::newRow("Operater za unos zahtjeva") << 1 << false;
    }

    void activityLogIsForAdministrators()
    {
        QFETCH(int, level);
        QFETCH(bool, opens);
        // Set directly because no login runs in this test; init() has put it to 0.
        AKTIVNIOVLASTI = quint8(level);
        auto frame = makeFrame();
        QAction* log = frame->findChild<QAction*>(QStringLiteral("actionActivityLog"));
        QVERIFY(log);
        log->trigger();
        QCOMPARE(m_opened, opens ? QStringList{"BrowseGGLog"} : QStringList{});
        // Exactly one of two things may happen: the log is asked for in silence, or nothing is
        // opened and a message appears. Hence the message list is empty just when `opens` is true.
        QCOMPARE(m_messages->empty(), opens);
        if (!opens)
            QCOMPARE(m_messages->last().text, QString("Dnevnik aktivnosti može pregledati samo administrator."));
    }

    void emptyFolderOpensTheFirstRun()
    {
        auto frame = makeFrame();
        QVERIFY(frame->open(gateLetting(1)));
        // No record exists, so nobody could log in. Comparing the whole list also shows that one
        // gate was opened and no login followed it.
        QCOMPARE(m_gates, QList<Gate>{Gate::FirstRun});
        QVERIFY(frame->isVisible());
    }

    void organisationReadIntoTheProgramValues()
    {
        {
            // The inner block ends this context before the frame starts using the same store
            // through its own.
            DataContext c(*m_messages, store::chosenLocation());
            // The blanks at the end of the name and street are there to be dropped: "Ilica 1  "
            // and "Zagreb" must become "Ilica 1, Zagreb".
            QVERIFY(ok(storeOrganisation(c, QStringLiteral("Primjer d.o.o.  "), QStringLiteral("12345678903"),
                                         QStringLiteral("Ilica 1  "), QStringLiteral("Zagreb"))));
            // An empty initialiser takes the defaults of Employee, which include a password. That
            // makes a login possible and so leads to Gate::Login.
            QVERIFY(ok(storeEmployee(c, {})));
        }
        auto frame = makeFrame();
        QVERIFY(frame->open(gateLetting(1)));
        QCOMPARE(m_gates, QList<Gate>{Gate::Login});
        QCOMPARE(AKTIVNINAZIV.get(), QStringLiteral("Primjer d.o.o."));
        QCOMPARE(AKTIVNIOIB.get(), QStringLiteral("12345678903"));
        QCOMPARE(AKTIVNIADRESA.get(), QStringLiteral("Ilica 1, Zagreb"));
    }

    void theFirstOrganisationInStoredOrderCounts()
    {
        // Should a second organisation record exist, the one stored first is the organisation,
        // whatever the keys' order.
        {
            DataContext c(*m_messages, store::chosenLocation());
            // Zeta comes after Alfa by name and 99999999999 after 11111111111 by OIB, so reading
            // along either of these orders would give Alfa. Only the order of storing gives Zeta.
            QVERIFY(ok(storeOrganisation(c, QStringLiteral("Zeta d.o.o."), QStringLiteral("99999999999"))));
            QVERIFY(ok(storeOrganisation(c, QStringLiteral("Alfa d.o.o."), QStringLiteral("11111111111"))));
            QVERIFY(ok(storeEmployee(c, {})));
        }
        auto frame = makeFrame();
        QVERIFY(frame->open(gateLetting(1)));
        QCOMPARE(AKTIVNINAZIV.get(), QStringLiteral("Zeta d.o.o."));
        QCOMPARE(AKTIVNIOIB.get(), QStringLiteral("99999999999"));
    }

    void organisationWithoutNameStillNeedsALogin()
    {
        // While anyone can log in, an organisation without its name or OIB never opens the
        // first run: it would let anybody in as an administrator.
        {
            DataContext c(*m_messages, store::chosenLocation());
            QVERIFY(ok(storeOrganisation(c, {}, {})));
            // The employee with a password decides the gate here. Without one, an organisation
            // lacking name and OIB is what the first run completes.
            QVERIFY(ok(storeEmployee(c, {})));
        }
        auto frame = makeFrame();
        QVERIFY(frame->open(gateLetting(1)));
        QCOMPARE(m_gates, QList<Gate>{Gate::Login});
    }

    void noUserClosesTheFrameAtOnce()
    {
        auto frame = makeFrame();
        QSignalSpy closed(frame.get(), &Main::closed);
        AKTIVNIKORISNIK = 5; // whatever was there: the opening starts from nobody
        // This gate notes the call but sets no user, as when the login is cancelled. open() must
        // then return false.
        QVERIFY(!frame->open([this](Gate gate, DataContext&) { m_gates << gate; }));
        QCOMPARE(AKTIVNIKORISNIK.load(), NoUser);
        QVERIFY(!frame->isVisible());
        // The signal comes once even though the frame was never shown, so code waiting for the
        // frame to close is told in this case too.
        QCOMPARE(closed.size(), 1);
        QCOMPARE(ODDATUM.load(), 0); // the frame never opened
    }

    void listPeriodIsTheCurrentYear()
    {
        auto frame = makeFrame();
        QVERIFY(frame->open(gateLetting(1)));
        const int year = QDate::currentDate().year();
        // init() has set both values to 0, so they come from open(). The period covers the whole
        // year, not just the days up to today: in 2024 it would be 1 January to 31 December 2024.
        QCOMPARE(dates::toDate(ODDATUM), QDate(year, 1, 1));
        QCOMPARE(dates::toDate(DODATUM), QDate(year, 12, 31));
    }

    void procedureNameWhileOpen()
    {
        auto frame = makeFrame();
        QString during;
        // The name is read inside the gate, which shows that it is set before the gate opens. The
        // gate runs within open(), so capturing the local `during` by reference is sound.
        QVERIFY(frame->open([&](Gate, DataContext& c) {
            during = c.messages().procedure();
            AKTIVNIKORISNIK = 1;
        }));
        QCOMPARE(during, QStringLiteral("Main"));
        frame->close();
        // Closing hides the frame without destroying it, so its context can still be asked; the
        // procedure name must have been taken back by then.
        QCOMPARE(frame->context().messages().procedure(), QString());
    }

    void closingClosesEveryChild_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("menu Izlaz") << "Izlaz";
        QTest::newRow("toolbar Izlaz iz programa") << "Izlaz iz programa";
        QTest::newRow("close box") << "";
    }

    void closingClosesEveryChild()
    {
        QFETCH(QString, how);
        auto frame = makeFrame();
        QVERIFY(frame->open(gateLetting(1)));
        QPointer<QWidget> child = new QWidget;
        // The child deletes itself once closed, so its QPointer turning null proves that it was
        // really closed, not merely hidden with the frame. The deletion is deferred to the event
        // loop, hence QTRY_VERIFY below.
        child->setAttribute(Qt::WA_DeleteOnClose);
        frame->mdiArea()->addSubWindow(child)->show();
        // It has no parent and lies outside the MDI area, so closing the subwindows would not
        // reach it; the frame must close such windows as well. Without WA_DeleteOnClose it
        // survives, and the test deletes it at the end.
        QPointer<QWidget> documentWindow = new QWidget; // a preview opens as a window of its own
        documentWindow->show();
        QSignalSpy closed(frame.get(), &Main::closed);

        if (how.isEmpty()) {
            frame->close();
        } else {
            // The two ways out are looked up in one joined list. The comparison is for equal
            // texts, so "Izlaz" does not also match "Izlaz iz programa".
            QList<QAction*> actions =
                menuTitled(*frame, "Postavke     ")->actions() + frame->toolbar()->actions();
            for (QAction* a : actions)
                if (a->text() == how)
                    a->trigger();
        }
        // Once, whichever way was taken: an exit entry and the close box must not each add a
        // signal of their own.
        QCOMPARE(closed.size(), 1);
        QVERIFY(!frame->isVisible());
        QTRY_VERIFY(child.isNull());
        QVERIFY(documentWindow && !documentWindow->isVisible());
        delete documentWindow;
    }

    void aChildThatStaysOpenKeepsTheFrame()
    {
        auto frame = makeFrame();
        QVERIFY(frame->open(gateLetting(1)));
        // The subwindow belongs to the area, so it is destroyed with the frame even though it
        // can't be closed.
        frame->mdiArea()->addSubWindow(new StubbornWidget)->show();
        QSignalSpy closed(frame.get(), &Main::closed);
        frame->close();
        // A refusal by one child must stop the closing completely: the frame stays visible and
        // nobody is told that it closed.
        QVERIFY(closed.isEmpty());
        QVERIFY(frame->isVisible());
    }

    void keypadDecimalTypesAFullStop_data()
    {
        // Key and modifiers travel as plain integers, a type QFETCH handles without registration,
        // and are cast back where the key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("typed");
        QTest::newRow("keypad decimal as comma") << int(Qt::Key_Comma) << int(Qt::KeypadModifier) << "12.";
        QTest::newRow("keypad decimal as full stop")
            << int(Qt::Key_Period) << int(Qt::KeypadModifier) << "12.";
        // The counterpart of the first row: the same key without the keypad modifier must come
        // through as a comma, so the modifier decides and not the key alone.
        QTest::newRow("main keyboard comma stays") << int(Qt::Key_Comma) << int(Qt::NoModifier) << "12,";
    }

    void keypadDecimalTypesAFullStop()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, typed);
        auto frame = makeFrame();
        QVERIFY(frame->open(gateLetting(1)));
        // Any window of the program, not only the frame's children.
        QLineEdit date;
        // The field has no parent, so the frame can't catch its keys as those of a child; the
        // replacement has to work for the whole application.
        date.show();
        QTest::keyClicks(&date, QStringLiteral("12"));
        QTest::keyClick(&date, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(date.text(), typed);
    }

    void printerSetUpOpensThePrinterDialog()
    {
        auto frame = makeFrame();
        QVERIFY(frame->open(gateLetting(1)));
        QString shown;
        // This must be set up before the trigger, which does not return while the dialog is open.
        // The timer fires in the dialog's own event loop, notes the class and rejects the dialog,
        // and only then does the test go on.
        whenModal([&](QDialog* dialog) {
            shown = dialog->metaObject()->className();
            dialog->reject();
        });
        menuTitled(*frame, "Postavke     ")->actions().first()->trigger();
        // If no dialog was found, `shown` is still empty and the check fails. Only part of the
        // class name is compared, so a dialog class with a longer name passes too.
        QVERIFY2(shown.contains(QStringLiteral("PrintDialog")), qPrintable(shown));
        QVERIFY(frame->isVisible());
    }
};

// Supplies main() and the QApplication; the .moc include below is needed because TestFrame, with
// its Q_OBJECT, is defined in this .cpp file.
QTEST_MAIN(TestFrame)
#include "test_frame.moc"
