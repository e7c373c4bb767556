// The impact assessments register: BrowseGGProcjena and UpdateGGProcjena. Data protection impact
// assessments (GDPR Art. 35-36) of the processes: the screening, the assessment's four contents,
// the officer's advice, the data subjects' views, the decision, the prior consultation with AZOP
// and the review. The rules are the data layer's (data/rules/impact_assessment.h).
#pragma once

#include "windows/declarations.h"

namespace kalvion::assessments {

BrowseDecl browseGGProcjena();
FormDecl updateGGProcjena();

inline const QString Procedure = QStringLiteral("BrowseGGProcjena");
inline const QString Document = QStringLiteral("PrintGGPU:IspisProcjeneUcinka");
inline const QString ListDocument = QStringLiteral("PrintGGPU:Kbrojpu");
// The browse the process lookup opens in select mode.
inline const QString ProcessBrowse = QStringLiteral("BrowseGGProces");

} // namespace kalvion::assessments
