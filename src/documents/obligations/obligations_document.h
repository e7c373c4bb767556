// The printed "Pregled obveza" (IspisObveza): the overview of what is due or overdue
// (data/rules/obligations.h) as a list, by kind, overdue lines in red with their days past due.
#pragma once

#include "documents/engine/report.h"

namespace kalvion {

class DocumentRegistry;

namespace obligations {
ReportLayout documentLayout();
} // namespace obligations

void registerObligationsDocument(DocumentRegistry& registry);

} // namespace kalvion
