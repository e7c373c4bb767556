// The request documents of the requests register, both for the request numbered IspisBrojZAH:
// PrintGGZAH:ZahtjevBezRjesenja, the request as submitted with a line for the signature, and
// PrintGGZAH:ZahtjevRjesenje, the request followed by its resolution.
#pragma once

#include "documents/engine/report.h"

#include <QString>

namespace kalvion {

class DocumentRegistry;

namespace requestform {
inline const QString WithoutResolution = QStringLiteral("PrintGGZAH:ZahtjevBezRjesenja");
inline const QString WithResolution = QStringLiteral("PrintGGZAH:ZahtjevRjesenje");
ReportLayout requestLayout();
ReportLayout resolutionLayout();
// The documents' texts of a kind ("VRSTAZAH") and of a status ("STATUSZAH"); empty for an
// unknown code.
QString kindText(qint64 code);
QString statusText(qint64 code);
} // namespace requestform

// Registers both documents.
void registerRequestForms(DocumentRegistry& registry);

} // namespace kalvion
