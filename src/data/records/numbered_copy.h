// Copying a numbered record into a new one ("Kopiraj privolu", "Kopiraj zahtjev"): the copy gets
// the next number, found inside the same write transaction that stores it, so that copies and
// new records made at the same moment in other windows or programs never share a number.
#pragma once

#include "../dictionary/types.h"

#include <functional>

namespace kalvion {

class Record;
class TableManager;

struct NumberedCopy
{
    KeyRef numberKey;        // unique key on the number field alone (GGPRI:KBROJPRI)
    quint32 ceiling = 99999; // the new number is one above the highest number below this
    // Sets what the copy does not keep; receives the copy (still holding the original's values)
    // and its new number, which it must set.
    std::function<void(Record& copy, quint32 number)> reset;
};

struct CopyResult
{
    Outcome outcome = Outcome::Refused;
    bool sourceMissing = false; // the original is no longer stored (nothing was reported)
    quint32 highest = 0;        // the highest number below the ceiling at the time of the copy
    quint32 number = 0;         // the copy's number when it was stored
};

// Reads the record numbered `source` afresh and stores its copy, all in one transaction. The
// table must be open. A failure is reported through the data layer's messages (a missing
// original only through sourceMissing) and stores nothing. The table's buffer holds the copy
// afterwards (the original when it was missing).
CopyResult storeNumberedCopy(TableManager& table, const NumberedCopy& copy, quint32 source);

} // namespace kalvion
