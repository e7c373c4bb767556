// The organisation's first documents, printed from the organisation register: the declaration on
// personal-data protection (IspisDeklaracije, two pages), the decision appointing the
// data-protection officer (IspisOdluke) and the annex to the officer's employment contract
// (IspisUgovora), one page each. Each reads the organisation record named by IspisNazivPOD.
#pragma once

#include "data/records/record.h"
#include "documents/engine/report.h"

#include <QString>

namespace kalvion {

class DocumentRegistry;

namespace organisation {
inline const QString Declaration = QStringLiteral("IspisDeklaracije");
inline const QString Decision = QStringLiteral("IspisOdluke");
inline const QString Annex = QStringLiteral("IspisUgovora");

// The one-line texts the decision and the annex print (locals "Poduzece" and "Zaposlenik"),
// built from the organisation record.
// Every part is joined whole: the parts are bounded by their fields' widths, and a cut would leave
// the decision's sentence unfinished.
QString decisionOrganisation(const Record& organisation);
QString decisionOfficer(const Record& organisation);
QString annexOrganisation(const Record& organisation);
QString annexOfficer(const Record& organisation);

ReportLayout declarationLayout();
ReportLayout decisionLayout();
ReportLayout annexLayout();
} // namespace organisation

// Registers IspisDeklaracije, IspisOdluke and IspisUgovora.
void registerOrganisationDocuments(DocumentRegistry& registry);

} // namespace kalvion
