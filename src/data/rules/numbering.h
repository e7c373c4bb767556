// How a register numbers its records: the number key and the ceiling below which a new number is
// found (one above the highest number below the ceiling). "Dodaj" in a register's browse and the
// import from spreadsheets both number by this one rule.
#pragma once

#include "../dictionary/dictionary.h"

#include <optional>

namespace kalvion {

struct Numbering
{
    KeyRef key;
    quint32 ceiling;
};

// Nothing for a register without a number of its own (the organisation, the activity log, an
// assessment's risks).
std::optional<Numbering> numberingOf(TableId table);

// The number field of the numbering's key.
int numberField(const Numbering& n);

// The highest value a field of `table` holds when it is a record number: its own register's
// number, or a link naming another register's record. 0 where the field is no such number.
quint32 highestNumberIn(TableId table, int field);

} // namespace kalvion
