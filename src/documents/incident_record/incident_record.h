// The incident record (PrintGGINC:IspisIncidenta): what happened in the incident numbered
// IspisBrojINC, the process, collection and foreseen risk it concerns, the data involved,
// responsibility and cause, and its handling: level, the report to AZOP, the measures taken,
// the guidelines for the future, who compiled the record and when.
#pragma once

#include "documents/engine/report.h"

#include <QString>

namespace kalvion {

class DocumentRegistry;

namespace incident_record {

inline const QString Name = QStringLiteral("PrintGGINC:IspisIncidenta");
ReportLayout layout();

// The printed level ("RAZINAINC") of a stored level code; empty for a code outside the list.
QString levelText(qint64 level);
// "Da" when the incident must be reported (PRIJAVA), otherwise "Ne".
QString reportText(qint64 report);

} // namespace incident_record

// Registers PrintGGINC:IspisIncidenta.
void registerIncidentRecord(DocumentRegistry& registry);

} // namespace kalvion
