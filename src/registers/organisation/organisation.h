// The organisation register: BrowseGGPoduzece and UpdateGGPoduzece. The table holds the one
// organisation whose documentation the program keeps; the register changes it and prints its
// first documents. It never deletes one, and adds one only while the table has none (the first
// run, which creates it, does not open while someone can log in).
#pragma once

#include "windows/declarations.h"

namespace kalvion {
class Messages;
class TableManager;
} // namespace kalvion

namespace kalvion::organisation {

BrowseDecl browseGGPoduzece();
FormDecl updateGGPoduzece();

// The warning for an OIB that is not 11 characters long or fails its check digit ("Kontrola
// rada"); nothing for an empty or a valid one. Only a warning: the OIB is kept as typed.
void warnAboutOib(const QString& oib, Messages& messages);

// The name of the first organisation record in stored order, read afresh from the store (empty
// when there is none). The table's record buffer is left as it was.
QString firstOrganisationName(TableManager& table);

} // namespace kalvion::organisation
