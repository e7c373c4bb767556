// The document runner: hooks in order, the pass in key and in stored order, an empty pass,
// cancel, pause and resume, progress, period documents, captured hand-over values.
#include "documents/engine/fonts.h"
#include "documents/runner/program_values.h"
#include "documents/runner/registry.h"
#include "documents/runner/runner.h"

#include "data/program/globals.h"
#include "data/records/context.h"

#include "support/scripted_messages.h"
#include "support/temp_workdir.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

using namespace kalvion;

namespace {

// What a run of the test document did, shared with the test's thread.
struct Journal
{
    // Guards the calls, the records and the write to `seen`. While a run is going on, the test's
    // thread reads through callsCopy() and recordCount(); the members are read directly only once
    // the run has ended.
    QMutex mutex;
    QStringList calls;
    QList<quint32> records;
    QVariantHash seen; // hand-over values the run saw
    // Set this before start(). It is called with the mutex free, so it may block or use the
    // journal.
    std::function<void(DocumentRun&, int)> onRecord; // called on the run's thread
    std::function<void(DocumentRun&)> onInit;
    // Becomes the return value of init(); false makes the run fail before any report is opened.
    bool initResult = true;

    // QMutex is not recursive, so calling this with the mutex already held would deadlock.
    void log(const QString& call)
    {
        QMutexLocker lock(&mutex);
        calls.append(call);
    }
    // Returns a copy taken under the lock, which the caller can compare while the run goes on
    // adding calls.
    QStringList callsCopy()
    {
        QMutexLocker lock(&mutex);
        return calls;
    }
    qsizetype recordCount()
    {
        QMutexLocker lock(&mutex);
        return records.size();
    }
};

// Writes each hook it receives into the journal and prints one DETAIL row per record and one END
// row after the pass. The journal is held by reference, so a test declares it before the runner
// and it is destroyed after it.
class TestDocument : public Document
{
public:
    explicit TestDocument(Journal& journal) : m_journal(journal) {}

    ReportLayout layout() const override
    {
        ReportLayout layout;
        layout.name = QStringLiteral("GGZbirka Report");
        layout.body = {250, 1000, 7750, 9000};
        // The band names are what record() and endOfPass() hand to print(), so the two places have
        // to agree.
        Band& row = layout.detail(QStringLiteral("DETAIL"));
        row.size = {7740, 240};
        row.add(ReportControl::field({0, 21, 3000, 177}, QStringLiteral("GGRAD:PREZIMEIME"), QStringLiteral("s60")));
        Band& end = layout.detail(QStringLiteral("END"));
        end.size = {7740, 240};
        // endOfPass() prints this band without passing values, so the number has to come from the
        // hand-over values captured for the run.
        end.add(ReportControl::field({0, 21, 3000, 177}, QStringLiteral("IspisBrojRAD"), QStringLiteral("n3")));
        return layout;
    }
    bool init(DocumentRun& run) override
    {
        m_journal.log(QStringLiteral("init"));
        {
            // The inner scope frees the mutex before onInit is called. handOverCapturedAtStart()
            // blocks inside that hook, and the journal must stay usable meanwhile.
            QMutexLocker lock(&m_journal.mutex);
            m_journal.seen = run.captured();
        }
        // Calling an empty std::function throws, and most tests leave the hook unset.
        if (m_journal.onInit)
            m_journal.onInit(run);
        return m_journal.initResult;
    }
    void reportOpened(DocumentRun& run) override
    {
        // Two different entries, so that a run which reaches this hook before its report exists
        // fails the comparison of the calls.
        m_journal.log(run.hasReport() ? QStringLiteral("opened") : QStringLiteral("opened without report"));
    }
    void record(DocumentRun& run) override
    {
        const quint32 n = run.pass().record().get(GGRAD::SRADNIK);
        int count = 0;
        {
            // Call, number and count are taken under one lock, so a reader never sees a record's
            // call without its number. log() cannot be used here because it would lock again.
            QMutexLocker lock(&m_journal.mutex);
            m_journal.calls.append(QStringLiteral("record"));
            m_journal.records.append(n);
            count = int(m_journal.records.size());
        }
        // The row is printed before the hook runs. A cancel or pause at count 2 therefore comes
        // after the second row is already in the report.
        run.print(QStringLiteral("DETAIL"), recordValues(run.pass().record()));
        if (m_journal.onRecord)
            m_journal.onRecord(run, count);
    }
    void endOfPass(DocumentRun& run) override
    {
        // Reached only when the pass ran to its end; a cancelled, empty or failed run has no such
        // entry.
        m_journal.log(QStringLiteral("end"));
        run.print(QStringLiteral("END"));
    }
    // Logged even when init() fails, the pass is empty or the run is cancelled, so it ends the
    // journal of every run that got as far as init().
    void closing(DocumentRun&) override { m_journal.log(QStringLiteral("closing")); }

private:
    Journal& m_journal;
};

// With a key the pass goes in key order; std::nullopt makes it follow the stored order.
DocumentInfo testInfo(Journal& journal, std::optional<KeyRef> key = GGRAD::KSRADNIK)
{
    DocumentInfo info;
    info.name = QStringLiteral("PrintTest:Probni");
    info.caption = QStringLiteral("Ispis probe");
    info.handOver = {QStringLiteral("IspisBrojRAD")};
    info.passTable = TableId::GGRadnik;
    info.passKey = key;
    // Captures the journal by reference, so the returned info must not be run after the journal is
    // gone.
    info.create = [&journal] { return std::make_unique<TestDocument>(journal); };
    return info;
}

// Employees with the given numbers, stored in this order.
void addEmployees(const QList<quint32>& numbers)
{
    // Has its own messages and context, so nothing raised while storing shows up in the messages a
    // test checks later.
    test::ScriptedMessages messages;
    DataContext context(messages, store::chosenLocation());
    TableManager& t = context.table(TableId::GGRadnik);
    QCOMPARE(t.open(), Outcome::Done);
    for (quint32 n : numbers) {
        t.prime();
        t.record().set(GGRAD::SRADNIK, n);
        // The name carries the number, so a printed text tells which record it came from.
        t.record().set(GGRAD::PREZIMEIME, QStringLiteral("Radnik %1").arg(n));
        t.record().set(GGRAD::STATUSRAD, 1);
        t.record().set(GGRAD::OSPOSOBLJEN, 1);
        t.record().set(GGRAD::RAZINAOVLASTI, 1);
        QCOMPARE(t.insert(), Outcome::Done);
    }
    t.close();
    // last() is asked for only when there is a message.
    QVERIFY2(messages.empty(), qPrintable(messages.empty() ? QString() : messages.last().text));
}

const QStringList FullRun3 = {"init", "opened", "record", "record", "record", "end", "closing"};

} // namespace

// Most tests store employees, set hooks in the journal, run the document and compare the order of
// the calls. Some use the static run(), which returns the outcome; those about cancelling, pausing
// or progress create a runner, watch its signals and let the event loop turn until finished
// arrives.
class TestRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }
    // The global outlives a test, and some tests leave 42 or 9 in it.
    void init() { IspisBrojRAD = 0; }

    void hooksInOrderAndModel();
    void passOrder_data();
    void passOrder();
    void emptyPassRaisesPoruka25();
    void failedInitProducesNothing();
    void cancelProducesNothing();
    void pauseAndResume();
    void destroyedWhilePaused();
    void progressReaches100_data();
    void progressReaches100();
    void periodDocumentWaitsForBegin();
    void periodCancelledBeforeBegin();
    void handOverCapturedAtStart();
    void programValuesByName();
    void registry();
};

void TestRunner::hooksInOrderAndModel()
{
    test::TempWorkdir dir;
    // Stored out of order on purpose: the texts checked below come out as 1, 2, 3 only if the pass
    // follows the key.
    addEmployees({3, 1, 2});
    Journal journal;
    test::ScriptedMessages messages;
    IspisBrojRAD = 42;
    const RunOutcome out = DocumentRunner::run(testInfo(journal), messages, store::chosenLocation());
    QCOMPARE(out.result, RunResult::Model);
    QCOMPARE(journal.calls, FullRun3);
    QVERIFY(messages.empty());
    QCOMPARE(out.model.pageCount(), 1);
    QCOMPARE(out.model.name, QStringLiteral("GGZbirka Report"));
    const QStringList texts = out.model.pages[0].texts();
    // The three rows come in the order of the pass, and END follows with the value set before the
    // run.
    QCOMPARE(texts, (QStringList{"Radnik 1", "Radnik 2", "Radnik 3", "42"}));
}

void TestRunner::passOrder_data()
{
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<QList<quint32>>("expected");
    // Both lists hold the numbers that passOrder() stores, so a change there has to be made here
    // too.
    QTest::newRow("by key") << true << QList<quint32>{1, 2, 3, 5, 8};
    QTest::newRow("as stored") << false << QList<quint32>{5, 3, 1, 8, 2};
}

void TestRunner::passOrder()
{
    QFETCH(bool, keyed);
    QFETCH(QList<quint32>, expected);
    test::TempWorkdir dir;
    addEmployees({5, 3, 1, 8, 2});
    Journal journal;
    test::ScriptedMessages messages;
    const RunOutcome out =
        DocumentRunner::run(testInfo(journal, keyed ? std::optional<KeyRef>(GGRAD::KSRADNIK) : std::nullopt),
                            messages, store::chosenLocation());
    QCOMPARE(out.result, RunResult::Model);
    QCOMPARE(journal.records, expected);
}

void TestRunner::emptyPassRaisesPoruka25()
{
    test::TempWorkdir dir;
    Journal journal;
    test::ScriptedMessages messages;
    // No employees were stored in this directory, so the pass finds no record.
    const RunOutcome out = DocumentRunner::run(testInfo(journal), messages, store::chosenLocation());
    QCOMPARE(out.result, RunResult::NoRecords);
    QVERIFY(out.model.isEmpty());
    QCOMPARE(messages.numbers(), QList<int>{25});
    QCOMPARE(messages.last().title, QStringLiteral("Nema zapisa"));
    QCOMPARE(messages.last().text, QStringLiteral("Nema zapisa za taj proces."));
    QCOMPARE(messages.last().procedure, QStringLiteral("PrintTest:Probni"));
    // Neither "opened" nor "end" appears: the report is not opened until there is a first record.
    QCOMPARE(journal.calls, (QStringList{"init", "closing"}));

    // Through the window's runner: finished(NoRecords), no model, no progress to 100.
    Journal journal2;
    DocumentRunner runner(testInfo(journal2), messages, store::chosenLocation());
    // The spy has to exist before start(), or an early signal would be missed.
    QSignalSpy finished(&runner, &DocumentRunner::finished);
    runner.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().value<RunResult>(), RunResult::NoRecords);
    QVERIFY(runner.takeModel().isEmpty());
}

void TestRunner::failedInitProducesNothing()
{
    test::TempWorkdir dir;
    addEmployees({1});
    Journal journal;
    journal.initResult = false;
    test::ScriptedMessages messages;
    const RunOutcome out = DocumentRunner::run(testInfo(journal), messages, store::chosenLocation());
    QCOMPARE(out.result, RunResult::Failed);
    QVERIFY(out.model.isEmpty());
    // One employee is stored, so the missing "record" is due to init() alone.
    QCOMPARE(journal.calls, (QStringList{"init", "closing"}));
}

void TestRunner::cancelProducesNothing()
{
    test::TempWorkdir dir;
    addEmployees({1, 2, 3, 4, 5});
    Journal journal;
    test::ScriptedMessages messages;
    DocumentRunner runner(testInfo(journal), messages, store::chosenLocation());
    // Set after the runner exists, because the lambda refers to it, and before start(), because
    // the run's thread reads it.
    journal.onRecord = [&runner](DocumentRun&, int count) {
        if (count == 2)
            runner.cancel(); // "Prekini" pressed while the pass runs
    };
    QSignalSpy finished(&runner, &DocumentRunner::finished);
    runner.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<RunResult>(), RunResult::Cancelled);
    QCOMPARE(runner.result(), RunResult::Cancelled);
    // Two rows were already printed, but a cancelled run hands out none of them.
    QVERIFY(runner.takeModel().isEmpty());
    // The cancel takes effect before record 3 and also skips "end", while "closing" still runs.
    QCOMPARE(journal.calls, (QStringList{"init", "opened", "record", "record", "closing"}));
    QVERIFY(messages.empty());
}

void TestRunner::pauseAndResume()
{
    test::TempWorkdir dir;
    addEmployees({1, 2, 3, 4});
    Journal journal;
    test::ScriptedMessages messages;
    DocumentRunner runner(testInfo(journal), messages, store::chosenLocation());
    QSemaphore paused;
    journal.onRecord = [&](DocumentRun&, int count) {
        if (count == 2) {
            runner.pause(); // takes effect before the next record
            // Released only after pause(), so once the test has acquired it isPaused() must be
            // true.
            paused.release();
        }
    };
    QSignalSpy finished(&runner, &DocumentRunner::finished);
    runner.start();
    QVERIFY(paused.tryAcquire(1, 10000));
    QVERIFY(runner.isPaused());
    // While paused the pass stands still.
    QTest::qWait(300);
    // Only two short records are left, so a pass that ignored the pause would have passed 2 by
    // now.
    QCOMPARE(journal.recordCount(), 2);
    QVERIFY(runner.isRunning());
    QVERIFY(finished.isEmpty());
    runner.resume();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().value<RunResult>(), RunResult::Model);
    // The pass goes on with record 3; none is skipped or read twice.
    QCOMPARE(journal.records, (QList<quint32>{1, 2, 3, 4}));
    QCOMPARE(runner.takeModel().pageCount(), 1);
}

void TestRunner::destroyedWhilePaused()
{
    test::TempWorkdir dir;
    addEmployees({1, 2, 3});
    Journal journal;
    test::ScriptedMessages messages;
    // Held by pointer so that the test can destroy the runner in the middle of the run.
    auto runner = std::make_unique<DocumentRunner>(testInfo(journal), messages, store::chosenLocation());
    QSemaphore paused;
    journal.onRecord = [&](DocumentRun&, int count) {
        if (count == 1) {
            runner->pause();
            paused.release();
        }
    };
    QSignalSpy finished(runner.get(), &DocumentRunner::finished);
    runner->start();
    QVERIFY(paused.tryAcquire(1, 10000));
    runner.reset(); // the window closes: the run is cancelled and its tables closed
    // Compared right after reset(), so the destructor has to wait until the run has closed.
    QCOMPARE(journal.callsCopy(), (QStringList{"init", "opened", "record", "closing"}));
    // Delivers anything still queued, so a late finished signal would be caught by the next check.
    QCoreApplication::processEvents();
    QVERIFY(finished.isEmpty());
}

void TestRunner::progressReaches100_data()
{
    QTest::addColumn<bool>("keyed");
    QTest::newRow("by key value") << true;
    QTest::newRow("by record count") << false;
}

void TestRunner::progressReaches100()
{
    QFETCH(bool, keyed);
    test::TempWorkdir dir;
    QList<quint32> numbers;
    // Evenly spaced numbers from 10 to 400. Key value and record count advance together: record 20
    // is number 200, about half way by either measure.
    for (quint32 n = 1; n <= 40; ++n)
        numbers.append(n * 10);
    addEmployees(numbers);
    Journal journal;
    QList<int> atRecord;
    journal.onRecord = [&](DocumentRun&, int) {};
    test::ScriptedMessages messages;
    DocumentRunner runner(testInfo(journal, keyed ? std::optional<KeyRef>(GGRAD::KSRADNIK) : std::nullopt),
                          messages, store::chosenLocation());
    QSignalSpy progress(&runner, &DocumentRunner::progress);
    QSignalSpy finished(&runner, &DocumentRunner::finished);
    runner.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().value<RunResult>(), RunResult::Model);
    QVERIFY(progress.size() >= 3);
    int previous = -1;
    // Values may repeat but never fall back. Starting from -1 lets a first value of 0 through.
    for (const QList<QVariant>& signal : progress) {
        const int p = signal.first().toInt();
        QVERIFY(p >= previous && p >= 0 && p <= 100);
        previous = p;
    }
    QCOMPARE(progress.last().first().toInt(), 100);
    QCOMPARE(runner.progressValue(), 100);
    // The values in between are spread out: 40 records give more than a start and an end.
    QVERIFY(progress.size() > 10);
}

void TestRunner::periodDocumentWaitsForBegin()
{
    test::TempWorkdir dir;
    addEmployees({1, 2});
    Journal journal;
    test::ScriptedMessages messages;
    DocumentInfo info = testInfo(journal);
    // For this kind start() only prepares the runner; the run itself waits for begin().
    info.progressKind = ProgressKind::Period;
    info.progressSize = {142, 108};
    ODDATUM = 100;
    DODATUM = 200;
    DocumentRunner runner(info, messages, store::chosenLocation());
    QSignalSpy finished(&runner, &DocumentRunner::finished);
    runner.start();
    // Gives a run that wrongly started at once time to leave a trace in the journal.
    QTest::qWait(200);
    QVERIFY(journal.callsCopy().isEmpty());
    QVERIFY(!runner.isRunning());
    QVERIFY(!runner.hasBegun());
    // The user edits the period in the window, then presses "Ispiši".
    ODDATUM = 150;
    runner.begin();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().value<RunResult>(), RunResult::Model);
    QCOMPARE(journal.calls, (QStringList{"init", "opened", "record", "record", "end", "closing"}));
    // The run sees 150 and not 100, so the values are captured at begin(), not at start(). Neither
    // date is in the handOver list of testInfo(), yet both reach the run.
    QCOMPARE(journal.seen.value(QStringLiteral("ODDATUM")).toInt(), 150);
    QCOMPARE(journal.seen.value(QStringLiteral("DODATUM")).toInt(), 200);
    // init() resets only IspisBrojRAD, so the period has to be cleared here.
    ODDATUM = 0;
    DODATUM = 0;
}

void TestRunner::periodCancelledBeforeBegin()
{
    test::TempWorkdir dir;
    addEmployees({1});
    Journal journal;
    test::ScriptedMessages messages;
    DocumentInfo info = testInfo(journal);
    info.progressKind = ProgressKind::Period;
    DocumentRunner runner(info, messages, store::chosenLocation());
    QSignalSpy finished(&runner, &DocumentRunner::finished);
    runner.start();
    runner.cancel();
    // QSignalSpy::wait() counts only signals that arrive while it waits. finished must therefore
    // come through the event loop and not from within cancel().
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<RunResult>(), RunResult::Cancelled);
    runner.begin(); // too late: nothing runs
    QTest::qWait(100);
    QCOMPARE(finished.size(), 1);
    // Not even "closing" is logged, because no document was run; a cancel during the pass does log
    // it.
    QVERIFY(journal.callsCopy().isEmpty());
    QVERIFY(messages.empty());
}

void TestRunner::handOverCapturedAtStart()
{
    test::TempWorkdir dir;
    addEmployees({1});
    Journal journal;
    test::ScriptedMessages messages;
    // The first semaphore tells the test that init() has been reached; the second holds the run
    // there until the global has been changed.
    QSemaphore inInit, goOn;
    journal.onInit = [&](DocumentRun&) {
        inInit.release();
        goOn.acquire();
    };
    IspisBrojRAD = 7;
    DocumentRunner runner(testInfo(journal), messages, store::chosenLocation());
    QSignalSpy finished(&runner, &DocumentRunner::finished);
    runner.start();
    QVERIFY(inInit.tryAcquire(1, 10000));
    IspisBrojRAD = 9; // a second start from the register
    goOn.release();
    QVERIFY(finished.wait(10000));
    const PageModel model = runner.takeModel();
    // `seen` was filled before the hook blocked, so this shows only what was captured at the
    // start.
    QCOMPARE(journal.seen.value(QStringLiteral("IspisBrojRAD")).toUInt(), 7u);
    // END is printed after the global became 9, so a 7 here proves that printing uses the captured
    // values and not the live global.
    QCOMPARE(model.textOf(QStringLiteral("IspisBrojRAD")).trimmed(), QStringLiteral("7"));
}

void TestRunner::programValuesByName()
{
    QVERIFY(setProgramValue(QStringLiteral("IspisNazivPOD"), QStringLiteral("Tvrtka d.d.   ")));
    // Trailing blanks are gone when the value is read back.
    QCOMPARE(programValue(QStringLiteral("IspisNazivPOD")).toString(), QStringLiteral("Tvrtka d.d."));
    QVERIFY(setProgramValue(QStringLiteral("IspisBrojZB"), 12));
    QCOMPARE(IspisBrojZB.load(), 12u);
    // A text that is no number and a negative number are both refused with false. The 12 found in
    // the capture below shows that neither changed the value.
    QVERIFY(!setProgramValue(QStringLiteral("IspisBrojZB"), QStringLiteral("dvanaest")));
    QVERIFY(!setProgramValue(QStringLiteral("IspisBrojZB"), -1));
    QVERIFY(!setProgramValue(QStringLiteral("NEPOZNATO"), 1));
    QVERIFY(!programValue(QStringLiteral("NEPOZNATO")).isValid());
    const QVariantHash all = captureProgramValues();
    // The capture has one entry for each known name, whether or not it was set.
    QCOMPARE(all.size(), programValueNames().size());
    QCOMPARE(all.value(QStringLiteral("IspisBrojZB")).toUInt(), 12u);
    IspisBrojZB = 0;
    IspisNazivPOD.set(QString());
}

void TestRunner::registry()
{
    Journal journal;
    // A registry of the test's own, so the entries added here do not reach documentRegistry().
    DocumentRegistry registry;
    QVERIFY(!registry.find(QStringLiteral("PrintTest:Probni")).isValid());
    registry.add(testInfo(journal));
    DocumentInfo changed = testInfo(journal);
    changed.caption = QStringLiteral("Druga");
    // The same name again replaces the entry: one name remains, with the caption added last.
    registry.add(changed);
    QCOMPARE(registry.names(), QStringList{"PrintTest:Probni"});
    QCOMPARE(registry.find(QStringLiteral("PrintTest:Probni")).caption, QStringLiteral("Druga"));
    QVERIFY(registry.contains(QStringLiteral("PrintTest:Probni")));
}

QTEST_MAIN(TestRunner)
#include "test_runner.moc"
