// The consent forms of the consents register: PrintGGPRI:IspisPrivole, the form filled in from
// the consent numbered IspisBrojPRI, and PrintGGPRI:IspisPraznePrivole, the same form with ruled
// blank lines to be filled in by hand.
#pragma once

#include "documents/engine/report.h"

#include <QString>

namespace kalvion {

class DocumentRegistry;

namespace consentform {
inline const QString Filled = QStringLiteral("PrintGGPRI:IspisPrivole");
inline const QString Blank = QStringLiteral("PrintGGPRI:IspisPraznePrivole");
ReportLayout filledLayout();
ReportLayout blankLayout();
} // namespace consentform

// Registers both forms.
void registerConsentForms(DocumentRegistry& registry);

} // namespace kalvion
