// Window geometry on a small and on a scaled screen: the frame maximised the first time and then
// as the user left it (a kept rectangle only where it still fits), register windows and forms
// wholly inside the MDI area with OK and Cancel in view, and closing the frame while a form holds
// changes. The test runs on offscreen screens: 1366x768, 1920x1080 at 150 %, 1366x768 at 150 %.
#include "app_fixture.h"

#include "app/frame.h"
#include "data/dictionary/dictionary.h"
#include "data/settings/settings.h"
#include "data/values/dates.h"
#include "registers/obligations/overview_window.h"
#include "registers/registry.h"
#include "support/temp_workdir.h"
#include "windows/browse_window.h"
#include "windows/update_form.h"
#include "windows/window_fit.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::test;
using kalvion::app::Main;

namespace {

// Finds a screen by the name it has in the configuration that main() writes. The result is null
// when no screen has that name; openFrame then leaves the frame on its default screen.
QScreen* screenNamed(const QString& name)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    return nullptr;
}

// True when `widget` shows wholly inside the viewport of the MDI area: not cut by its
// subwindow, by a scrolling frame around it, or by the area's edge.
bool whollyInView(QWidget* widget, QMdiArea* area)
{
    // The widget's rectangle in viewport coordinates. In a viewport 500 high, a button at y 480
    // with height 30 ends at 509, past the last row 499, and fails here.
    const QRect inArea(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
    if (!area->viewport()->rect().contains(inArea))
        return false;
    // Each ancestor below the viewport can cut the widget too. A button scrolled out of a frame
    // may still map to a point inside the viewport, so the area check alone would pass it.
    for (QWidget* w = widget->parentWidget(); w && w != area->viewport(); w = w->parentWidget()) {
        const QRect inParent(widget->mapTo(w, QPoint(0, 0)), widget->size());
        if (!w->rect().contains(inParent))
            return false;
    }
    // A hidden widget keeps its geometry and could pass both checks above, so visibility is asked
    // as well.
    return widget->isVisible();
}

} // namespace

// Each test opens a real frame on a named offscreen screen through openFrame and measures the
// geometry that results. The frame, the windows inside it and the test share one ScriptedMessages,
// which supplies the answers to questions and records their numbers.
class TestWindowFit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempWorkdir> m_dir;
    std::unique_ptr<ScriptedMessages> m_messages;

    std::unique_ptr<Main> openFrame(const QString& screenName)
    {
        auto frame = std::make_unique<Main>(*m_messages, store::chosenLocation(), &registers::openBrowse);
        // The screen is set before open(), because the maximised size and the check of a kept
        // rectangle depend on the screen the frame is on.
        if (QScreen* s = screenNamed(screenName))
            frame->setScreen(s);
        // Whatever the gate, the callback sets user 1 as active, so the frame opens without a
        // login window in the way.
        frame->open([](app::Gate, DataContext&) { AKTIVNIKORISNIK = 1; });
        // Runs the event loop for a moment: resizing and layout arrive as events, and geometry
        // read straight after open() could still be the old one.
        QTest::qWait(20);
        return frame;
    }

    // The rows shared by several tests. It stands outside the slots section because QtTest would
    // otherwise run it as a test of its own.
    static void screens()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("1366x768") << QStringLiteral("small");
        QTest::newRow("1920x1080 at 150 %") << QStringLiteral("scaled");
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TempWorkdir>();
        m_messages = std::make_unique<ScriptedMessages>();
        resetProgramValues();
    }

    void cleanup()
    {
        // Closes windows still standing, for instance after a check that failed halfway, while the
        // messages and the directory they use exist.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        // deleteLater() only posts an event. Delivering it here destroys the closed windows now;
        // otherwise they could outlive the messages that are released next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_messages.reset();
        m_dir.reset();
    }

    void placedInside_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("placed");
        const QRect area(0, 0, 800, 500);
        QTest::newRow("inside stays") << QRect(10, 20, 300, 200) << area << QRect(10, 20, 300, 200);
        // The right edge would be at 700 + 300 = 1000, beyond 800, so x becomes 800 - 300 = 500.
        // Size and y stay as they were.
        QTest::newRow("beyond the right edge moves left") << QRect(700, 20, 300, 200) << area << QRect(500, 20, 300, 200);
        QTest::newRow("above and left moves in") << QRect(-50, -30, 300, 200) << area << QRect(0, 0, 300, 200);
        // Height 900 is cut to the 500 of the area, which leaves 0 as the only possible y. The
        // width fits at x 100 (100 + 300 = 400), so x is kept: the two directions are settled
        // independently.
        QTest::newRow("too tall shrinks to the area") << QRect(100, 100, 300, 900) << area << QRect(100, 0, 300, 500);
        QTest::newRow("larger on both sides fills it") << QRect(40, 40, 2000, 2000) << area << area;
    }

    void placedInside()
    {
        QFETCH(QRect, rect);
        QFETCH(QRect, area);
        QFETCH(QRect, placed);
        // The qualification is needed: inside this class the plain name placedInside means the
        // test slot, which hides the function.
        QCOMPARE(kalvion::placedInside(rect, area), placed);
        QVERIFY(liesInside(kalvion::placedInside(rect, area), area));
    }

    void frameOpensMaximisedFirstThenAsLeft_data() { screens(); }
    void frameOpensMaximisedFirstThenAsLeft()
    {
        QFETCH(QString, screen);
        const QRect working = screenNamed(screen)->availableGeometry();
        {
            auto frame = openFrame(screen);
            QVERIFY(frame->isMaximized());
            QVERIFY(working.contains(frame->geometry()));
            // Leaves the maximised state before the rectangle is set, so that it becomes the
            // normal geometry, the one a later frame has to restore.
            frame->showNormal();
            frame->setGeometry(QRect(working.topLeft() + QPoint(30, 40), QSize(700, 450)));
            QTest::qWait(20);
            // The first frame is closed and destroyed before the second exists, so the second can
            // know the rectangle only from what was kept on disk.
            QVERIFY(frame->close());
        }
        auto again = openFrame(screen);
        QVERIFY(!again->isMaximized());
        QCOMPARE(again->geometry(), QRect(working.topLeft() + QPoint(30, 40), QSize(700, 450)));
    }

    void captionsInTwoLines_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("lines");
        QTest::newRow("one word stays") << "Zaposlenici" << "Zaposlenici";
        QTest::newRow("two words") << "Procesi obrade" << "Procesi\nobrade";
        // The caption has 23 characters with spaces at 6 and 14. The middle lies near 11, so 14 is
        // nearer and the break goes there.
        QTest::newRow("the space nearest the middle") << "Zbirke osobnih podataka" << "Zbirke osobnih\npodataka";
        QTest::newRow("three words, middle space") << "Izlaz iz programa" << "Izlaz iz\nprograma";
        // The only space is the last character. A break there would leave an empty second line, so
        // the caption comes back unchanged, with its space.
        QTest::newRow("a space at an end breaks nothing") << "Privole " << "Privole ";
    }

    void captionsInTwoLines()
    {
        QFETCH(QString, caption);
        QFETCH(QString, lines);
        QCOMPARE(inTwoLines(caption), lines);
    }

    // Every toolbar button in view, none behind the overflow arrow; the captions stay whole.
    void toolbarShowsEveryButton_data()
    {
        // Adds the narrowest screen, 910 wide, to the shared rows, as the buttons have the least
        // room there.
        screens();
        QTest::newRow("1366x768 at 150 %") << QStringLiteral("laptop150logical");
    }

    void toolbarShowsEveryButton()
    {
        QFETCH(QString, screen);
        auto frame = openFrame(screen);
        QToolBar* toolbar = frame->toolbar();
        // Waits, with a time limit, until the toolbar has really been shown; before that its
        // buttons have no final geometry to judge.
        QTRY_VERIFY(toolbar->isVisible());
        for (QAction* a : toolbar->actions()) {
            QWidget* button = toolbar->widgetForAction(a);
            QVERIFY2(button && button->isVisible(), qPrintable(a->text()));
            // A button's geometry is relative to the toolbar, its parent, so it can be compared
            // with the toolbar's own rectangle directly.
            QVERIFY2(toolbar->rect().contains(button->geometry()), qPrintable(a->text()));
            // iconText() holds the caption broken into lines, text() the original. Turning the
            // break back into a space must give the original, which shows that nothing was
            // shortened to make room.
            QCOMPARE(a->iconText().replace(QLatin1Char('\n'), QLatin1Char(' ')), a->text());
        }
        // This is the object name Qt gives its own overflow button. The toolbar may have none, so
        // a null result is as good as a hidden button.
        auto* overflow = toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(!overflow || !overflow->isVisible());
    }

    void keptRectangleOffTheScreensIsNotUsed()
    {
        SettingsFile settings;
        settings.setWindowRect(QStringLiteral("Main"), QRect(5000, 4000, 900, 600));
        // Says that the frame was not maximised when last closed. The kept rectangle would
        // therefore be used if it fitted; with its top at 4000 it lies below all the screens,
        // which end at 1080 or higher, and the frame falls back to maximised.
        settings.update(QStringLiteral("Main"), QStringLiteral("maximized"), QStringLiteral("0"));
        // Written out before the frame opens, since the frame reads the kept placement for itself.
        QVERIFY(settings.sync());
        auto frame = openFrame(QStringLiteral("small"));
        QVERIFY(frame->isMaximized());
        QVERIFY(screenNamed(QStringLiteral("small"))->availableGeometry().contains(frame->geometry()));
    }

    void registerWindowsAndFormsFitTheArea_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("procedure");
        // Two registers on three screens, six rows in all. The procedure name is also the key by
        // which openBrowseWindow picks the window.
        for (const char* procedure : {"BrowseGGPoduzece", "BrowseGGRadnik"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, 1366x768").arg(procedure))) << "small" << procedure;
            QTest::newRow(qPrintable(QStringLiteral("%1, 150 %").arg(procedure))) << "scaled" << procedure;
            QTest::newRow(qPrintable(QStringLiteral("%1, 1366x768 at 150 %").arg(procedure))) << "laptop150" << procedure;
        }
    }

    void registerWindowsAndFormsFitTheArea()
    {
        QFETCH(QString, screen);
        QFETCH(QString, procedure);
        {
            DataContext context(*m_messages, store::chosenLocation());
            // A name of 200 characters, so that a window which grew with its text would not fit
            // the area.
            QVERIFY(ok(storeOrganisation(context, QString(200, QLatin1Char('N')), QStringLiteral("12345678903"))));
            QVERIFY(ok(storeEmployee(context, Employee{})));
        }
        auto frame = openFrame(screen);
        QMdiArea* area = frame->mdiArea();
        BrowseWindow* browse =
            registers::openBrowseWindow(procedure, area, *m_messages, store::chosenLocation());
        QVERIFY(browse);
        QTest::qWait(20);
        // subWindowList() is in order of creation by default, so the last entry is the window just
        // opened. The form is found the same way below.
        QMdiSubWindow* sub = area->subWindowList().last();
        QVERIFY2(area->viewport()->rect().contains(sub->geometry()),
                 qPrintable(QStringLiteral("%1 in %2").arg(QVariant(sub->geometry()).toString(),
                                                           QVariant(area->viewport()->rect()).toString())));
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(!area->verticalScrollBar()->isVisible());
        // A register without a close button is judged by its change button instead.
        QVERIFY(whollyInView(browse->button(QStringLiteral("close")) ? browse->button(QStringLiteral("close"))
                                                                      : browse->button(QStringLiteral("change")),
                             area));

        // Where inserting is not offered, the form is reached through change. That needs a record
        // to change, which is why the store was filled first.
        QPushButton* insert = browse->button(QStringLiteral("insert"));
        if (insert && !insert->isHidden())
            browse->pressInsert();
        else
            browse->pressChange();
        QTest::qWait(20);
        auto* form = qobject_cast<UpdateForm*>(area->subWindowList().last()->widget());
        // Null when the newest subwindow is not a form, for example because the button press
        // opened nothing.
        QVERIFY(form);
        QMdiSubWindow* formSub = area->subWindowList().last();
        QVERIFY(area->viewport()->rect().contains(formSub->geometry()));
        QVERIFY(!area->verticalScrollBar()->isVisible());
        for (const char* name : {"ok", "cancel"})
            QVERIFY2(whollyInView(form->findChild<QPushButton*>(QLatin1String(name)), area), name);
        // A squeezed form wraps its grey hints; every wrapped line stays whole.
        for (QLabel* hint : form->findChildren<QLabel*>(QStringLiteral("hint"))) {
            // Hints that the form itself hides are passed over. For the others the height must
            // cover what the text needs at the width the label really got.
            if (hint->isVisibleTo(form))
                QVERIFY2(hint->height() >= hint->heightForWidth(hint->width()), qPrintable(hint->text()));
        }
        form->pressCancel();
    }

    // The overview opens at login while the maximised frame is still settling: it fits the area
    // the frame ends with, its buttons in view.
    void overviewAtLoginFitsTheArea_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("1366x768") << QStringLiteral("small");
        QTest::newRow("1366x768 at 150 %") << QStringLiteral("laptop150logical");
    }

    void overviewAtLoginFitsTheArea()
    {
        QFETCH(QString, screen);
        {
            DataContext context(*m_messages, store::chosenLocation());
            TableManager& t = context.table(TableId::GGZahtjev);
            QVERIFY(ok(t.open()));
            t.prime();
            Record& r = t.record();
            const TableDef& def = r.table();
            // Gives every coded field the first code of its list, so that the record is valid.
            // This comes before the particulars because it would otherwise overwrite the status
            // set below.
            for (auto it = def.valueLists.constBegin(); it != def.valueLists.constEnd(); ++it)
                r.setNumber(it.key(), it->items.first().first);
            r.set(GGZAH::BROJZAH, 1u);
            r.set(GGZAH::DATUM, dates::today() - 40);
            r.set(GGZAH::STATUSZAH, quint8(20));
            r.set(GGZAH::PODNOSITELJ, QStringLiteral("Horvat Ivana"));
            QVERIFY(ok(t.insert()));
        }
        auto frame = openFrame(screen);
        QMdiArea* area = frame->mdiArea();
        // The test opens no window itself: the active subwindow is the one the frame brought up
        // during open(), and it is null if there was none.
        QMdiSubWindow* sub = area->activeSubWindow();
        QVERIFY(sub);
        QCOMPARE(sub->widget()->objectName(), obligations::WindowName);
        QVERIFY2(area->viewport()->rect().contains(sub->geometry()),
                 qPrintable(QDebug::toString(sub->geometry()) + QStringLiteral(" in ") +
                            QDebug::toString(area->viewport()->rect())));
        QVERIFY(!area->verticalScrollBar()->isVisible());
        for (const char* name : {"open", "close"})
            QVERIFY2(whollyInView(sub->widget()->findChild<QPushButton*>(QLatin1String(name)), area), name);
    }

    // The question must come once for each attempt to close, not once for each window, and a
    // refusal must leave all the windows as they were, whether opened before or after the form.
    void closingTheFrameWithAChangedFormAsksOnce()
    {
        {
            DataContext context(*m_messages, store::chosenLocation());
            QVERIFY(ok(storeEmployee(context, Employee{})));
        }
        auto frame = openFrame(QStringLiteral("small"));
        QMdiArea* area = frame->mdiArea();
        QVERIFY(registers::openBrowseWindow(QStringLiteral("BrowseGGPoduzece"), area, *m_messages,
                                            store::chosenLocation()));
        BrowseWindow* employees = registers::openBrowseWindow(QStringLiteral("BrowseGGRadnik"), area,
                                                              *m_messages, store::chosenLocation());
        QVERIFY(employees);
        employees->pressInsert();
        auto* form = qobject_cast<UpdateForm*>(area->subWindowList().last()->widget());
        QVERIFY(form);
        form->markChanged();
        // A register opened after the form must stay open too when the user keeps the changes.
        QVERIFY(registers::openBrowseWindow(QStringLiteral("BrowseGGRadnik"), area, *m_messages,
                                            store::chosenLocation()));
        // The organisation register, the employees register, the form, and the second employees
        // register.
        QCOMPARE(area->subWindowList().size(), 4);

        // No keeps the changes, so close() returns false and message 10 has been shown once.
        m_messages->answerNext(Answer::No);
        QVERIFY(!frame->close());
        QCOMPARE(m_messages->numbers(), QList<int>{10});
        // A window that was closed but is only waiting for deletion could still be counted.
        // Delivering the deletions first makes the 4 below mean four living windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(area->subWindowList().size(), 4);
        QVERIFY(frame->isVisible());

        m_messages->answerNext(Answer::Yes);
        QVERIFY(frame->close());
        // The list covers both attempts: one 10 from the refused close and one from this close,
        // answered with Yes.
        QCOMPARE(m_messages->numbers(), (QList<int>{10, 10}));
    }
};

// Screens of the offscreen platform: a 1366x768 laptop, a 1920x1080 screen at 150 %, the laptop
// at 150 %, and the laptop at 150 % as the program sees it (910x512 device-independent pixels).
int main(int argc, char** argv)
{
    // Lives until the end of main(): the file is removed when this object is destroyed, and
    // QApplication has to find it by name.
    QTemporaryFile config(QDir::tempPath() + QStringLiteral("/kalvion-screens-XXXXXX.json"));
    if (!config.open())
        return 1;
    // The x positions keep the screens apart: the first ends at 1366, where the second begins, the
    // second ends at 3286 at the latest, and the others start at 6000 and 8000.
    config.write(R"({"screens": [
        {"name": "small", "x": 0, "y": 0, "width": 1366, "height": 768, "dpr": 1},
        {"name": "scaled", "x": 1366, "y": 0, "width": 1920, "height": 1080, "dpr": 1.5},
        {"name": "laptop150", "x": 6000, "y": 0, "width": 1366, "height": 768, "dpr": 1.5},
        {"name": "laptop150logical", "x": 8000, "y": 0, "width": 910, "height": 512, "dpr": 1.5}]})");
    // The platform plugin opens the file by its name, so the text must have left this object's
    // buffer by then.
    config.flush();
    // Must come before QApplication, whose constructor chooses the platform and reads the screens.
    // This order is the reason for a main() written by hand.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication application(argc, argv);
    TestWindowFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_fit.moc"
