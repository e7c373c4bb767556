/*
 * Copies the organisation's OIB, name and address into the program-wide values, either from a
 * record at hand or from the first one in the table.
 */
#include "organisation_values.h"

#include "globals.h"

namespace kalvion {

void setOrganisationValues(const Record& organisation)
{
    AKTIVNIOIB.set(organisation.get(GGPOD::OIB));
    AKTIVNINAZIV.set(organisation.get(GGPOD::NAZIV));
    AKTIVNIADRESA.set(organisationAddress(organisation.get(GGPOD::ULICAKBR), organisation.get(GGPOD::MJESTO)));
}

Outcome loadOrganisationValues(DataContext& context, Record* record)
{
    TableManager& organisation = context.table(TableId::GGPoduzece);
    const Outcome opened = organisation.open();
    if (!ok(opened))
        return opened;
    // The table holds one record; the first in stored order is the organisation.
    organisation.setPositionToStart();
    const Outcome read = organisation.next();
    // Any other outcome leaves both the values and the caller's record untouched.
    if (read == Outcome::Done) {
        setOrganisationValues(organisation.record());
        if (record)
            *record = organisation.record();
    }
    // Reached after a failed read too; only a failed open returns before it.
    organisation.close();
    return read;
}

} // namespace kalvion
