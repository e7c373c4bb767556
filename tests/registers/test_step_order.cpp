// The order of a process's steps, on the data layer: the numbers a new step is proposed, moving
// a step up and down, renumbering, processes longer than 150, 200 and 250 steps, and a write
// that fails half-way leaving the old order complete.
#include "registers/processes/step_order.h"

#include "data/records/context.h"
#include "data/records/table_manager.h"

#include "support/scripted_messages.h"
#include "support/store_folder.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

using namespace kalvion;
using namespace kalvion::processes;

namespace {

using Ordinals = QList<int>;

} // namespace

// Checks step numbering, moves and renumbering against a store that init() builds afresh for each
// test row. storeSteps() fills it and names each step after its place in the entry list, so a test
// can still follow a step once its ordinal RBR has changed; the internal number BROJKO stays with
// the step. names() and ordinals() read in the same order, so one index in both lists means the
// same step.
class TestStepOrder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newStepNumbers_data();
    void newStepNumbers();
    void moves_data();
    void moves();
    void moveLeavesOtherProcessesAlone();
    void renumber_data();
    void renumber();
    void failedWriteKeepsTheOldOrder_data();
    void failedWriteKeepsTheOldOrder();
    void deletedStepDoesNotMove();

private:
    // Stores steps of `process` with these ordinals, named "P<process>-<i>" in the given order;
    // internal numbers continue from the highest stored one.
    void storeSteps(quint32 process, const Ordinals& ordinals);
    // The steps of `process` in key order: names, and ordinals.
    QStringList names(quint32 process);
    Ordinals ordinals(quint32 process);
    quint32 numberOf(const QString& name);

    // Declared in the order of creation: members are destroyed in reverse, so the context goes
    // before the messages and the folder it was built on.
    std::unique_ptr<test::StoreFolder> m_dir;
    test::ScriptedMessages m_messages;
    std::unique_ptr<DataContext> m_context;
    // Points into m_context, so it is valid only until cleanup() resets the context.
    TableManager* m_steps = nullptr;
    quint32 m_nextNumber = 1;
};

void TestStepOrder::init()
{
    m_dir = std::make_unique<test::StoreFolder>();
    m_messages.clear();
    m_context = std::make_unique<DataContext>(m_messages, store::chosenLocation());
    m_steps = &m_context->table(TableId::GGKorak);
    QVERIFY(ok(m_steps->open()));
    m_nextNumber = 1;
}

// Undoes init() backwards: the table is closed while its context still exists, and the context
// goes before the store folder.
void TestStepOrder::cleanup()
{
    m_steps->close();
    m_steps = nullptr;
    m_context.reset();
    m_dir.reset();
}

// One call commits all its steps together; an empty list is allowed, since some rows leave a
// process without steps. Names count from 1 on every call, so a second call for the same process
// repeats them and numberOf() would find only the first.
void TestStepOrder::storeSteps(quint32 process, const Ordinals& list)
{
    Transaction tx(*m_context);
    QVERIFY(tx.begun());
    for (int i = 0; i < list.size(); ++i) {
        m_steps->prime();
        Record& r = m_steps->record();
        r.set(GGKO::BROJPR, process);
        r.set(GGKO::BROJKO, m_nextNumber++);
        r.set(GGKO::RBR, list.at(i));
        r.set(GGKO::NAZIV, QStringLiteral("P%1-%2").arg(process).arg(i + 1));
        QVERIFY(ok(m_steps->insert()));
    }
    QVERIFY(tx.commit());
}

QStringList TestStepOrder::names(quint32 process)
{
    QStringList n;
    for (const Record& r : stepsOf(*m_steps, process))
        n.append(r.get(GGKO::NAZIV));
    return n;
}

Ordinals TestStepOrder::ordinals(quint32 process)
{
    Ordinals o;
    for (const Record& r : stepsOf(*m_steps, process))
        o.append(r.get(GGKO::RBR));
    return o;
}

// Looks only in processes 1, 2 and 7, so a test that fills another process must add it here.
// Returns 0 for an unknown name; storeSteps() numbers start at 1.
quint32 TestStepOrder::numberOf(const QString& name)
{
    for (quint32 process : {1u, 2u, 7u})
        for (const Record& r : stepsOf(*m_steps, process))
            if (r.get(GGKO::NAZIV) == name)
                return r.get(GGKO::BROJKO);
    return 0;
}

void TestStepOrder::newStepNumbers_data()
{
    QTest::addColumn<Ordinals>("ownOrdinals");
    QTest::addColumn<Ordinals>("otherOrdinals"); // steps of process 2, stored first
    QTest::addColumn<quint32>("extraNumber");    // a stored internal number (0: none)
    QTest::addColumn<quint32>("lastNumber");
    QTest::addColumn<int>("lastOrdinal");

    QTest::newRow("empty table") << Ordinals{} << Ordinals{} << 0u << 0u << 0;
    QTest::newRow("first step while others have steps") << Ordinals{} << Ordinals{1, 2, 3} << 0u << 3u << 0;
    // Process 2 is stored first and takes numbers 1 and 2, the own steps take 3, 4 and 5: the last
    // number is 5 and the highest own ordinal 7, though there are only three own steps.
    QTest::newRow("after the highest ordinal, not the count") << Ordinals{1, 7, 3} << Ordinals{1, 2} << 0u << 5u << 7;
    QTest::newRow("ordinals from 999 on are not counted") << Ordinals{4, 999, 1200} << Ordinals{} << 0u << 3u << 4;
    QTest::newRow("internal numbers from 99999 on are not counted")
        << Ordinals{1} << Ordinals{} << 99999u << 1u << 1;
    // The own step has number 2 and process 2 holds number 500: the number is sought in the whole
    // table, the ordinal only in process 7.
    QTest::newRow("internal number over all processes") << Ordinals{1} << Ordinals{1} << 500u << 500u << 1;
}

void TestStepOrder::newStepNumbers()
{
    QFETCH(Ordinals, ownOrdinals);
    QFETCH(Ordinals, otherOrdinals);
    QFETCH(quint32, extraNumber);
    QFETCH(quint32, lastNumber);
    QFETCH(int, lastOrdinal);

    storeSteps(2, otherOrdinals);
    storeSteps(7, ownOrdinals);
    // The extra step goes to process 2 with ordinal 50; no row expects 50, so an ordinal leaking
    // in from another process would show.
    if (extraNumber) {
        m_nextNumber = extraNumber;
        storeSteps(2, {50});
    }
    // The qualifier is needed: inside the class the plain name means this test slot.
    const NewStepNumbers n = processes::newStepNumbers(*m_steps, 7);
    QCOMPARE(n.lastNumber, lastNumber);
    QCOMPARE(int(n.lastOrdinal), lastOrdinal);
}

void TestStepOrder::moves_data()
{
    QTest::addColumn<int>("count");          // steps 1 .. count, unless `stored` is given
    QTest::addColumn<Ordinals>("stored");
    QTest::addColumn<int>("moved");          // index (from 1) of the step moved, in stored order
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<int>("newOrdinal");     // of the moved step
    QTest::addColumn<int>("swappedWith");    // index of the step that took its place (0: none)

    QTest::newRow("first up changes nothing") << 3 << Ordinals{} << 1 << true << false << 1 << 0;
    QTest::newRow("last down changes nothing") << 3 << Ordinals{} << 3 << false << false << 3 << 0;
    QTest::newRow("3 up gives 1, 3, 2") << 3 << Ordinals{} << 3 << true << true << 2 << 2;
    QTest::newRow("1 down gives 2, 1, 3") << 3 << Ordinals{} << 1 << false << true << 2 << 2;
    // A free ordinal next to the step is taken without a swap: 4 goes to 3 here and 1 goes to 2 in
    // the next row, while the other step stays put.
    QTest::newRow("into a gap up") << 0 << Ordinals{1, 4} << 2 << true << true << 3 << 0;
    QTest::newRow("into a gap down") << 0 << Ordinals{1, 4} << 1 << false << true << 2 << 0;
    QTest::newRow("a single step stays") << 1 << Ordinals{} << 1 << false << false << 1 << 0;
    QTest::newRow("160 steps: last up") << 160 << Ordinals{} << 160 << true << true << 159 << 159;
    QTest::newRow("160 steps: 150 down") << 160 << Ordinals{} << 150 << false << true << 151 << 151;
    QTest::newRow("160 steps: last down stays") << 160 << Ordinals{} << 160 << false << false << 160 << 0;
    // Past the temporary ordinal of a swap and the old ceiling of the last step.
    QTest::newRow("210 steps: 201 up onto 200") << 210 << Ordinals{} << 201 << true << true << 200 << 200;
    QTest::newRow("210 steps: 199 down onto 200") << 210 << Ordinals{} << 199 << false << true << 200 << 200;
    QTest::newRow("260 steps: 255 down") << 260 << Ordinals{} << 255 << false << true << 256 << 256;
    QTest::newRow("260 steps: last down stays") << 260 << Ordinals{} << 260 << false << false << 260 << 0;
}

void TestStepOrder::moves()
{
    QFETCH(int, count);
    QFETCH(Ordinals, stored);
    QFETCH(int, moved);
    QFETCH(bool, up);
    QFETCH(bool, changes);
    QFETCH(int, newOrdinal);
    QFETCH(int, swappedWith);

    if (stored.isEmpty())
        for (int i = 1; i <= count; ++i)
            stored.append(i);
    storeSteps(1, stored);
    const Ordinals before = ordinals(1);
    const QString name = QStringLiteral("P1-%1").arg(moved);
    const quint32 number = numberOf(name);

    // A move at either end of the list is no error: the outcome is still Done, and only m.moved
    // tells that nothing changed.
    const StepMove m = up ? moveStepUp(*m_steps, number) : moveStepDown(*m_steps, number);
    QCOMPARE(m.outcome, Outcome::Done);
    QCOMPARE(m.moved, changes);
    QCOMPARE(int(m.step.get(GGKO::RBR)), newOrdinal);
    QVERIFY(m_messages.empty());

    const QStringList after = names(1);
    const Ordinals ordinalsAfter = ordinals(1);
    QCOMPARE(after.size(), stored.size()); // no step lost
    QCOMPARE(int(ordinalsAfter.at(after.indexOf(name))), newOrdinal);
    if (!changes) {
        QCOMPARE(ordinalsAfter, before);
        return;
    }
    // The column counts from 1, the list from 0. For 3 up in 1, 2, 3 this gives 3, the ordinal
    // that P1-2 must now hold.
    const int oldOrdinal = stored.at(moved - 1);
    if (swappedWith) {
        const QString other = QStringLiteral("P1-%1").arg(swappedWith);
        QCOMPARE(ordinalsAfter.at(after.indexOf(other)), oldOrdinal);
        // The two must be direct neighbours in the new order: after 3 up the names run P1-1, P1-3,
        // P1-2, so 1 - 2 = -1; after 1 down it is 1 - 0 = 1.
        QCOMPARE(after.indexOf(name) - after.indexOf(other), up ? -1 : 1);
    }
    // Every other step kept its ordinal, and no two steps share one.
    Ordinals sorted = ordinalsAfter;
    // adjacent_find sees only equal neighbours, so the list is sorted first to catch a duplicate
    // anywhere.
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    QCOMPARE(sorted.size(), stored.size());
}

void TestStepOrder::moveLeavesOtherProcessesAlone()
{
    storeSteps(1, {1, 2});
    storeSteps(2, {1, 2, 3});
    const Ordinals other = ordinals(2);
    // P1-1 goes from 1 to 2 and the next line takes it back to 1, so the names at the end stand in
    // their first order.
    QVERIFY(moveStepDown(*m_steps, numberOf(QStringLiteral("P1-1"))).moved);
    QVERIFY(moveStepUp(*m_steps, numberOf(QStringLiteral("P1-1"))).moved);
    // The last step of process 1 is last even though process 2 has higher ordinals.
    QVERIFY(!moveStepDown(*m_steps, numberOf(QStringLiteral("P1-2"))).moved);
    QCOMPARE(ordinals(2), other);
    QCOMPARE(names(2), (QStringList{QStringLiteral("P2-1"), QStringLiteral("P2-2"), QStringLiteral("P2-3")}));
    QCOMPARE(names(1), (QStringList{QStringLiteral("P1-1"), QStringLiteral("P1-2")}));
}

void TestStepOrder::renumber_data()
{
    QTest::addColumn<Ordinals>("stored");
    QTest::addColumn<QList<int>>("order"); // the stored steps' indexes (from 1) in the new order

    QTest::newRow("2, 5, 9 become 1, 2, 3") << Ordinals{2, 5, 9} << QList<int>{1, 2, 3};
    QTest::newRow("the order, not the entry, counts") << Ordinals{9, 2, 5} << QList<int>{2, 3, 1};
    // The steps with ordinal 1 are the second and fourth, those with 3 the first and third; ties
    // go by the order of entry.
    QTest::newRow("duplicates in the order they were added") << Ordinals{3, 1, 3, 1} << QList<int>{2, 4, 1, 3};
    QTest::newRow("already 1, 2, 3") << Ordinals{1, 2, 3} << QList<int>{1, 2, 3};
    QTest::newRow("empty process") << Ordinals{} << QList<int>{};
    Ordinals gaps;
    QList<int> order;
    for (int i = 1; i <= 160; ++i) {
        gaps.append(i * 2);
        order.append(i);
    }
    QTest::newRow("160 steps with gaps") << gaps << order;
    Ordinals reversed;
    QList<int> back;
    for (int i = 1; i <= 260; ++i) {
        // The first step gets 260 and the last gets 1; prepend builds the matching order 260, 259
        // .. 1.
        reversed.append(261 - i);
        back.prepend(i);
    }
    QTest::newRow("260 steps entered backwards") << reversed << back;
}

void TestStepOrder::renumber()
{
    QFETCH(Ordinals, stored);
    QFETCH(QList<int>, order);

    storeSteps(1, stored);
    // Process 2 has gaps, so renumbering it by mistake would show as 1, 2.
    storeSteps(2, {4, 8});
    QCOMPARE(renumberSteps(*m_steps, 1), Outcome::Done);
    QVERIFY(m_messages.empty());

    QStringList expected;
    Ordinals numbered;
    for (int i = 0; i < order.size(); ++i) {
        expected.append(QStringLiteral("P1-%1").arg(order.at(i)));
        numbered.append(i + 1);
    }
    QCOMPARE(names(1), expected);
    QCOMPARE(ordinals(1), numbered);
    QCOMPARE(ordinals(2), (Ordinals{4, 8}));
}

void TestStepOrder::failedWriteKeepsTheOldOrder_data()
{
    QTest::addColumn<int>("operation"); // 0 up, 1 down, 2 renumber
    QTest::addColumn<QString>("failingStep");

    // The first write of a move goes to the neighbour, the second to the moved step.
    QTest::newRow("up: the moved step fails") << 0 << QStringLiteral("P1-3");
    QTest::newRow("down: the moved step fails") << 1 << QStringLiteral("P1-2");
    QTest::newRow("renumber: a late step fails") << 2 << QStringLiteral("P1-150");
}

void TestStepOrder::failedWriteKeepsTheOldOrder()
{
    // A trigger of the file's kind refuses the change; the rule is the data layer's on both stores.
    KALVION_SQLITE_ONLY();
    QFETCH(int, operation);
    QFETCH(QString, failingStep);

    Ordinals stored;
    // Ordinals 3, 6 .. 480 differ from 1 .. 160 at every step, so renumbering has to change each
    // one, P1-150 for example from 450 to 150.
    for (int i = 1; i <= 160; ++i)
        stored.append(i * 3);
    storeSteps(1, stored);
    const QStringList namesBefore = names(1);
    const Ordinals before = ordinals(1);

    // The store refuses any change of that one step, as a full disk or a crash would stop it.
    QSqlQuery q(m_context->database());
    // ABORT undoes only the statement that fired the trigger and leaves the transaction open, so
    // earlier writes survive until the code under test rolls back. The trigger is created after
    // storeSteps() because it needs the stored number of the failing step.
    QVERIFY2(q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON GGKORAK WHEN OLD.BROJKO = %1 "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(numberOf(failingStep))),
             qPrintable(q.lastError().text()));

    Outcome o = Outcome::Done;
    if (operation == 2) {
        o = renumberSteps(*m_steps, 1);
    } else {
        const quint32 number = numberOf(operation == 0 ? QStringLiteral("P1-3") : QStringLiteral("P1-2"));
        const StepMove m = operation == 0 ? moveStepUp(*m_steps, number) : moveStepDown(*m_steps, number);
        // This alone does not tell a refused move from one at the end of the list; the outcome
        // below does.
        QVERIFY(!m.moved);
        o = m.outcome;
    }
    QVERIFY(o != Outcome::Done);
    QVERIFY(!m_messages.empty()); // the user is told
    // A transaction left open would hold the half-done change and take later writes with it.
    QVERIFY(!m_context->inTransaction());
    QCOMPARE(names(1), namesBefore);
    QCOMPARE(ordinals(1), before);

    // Another connection sees the old order too: nothing was committed.
    test::ScriptedMessages other;
    // This context has its own connection and sees only what was committed, whereas the first one
    // would also see its own open changes.
    DataContext second(other, store::chosenLocation());
    TableManager& steps = second.table(TableId::GGKorak);
    QVERIFY(ok(steps.open()));
    Ordinals seen;
    for (const Record& r : stepsOf(steps, 1))
        seen.append(r.get(GGKO::RBR));
    steps.close();
    QCOMPARE(seen, before);
}

void TestStepOrder::deletedStepDoesNotMove()
{
    storeSteps(1, {1, 2});
    const quint32 number = numberOf(QStringLiteral("P1-2"));
    // The record is cleared so that the lookup by KBROJKO starts from the number alone; the row is
    // fetched before it is removed.
    m_steps->record().clear();
    m_steps->record().set(GGKO::BROJKO, number);
    QVERIFY(ok(m_steps->fetch(GGKO::KBROJKO)));
    QVERIFY(ok(m_steps->remove()));
    // A number that no longer exists counts as nothing to do: Done, and moved is false. With the
    // step still there, ordinal 2 would have changed places with 1.
    const StepMove m = moveStepUp(*m_steps, number);
    QCOMPARE(m.outcome, Outcome::Done);
    QVERIFY(!m.moved);
    QCOMPARE(ordinals(1), (Ordinals{1}));
}

KALVION_STORE_TEST_MAIN(TestStepOrder)
#include "test_step_order.moc"
