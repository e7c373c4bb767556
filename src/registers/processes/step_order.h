// The order of a process's steps, as operations on the steps table without windows: the numbers
// a new step is proposed, moving a step up or down one place, and renumbering a process's steps
// 1, 2, 3 ... Each move and each renumbering is one transaction: when any write fails (or the
// program stops half-way) the old order stays complete.
//
// A step's place is its ordinal GGKO:RBR within its process (key GGKO:KBROJPRRBR). Two steps
// trade places by writing each one's new ordinal directly, and renumbering reads the whole
// order first, so no temporary ordinals are needed and no process is too long for them.
#pragma once

#include "data/dictionary/types.h"
#include "data/records/record.h"

#include <QList>

namespace kalvion {
class TableManager;
}

namespace kalvion::processes {

// Ceilings of the proposed numbers: the internal step number counts over all processes, the
// ordinal within one.
inline constexpr quint32 StepNumberCeiling = 99999;
inline constexpr quint32 OrdinalCeiling = 999;

struct NewStepNumbers
{
    quint32 lastNumber = 0;  // highest GGKO:BROJKO below 99999 over all processes, or 0
    quint16 lastOrdinal = 0; // highest GGKO:RBR below 999 of this process, or 0
};

// What the step form proposes for a new step of `process` is one more than each. The buffer of
// `steps` is left as it was.
NewStepNumbers newStepNumbers(TableManager& steps, quint32 process);

// The steps of `process` in their order (ordinal, then the order they were added in). A read
// that fails half-way is reported and gives `outcome` Refused (or Fatal) with the steps read.
QList<Record> stepsOf(TableManager& steps, quint32 process, Outcome* outcome = nullptr);

struct StepMove
{
    Outcome outcome = Outcome::Done; // Refused or Fatal: reported, nothing changed
    bool moved = false;              // false also when the step is first (up) or last (down)
    Record step;                     // the step as stored afterwards (its new ordinal)
    StepMove() : step(TableId::GGKorak) {}
};

// Moves the step numbered `stepNumber` (GGKO:BROJKO) one place up: it takes ordinal r - 1 and
// the step that held r - 1, if any, takes r. A step with ordinal 1 or less stays. Waits up to
// 30 s for another user's write.
StepMove moveStepUp(TableManager& steps, quint32 stepNumber);
// One place down: ordinal r + 1, and the step that held r + 1, if any, takes r. The last step
// (no ordinal of the process above r) stays.
StepMove moveStepDown(TableManager& steps, quint32 stepNumber);

// Numbers the steps of `process` 1, 2, 3 ... in their present order: gaps and duplicate
// ordinals disappear. Waits up to 60 s for another user's write.
Outcome renumberSteps(TableManager& steps, quint32 process);

// True when some step belongs to `process` (a read failure counts as true: the number is not
// safe to give away).
bool hasSteps(TableManager& steps, quint32 process);

// The first number from `from` up to `ceiling` that no step belongs to, so that a new process
// never takes over the steps left under its number; `ceiling` when all of them have steps.
quint32 firstNumberWithoutSteps(TableManager& steps, quint32 from, quint32 ceiling);

// Removes the steps numbered `stepNumbers` (GGKO:BROJKO), all or none, in one transaction;
// steps already gone are passed over.
Outcome removeSteps(TableManager& steps, const QList<quint32>& stepNumbers);

} // namespace kalvion::processes
