#include "catalogue.h"

#include "certificate/certificate.h"
#include "organisation/organisation_documents.h"

namespace kalvion {

void registerAllDocuments(DocumentRegistry& registry)
{
    registerOrganisationDocuments(registry);
    registerCertificate(registry);
}

} // namespace kalvion
