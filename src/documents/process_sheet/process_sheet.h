// The two documents about one process and its steps, both for the process numbered IspisBrojPR:
// the process sheet (PrintGGPR:IspisProcesa: basic data, who performs it and why, GDPR
// compliance, then every step) and the process procedures (PrintGGPR:IspisProceduraProcesa: the
// process's procedure, then every step's). Both print the steps in their order, the heading of
// the steps in front of the step numbered 1.
#pragma once

#include "documents/engine/report.h"

#include <QString>

namespace kalvion {

class DocumentRegistry;

namespace process_sheet {
inline const QString SheetName = QStringLiteral("PrintGGPR:IspisProcesa");
inline const QString ProceduresName = QStringLiteral("PrintGGPR:IspisProceduraProcesa");

ReportLayout sheetLayout();
ReportLayout proceduresLayout();
// The sheet's word for a compliance code ("" outside 10, 20, 30, 40).
QString complianceText(qint64 code);
} // namespace process_sheet

// Registers both documents.
void registerProcessDocuments(DocumentRegistry& registry);

} // namespace kalvion
