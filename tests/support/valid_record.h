// A record that passes the value lists: the seeding helpers of several test areas start from it.
#pragma once

#include "data/dictionary/dictionary.h"
#include "data/records/record.h"

namespace kalvion::test {

// Sets every coded field that holds no code of its list to the list's first code.
inline void makeValid(Record& r)
{
    const TableDef& t = r.table();
    for (auto it = t.valueLists.constBegin(); it != t.valueLists.constEnd(); ++it)
        if (!it->contains(r.number(it.key())))
            r.setNumber(it.key(), it->items.first().first);
}

} // namespace kalvion::test
