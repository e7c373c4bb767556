// The register lists: collections, trained employees, risk assessments, consents, data-subject
// requests, incidents, processes, impact assessments, and the activity log. Each is a declaration for the list
// machinery (register_list.h); the consent, request and log lists ask for a period first.
#pragma once

#include <QString>

namespace kalvion {

class DocumentRegistry;

namespace lists {
inline const QString Collections = QStringLiteral("PrintGGZB:Kbrojzb");
inline const QString TrainedEmployees = QStringLiteral("PrintGGRAD:Ksradnik");
inline const QString Risks = QStringLiteral("PrintGGRIZ:Kbrojriz");
inline const QString Consents = QStringLiteral("PrintGGPRI:Kdatum");
inline const QString Requests = QStringLiteral("PrintGGZAH:Kdatum");
inline const QString Incidents = QStringLiteral("PrintGGINC:Kbrojinc");
inline const QString Processes = QStringLiteral("PrintGGPR:Kbrojpr");
inline const QString Assessments = QStringLiteral("PrintGGPU:Kbrojpu");
inline const QString ActivityLog = QStringLiteral("PrintGGLOG:Kdatumsatbrojlog");
} // namespace lists

// Registers the lists.
void registerRegisterLists(DocumentRegistry& registry);

} // namespace kalvion
