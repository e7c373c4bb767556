// The program-wide copies of the organisation record: AKTIVNIOIB, AKTIVNINAZIV, AKTIVNIADRESA.
#pragma once

#include "../records/context.h"
#include "../records/record.h"

namespace kalvion {

// Sets the three values from an organisation record (OIB and name without trailing spaces,
// the address as street and number, ", ", place).
void setOrganisationValues(const Record& organisation);

// Reads the first organisation record in stored order and sets the values from it. Done when a
// record was read, NotFound for an empty table (the values are left as they were), otherwise the
// data layer's outcome (already reported). `record`, when given, receives the record read.
Outcome loadOrganisationValues(DataContext& context, Record* record = nullptr);

} // namespace kalvion
