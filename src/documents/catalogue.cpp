#include "catalogue.h"

#include "certificate/certificate.h"
#include "contract/contract.h"
#include "incident_record/incident_record.h"
#include "organisation/organisation_documents.h"

namespace kalvion {

void registerAllDocuments(DocumentRegistry& registry)
{
    registerOrganisationDocuments(registry);
    registerCertificate(registry);
    registerContract(registry);
    registerIncidentRecord(registry);
}

} // namespace kalvion
