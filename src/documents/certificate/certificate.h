// The training certificate (IspisUvjerenja): one page certifying that the employee numbered
// IspisBrojRAD completed the organisation's training in personal-data protection.
#pragma once

#include "documents/engine/report.h"

#include <QString>

namespace kalvion {

class DocumentRegistry;

namespace certificate {
inline const QString Name = QStringLiteral("IspisUvjerenja");
ReportLayout layout();
} // namespace certificate

// Registers IspisUvjerenja.
void registerCertificate(DocumentRegistry& registry);

} // namespace kalvion
