#include "catalogue.h"

#include "certificate/certificate.h"
#include "organisation/organisation_documents.h"
#include "process_sheet/process_sheet.h"

namespace kalvion {

void registerAllDocuments(DocumentRegistry& registry)
{
    registerOrganisationDocuments(registry);
    registerCertificate(registry);
    registerProcessDocuments(registry);
}

} // namespace kalvion
