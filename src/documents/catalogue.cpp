/*
 * Fills the registry it is given by calling one registration function per group of documents, and
 * keeps nothing itself. A new group needs its header included here and its call added to the
 * function below; without the call its documents are not registered through this list.
 */
#include "catalogue.h"

#include "certificate/certificate.h"
#include "collection_sheet/collection_sheet.h"
#include "consent_form/consent_form.h"
#include "contract/contract.h"
#include "impact_assessment/impact_assessment.h"
#include "incident_record/incident_record.h"
#include "lists/register_lists.h"
#include "obligations/obligations_document.h"
#include "organisation/organisation_documents.h"
#include "process_sheet/process_sheet.h"
#include "request_form/request_form.h"
#include "risk_sheet/risk_sheet.h"

namespace kalvion {

void registerAllDocuments(DocumentRegistry& registry)
{
    registerOrganisationDocuments(registry);
    registerCertificate(registry);
    registerRegisterLists(registry);
    registerCollectionSheet(registry);
    registerRiskSheet(registry);
    registerProcessDocuments(registry);
    registerContract(registry);
    registerIncidentRecord(registry);
    registerImpactAssessment(registry);
    registerConsentForms(registry);
    registerRequestForms(registry);
    registerObligationsDocument(registry);
}

} // namespace kalvion
