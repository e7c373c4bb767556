// Copying a numbered record under the next number: copies made at the same moment by several
// connections get different numbers and are all stored; a copy that cannot be stored leaves
// nothing behind.
#include "data/records/context.h"
#include "data/records/numbered_copy.h"
#include "data/records/table_manager.h"

#include "support/scripted_messages.h"
#include "support/store_backend.h"
#include "support/temp_workdir.h"

#include <QThread>
#include <QtTest>
#include <atomic>
#include <set>

using namespace kalvion;
using namespace kalvion::test;

namespace {

// Checks that storeNumberedCopy() stores a copy of a consent under the highest number plus one,
// also when four connections copy at once, and that a refused copy or a missing original adds no
// row. The rule passed in names the number key and a reset callback, which here sets the copy's
// status to 10. The tests open the table through a DataContext, add originals, copy, and compare
// the result and the messages raised with what the table then holds.
NumberedCopy consentCopy()
{
    NumberedCopy c;
    c.numberKey = GGPRI::KBROJPRI;
    c.reset = [](Record& r, quint32) { r.set(GGPRI::STATUSPRI, 10); };
    return c;
}

// Fills the table's own record buffer after prime() and inserts from it, so what record() held
// before is gone. Status 40 differs from the 10 written by the copy rule, which lets a test tell a
// reset field from a copied one.
bool addConsent(DataContext& context, quint32 number, int status = 40)
{
    TableManager& t = context.table(TableId::GGPrivola);
    t.prime();
    t.record().set(GGPRI::BROJPRI, number);
    t.record().set(GGPRI::NAZIV, QStringLiteral("Privola %1").arg(number));
    t.record().set(GGPRI::STATUSPRI, status);
    return ok(t.insert());
}

qint64 stored(DataContext& context)
{
    return context.table(TableId::GGPrivola).count();
}

} // namespace

class TestNumberedCopy : public QObject
{
    Q_OBJECT
private slots:
    void copyGetsTheNextNumber();
    void copiesAtOnceNeverShareANumber();
    void refusedCopyStoresNothing();
    void missingOriginal();
};

void TestNumberedCopy::copyGetsTheNextNumber()
{
    TempWorkdir dir;
    StoreUnderTest store;
    ScriptedMessages messages;
    DataContext context(messages, store::chosenLocation());
    TableManager& t = context.table(TableId::GGPrivola);
    QVERIFY(ok(t.open()));
    for (quint32 n : {1u, 7u, 12u})
        QVERIFY(addConsent(context, n));
    const CopyResult r = storeNumberedCopy(t, consentCopy(), 7);
    QCOMPARE(r.outcome, Outcome::Done);
    // The new number follows the highest one stored, not the original: copying 7 while 12 exists
    // gives 13, although 8 is free.
    QCOMPARE(r.highest, 12u);
    QCOMPARE(r.number, 13u);
    // Empties the buffer first, so the name and status compared below come from the fetched row
    // and not from what the copy left there.
    t.record().clear();
    t.record().set(GGPRI::BROJPRI, 13);
    QVERIFY(ok(t.fetch(GGPRI::KBROJPRI)));
    QCOMPARE(t.record().get(GGPRI::NAZIV), QStringLiteral("Privola 7"));
    QCOMPARE(t.record().get(GGPRI::STATUSPRI), quint8(10));
    QVERIFY(messages.empty());
    t.close();
}

void TestNumberedCopy::copiesAtOnceNeverShareANumber()
{
    TempWorkdir dir;
    StoreUnderTest store;
    {
        ScriptedMessages messages;
        DataContext context(messages, store::chosenLocation());
        QVERIFY(ok(context.table(TableId::GGPrivola).open()));
        QVERIFY(addConsent(context, 1));
        context.table(TableId::GGPrivola).close();
    }
    // Several connections copy at the same moment, each on its own thread.
    constexpr int Threads = 4;
    constexpr int CopiesEach = 10;
    std::atomic<int> ready{0};
    QList<QList<quint32>> numbers(Threads);
    QList<QThread*> threads;
    for (int i = 0; i < Threads; ++i) {
        // i is captured by value, since the threads start after this loop has ended and a
        // reference to it would dangle.
        threads.append(QThread::create([&, i] {
            ScriptedMessages messages;
            DataContext context(messages, store::chosenLocation());
            TableManager& t = context.table(TableId::GGPrivola);
            if (!ok(t.open()))
                return;
            // A thread counts itself in and spins until ready reaches 4, so that the copies
            // overlap instead of running one after another.
            ++ready;
            while (ready.load() < Threads)
                QThread::yieldCurrentThread();
            for (int c = 0; c < CopiesEach; ++c) {
                const CopyResult r = storeNumberedCopy(t, consentCopy(), 1);
                // A thread appends to its own entry of the presized list, so the results need no
                // lock; they are compared after the threads have ended.
                if (r.outcome == Outcome::Done)
                    numbers[i].append(r.number);
            }
            t.close();
        }));
    }
    for (QThread* t : threads)
        t->start();
    for (QThread* t : threads) {
        QVERIFY(t->wait(60000));
        delete t;
    }
    std::set<quint32> all;
    for (const QList<quint32>& n : numbers) {
        QCOMPARE(n.size(), CopiesEach);
        all.insert(n.begin(), n.end());
    }
    // The set drops duplicates, so a size of 40 means 40 different numbers. With 2 as the lowest
    // and 41 as the highest, they also leave no gap.
    QCOMPARE(int(all.size()), Threads * CopiesEach);
    QCOMPARE(*all.begin(), 2u);
    QCOMPARE(*all.rbegin(), quint32(1 + Threads * CopiesEach));
    ScriptedMessages messages;
    DataContext context(messages, store::chosenLocation());
    QVERIFY(ok(context.table(TableId::GGPrivola).open()));
    QCOMPARE(stored(context), qint64(1 + Threads * CopiesEach));
    context.table(TableId::GGPrivola).close();
}

void TestNumberedCopy::refusedCopyStoresNothing()
{
    TempWorkdir dir;
    StoreUnderTest store;
    ScriptedMessages messages;
    DataContext context(messages, store::chosenLocation());
    TableManager& t = context.table(TableId::GGPrivola);
    QVERIFY(ok(t.open()));
    QVERIFY(addConsent(context, 5));
    // A status outside its value list is refused by validation: nothing is stored.
    NumberedCopy bad = consentCopy();
    bad.reset = [](Record& r, quint32) { r.set(GGPRI::STATUSPRI, 15); };
    const CopyResult r = storeNumberedCopy(t, bad, 5);
    QCOMPARE(r.outcome, Outcome::Refused);
    // A refusal reports number 0, raises one message that names the field, and leaves the original
    // as the sole row with no transaction open.
    QCOMPARE(r.number, 0u);
    QCOMPARE(messages.numbers(), QList<int>{17});
    QVERIFY2(messages.last().text.contains(QStringLiteral("Status privole")),
             qPrintable(messages.last().text));
    QCOMPARE(stored(context), qint64(1));
    QVERIFY(!context.inTransaction());
    t.close();
}

void TestNumberedCopy::missingOriginal()
{
    TempWorkdir dir;
    StoreUnderTest store;
    ScriptedMessages messages;
    DataContext context(messages, store::chosenLocation());
    TableManager& t = context.table(TableId::GGPrivola);
    QVERIFY(ok(t.open()));
    QVERIFY(addConsent(context, 5));
    const CopyResult r = storeNumberedCopy(t, consentCopy(), 6);
    // The outcome is Refused as with a failed validation, so sourceMissing is what tells the two
    // apart. This case raises no message.
    QVERIFY(r.sourceMissing);
    QCOMPARE(r.outcome, Outcome::Refused);
    QVERIFY(messages.empty());
    QCOMPARE(stored(context), qint64(1));
    t.close();
}

KALVION_STORE_TEST_MAIN(TestNumberedCopy)
#include "test_numbered_copy.moc"
