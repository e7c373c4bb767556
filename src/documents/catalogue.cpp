#include "catalogue.h"

#include "certificate/certificate.h"
#include "collection_sheet/collection_sheet.h"
#include "organisation/organisation_documents.h"
#include "risk_sheet/risk_sheet.h"

namespace kalvion {

void registerAllDocuments(DocumentRegistry& registry)
{
    registerOrganisationDocuments(registry);
    registerCertificate(registry);
    registerCollectionSheet(registry);
    registerRiskSheet(registry);
}

} // namespace kalvion
