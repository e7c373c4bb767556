// The impact assessment (PrintGGPU:IspisProcjeneUcinka): the assessment numbered IspisBrojPU with
// its process, the screening and its outcome, the four contents of GDPR Art. 35(7) (the
// description, necessity and proportionality, each risk of the process with its place on the
// matrix before and after the measures, the measures), the officer's advice, the data subjects'
// views, the decision, the prior consultation, the review date and the signatures of the
// controller and the officer.
#pragma once

#include "documents/engine/report.h"

#include <QString>

namespace kalvion {

class DocumentRegistry;

namespace impact_assessment {

inline const QString Name = QStringLiteral("PrintGGPU:IspisProcjeneUcinka");

} // namespace impact_assessment

// Registers PrintGGPU:IspisProcjeneUcinka.
void registerImpactAssessment(DocumentRegistry& registry);

} // namespace kalvion
