// The incidents register: BrowseGGIncident and UpdateGGIncident. Incidents that endangered the
// protection of personal data, with the process, collection and foreseen risk they concern,
// their level, the report to the supervisory authority (AZOP) and how they were resolved.
#pragma once

#include "windows/declarations.h"

namespace kalvion::incidents {

BrowseDecl browseGGIncident();
FormDecl updateGGIncident();

// The browses the form's lookups open in select mode.
inline const QString ProcessBrowse = QStringLiteral("BrowseGGProces");
inline const QString CollectionBrowse = QStringLiteral("BrowseGGZbirka");
inline const QString RiskBrowse = QStringLiteral("BrowseGGRizik");

} // namespace kalvion::incidents
