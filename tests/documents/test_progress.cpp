// The progress and period windows and the document session around them: texts, size, the
// thermometer, Esc and "Prekini", the period buttons (Ispiši -> Pauziraj -> Ponovi), the period
// written to ODDATUM/DODATUM, cancel before and during the pass, an empty pass, the window
// position kept in NIVASK.INI, and several documents at once.
#include "test_organisation_fixture.h"

#include "documents/engine/fonts.h"
#include "documents/organisation/organisation_documents.h"
#include "documents/runner/registry.h"
#include "documents/ui/document_session.h"
#include "documents/ui/preview_window.h"
#include "documents/ui/progress_window.h"

#include "data/program/globals.h"
#include "data/settings/settings.h"
#include "data/values/dates.h"
#include "windows/dialog_units.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <atomic>

using namespace kalvion;

namespace {

// What the slow test document did, shared with the test's thread.
struct Trace
{
    // Atomic because record() counts while the test's thread reads. The test owns the Trace and
    // the document only refers to it, so it has to be declared before the session is started and
    // outlive the pass.
    std::atomic<int> records{0};
    std::atomic<bool> reportOpened{false};
    std::atomic<int> delayMs{15};
};

// Prints one row for each employee and waits in between, which gives a test time to pause or
// cancel in the middle of a pass. What it did is left in the Trace, because the test never gets
// hold of the document itself.
class SlowList : public Document
{
public:
    explicit SlowList(Trace& trace) : m_trace(trace) {}
    ReportLayout layout() const override
    {
        ReportLayout layout;
        layout.name = QStringLiteral("GGZbirka Report");
        layout.body = {250, 1000, 7750, 9000};
        // detail() returns a reference to the band inside layout, so the size and the field set
        // here are part of what is returned. With a copy the band would stay empty.
        Band& row = layout.detail(QStringLiteral("DETAIL"));
        row.size = {7740, 240};
        row.add(ReportControl::field({0, 21, 3000, 177}, QStringLiteral("GGRAD:PREZIMEIME"), QStringLiteral("s60")));
        return layout;
    }
    // Set as soon as the report opens, before the first record, so a test can tell "never started"
    // from "started but no record yet".
    void reportOpened(DocumentRun&) override { m_trace.reportOpened = true; }
    void record(DocumentRun& run) override
    {
        // Counted before the wait, so the number includes the record still being worked on. That
        // is why a test that pauses has to allow for work already under way.
        ++m_trace.records;
        QThread::msleep(m_trace.delayMs.load());
        run.print(QStringLiteral("DETAIL"), recordValues(run.pass().record()));
    }

private:
    Trace& m_trace;
};

// Describes SlowList as a document without entering it in the registry; it is handed straight to a
// window or to startDocument(). Name, caption and size depend on the kind, since the period window
// is taller to make room for the dates.
DocumentInfo slowInfo(Trace& trace, ProgressKind kind, bool remembers = false)
{
    DocumentInfo info;
    info.name = kind == ProgressKind::Period ? QStringLiteral("PrintTest:Razdoblje") : QStringLiteral("PrintTest:Spori");
    info.caption = kind == ProgressKind::Period ? QStringLiteral("Ispis razdoblja") : QStringLiteral("Ispis probe");
    info.progressKind = kind;
    info.progressSize = kind == ProgressKind::Period ? QSize(142, 108) : QSize(142, 59);
    info.remembersPosition = remembers;
    info.passTable = TableId::GGRadnik;
    info.passKey = GGRAD::KSRADNIK;
    // Makes a new document each time it is called and captures the Trace by reference, so the
    // Trace must outlive this info and every session started from it.
    info.create = [&trace] { return std::make_unique<SlowList>(trace); };
    return info;
}

// Numbers the employees from 1 and stops at the first one that cannot be stored. Callers check the
// result, because the expected record counts depend on all of them being there.
bool addEmployees(int count)
{
    for (int i = 1; i <= count; ++i)
        if (!test::addEmployee({quint32(i), QStringLiteral("Zaposlenik %1").arg(i), {}, {}, {}}))
            return false;
    return true;
}

// Gives null when there is no such child. plainWindow() uses that to show that the plain window
// has neither a print button nor date fields.
template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

QList<PreviewWindow*> openPreviews()
{
    QList<PreviewWindow*> list;
    // Only visible windows count. A preview that was closed can stay among the top-level widgets
    // until its deletion has been carried out.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PreviewWindow*>(w); p && p->isVisible())
            list.append(p);
    return list;
}

void closePreviews()
{
    // Works on the list openPreviews() returned, so closing windows does not disturb the loop. The
    // deletions are then carried out at once, so that no preview lives on into the next test.
    for (PreviewWindow* p : openPreviews())
        p->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Some tests build a ProgressWindow by itself and check its texts, buttons and signals without any
// pass running. The others start a whole DocumentSession, which works through the event loop, so
// they wait for its signals and never expect a result straight after a click.
class TestProgress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installFontSubstitutions();
        registerOrganisationDocuments(documentRegistry());
    }
    void init()
    {
        // Set again before each test because periodWrittenToProgramValues() changes both dates,
        // while other tests expect the period window to open with 2024-01-01 and 2024-12-31.
        ODDATUM = dates::fromDate(QDate(2024, 1, 1));
        DODATUM = dates::fromDate(QDate(2024, 12, 31));
        test::OrganisationData o;
        AKTIVNINAZIV.set(o.name);
        IspisNazivPOD.set(o.name);
    }
    // QtTest calls this after a failed test as well, so previews left open cannot spoil the count
    // of windows in the next one.
    void cleanup() { closePreviews(); }

    void plainWindow();
    void escapeAndCloseBoxCancel_data();
    void escapeAndCloseBoxCancel();
    void periodWindowButtonStates();
    void periodWrittenToProgramValues();
    void badPeriodDateIsRefused();
    void periodCancelBeforeIspisiOpensNothing();
    void periodRunPausesAndResumes();
    void cancelDuringPassPreviewsNothing();
    void emptyEmployeesShowsPoruka25AndNoPreview();
    void positionKeptForTheFourDocuments();
    void otherDocumentsKeepNoPosition();
    void severalDocumentsAtOnce();
    void unknownDocumentIsRefused();
};

void TestProgress::plainWindow()
{
    Trace trace;
    test::ScriptedMessages messages;
    ProgressWindow w(documentRegistry().find(organisation::Declaration), messages);
    QCOMPARE(w.windowTitle(), QStringLiteral("Ispis deklaracije"));
    QCOMPARE(w.font().family(), QStringLiteral("Arial CE"));
    QCOMPARE(w.font().pointSize(), 9);
    // Sizes are declared in dialog units, which depend on the font. The expected pixels are
    // therefore worked out from the window's own font and not written as fixed numbers.
    const DialogUnits du(w.font());
    QCOMPARE(w.size(), du.size(142, 59));

    auto* bar = child<QProgressBar>(&w, "thermometer");
    QVERIFY(bar);
    QCOMPARE(bar->geometry(), QRect(du.x(15), du.y(15), du.x(111), du.y(12)));
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 0);
    auto* top = child<QLabel>(&w, "topText");
    QVERIFY(top && top->text().isEmpty());
    // Only the order from top to bottom is checked for the two texts: the upper one ends above the
    // bar and the percentage starts below it.
    QVERIFY(top->geometry().bottom() < bar->geometry().top());
    auto* percent = child<QLabel>(&w, "percentText");
    QCOMPARE(percent->text(), QStringLiteral("0% Complete"));
    QVERIFY(percent->geometry().top() > bar->geometry().bottom());
    auto* cancel = child<QPushButton>(&w, "cancelButton");
    QCOMPARE(cancel->text(), QStringLiteral("Prekini"));
    QCOMPARE(cancel->toolTip(), QStringLiteral("Cancel Report"));
    QCOMPARE(cancel->statusTip(), QStringLiteral("Cancel Report"));
    QVERIFY(!child<QPushButton>(&w, "printButton"));
    QVERIFY(!child<QLineEdit>(&w, "fromDate"));

    w.setProgress(37);
    QCOMPARE(bar->value(), 37);
    QCOMPARE(percent->text(), QStringLiteral("37% Complete"));
    // A value beyond the range is held at 100, so 140 reads "100% Complete".
    w.setProgress(140);
    QCOMPARE(percent->text(), QStringLiteral("100% Complete"));
}

void TestProgress::escapeAndCloseBoxCancel_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Esc") << 0;
    QTest::newRow("Prekini") << 1;
    QTest::newRow("close box") << 2;
}

void TestProgress::escapeAndCloseBoxCancel()
{
    QFETCH(int, how);
    Trace trace;
    test::ScriptedMessages messages;
    ProgressWindow w(slowInfo(trace, ProgressKind::Plain), messages);
    w.show();
    // The window has to be on screen before the key is sent and before close() is tried, so that
    // all three ways start from the same state.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy cancelled(&w, &ProgressWindow::cancelRequested);
    if (how == 0)
        QTest::keyClick(&w, Qt::Key_Escape);
    else if (how == 1)
        child<QPushButton>(&w, "cancelButton")->click();
    else
        w.close();
    // Exactly one signal for each way. The button and Esc also make the window disappear, and that
    // must not count as a second cancel through the close box.
    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(w.state(), ProgressWindow::State::Ended);
    QVERIFY(!w.isVisible());
}

void TestProgress::periodWindowButtonStates()
{
    Trace trace;
    test::ScriptedMessages messages;
    ProgressWindow w(slowInfo(trace, ProgressKind::Period), messages);
    const DialogUnits du(w.font());
    QCOMPARE(w.size(), du.size(142, 108));
    auto* from = child<QLineEdit>(&w, "fromDate");
    auto* to = child<QLineEdit>(&w, "toDate");
    QVERIFY(from && to);
    // The dates come from ODDATUM and DODATUM as init() set them, written with two digits for day
    // and month and a dot at the end.
    QCOMPARE(from->text(), QStringLiteral("01.01.2024."));
    QCOMPARE(to->text(), QStringLiteral("31.12.2024."));
    QVERIFY(from->alignment() & Qt::AlignRight);
    // The date labels are looked for by their text among all labels, because their object names do
    // not matter here.
    const QList<QLabel*> labels = w.findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* l : labels)
        texts.append(l->text());
    QVERIFY(texts.contains(QStringLiteral("Od datuma :")));
    QVERIFY(texts.contains(QStringLiteral("Do datuma :")));

    auto* button = child<QPushButton>(&w, "printButton");
    QSignalSpy begun(&w, &ProgressWindow::beginRequested);
    QSignalSpy paused(&w, &ProgressWindow::pauseRequested);
    QSignalSpy resumed(&w, &ProgressWindow::resumeRequested);
    QCOMPARE(w.state(), ProgressWindow::State::Waiting);
    QCOMPARE(button->text(), QStringLiteral("Ispiši"));
    // The first click begins the run, and every later one switches between pause and resume. No
    // session is attached, so the window has to change its state and button text by itself. The
    // path followed here is Waiting, Running, Paused, Running, Paused.
    button->click();
    QCOMPARE(button->text(), QStringLiteral("Pauziraj"));
    QCOMPARE(begun.count(), 1);
    QCOMPARE(w.state(), ProgressWindow::State::Running);
    button->click();
    QCOMPARE(button->text(), QStringLiteral("Ponovi"));
    QCOMPARE(paused.count(), 1);
    QCOMPARE(w.state(), ProgressWindow::State::Paused);
    button->click();
    QCOMPARE(button->text(), QStringLiteral("Pauziraj"));
    QCOMPARE(resumed.count(), 1);
    button->click();
    QCOMPARE(button->text(), QStringLiteral("Ponovi"));
    QCOMPARE(paused.count(), 2);
    // Resuming must not begin again; a second begin would mean a second pass.
    QCOMPARE(begun.count(), 1);
    // Once the pass runs the period can no longer change.
    QVERIFY(from->isReadOnly() && to->isReadOnly());
}

void TestProgress::periodWrittenToProgramValues()
{
    Trace trace;
    test::ScriptedMessages messages;
    ProgressWindow w(slowInfo(trace, ProgressKind::Period), messages);
    // A day and month without leading zeros and without the final dot must be accepted too, and
    // come back in the field as "01.03.2024.".
    child<QLineEdit>(&w, "fromDate")->setText(QStringLiteral("1.3.2024"));
    child<QLineEdit>(&w, "toDate")->setText(QStringLiteral("31.03.2024.")); // both forms
    QSignalSpy begun(&w, &ProgressWindow::beginRequested);
    child<QPushButton>(&w, "printButton")->click();
    QCOMPARE(begun.count(), 1);
    // The program values are already written when click() returns. Whoever handles beginRequested
    // can thus rely on the new period.
    QCOMPARE(ODDATUM.load(), dates::fromDate(QDate(2024, 3, 1)));
    QCOMPARE(DODATUM.load(), dates::fromDate(QDate(2024, 3, 31)));
    QCOMPARE(child<QLineEdit>(&w, "fromDate")->text(), QStringLiteral("01.03.2024."));
    QVERIFY(messages.empty());
}

void TestProgress::badPeriodDateIsRefused()
{
    Trace trace;
    test::ScriptedMessages messages;
    ProgressWindow w(slowInfo(trace, ProgressKind::Period), messages);
    // Neither the day 32 nor the month 13 exists. The window has to stay in Waiting with "Ispiši"
    // on the button, so that the user can correct the date and try again.
    child<QLineEdit>(&w, "toDate")->setText(QStringLiteral("32.13.2024"));
    QSignalSpy begun(&w, &ProgressWindow::beginRequested);
    child<QPushButton>(&w, "printButton")->click();
    QCOMPARE(begun.count(), 0);
    QCOMPARE(w.state(), ProgressWindow::State::Waiting);
    QCOMPARE(child<QPushButton>(&w, "printButton")->text(), QStringLiteral("Ispiši"));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().title, QStringLiteral("Kontrola rada"));
    QVERIFY(messages.last().text.contains(QStringLiteral("32.13.2024")));
    // Still the value from init(): a refused date must not reach the program value.
    QCOMPARE(DODATUM.load(), dates::fromDate(QDate(2024, 12, 31)));
}

void TestProgress::periodCancelBeforeIspisiOpensNothing()
{
    test::TempWorkdir dir;
    QVERIFY(addEmployees(3));
    Trace trace;
    test::ScriptedMessages messages;
    DocumentSession* session = documents::startDocument(slowInfo(trace, ProgressKind::Period), nullptr,
                                                        messages, store::chosenLocation());
    QVERIFY(session);
    // The session deletes itself when it has ended, so it is followed through a QPointer; the
    // plain pointer must not be used after that.
    QPointer<DocumentSession> alive(session);
    QSignalSpy ended(session, &DocumentSession::ended);
    ProgressWindow* w = session->progressWindow();
    QVERIFY(w->isVisible());
    QTest::qWait(100);
    QCOMPARE(trace.records.load(), 0); // waits for "Ispiši"
    child<QPushButton>(w, "cancelButton")->click();
    // wait() returns true only for a signal that arrives after the call, so the session has to
    // report its end through the event loop and not from inside click().
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.first().first().value<RunResult>(), RunResult::Cancelled);
    // Stronger than a count of zero records: the report must not even have been opened.
    QVERIFY(!trace.reportOpened.load());
    QCOMPARE(trace.records.load(), 0);
    QVERIFY(openPreviews().isEmpty());
    QVERIFY(messages.empty());
    QTRY_VERIFY(alive.isNull()); // the session cleans up after itself
}

void TestProgress::periodRunPausesAndResumes()
{
    test::TempWorkdir dir;
    // Forty records at 15 ms or more take at least 600 ms, which leaves time to pause after the
    // second one.
    QVERIFY(addEmployees(40));
    Trace trace;
    test::ScriptedMessages messages;
    DocumentSession* session = documents::startDocument(slowInfo(trace, ProgressKind::Period), nullptr,
                                                        messages, store::chosenLocation());
    QSignalSpy opened(session, &DocumentSession::previewOpened);
    ProgressWindow* w = session->progressWindow();
    auto* button = child<QPushButton>(w, "printButton");
    button->click(); // Ispiši
    QTRY_VERIFY(trace.records.load() >= 2);
    button->click(); // Pauziraj
    QCOMPARE(button->text(), QStringLiteral("Ponovi"));
    // Gives the record in work at the moment of the click time to finish before the count is
    // taken. The pass may then go on by one record at the most; without a pause, the 250 ms below
    // would be enough for many more.
    QTest::qWait(100);
    const int atPause = trace.records.load();
    QTest::qWait(250); // the window keeps working while the pass waits
    QVERIFY(trace.records.load() <= atPause + 1);
    QVERIFY(w->isVisible());
    button->click(); // Ponovi
    QCOMPARE(button->text(), QStringLiteral("Pauziraj"));
    QVERIFY(opened.wait(10000));
    // All forty and no more: a pause must neither lose a record nor repeat one.
    QCOMPARE(trace.records.load(), 40);
    QCOMPARE(child<QLabel>(w, "percentText")->text(), QStringLiteral("100% Complete"));
    QVERIFY(!w->isVisible());
    PreviewWindow* preview = session->previewWindow();
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Pregled ispisa"));
    // Forty names with a line break between each pair give 39 breaks, so every employee is on
    // paper even where the list runs over a page.
    QCOMPARE(preview->model().textOf(QStringLiteral("GGRAD:PREZIMEIME")).count(QLatin1Char('\n')), 39);
}

void TestProgress::cancelDuringPassPreviewsNothing()
{
    test::TempWorkdir dir;
    // Sixty records at 20 ms need at least 1200 ms. The cancel comes after the third, so a full
    // count at the end would mean that it was ignored.
    QVERIFY(addEmployees(60));
    Trace trace;
    trace.delayMs = 20;
    test::ScriptedMessages messages;
    DocumentSession* session = documents::startDocument(slowInfo(trace, ProgressKind::Plain), nullptr,
                                                        messages, store::chosenLocation());
    QSignalSpy ended(session, &DocumentSession::ended);
    QTRY_VERIFY(trace.records.load() >= 3);
    QTest::keyClick(session->progressWindow(), Qt::Key_Escape);
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.first().first().value<RunResult>(), RunResult::Cancelled);
    QVERIFY(trace.records.load() < 60);
    // Time for a preview that might still open late. Without this wait the next check could pass
    // too early.
    QTest::qWait(50);
    QVERIFY(openPreviews().isEmpty());
}

void TestProgress::emptyEmployeesShowsPoruka25AndNoPreview()
{
    test::TempWorkdir dir;
    // The organisation is there but no employees are, so the pass has nothing to go through and
    // ends with NoRecords, which is kept apart from Cancelled.
    QVERIFY(test::addOrganisation());
    test::ScriptedMessages messages;
    DocumentSession* session = documents::startDocument(documentRegistry().find(organisation::Decision),
                                                        nullptr, messages, store::chosenLocation());
    QVERIFY(session);
    // Attached only after the start, which is enough because the session reports its end through
    // the event loop, and that first runs in wait().
    QSignalSpy ended(session, &DocumentSession::ended);
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.first().first().value<RunResult>(), RunResult::NoRecords);
    QCOMPARE(messages.numbers(), QList<int>{25});
    QCOMPARE(messages.last().title, QStringLiteral("Nema zapisa"));
    QVERIFY(openPreviews().isEmpty());
}

void TestProgress::positionKeptForTheFourDocuments()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    test::ScriptedMessages messages;
    {
        DocumentSession* session = documents::startDocument(documentRegistry().find(organisation::Decision),
                                                            nullptr, messages, store::chosenLocation());
        // Moved before the event loop runs again, so the window has its new place before the pass
        // can end and the position is stored.
        session->progressWindow()->move(123, 77);
        QSignalSpy opened(session, &DocumentSession::previewOpened);
        QVERIFY(opened.wait(5000));
    }
    QRect stored;
    // The position is stored under the document's name and read through a new SettingsFile, as a
    // later run would find it.
    QVERIFY(SettingsFile().windowRect(organisation::Decision, stored));
    QCOMPARE(stored.topLeft(), QPoint(123, 77));

    ProgressWindow again(documentRegistry().find(organisation::Decision), messages);
    QCOMPARE(again.pos(), QPoint(123, 77));
    // Another document has nothing stored yet and must not take over the position of the first.
    ProgressWindow other(documentRegistry().find(organisation::Annex), messages);
    QVERIFY(other.pos() != QPoint(123, 77));
}

void TestProgress::otherDocumentsKeepNoPosition()
{
    test::TempWorkdir dir;
    QVERIFY(addEmployees(2));
    Trace trace;
    trace.delayMs = 0;
    test::ScriptedMessages messages;
    // slowInfo() leaves remembersPosition false unless told otherwise, so this run may not leave a
    // position behind, even though it ends normally with a preview.
    DocumentSession* session = documents::startDocument(slowInfo(trace, ProgressKind::Plain), nullptr,
                                                        messages, store::chosenLocation());
    QSignalSpy opened(session, &DocumentSession::previewOpened);
    QVERIFY(opened.wait(5000));
    QRect stored;
    QVERIFY(!SettingsFile().windowRect(QStringLiteral("PrintTest:Spori"), stored));
}

void TestProgress::severalDocumentsAtOnce()
{
    test::TempWorkdir dir;
    QVERIFY(test::addSampleData());
    test::ScriptedMessages messages;
    QWidget caller;
    caller.show();
    DocumentSession* a = documents::startDocument(documentRegistry().find(organisation::Declaration), &caller,
                                                  messages, store::chosenLocation());
    DocumentSession* b = documents::startDocument(documentRegistry().find(organisation::Annex), &caller,
                                                  messages, store::chosenLocation());
    QSignalSpy openedA(a, &DocumentSession::previewOpened);
    QSignalSpy openedB(b, &DocumentSession::previewOpened);
    // The window that started them stays usable meanwhile.
    QVERIFY(caller.isEnabled());
    QVERIFY(!a->progressWindow()->isModal());
    // Both passes run at the same time, so either preview may open while the test is waiting for
    // the other. wait() alone would miss a signal that has already come and run into its time
    // limit, so the count is looked at first.
    QVERIFY(openedA.count() || openedA.wait(5000));
    QVERIFY(openedB.count() || openedB.wait(5000));
    QCOMPARE(openPreviews().size(), 2);
    // Different page counts show that each session kept its own document and the two were not
    // mixed up.
    QCOMPARE(a->previewWindow()->model().pageCount(), 2);
    QCOMPARE(b->previewWindow()->model().pageCount(), 1);
    QVERIFY(messages.empty());
}

void TestProgress::unknownDocumentIsRefused()
{
    test::ScriptedMessages messages;
    // Null is the answer both for a name that is not registered and for an empty DocumentInfo, so
    // a caller has to test the pointer before using the session.
    QVERIFY(!documents::startDocument(QStringLiteral("IspisNepostojeci"), nullptr, messages,
                                      store::chosenLocation()));
    QVERIFY(documents::startDocument(DocumentInfo{}, nullptr, messages, store::chosenLocation()) == nullptr);
}

QTEST_MAIN(TestProgress)
#include "test_progress.moc"
