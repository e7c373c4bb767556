/*
 * Makes the copy in the table's own buffer: the original is fetched into it, renumbered there and
 * inserted, and a return before the commit leaves the transaction guard to roll back.
 */
#include "numbered_copy.h"

#include "../dictionary/dictionary.h"
#include "context.h"
#include "record.h"
#include "table_manager.h"

namespace kalvion {

CopyResult storeNumberedCopy(TableManager& table, const NumberedCopy& copy, quint32 source)
{
    CopyResult result;
    // The write lock first: between finding the highest number and storing the copy nobody
    // else can store a record.
    Transaction transaction(table.context());
    if (!transaction.begun()) {
        result.outcome = transaction.report(table.def().label);
        return result;
    }
    const int numberField = keyDef(copy.numberKey).components.value(0);
    table.record().clear();
    table.record().setNumber(numberField, source);
    if (!ok(table.fetch(copy.numberKey))) {
        result.sourceMissing = true;
        return result;
    }
    // Kept aside so that the copy starts from the original's values, whatever the search leaves in
    // the buffer.
    const Record original = table.record();
    result.highest = table.highestBelow(copy.numberKey, copy.ceiling);
    table.record() = original;
    const quint32 number = result.highest + 1;
    if (copy.reset)
        copy.reset(table.record(), number);
    // Set after reset, so the copy is stored under this number whatever reset did; a highest of
    // 412 gives 413.
    table.record().setNumber(numberField, number);
    if (!ok(table.insert()))
        return result;
    if (!transaction.commit()) {
        result.outcome = transaction.report(table.def().label);
        return result;
    }
    result.outcome = Outcome::Done;
    result.number = number;
    return result;
}

} // namespace kalvion
