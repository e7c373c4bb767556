/*
 * Works on the steps table through the one record buffer of the TableManager: a function fills in
 * key fields, positions or fetches, and finds the result in the same buffer. Whatever is needed
 * after the next read or write is therefore copied out first. Both move functions share move,
 * while renumberSteps takes its order from stepsOf. Functions that write open a transaction, and
 * returning before the commit undoes their writes. newStepNumbers restores the buffer; callers of
 * the others should expect it changed.
 */
#include "step_order.h"

#include "data/records/context.h"
#include "data/records/table_manager.h"

namespace kalvion::processes {

namespace {

// Ordinals are unsigned 16-bit: every stored ordinal lies below this.
constexpr quint32 AboveEveryOrdinal = 0x10000;

// Reads the step numbered `stepNumber` into the buffer. NotFound when another user deleted it.
Outcome readStep(TableManager& steps, quint32 stepNumber)
{
    steps.record().clear();
    steps.record().set(GGKO::BROJKO, stepNumber);
    return steps.fetch(GGKO::KBROJKO);
}

// The first step (in key order) of `process` with ordinal `ordinal`, other than the step
// `except`; nullopt when there is none. A read failure is reported and gives `failed`.
std::optional<Record> stepAt(TableManager& steps, quint32 process, quint16 ordinal, quint32 except, bool& failed)
{
    steps.record().clear();
    steps.record().set(GGKO::BROJPR, process);
    steps.record().set(GGKO::RBR, ordinal);
    // Reading starts at this process and ordinal, or at the next higher key if no step has them,
    // so the record read is compared with both below.
    steps.setPosition(GGKO::KBROJPRRBR);
    for (;;) {
        const Outcome o = steps.next();
        if (o == Outcome::NotFound)
            return std::nullopt;
        if (!ok(o)) {
            failed = true;
            return std::nullopt;
        }
        const Record& r = steps.record();
        if (r.get(GGKO::BROJPR) != process || r.get(GGKO::RBR) != ordinal)
            return std::nullopt;
        if (r.get(GGKO::BROJKO) != except)
            return r;
    }
}

// Stores `step` with a new ordinal; the buffer then holds it as stored.
Outcome storeOrdinal(TableManager& steps, const Record& step, quint16 ordinal)
{
    steps.record() = step;
    steps.record().set(GGKO::RBR, ordinal);
    return steps.change();
}

enum class Direction { Up, Down };

// Gives the step the ordinal one below or above its own and hands its old ordinal to the step
// found there. With ordinals 2 and 3, moving the second step up writes 3 to the first and then 2
// to the second. With a gap, as in 2 and 5, moving 5 up finds no step at 4 and writes just the one
// record.
StepMove move(TableManager& steps, quint32 stepNumber, Direction direction)
{
    StepMove result;
    DataContext& context = steps.context();
    // Declared before the transaction and so destroyed after it: the longer lock wait also covers
    // its start and any rollback.
    const LockWaitScope wait(context, lockwait::Long);
    Transaction tx(context);
    if (!tx.begun()) {
        result.outcome = tx.report(steps.def().label);
        return result;
    }
    const Outcome read = readStep(steps, stepNumber);
    if (read == Outcome::NotFound)
        return result; // deleted meanwhile: nothing to move
    if (!ok(read)) {
        result.outcome = read;
        return result;
    }
    const Record step = steps.record();
    result.step = step;
    const quint32 process = step.get(GGKO::BROJPR);
    const quint16 ordinal = step.get(GGKO::RBR);

    quint16 target = 0;
    if (direction == Direction::Up) {
        if (ordinal <= 1)
            return result;
        target = quint16(ordinal - 1);
    } else {
        steps.record().clear();
        steps.record().set(GGKO::BROJPR, process);
        // The step itself is counted too, so the highest ordinal equals its own when it is last.
        const quint32 highest = steps.highestBelow(GGKO::KBROJPRRBR, AboveEveryOrdinal);
        if (ordinal >= highest)
            return result;
        // Cannot wrap: the ordinal is below a highest value of at most 65535.
        target = quint16(ordinal + 1);
    }

    bool failed = false;
    const std::optional<Record> neighbour = stepAt(steps, process, target, stepNumber, failed);
    if (failed) {
        result.outcome = Outcome::Refused;
        return result;
    }
    // The neighbour is written first, so between the two writes both steps hold the same ordinal;
    // the key has to allow duplicates.
    Outcome o = Outcome::Done;
    if (neighbour)
        o = storeOrdinal(steps, *neighbour, ordinal);
    if (ok(o))
        o = storeOrdinal(steps, step, target);
    if (ok(o) && !tx.commit())
        o = tx.report(steps.def().label);
    if (!ok(o)) {
        // After a failed write the buffer may hold the neighbour or the new ordinal, so it goes
        // back to the step as read.
        steps.record() = step;
        result.outcome = o;
        return result;
    }
    result.moved = true;
    result.step = steps.record();
    return result;
}

} // namespace

NewStepNumbers newStepNumbers(TableManager& steps, quint32 process)
{
    const Record kept = steps.record();
    NewStepNumbers n;
    n.lastNumber = steps.highestBelow(GGKO::KBROJKO, StepNumberCeiling);
    steps.record().clear();
    steps.record().set(GGKO::BROJPR, process);
    n.lastOrdinal = quint16(steps.highestBelow(GGKO::KBROJPRRBR, OrdinalCeiling));
    steps.record() = kept;
    return n;
}

QList<Record> stepsOf(TableManager& steps, quint32 process, Outcome* outcome)
{
    QList<Record> list;
    steps.record().clear();
    steps.record().set(GGKO::BROJPR, process);
    steps.record().set(GGKO::RBR, 0);
    steps.setPosition(GGKO::KBROJPRRBR);
    Outcome o = Outcome::Done;
    for (;;) {
        const Outcome read = steps.next();
        if (read == Outcome::NotFound)
            break;
        if (!ok(read)) {
            o = read;
            break;
        }
        if (steps.record().get(GGKO::BROJPR) != process)
            break;
        list.append(steps.record());
    }
    if (outcome)
        *outcome = o;
    return list;
}

StepMove moveStepUp(TableManager& steps, quint32 stepNumber)
{
    return move(steps, stepNumber, Direction::Up);
}

StepMove moveStepDown(TableManager& steps, quint32 stepNumber)
{
    return move(steps, stepNumber, Direction::Down);
}

Outcome renumberSteps(TableManager& steps, quint32 process)
{
    DataContext& context = steps.context();
    const LockWaitScope wait(context, lockwait::Longest);
    Transaction tx(context);
    if (!tx.begun())
        return tx.report(steps.def().label);
    Outcome read = Outcome::Done;
    // The order is complete in memory before the first write, since a new ordinal shifts a record
    // within the very key being read.
    const QList<Record> order = stepsOf(steps, process, &read);
    if (!ok(read))
        return read; // an order read only in part is never written
    for (int i = 0; i < order.size(); ++i) {
        const quint16 ordinal = quint16(i + 1);
        // Steps already in place are not written: 1, 3, 3, 7 becomes 1, 2, 3, 4 by writing the
        // second and the fourth.
        if (order.at(i).get(GGKO::RBR) == ordinal)
            continue;
        const Outcome o = storeOrdinal(steps, order.at(i), ordinal);
        if (!ok(o))
            return o; // reported; the guard rolls every step back
    }
    if (!tx.commit())
        return tx.report(steps.def().label);
    return Outcome::Done;
}

bool hasSteps(TableManager& steps, quint32 process)
{
    steps.record().clear();
    steps.record().set(GGKO::BROJPR, process);
    steps.setPosition(GGKO::KBROJPRRBR);
    const Outcome o = steps.next();
    if (o == Outcome::NotFound)
        return false;
    if (!ok(o))
        return true;
    return steps.record().get(GGKO::BROJPR) == process;
}

quint32 firstNumberWithoutSteps(TableManager& steps, quint32 from, quint32 ceiling)
{
    // With steps under 12 and 13, a start at 12 gives 14. A start at or above the ceiling comes
    // back unchecked, and if reads keep failing the count runs up to the ceiling.
    quint32 n = from;
    while (n < ceiling && hasSteps(steps, n))
        ++n;
    return n;
}

Outcome removeSteps(TableManager& steps, const QList<quint32>& stepNumbers)
{
    if (stepNumbers.isEmpty())
        return Outcome::Done;
    DataContext& context = steps.context();
    const LockWaitScope wait(context, lockwait::Long);
    Transaction tx(context);
    if (!tx.begun())
        return tx.report(steps.def().label);
    for (quint32 number : stepNumbers) {
        // remove() takes no number and works on the buffer, so the step has to be read into it
        // first.
        const Outcome read = readStep(steps, number);
        if (read == Outcome::NotFound)
            continue;
        if (!ok(read))
            return read; // reported; the guard rolls back what went before
        const Outcome o = steps.remove();
        if (!ok(o))
            return o;
    }
    if (!tx.commit())
        return tx.report(steps.def().label);
    return Outcome::Done;
}

} // namespace kalvion::processes
