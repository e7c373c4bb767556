/*
 * Classifies relations by their parent table and finds a register's longest chain of parents by
 * recursion.
 */
#include "import_rules.h"

namespace kalvion::importing {

bool checkedLink(const RelationDef& r)
{
    return r.parent == TableId::GGZbirka || r.parent == TableId::GGProces || r.parent == TableId::GGRizik ||
           r.parent == TableId::GGProcjena;
}

int depthOf(TableId table)
{
    int depth = 0;
    // A table's link to itself is skipped, or the recursion would never end; relations must form
    // no longer cycle.
    for (const RelationDef& r : relations())
        if (r.child == table && r.parent != table)
            depth = std::max(depth, depthOf(r.parent) + 1);
    return depth;
}

} // namespace kalvion::importing
