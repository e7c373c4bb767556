/*
 * Holds the one list of registers that number their records, each with its key and ceiling, and
 * derives from it the highest value of a number field, whether in its own register or in a record
 * that links to it.
 */
#include "numbering.h"

namespace kalvion {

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

quint32 highestNumberIn(TableId table, int field)
{
    // The table's own number is tried first; the relations are searched only when `field` is not
    // that number.
    if (const std::optional<Numbering> own = numberingOf(table); own && numberField(*own) == field)
        return own->ceiling;
    for (const RelationDef& r : relations()) {
        if (r.child != table || r.childField != field)
            continue;
        // The link must point at the parent's number field: one to GGRadnik's gives 250. A parent
        // without a numbering is passed over and the search goes on.
        if (const std::optional<Numbering> named = numberingOf(r.parent);
            named && numberField(*named) == r.parentField)
            return named->ceiling;
    }
    return 0;
}

} // namespace kalvion
