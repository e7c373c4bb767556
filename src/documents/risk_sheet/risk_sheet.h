// The risk sheet (PrintGGRIZ:IspisRizika): the assessment of the risk numbered IspisBrojRIZ,
// with its process and collection, its two ratings as numbers and as a mark on the coloured
// risk matrix (data/rules/risk_matrix.h places the mark), its strategies and who compiled it.
#pragma once

#include "documents/engine/report.h"

#include <QString>

namespace kalvion {

class DocumentRegistry;

namespace risksheet {
inline const QString Name = QStringLiteral("PrintGGRIZ:IspisRizika");
// The layout with the mark where these ratings put it.
ReportLayout layout(int danger = 0, int probability = 0);
} // namespace risksheet

// Registers PrintGGRIZ:IspisRizika.
void registerRiskSheet(DocumentRegistry& registry);

} // namespace kalvion
