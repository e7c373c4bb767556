#include "catalogue.h"

#include "certificate/certificate.h"
#include "consent_form/consent_form.h"
#include "organisation/organisation_documents.h"
#include "request_form/request_form.h"

namespace kalvion {

void registerAllDocuments(DocumentRegistry& registry)
{
    registerOrganisationDocuments(registry);
    registerCertificate(registry);
    registerConsentForms(registry);
    registerRequestForms(registry);
}

} // namespace kalvion
