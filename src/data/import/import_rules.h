// What an import knows of each register beyond the dictionary: the record number and how the
// next free one is found (as "Dodaj" finds it), which links a row must keep, and the order in
// which registers go in so that parents come before the records that name them.
#pragma once

#include "../dictionary/dictionary.h"

#include <optional>

namespace kalvion::importing {

// The record number of a register: one above the highest number below the ceiling is free.
struct Numbering
{
    KeyRef key;
    quint32 ceiling;
};
// Nothing for a register without a number of its own (the organisation, an assessment's risks).
std::optional<Numbering> numberingOf(TableId table);
// The number field of the numbering's key.
int numberField(const Numbering& n);
// The links a row must keep: the collections, processes, risks and impact assessments it names.
bool checkedLink(const RelationDef& r);
// How many generations of parents a register has (0 for one without).
int depthOf(TableId table);

} // namespace kalvion::importing
