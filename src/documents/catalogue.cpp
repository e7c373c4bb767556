#include "catalogue.h"

#include "certificate/certificate.h"
#include "lists/register_lists.h"
#include "organisation/organisation_documents.h"

namespace kalvion {

void registerAllDocuments(DocumentRegistry& registry)
{
    registerOrganisationDocuments(registry);
    registerCertificate(registry);
    registerRegisterLists(registry);
}

} // namespace kalvion
