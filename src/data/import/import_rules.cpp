/*
 * Holds the fixed facts that the import and its order of work rest on: the key and ceiling that
 * number a register, the links that are checked, and the depth of a register below its parents.
 */
#include "import_rules.h"

namespace kalvion::importing {

std::optional<Numbering> numberingOf(TableId table)
{
    switch (table) {
    case TableId::GGRadnik:
        return Numbering{GGRAD::KSRADNIK, 250};
    case TableId::GGZbirka:
        return Numbering{GGZB::KBROJZB, 99999};
    case TableId::GGRizik:
        return Numbering{GGR::KBROJRIZ, 99999};
    case TableId::GGProces:
        return Numbering{GGPR::KBROJPR, 99999};
    case TableId::GGKorak:
        return Numbering{GGKO::KBROJKO, 99999};
    case TableId::GGPrivola:
        return Numbering{GGPRI::KBROJPRI, 99999};
    case TableId::GGZahtjev:
        return Numbering{GGZAH::KBROJZAH, 99999};
    case TableId::GGUgovor:
        return Numbering{GGUGO::KBROJUGO, 99999};
    case TableId::GGIncident:
        return Numbering{GGINC::KBROJINC, 99999};
    case TableId::GGProcjena:
        return Numbering{GGPU::KBROJPU, 99999};
    default:
        return std::nullopt;
    }
}

int numberField(const Numbering& n)
{
    return keyDef(n.key).components.first();
}

bool checkedLink(const RelationDef& r)
{
    return r.parent == TableId::GGZbirka || r.parent == TableId::GGProces || r.parent == TableId::GGRizik ||
           r.parent == TableId::GGProcjena;
}

// The recursion takes the longest chain of parents: no parent gives 0, a child of such a register
// 1, its child 2. A register's link to itself is skipped, since following it would never end.
int depthOf(TableId table)
{
    int depth = 0;
    for (const RelationDef& r : relations())
        if (r.child == table && r.parent != table)
            depth = std::max(depth, depthOf(r.parent) + 1);
    return depth;
}

} // namespace kalvion::importing
