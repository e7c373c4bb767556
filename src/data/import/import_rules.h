// What an import knows of each register beyond the dictionary and its numbering
// (rules/numbering.h): which links a row must keep, and the order in which registers go in so that
// parents come before the records that name them.
#pragma once

#include "../dictionary/dictionary.h"
#include "../rules/numbering.h"

#include <optional>

namespace kalvion::importing {

// The links a row must keep: the collections, processes, risks and impact assessments it names.
bool checkedLink(const RelationDef& r);
// How many generations of parents a register has (0 for one without).
int depthOf(TableId table);

} // namespace kalvion::importing
